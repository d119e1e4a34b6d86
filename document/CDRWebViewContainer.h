#pragma once

#include <QPointer>
#include <QPointF>
#include <QSizeF>
#include <QUrl>
#include <QWidget>

class QWebEngineView;

namespace tessaly {

class DocumentWebPage;

// Hosts the web view that shows a drawing and moves the drawing by hand:
// a press and drag anywhere over the drawing (except on the scroll bars)
// scrolls it so that the grabbed point stays under the pointer, at every
// magnification. The page never receives mouse presses, so no link is
// followed and no text is selected. Also sets the view's magnification
// (absolute, not cumulative). Main thread only.
class CDRWebViewContainer : public QWidget
{
    Q_OBJECT
public:
    explicit CDRWebViewContainer(QWidget *parent = nullptr);
    ~CDRWebViewContainer() override;

    QWebEngineView *webView() const { return m_webView; }
    DocumentWebPage *page() const { return m_page; }

    // Loads the drawing at url; the page refuses any other address.
    void loadDrawing(const QUrl &url);
    bool isDrawingLoaded() const { return m_loaded; }

    // Magnification 1 shows the drawing at its size. Applied again after
    // every load, so a value set while loading holds.
    void setMagnification(double magnification);
    double magnification() const { return m_magnification; }

    // The widget that receives the view's mouse events (the web engine
    // replaces it at times); exposed for tests.
    QWidget *mouseTarget() const { return m_mouseTarget; }

    // Slider position -1..1 to magnification: 4 to the power of the value
    // read as single precision (-1 gives 25 %, 0 100 %, 1 400 %).
    static double magnificationForSliderValue(double sliderValue);

    // Where the page must scroll (CSS pixels) so that the point grabbed at
    // pressPos (widget pixels, y down) sits under the pointer at currentPos,
    // given the scroll position at the press and the magnification.
    static QPointF panScrollPosition(const QPointF &startScroll, const QPointF &pressPos, const QPointF &currentPos,
                                     double magnification);

signals:
    void drawingLoaded(bool ok);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void followMouseTarget();
    void onLoadFinished(bool ok);
    void measureScrollBars();
    bool isOnScrollBar(const QPointF &pos) const;
    void scrollTo(const QPointF &cssPosition);

    QWebEngineView *m_webView = nullptr;
    DocumentWebPage *m_page = nullptr;
    QPointer<QWidget> m_mouseTarget;
    bool m_loaded = false;
    double m_magnification = 1.0;
    QSizeF m_scrollBarExtent; // CSS pixels taken by the page's scroll bars

    bool m_dragging = false;
    QPointF m_startPt;
    QPointF m_startOrigin;
};

} // namespace tessaly
