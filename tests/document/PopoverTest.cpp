/*
 * Checks the two promotion popovers of a document window: how they open from their buttons, are
 * discarded on closing, turn into a detached window when dragged, and open a store address. One
 * document is opened before the first case and shared by all of them. Each case therefore closes
 * what it opened and waits until it is gone, as a popover left open would change the start of the
 * next. QPointer does the watching: it turns null when the popover is deleted.
 */
#include "DocumentTestGroups.h"
#include "DocumentTestSupport.h"

#include "document/Popover.h"
#include "document/PromotionView.h"
#include "platform/Links.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Names the popover under test in the data tables; show turns it into a button and the matching
// getter.
enum class Which { Mobile, Pro };

Popover *show(Document *document, Which which)
{
    // The real button is clicked, and its handler has run when click returns, so the getter gives
    // the popover of that click. The window may delete it after closing, so callers keep it in a
    // QPointer.
    auto *button = windowFor(document)->window()->findChild<QPushButton *>(
        which == Which::Mobile ? QStringLiteral("iosPopoverButton") : QStringLiteral("proPopoverButton"));
    button->click();
    return which == Which::Mobile ? windowFor(document)->iosPopover() : windowFor(document)->pdfPopover();
}

} // namespace

// QTest carries table values in QVariant, so the enum must be a known metatype before the first
// addColumn or QFETCH uses it.
Q_DECLARE_METATYPE(Which)

class PopoverTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void popoverIsRecreatedAfterClosing_data();
    void popoverIsRecreatedAfterClosing();
    void closingOneDiscardsBoth();
    void draggingDetachesIntoTheOneWindow_data();
    void draggingDetachesIntoTheOneWindow();
    void learnMoreOpensTheStorePage_data();
    void learnMoreOpensTheStorePage();

private:
    std::unique_ptr<Seams> m_seams;
    QTemporaryDir m_folder;
    QPointer<Document> m_document;
};

void PopoverTest::initTestCase()
{
    // The Seams come before the document, so that they are in place while it opens.
    m_seams = std::make_unique<Seams>();
    const QString path = m_folder.filePath(QStringLiteral("promo.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{}));
    m_document = openShown(path);
    QVERIFY(m_document);
}

void PopoverTest::cleanupTestCase()
{
    // The document must be gone before the test object dies, since its folder member then deletes
    // the drawing's file.
    m_seams.reset();
    QVERIFY(waitForDocumentsGone({m_document}));
}

void PopoverTest::popoverIsRecreatedAfterClosing_data()
{
    QTest::addColumn<Which>("which");
    QTest::newRow("mobile") << Which::Mobile;
    QTest::newRow("pro") << Which::Pro;
}

void PopoverTest::popoverIsRecreatedAfterClosing()
{
    QFETCH(Which, which);
    QPointer<Popover> first = show(m_document, which);
    QVERIFY(first);
    QTRY_VERIFY(first->isVisible());
    // Showing again while open keeps the same popover.
    QCOMPARE(show(m_document, which), first.data());
    first->close();
    // A null pointer proves deletion, where a hidden popover would not be enough. The second
    // popover is not compared with the first by address, because a new object may get the freed
    // memory.
    QTRY_VERIFY(!first); // discarded
    QPointer<Popover> second = show(m_document, which);
    QVERIFY(second);
    QTRY_VERIFY(second->isVisible());
    second->close();
    QTRY_VERIFY(!second);
}

void PopoverTest::closingOneDiscardsBoth()
{
    QPointer<Popover> pro = show(m_document, Which::Pro);
    pro->close();
    QTRY_VERIFY(!pro);
    // The mobile popover is opened after the pro one has gone, then the pro one beside it, so that
    // both exist when one is closed.
    QPointer<Popover> mobile = show(m_document, Which::Mobile);
    QVERIFY(mobile);
    // Both objects exist; closing one discards the other as well.
    pro = show(m_document, Which::Pro);
    QVERIFY(pro && mobile);
    QTRY_VERIFY(pro->isVisible());
    pro->close();
    QTRY_VERIFY(!pro && !mobile);
    // The window's own pointers must be null too, or the next click would use a deleted popover.
    QVERIFY(!windowFor(m_document)->iosPopover() && !windowFor(m_document)->pdfPopover());
}

void PopoverTest::draggingDetachesIntoTheOneWindow_data()
{
    QTest::addColumn<Which>("which");
    QTest::newRow("mobile") << Which::Mobile;
    QTest::newRow("pro") << Which::Pro;
}

void PopoverTest::draggingDetachesIntoTheOneWindow()
{
    QFETCH(Which, which);
    QWidget *detached = windowFor(m_document)->detachedWindow();
    QVERIFY(detached);
    // The window exists before any drag and is shared by both rows, so it is hidden first;
    // otherwise the visibility check below could pass without a drag.
    detached->hide();

    QPointer<Popover> popover = show(m_document, which);
    QTRY_VERIFY(popover->isVisible());
    const QPoint inside(5, 5);
    QTest::mousePress(popover, Qt::LeftButton, Qt::NoModifier, inside);
    // The pointer moves DetachDistance + 15 across and DetachDistance + 10 down, beyond the limit
    // on either axis. No release follows: the move alone has to detach.
    const QPoint away = inside + QPoint(Popover::DetachDistance + 15, Popover::DetachDistance + 10);
    // A move has no button of its own, so the first button argument is NoButton; the held left
    // button goes into the second, which marks it as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(away), popover->mapToGlobal(QPointF(away)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(popover, &move);

    QTRY_VERIFY(detached->isVisible());
    QTRY_VERIFY(!popover);
    QCOMPARE(windowFor(m_document)->detachableWindowForPopover(nullptr), detached);
    // The detached window shows the mobile content, its text in white.
    auto *content = detached->findChild<PromotionView *>();
    QVERIFY(content);
    // This holds for the pro row as well: whichever popover is dragged, the one window shows the
    // mobile edition.
    QCOMPARE(content->edition(), PromotionView::Edition::Mobile);
    QCOMPARE(content->textLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
    detached->hide();
}

void PopoverTest::learnMoreOpensTheStorePage_data()
{
    QTest::addColumn<Which>("which");
    QTest::addColumn<QUrl>("address");
    QTest::newRow("mobile") << Which::Mobile << linkAddress(Link::MobileViewerStore);
    QTest::newRow("pro") << Which::Pro << linkAddress(Link::ProEditionStore);
}

void PopoverTest::learnMoreOpensTheStorePage()
{
    QFETCH(Which, which);
    QFETCH(QUrl, address);
    // The list of opened addresses belongs to the shared Seams and grows from row to row, so the
    // count is compared with its value before the click.
    const qsizetype before = m_seams->urls.opened().size();
    QPointer<Popover> popover = show(m_document, which);
    popover->findChild<QPushButton *>(QStringLiteral("learnMoreButton"))->click();
    QCOMPARE(m_seams->urls.opened().size(), before + 1);
    QCOMPARE(m_seams->urls.opened().last(), address);
    popover->close();
    QTRY_VERIFY(!popover);
}

TESSALY_DOCUMENT_TEST_GROUP("popovers", PopoverTest)

#include "PopoverTest.moc"
