// The first view right: the first frame that shows the drawing's sheets
// already has them at the fitted zoom the label says (no frame at 100 %
// before the fit), and Fit Page / Fit Width bring the current page into
// view, with their shortcuts.

#include "DocumentTestGroups.h"
#include "DocumentTestSupport.h"

#include "document/CDRWebViewContainer.h"
#include "document/DocumentScheme.h"

#include <QAction>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Looks at every frame until one shows a sheet, and keeps that sheet's width.
constexpr const char *FirstFrameProbe = R"JS(
(function () {
    function look() {
        var sheet = document.querySelector && document.querySelector('body > svg');
        if (sheet && getComputedStyle(sheet).visibility !== 'hidden') {
            window.tessalyFirstShownWidth = sheet.getBoundingClientRect().width;
            return;
        }
        requestAnimationFrame(look);
    }
    requestAnimationFrame(look);
})();
)JS";

class ProfileScript
{
public:
    explicit ProfileScript(const QString &source)
    {
        m_script.setName(QStringLiteral("first-frame-probe"));
        m_script.setSourceCode(source);
        m_script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        m_script.setWorldId(QWebEngineScript::MainWorld);
        DocumentScheme::profile()->scripts()->insert(m_script);
    }
    ~ProfileScript() { DocumentScheme::profile()->scripts()->remove(m_script); }

private:
    QWebEngineScript m_script;
};

double scrollY(CDRWebViewContainer *view)
{
    return evaluate(view->webView()->page(), QStringLiteral("window.scrollY")).toDouble();
}

} // namespace

class FirstViewTest : public QObject
{
    Q_OBJECT

private slots:
    void theFirstFrameIsAtTheFittedZoom_data();
    void theFirstFrameIsAtTheFittedZoom();
    void aFitBringsTheCurrentPageIntoView_data();
    void aFitBringsTheCurrentPageIntoView();
};

void FirstViewTest::theFirstFrameIsAtTheFittedZoom_data()
{
    QTest::addColumn<QList<QSizeF>>("pagesMm");
    QTest::newRow("a large page, fitted down") << QList<QSizeF>{QSizeF(841, 594)};
    QTest::newRow("a small page, fitted up") << QList<QSizeF>{QSizeF(60, 40), QSizeF(210, 297)};
}

void FirstViewTest::theFirstFrameIsAtTheFittedZoom()
{
    QFETCH(QList<QSizeF>, pagesMm);
    Seams seams;
    const ProfileScript probe(QString::fromLatin1(FirstFrameProbe));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("first.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{pagesMm, 0}));
    Document *document = openShown(path);
    QVERIFY(document);
    CDRWebViewContainer *view = windowFor(document)->webViewContainer();
    const double zoom = view->magnification();
    QVERIFY2(qAbs(zoom - 1.0) > 0.05, "the fit must differ from 100 % for the test to tell");
    const QVariant firstWidth = evaluate(view->webView()->page(), QStringLiteral("window.tessalyFirstShownWidth || 0"));
    const double expected = view->pageSizes().first().width() * zoom;
    QVERIFY2(qAbs(firstWidth.toDouble() - expected) < 1.5,
             qPrintable(QStringLiteral("first shown %1 px wide, fitted %2 px (zoom %3)")
                            .arg(firstWidth.toDouble())
                            .arg(expected)
                            .arg(zoom)));
    // The top of the page is in view.
    QCOMPARE(scrollY(view), 0.0);
}

void FirstViewTest::aFitBringsTheCurrentPageIntoView_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("wholePage");
    QTest::newRow("F: Fit Page") << "actionFitPage" << int(Qt::Key_F) << true;
    QTest::newRow("W: Fit Width") << "actionFitWidth" << int(Qt::Key_W) << false;
}

void FirstViewTest::aFitBringsTheCurrentPageIntoView()
{
    QFETCH(QString, action);
    QFETCH(int, key);
    QFETCH(bool, wholePage);
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fit.cdr"));
    // The second page is smaller than the others and off to the side.
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(400, 300), QSizeF(120, 90), QSizeF(400, 300)}, 0}));
    Document *document = openShown(path);
    QVERIFY(document);
    DocumentWindow *window = windowFor(document);
    CDRWebViewContainer *view = window->webViewContainer();
    QWebEnginePage *page = view->webView()->page();

    // Page 2 zoomed in, scrolled into its middle.
    auto *zoomIn = windowFor(document)->window()->findChild<QAction *>(QStringLiteral("actionZoomIn"));
    QVERIFY(zoomIn);
    for (int step = 0; step < 3; ++step)
        zoomIn->trigger();
    window->goToPage(1);
    QTRY_COMPARE(view->currentPage(), 1);
    page->runJavaScript(QStringLiteral("window.scrollBy(300, 200)"));
    QTRY_VERIFY(evaluate(page, QStringLiteral("window.scrollX")).toDouble() > 0);
    QTRY_COMPARE(view->currentPage(), 1);

    // The command its key (F, W) stands for in the one table of keys; a
    // key press would need the window active, which a display without a
    // window manager does not promise.
    auto *fit = windowFor(document)->window()->findChild<QAction *>(action);
    QVERIFY(fit);
    QCOMPARE(fit->shortcuts(), QList<QKeySequence>{QKeySequence(key)});
    fit->trigger();
    const QString sheet = QStringLiteral("document.querySelectorAll('body > svg')[1].getBoundingClientRect()");
    const QString inView = wholePage
        ? QStringLiteral(
              "(function(){var b=%1;return b.top>=0&&b.left>=0&&b.bottom<=window.innerHeight&&"
              "b.right<=window.innerWidth;})()")
              .arg(sheet)
        : QStringLiteral(
              "(function(){var b=%1;return Math.abs(b.top-24*%2)<2&&b.left>=0&&b.right<=window.innerWidth"
              ";})()")
              .arg(sheet)
              .arg(view->magnification());
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(page, inView).toBool(), 10000);
    QCOMPARE(view->currentPage(), 1);
    // Fitted to page 2, not to the first page.
    const QSizeF second = view->pageSizes().at(1);
    const double fitted = view->magnification();
    QVERIFY2(second.width() * fitted > view->viewportSize().width() * 0.8
                 || second.height() * fitted > view->viewportSize().height() * 0.8,
             qPrintable(QString::number(fitted)));
}

TESSALY_DOCUMENT_TEST_GROUP("firstview", FirstViewTest)

#include "FirstViewTest.moc"
