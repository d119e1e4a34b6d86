#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>

namespace tessaly {

// The one zoom value of a document window and the rules that move it: the
// slider, the View menu, the keys, Ctrl+wheel, pinch and the fits all set
// this value, and everything that shows the zoom follows it. Zoom 1 shows
// a page at its size. No window is needed: the fits take the page and the
// visible area as sizes, which keeps every rule testable on its own.
//
// The page view lays out every length (sheets, gaps, margins) in
// proportion to the zoom, so a point of the drawing at p (CSS pixels at
// zoom 1, from the top left of the canvas) lies at p × zoom.
class ZoomModel : public QObject
{
    Q_OBJECT
public:
    static constexpr double MinimumZoom = 0.05;
    static constexpr double MaximumZoom = 16.0;
    // The slider spans 4^-1 to 4^1 (25 % to 400 %).
    static constexpr double SliderBase = 4.0;
    // Space around and between the sheets at zoom 1, CSS pixels.
    static constexpr double SheetGap = 24.0;
    // Kept free beside the sheets for a vertical scroll bar when fitting.
    static constexpr double ScrollBarAllowance = 16.0;

    // What the zoom follows: a number the user chose, or a fit that is
    // worked out again whenever the visible area changes size (a window
    // fitted to its page stays fitted when resized or made full screen).
    enum class Fit { None, Page, Width };

    explicit ZoomModel(QObject *parent = nullptr);

    double zoom() const { return m_zoom; }
    Fit fit() const { return m_fit; }
    // Sets the zoom, held within MinimumZoom..MaximumZoom; the zoom no
    // longer follows a fit.
    void setZoom(double zoom);
    // Fits the page into the visible area and keeps following that fit
    // (Fit::None is setZoom(1)).
    void fitTo(Fit fit, const QSizeF &page, const QSizeF &visible);
    // The visible area changed size: a followed fit is worked out again.
    void visibleSizeChanged(const QSizeF &page, const QSizeF &visible);

    static double clamped(double zoom);
    // Slider position -1..1 to zoom: 4 to the power of the value read as
    // single precision (-1 gives 25 %, 0 100 %, 1 400 %).
    static double zoomForSliderValue(double sliderValue);
    // The slider position showing a zoom, pinned at -1 or 1 beyond them.
    static double sliderValueForZoom(double zoom);
    // "125 %".
    static QString percentText(double zoom);

    // The zoom showing the whole page (with its margins) in the visible area.
    static double fitPageZoom(const QSizeF &page, const QSizeF &visible);
    // The zoom filling the visible width with the page (with its margins).
    static double fitWidthZoom(const QSizeF &page, const QSizeF &visible);

    // One step of Zoom In / Zoom Out: a quarter of the slider's unit.
    static double zoomedIn(double zoom);
    static double zoomedOut(double zoom);
    // The zoom after a wheel turn (angle in eighths of a degree, 120 a notch).
    static double zoomedByWheel(double zoom, int angleDelta);

    // Where the canvas must scroll after the zoom changes from `from` to
    // `to` so that the point under `anchor` (pixels from the visible area's
    // top left) stays under it, given the scroll position before.
    static QPointF scrollKeepingAnchor(const QPointF &scroll, const QPointF &anchor, double from, double to);

signals:
    void zoomChanged(double zoom);

private:
    void changeTo(double zoom);

    double m_zoom = 1.0;
    Fit m_fit = Fit::None;
};

} // namespace tessaly
