#include "document/CDRWebViewContainer.h"

#include "document/DocumentScheme.h"
#include "document/DocumentWebPage.h"
#include "document/HeapTrim.h"
#include "document/PageViewScript.h"
#include "document/ReadingOrder.h"
#include "document/TextSelectionScript.h"
#include "document/ZoomModel.h"

#include <QChildEvent>
#include <QClipboard>
#include <QTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWheelEvent>
#include <QVBoxLayout>
#include <QVariantList>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>

namespace tessaly {

namespace {

// The inner size includes the scroll bars and the client size leaves them out, so the difference
// is their thickness: 800 - 785 gives 15, and 0 means no bar.
const char MeasureScrollBarsScript[] =
    "[window.innerWidth - document.documentElement.clientWidth,"
    " window.innerHeight - document.documentElement.clientHeight]";

// Wheel and gesture events are not listed, since eventFilter gives them to handleZoomGesture
// first.
bool isMouseEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

} // namespace

CDRWebViewContainer::CDRWebViewContainer(QWidget *parent)
    : QWidget(parent)
{
    m_webView = new QWebEngineView(this);
    m_page = new DocumentWebPage(DocumentScheme::profile(), m_webView);
    m_webView->setPage(m_page);
    m_webView->setContextMenuPolicy(Qt::NoContextMenu);
    m_webView->setAcceptDrops(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_webView);

    m_webView->installEventFilter(this);
    connect(m_webView, &QWebEngineView::loadFinished, this, &CDRWebViewContainer::onLoadFinished);
    connect(m_page, &QWebEnginePage::scrollPositionChanged, this, &CDRWebViewContainer::updateCurrentPage);
    if (QGuiApplication::clipboard()->supportsSelection())
        connect(QGuiApplication::clipboard(), &QClipboard::selectionChanged, this,
                &CDRWebViewContainer::orderPrimarySelection);
    followMouseTarget();
}

CDRWebViewContainer::~CDRWebViewContainer()
{
    // The page must go before the view and the profile outlive both.
    m_webView->setPage(nullptr);
    delete m_page;
}

void CDRWebViewContainer::loadDrawing(const QUrl &url)
{
    m_loaded = false;
    m_shown = false;
    m_pendingPages.clear();
    ++m_loadNumber;
    m_page->setDocumentUrl(url);
    // The first frame is laid out at the zoom already chosen.
    QWebEngineScriptCollection &scripts = m_page->scripts();
    for (const QWebEngineScript &old : scripts.find(QString::fromLatin1(PageViewScript::FirstLayoutName)))
        scripts.remove(old);
    scripts.insert(PageViewScript::firstLayoutScript(m_pages, m_magnification, m_rotation));
    m_page->load(url);
}

double CDRWebViewContainer::magnificationForSliderValue(double sliderValue)
{
    return ZoomModel::zoomForSliderValue(sliderValue);
}

QPointF CDRWebViewContainer::panScrollPosition(const QPointF &startScroll, const QPointF &pressPos,
                                               const QPointF &currentPos, double magnification)
{
    // The pointer moves in screen pixels, the page scrolls in CSS pixels:
    // dividing by the magnification keeps the grabbed point under the hand.
    const double scale = magnification > 0 ? magnification : 1.0;
    // With a start of (0, 100), a drag from (50, 50) to (50, 30) at magnification 2 gives (0,
    // 110): dragging up by 20 pixels scrolls down by 10.
    return startScroll - (currentPos - pressPos) / scale;
}

QSizeF CDRWebViewContainer::viewportSize() const
{
    return m_webView->size();
}

void CDRWebViewContainer::setMagnification(double magnification)
{
    setMagnification(magnification, QPointF(viewportSize().width() / 2, viewportSize().height() / 2));
}

// Before the load has finished the value is only stored; onLoadFinished applies it.
void CDRWebViewContainer::setMagnification(double magnification, const QPointF &anchor)
{
    m_magnification = ZoomModel::clamped(magnification);
    // The engine's own zoom stays at 1: the sheets are scaled instead, which
    // reaches beyond the engine's range and keeps one zoom value.
    if (m_loaded)
        applyMagnification(anchor);
}

void CDRWebViewContainer::applyMagnification(const QPointF &anchor)
{
    QPointer<CDRWebViewContainer> self(this);
    runInView(PageViewScript::setZoom(m_magnification, anchor), [self](const QVariant &) {
        if (!self)
            return;
        // Scroll bars come and go with the magnification.
        self->measureScrollBars();
        self->updateCurrentPage();
    });
}

void CDRWebViewContainer::setRotation(int degrees)
{
    m_rotation = degrees;
    if (!m_loaded)
        return;
    QPointer<CDRWebViewContainer> self(this);
    runInView(PageViewScript::setRotation(m_rotation), [self](const QVariant &) {
        if (!self)
            return;
        self->measureScrollBars();
        self->updateCurrentPage();
    });
}

void CDRWebViewContainer::setSelectingText(bool selecting)
{
    m_selectingText = selecting;
    m_dragging = false;
    m_shiftSelecting = false;
}

void CDRWebViewContainer::selectAllText()
{
    if (m_loaded)
        runInView(TextSelectionScript::selectAll());
}

void CDRWebViewContainer::selectedText(const std::function<void(const QString &)> &done)
{
    if (!m_loaded) {
        done(QString());
        return;
    }
    QPointer<CDRWebViewContainer> self(this);
    runInView(TextSelectionScript::selectedLines(), [self, done](const QVariant &answer) {
        if (self)
            done(ReadingOrder::text(TextSelectionScript::linesOf(answer)));
    });
}

void CDRWebViewContainer::orderPrimarySelection()
{
    // The engine sets X11's selection (pasted with the middle button) to
    // what the mouse selects, in the markup's order; while this view has
    // the keyboard (a field of the window selecting text sets it too), that
    // text is replaced by the same in reading order. Ours coming back is
    // left alone.
    QClipboard *clipboard = QGuiApplication::clipboard();
    const bool focused = m_mouseTarget && m_mouseTarget->hasFocus() && isActiveWindow();
    if (!focused || !clipboard->ownsSelection() || clipboard->text(QClipboard::Selection) == m_orderedPrimaryText)
        return;
    QPointer<CDRWebViewContainer> self(this);
    selectedText([self](const QString &text) {
        if (!self || text.isEmpty())
            return;
        self->m_orderedPrimaryText = text;
        QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
    });
}

void CDRWebViewContainer::setPresenting(bool presenting)
{
    m_presenting = presenting;
    m_dragging = false;
    m_shiftSelecting = false;
    if (!m_loaded)
        return;
    QPointer<CDRWebViewContainer> self(this);
    runInView(PageViewScript::setPresenting(m_presenting, m_currentPage), [self](const QVariant &) {
        if (!self)
            return;
        self->measureScrollBars();
        self->updateCurrentPage();
    });
}

void CDRWebViewContainer::runInView(const QString &script, const std::function<void(const QVariant &)> &done)
{
    // The page view's functions live in the application world, beside the
    // scripts that define them.
    if (done)
        m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, done);
    else
        m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

void CDRWebViewContainer::goToPage(int index)
{
    if (!m_loaded)
        return;
    QPointer<CDRWebViewContainer> self(this);
    // A presented sheet changes without any scrolling to report it.
    runInView(PageViewScript::goToPage(std::clamp(index, 0, std::max(0, pageCount() - 1))), [self](const QVariant &) {
        if (self && self->m_presenting)
            self->updateCurrentPage();
    });
}

void CDRWebViewContainer::showWholePage(int index)
{
    if (m_loaded)
        runInView(PageViewScript::showWholePage(std::clamp(index, 0, std::max(0, pageCount() - 1))));
}

void CDRWebViewContainer::appendPage(const QByteArray &page)
{
    // A page that declares no size gets a default-constructed one.
    const QList<PageSizes::Page> declared = PageSizes::ofXhtml(page);
    m_pendingPages.append({page, declared.value(0)});
    if (m_shown)
        appendPendingPages();
}

// Posts one script per waiting page and empties the queue at once, without waiting for answers.
// The size is therefore copied into each callback. m_pages grows only when the view answers with a
// count of at least 1.
void CDRWebViewContainer::appendPendingPages()
{
    QPointer<CDRWebViewContainer> self(this);
    const int load = m_loadNumber;
    for (const auto &[page, size] : std::as_const(m_pendingPages)) {
        // A page counts once the view shows it.
        runInView(PageViewScript::appendPage(page, size), [self, load, size = size](const QVariant &count) {
            if (!self || self->m_loadNumber != load || count.toInt() < 1)
                return;
            self->m_pages.append(size);
            self->measureScrollBars();
            emit self->pageCountChanged(self->pageCount());
        });
    }
    m_pendingPages.clear();
}

void CDRWebViewContainer::finishShowing(int load)
{
    if (load != m_loadNumber)
        return;
    // Pages that came while loading are shown before the drawing counts as
    // loaded; more may come meanwhile.
    if (!m_pendingPages.isEmpty()) {
        appendPendingPages();
        QPointer<CDRWebViewContainer> self(this);
        afterPendingCalls([self, load] { self->finishShowing(load); });
        return;
    }
    m_shown = m_loaded;
    emit drawingLoaded(m_loaded);
    // What loading took and freed (the text handed to the engine, the
    // loading panel) goes back to the system once the handlers are done.
    QTimer::singleShot(0, this, &HeapTrim::returnFreeMemory);
}

void CDRWebViewContainer::afterPendingCalls(const std::function<void()> &done)
{
    QPointer<CDRWebViewContainer> self(this);
    // The script itself does nothing; its answer serves as the sign that the scripts posted before
    // it have run. If the container is gone by then, done is not called.
    runInView(QStringLiteral("0"), [self, done](const QVariant &) {
        if (self)
            done();
    });
}

// Asks the view which page is showing and emits only when the answer differs from the last one, so
// frequent scroll signals stay cheap for listeners.
void CDRWebViewContainer::updateCurrentPage()
{
    if (!m_loaded)
        return;
    QPointer<CDRWebViewContainer> self(this);
    runInView(PageViewScript::currentPage(), [self](const QVariant &result) {
        if (!self || !result.isValid())
            return;
        const int page = result.toInt();
        if (page != self->m_currentPage) {
            self->m_currentPage = page;
            emit self->currentPageChanged(page);
        }
    });
}

void CDRWebViewContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_loaded)
        measureScrollBars();
    emit viewportResized();
}

// Moves the event filter to the view's current focus proxy. m_mouseTarget is a QPointer, so a
// target the engine has already deleted reads as null and is skipped.
void CDRWebViewContainer::followMouseTarget()
{
    QWidget *target = m_webView->focusProxy();
    if (target == m_mouseTarget)
        return;
    if (m_mouseTarget)
        m_mouseTarget->removeEventFilter(this);
    m_mouseTarget = target;
    if (m_mouseTarget) {
        m_mouseTarget->installEventFilter(this);
        m_mouseTarget->setContextMenuPolicy(Qt::NoContextMenu);
        // Dropped files go to the window, which opens them.
        m_mouseTarget->setAcceptDrops(false);
    }
}

void CDRWebViewContainer::onLoadFinished(bool ok)
{
    followMouseTarget();
    m_loaded = ok;
    m_currentPage = 0;
    if (!ok) {
        emit drawingLoaded(false);
        return;
    }
    // The sheets are laid out before the drawing counts as shown.
    QPointer<CDRWebViewContainer> self(this);
    runInView(PageViewScript::setPages(m_pages), [self](const QVariant &) {
        if (!self)
            return;
        self->runInView(PageViewScript::setRotation(self->m_rotation));
        if (self->m_presenting)
            self->runInView(PageViewScript::setPresenting(true, 0));
        self->runInView(PageViewScript::setZoom(self->m_magnification, QPointF(0, 0)), [self](const QVariant &) {
            if (!self)
                return;
            self->measureScrollBars();
            self->finishShowing(self->m_loadNumber);
        });
    });
}

// The extent is updated when the answer arrives; until then isOnScrollBar uses the previous one.
void CDRWebViewContainer::measureScrollBars()
{
    QPointer<CDRWebViewContainer> self(this);
    m_page->runJavaScript(QString::fromLatin1(MeasureScrollBarsScript), [self](const QVariant &result) {
        const QVariantList values = result.toList();
        if (self && values.size() == 2)
            self->m_scrollBarExtent = QSizeF(values.at(0).toDouble(), values.at(1).toDouble());
    });
}

// In a view 800 wide with a 15 pixel bar at zoom factor 1, x from 785 on is the bar. An extent of
// 0 means there is no bar on that side.
bool CDRWebViewContainer::isOnScrollBar(const QPointF &pos) const
{
    const QSizeF extent = m_scrollBarExtent * m_webView->zoomFactor();
    const QSizeF viewSize = m_webView->size();
    return (extent.width() > 0 && pos.x() >= viewSize.width() - extent.width())
        || (extent.height() > 0 && pos.y() >= viewSize.height() - extent.height());
}

void CDRWebViewContainer::scrollTo(const QPointF &cssPosition)
{
    m_page->runJavaScript(
        QStringLiteral("window.scrollTo(%1, %2)").arg(cssPosition.x(), 0, 'f', 2).arg(cssPosition.y(), 0, 'f', 2));
}

// Returns true when the event must not reach the engine. A wheel turn without Ctrl passes through
// and scrolls normally. A pinch step of 0.1 is reported as the factor 1.1.
bool CDRWebViewContainer::handleZoomGesture(QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier))
            return false;
        emit wheelZoomRequested(wheel->angleDelta().y(), wheel->position());
        return true;
    }
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture)
            emit pinchZoomRequested(1.0 + gesture->value(), gesture->position());
        // The engine's own pinch would be a second zoom value.
        return gesture->gestureType() == Qt::ZoomNativeGesture || gesture->gestureType() == Qt::SmartZoomNativeGesture;
    }
    return false;
}

bool CDRWebViewContainer::handleSelectingMouse(QMouseEvent *mouse)
{
    const bool pressed = mouse->type() == QEvent::MouseButtonPress || mouse->type() == QEvent::MouseButtonDblClick;
    if (pressed && mouse->button() == Qt::LeftButton && !m_selectingText && (mouse->modifiers() & Qt::ShiftModifier))
        m_shiftSelecting = true;
    if (!m_selectingText && !m_shiftSelecting)
        return false;
    if (m_shiftSelecting) {
        // Shift only said "select": with it the engine would extend the
        // selection there is instead of starting one.
        mouse->setModifiers(mouse->modifiers() & ~Qt::ShiftModifier);
    }
    if (mouse->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
        m_shiftSelecting = false;
    return true;
}

bool CDRWebViewContainer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_webView) {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)
            followMouseTarget();
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_mouseTarget && handleZoomGesture(event))
        return true;
    if (watched != m_mouseTarget || !isMouseEvent(event->type()))
        return QWidget::eventFilter(watched, event);

    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF pos = mouse->position();
    if (m_presenting) {
        // Nothing to pan: the page fills the screen, a click turns it.
        if (event->type() == QEvent::MouseButtonPress)
            emit presentationClicked(mouse->button());
        return true;
    }
    // Selecting, the page has the mouse: it selects text (and follows no link).
    if (!m_dragging && handleSelectingMouse(mouse))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (isOnScrollBar(pos))
            return false;
        if (mouse->button() == Qt::LeftButton) {
            m_dragging = true;
            m_startPt = pos;
            m_startOrigin = m_page->scrollPosition() / m_webView->zoomFactor();
        }
        return true;
    case QEvent::MouseMove:
        if (m_dragging) {
            scrollTo(panScrollPosition(m_startOrigin, m_startPt, pos, m_webView->zoomFactor()));
            return true;
        }
        // Hover over the scroll bars keeps working; elsewhere the page sees
        // no pointer at all, so nothing lights up as a link.
        return !isOnScrollBar(pos);
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            return true;
        }
        return !isOnScrollBar(pos);
    default:
        return !isOnScrollBar(pos);
    }
}

} // namespace tessaly
