/*
 * Keeps a window's zoom within its limits and announces each real change. setZoom() and fitTo()
 * both end in changeTo(), which clamps, compares and emits; they differ in whether a fit is
 * remembered for visibleSizeChanged() to apply again. The static functions hold the arithmetic and
 * touch no state.
 */
#include "document/ZoomModel.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace tessaly {

namespace {

// Zoom In and Out move the slider a quarter of its half-range.
constexpr double StepExponent = 0.25;
// A wheel notch zooms half as far as a menu step, so a turn feels smooth.
constexpr double NotchExponent = 0.125;
constexpr double AnglePerNotch = 120.0;

double fitZoom(double available, double pageSide)
{
    // A side without length gives no ratio, so the zoom falls back to 1.
    if (pageSide <= 0 || available <= 0)
        return 1.0;
    return available / pageSide;
}

} // namespace

ZoomModel::ZoomModel(QObject *parent)
    : QObject(parent)
{
}

void ZoomModel::setZoom(double zoom)
{
    // Dropped before the change, so a slot on zoomChanged already sees that no fit is followed.
    m_fit = Fit::None;
    changeTo(zoom);
}

void ZoomModel::fitTo(Fit fit, const QSizeF &page, const QSizeF &visible)
{
    m_fit = fit;
    switch (fit) {
    case Fit::None:
        changeTo(1.0);
        break;
    case Fit::Page:
        changeTo(fitPageZoom(page, visible));
        break;
    case Fit::Width:
        changeTo(fitWidthZoom(page, visible));
        break;
    }
}

void ZoomModel::visibleSizeChanged(const QSizeF &page, const QSizeF &visible)
{
    // An empty page or area keeps the current zoom and the fit, which is applied at the next
    // usable size.
    if (m_fit != Fit::None && !page.isEmpty() && !visible.isEmpty())
        fitTo(m_fit, page, visible);
}

void ZoomModel::changeTo(double zoom)
{
    const double next = clamped(zoom);
    // Setting the same value emits nothing, which ends the loop when a control showing the zoom
    // sets it back.
    if (next == m_zoom)
        return;
    m_zoom = next;
    emit zoomChanged(m_zoom);
}

double ZoomModel::clamped(double zoom)
{
    // std::clamp would let NaN through, since its comparisons with NaN are false.
    if (!std::isfinite(zoom))
        return 1.0;
    return std::clamp(zoom, MinimumZoom, MaximumZoom);
}

double ZoomModel::zoomForSliderValue(double sliderValue)
{
    return std::pow(SliderBase, double(float(sliderValue)));
}

double ZoomModel::sliderValueForZoom(double zoom)
{
    if (zoom <= 0)
        return -1.0;
    // The inverse of the slider's power: zoom 2 gives log 2 / log 4 = 0.5.
    return std::clamp(std::log(zoom) / std::log(SliderBase), -1.0, 1.0);
}

QString ZoomModel::percentText(double zoom)
{
    return QStringLiteral("%1 %").arg(qRound(zoom * 100));
}

double ZoomModel::fitPageZoom(const QSizeF &page, const QSizeF &visible)
{
    const QSizeF withGaps = page + QSizeF(2 * SheetGap, 2 * SheetGap);
    const double width = visible.width() - ScrollBarAllowance;
    // The tighter side decides. A page of 800 × 1000 in an area of 1000 × 786 gives 984 / 848 =
    // 1.16 and 786 / 1048 = 0.75, so 0.75.
    return clamped(std::min(fitZoom(width, withGaps.width()), fitZoom(visible.height(), withGaps.height())));
}

double ZoomModel::fitWidthZoom(const QSizeF &page, const QSizeF &visible)
{
    return clamped(fitZoom(visible.width() - ScrollBarAllowance, page.width() + 2 * SheetGap));
}

double ZoomModel::zoomedIn(double zoom)
{
    // The factor is 4^0.25, about 1.41, so two steps double the zoom.
    return clamped(zoom * std::pow(SliderBase, StepExponent));
}

double ZoomModel::zoomedOut(double zoom)
{
    return clamped(zoom / std::pow(SliderBase, StepExponent));
}

double ZoomModel::zoomedByWheel(double zoom, int angleDelta)
{
    // One notch multiplies by 4^0.125, about 1.19; a negative angle divides, and part of a notch
    // counts in proportion.
    return clamped(zoom * std::pow(SliderBase, NotchExponent * angleDelta / AnglePerNotch));
}

QPointF ZoomModel::scrollKeepingAnchor(const QPointF &scroll, const QPointF &anchor, double from, double to)
{
    // With scroll 100, anchor 50 and zoom 1 to 2, the result is 150 × 2 - 50 = 250.
    if (from <= 0)
        return scroll;
    // The canvas point under the anchor moves from (scroll + anchor) to
    // (scroll + anchor) × to / from; scroll so the anchor meets it again.
    return (scroll + anchor) * (to / from) - anchor;
}

} // namespace tessaly
