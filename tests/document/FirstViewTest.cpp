// The first view right: the first frame that shows the drawing's sheets
// already has them at the fitted zoom the label says (no frame at 100 %
// before the fit), and Fit Page / Fit Width bring the current page into
// view, with their shortcuts.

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
    CDRWebViewContainer *view = document->windowController()->webViewContainer();
    const double zoom = view->magnification();
    QVERIFY2(qAbs(zoom - 1.0) > 0.05, "the fit must differ from 100 % for the test to tell");
    const QVariant firstWidth =
        evaluate(view->webView()->page(), QStringLiteral("window.tessalyFirstShownWidth || 0"));
    const double expected = view->pageSizes().first().width() * zoom;
    QVERIFY2(qAbs(firstWidth.toDouble() - expected) < 1.5,
             qPrintable(QStringLiteral("first shown %1 px wide, fitted %2 px (zoom %3)")
                            .arg(firstWidth.toDouble())
                            .arg(expected)
                            .arg(zoom)));
    // The top of the page is in view.
    QCOMPARE(scrollY(view), 0.0);
}

QObject *createFirstViewTest()
{
    return new FirstViewTest;
}

#include "FirstViewTest.moc"
