#pragma once

#include "document/PageSizes.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QPointF>
#include <QSizeF>
#include <QUrl>
#include <QWidget>

#include <functional>

class QMouseEvent;
class QWebEngineView;

namespace tessaly {

class DocumentWebPage;

// Hosts the web view that shows a drawing and moves the drawing by hand:
// a press and drag anywhere over the drawing (except on the scroll bars)
// scrolls it so that the grabbed point stays under the pointer, at every
// magnification. Only to select text does the page see the mouse: while
// selecting text is on (setSelectingText), or for one drag with Shift
// held; the page still follows no link (DocumentWebPage). What is selected
// is copied in reading order (ReadingOrder), not in the order of the
// markup, and so is the X11 selection the engine sets as text is
// selected. Lays the pages out as sheets (PageViewScript) at the
// magnification it is given (absolute, not
// cumulative); Ctrl+wheel and pinch are not zoomed by the web engine but
// reported, so the window's one zoom value decides. Reports the page in
// view as the drawing scrolls. Main thread only.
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
    // Loaded and laid out as sheets (drawingLoaded(true) was emitted).
    bool isDrawingShown() const { return m_shown; }

    // Adds a page (its text as the drawing's XHTML holds it) after the last
    // sheet, without loading the drawing again: the zoom and the scrolling
    // stay. A page given while the drawing loads follows once it is shown.
    void appendPage(const QByteArray &page);
    // Runs done once every call made so far has reached the view.
    void afterPendingCalls(const std::function<void()> &done);

    // The sizes of the drawing's sheets (CSS pixels at magnification 1),
    // given before the drawing loads; pageCount() counts those shown.
    void setPages(const QList<PageSizes::Page> &pages) { m_pages = pages; }
    QList<QSizeF> pageSizes() const { return PageSizes::sizes(m_pages); }
    int pageCount() const { return int(m_pages.size()); }

    // Magnification 1 shows the drawing at its size. Applied again after
    // every load, so a value set while loading holds. The point of the
    // drawing under anchor (view pixels) stays there; without an anchor,
    // the point in the middle of the view.
    void setMagnification(double magnification);
    void setMagnification(double magnification, const QPointF &anchor);
    double magnification() const { return m_magnification; }
    // Turns the sheets by degrees clockwise (0, 90, 180, 270; the view
    // only), applied again after every load like the magnification.
    void setRotation(int degrees);
    int rotation() const { return m_rotation; }
    // Presentation: one sheet at a time (the current page), on black; a
    // click reports its button (presentationClicked) instead of panning.
    void setPresenting(bool presenting);
    bool isPresenting() const { return m_presenting; }

    // The page in view (from 0), following the scrolling.
    int currentPage() const { return m_currentPage; }
    // Scrolls the page's sheet to the top of the view.
    void goToPage(int index);
    // The whole page in view, after the zooms asked for so far.
    void showWholePage(int index);
    // The mouse selects text instead of moving the drawing (Shift+drag
    // selects either way).
    void setSelectingText(bool selecting);
    bool isSelectingText() const { return m_selectingText; }
    // Selects the text of every page.
    void selectAllText();
    // Runs done with the selected text in reading order (empty when none
    // is selected or the drawing is not loaded).
    void selectedText(const std::function<void(const QString &)> &done);

    // The widget that receives the view's mouse events (the web engine
    // replaces it at times); exposed for tests.
    QWidget *mouseTarget() const { return m_mouseTarget; }

    // Slider position -1..1 to magnification: 4 to the power of the value
    // read as single precision (-1 gives 25 %, 0 100 %, 1 400 %).
    static double magnificationForSliderValue(double sliderValue);
    // The visible area of the view, in view pixels.
    QSizeF viewportSize() const;

    // Where the page must scroll (CSS pixels) so that the point grabbed at
    // pressPos (widget pixels, y down) sits under the pointer at currentPos,
    // given the scroll position at the press and the magnification.
    static QPointF panScrollPosition(const QPointF &startScroll, const QPointF &pressPos, const QPointF &currentPos,
                                     double magnification);

signals:
    // The drawing loaded (and was laid out as sheets) or failed to load.
    void drawingLoaded(bool ok);
    void currentPageChanged(int index);
    // A page was appended and is shown.
    void pageCountChanged(int count);
    // Ctrl+wheel (angle in eighths of a degree) or a pinch (factor) at a
    // point of the view; the web engine does not zoom by itself.
    void wheelZoomRequested(int angleDelta, const QPointF &position);
    void pinchZoomRequested(double factor, const QPointF &position);
    // The visible area changed size (the window was resized, made full
    // screen, or a bar appeared).
    void viewportResized();
    // A press in presentation mode.
    void presentationClicked(Qt::MouseButton button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void followMouseTarget();
    void onLoadFinished(bool ok);
    void measureScrollBars();
    bool isOnScrollBar(const QPointF &pos) const;
    void scrollTo(const QPointF &cssPosition);
    void runInView(const QString &script, const std::function<void(const QVariant &)> &done = {});
    void applyMagnification(const QPointF &anchor);
    void updateCurrentPage();
    void appendPendingPages();
    void finishShowing(int load);
    bool handleZoomGesture(QEvent *event);
    bool handleSelectingMouse(QMouseEvent *mouse);
    void orderPrimarySelection();

    QWebEngineView *m_webView = nullptr;
    DocumentWebPage *m_page = nullptr;
    QPointer<QWidget> m_mouseTarget;
    bool m_loaded = false;
    bool m_shown = false;
    int m_loadNumber = 0; // pages appended to an earlier load are not counted
    // Pages appended before the drawing was shown, with their sizes.
    QList<QPair<QByteArray, PageSizes::Page>> m_pendingPages;
    double m_magnification = 1.0;
    int m_rotation = 0;
    bool m_presenting = false;
    QList<PageSizes::Page> m_pages;
    int m_currentPage = 0;
    QSizeF m_scrollBarExtent; // CSS pixels taken by the page's scroll bars

    bool m_dragging = false;
    bool m_selectingText = false;
    bool m_shiftSelecting = false; // a Shift+drag selecting while the mouse pans
    QString m_orderedPrimaryText;  // what this view last set X11's selection to
    QPointF m_startPt;
    QPointF m_startOrigin;
};

} // namespace tessaly
