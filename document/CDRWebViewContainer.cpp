#include "document/CDRWebViewContainer.h"

#include "document/DocumentScheme.h"
#include "document/DocumentWebPage.h"

#include <QChildEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QVariantList>
#include <QWebEngineView>

#include <cmath>

namespace tessaly {

namespace {

// The web engine accepts magnifications only within this range.
constexpr double MinimumMagnification = 0.25;
constexpr double MaximumMagnification = 5.0;

const char MeasureScrollBarsScript[] =
    "[window.innerWidth - document.documentElement.clientWidth,"
    " window.innerHeight - document.documentElement.clientHeight]";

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
    m_page->setDocumentUrl(url);
    m_page->load(url);
}

double CDRWebViewContainer::magnificationForSliderValue(double sliderValue)
{
    return std::pow(4.0, double(float(sliderValue)));
}

QPointF CDRWebViewContainer::panScrollPosition(const QPointF &startScroll, const QPointF &pressPos,
                                               const QPointF &currentPos, double magnification)
{
    // The pointer moves in screen pixels, the page scrolls in CSS pixels:
    // dividing by the magnification keeps the grabbed point under the hand.
    const double scale = magnification > 0 ? magnification : 1.0;
    return startScroll - (currentPos - pressPos) / scale;
}

void CDRWebViewContainer::setMagnification(double magnification)
{
    m_magnification = std::clamp(magnification, MinimumMagnification, MaximumMagnification);
    m_webView->setZoomFactor(m_magnification);
    // Scroll bars come and go with the magnification.
    if (m_loaded)
        measureScrollBars();
}

void CDRWebViewContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_loaded)
        measureScrollBars();
}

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
    }
}

void CDRWebViewContainer::onLoadFinished(bool ok)
{
    followMouseTarget();
    m_loaded = ok;
    if (ok) {
        m_webView->setZoomFactor(m_magnification);
        measureScrollBars();
    }
    emit drawingLoaded(ok);
}

void CDRWebViewContainer::measureScrollBars()
{
    QPointer<CDRWebViewContainer> self(this);
    m_page->runJavaScript(QString::fromLatin1(MeasureScrollBarsScript), [self](const QVariant &result) {
        const QVariantList values = result.toList();
        if (self && values.size() == 2)
            self->m_scrollBarExtent = QSizeF(values.at(0).toDouble(), values.at(1).toDouble());
    });
}

bool CDRWebViewContainer::isOnScrollBar(const QPointF &pos) const
{
    const QSizeF extent = m_scrollBarExtent * m_magnification;
    const QSizeF viewSize = m_webView->size();
    return (extent.width() > 0 && pos.x() >= viewSize.width() - extent.width())
        || (extent.height() > 0 && pos.y() >= viewSize.height() - extent.height());
}

void CDRWebViewContainer::scrollTo(const QPointF &cssPosition)
{
    m_page->runJavaScript(
        QStringLiteral("window.scrollTo(%1, %2)").arg(cssPosition.x(), 0, 'f', 2).arg(cssPosition.y(), 0, 'f', 2));
}

bool CDRWebViewContainer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_webView) {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)
            followMouseTarget();
        return QWidget::eventFilter(watched, event);
    }
    if (watched != m_mouseTarget || !isMouseEvent(event->type()))
        return QWidget::eventFilter(watched, event);

    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF pos = mouse->position();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (isOnScrollBar(pos))
            return false;
        if (mouse->button() == Qt::LeftButton) {
            m_dragging = true;
            m_startPt = pos;
            m_startOrigin = m_page->scrollPosition() / m_magnification;
        }
        return true;
    case QEvent::MouseMove:
        if (m_dragging) {
            scrollTo(panScrollPosition(m_startOrigin, m_startPt, pos, m_magnification));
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
