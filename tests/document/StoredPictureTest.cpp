// View > Stored Picture: when the command is there (decided without a
// window), what its panel says and how large it shows a picture, and, in a
// window, CorelDRAW's own picture of the page in view beside the drawing,
// following the pages.

#include "DocumentTestGroups.h"
#include "DocumentTestSupport.h"

#include "document/CDRWebViewContainer.h"
#include "document/StoredPictureChoice.h"
#include "document/StoredPicturePanel.h"
#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"
#include "tools/cdrgen/PagePicturePng.h"
#include "tools/cdrgen/ZipWriter.h"

#include <QAction>
#include <QMainWindow>
#include <QTemporaryDir>

using namespace tessaly;
using namespace tessaly::test;

Q_DECLARE_METATYPE(tessaly::DrawingFacts)

namespace {

DrawingFacts factsWithPictures(const QStringList &pictures)
{
    DrawingFacts facts;
    facts.container = QStringLiteral("zip");
    facts.storedPictures = pictures;
    return facts;
}

// Two pages read in full, each with a filled rectangle, and CorelDRAW's
// pictures of them: page 1's white (the reading has ink the picture lacks:
// nothing replaces it), page 2's with a red square.
QByteArray picturedDrawing()
{
    cdrgen::DrawingBuilder builder;
    for (int page = 0; page < 2; ++page) {
        builder.addPage(150, 100);
        builder.setSolidFill({20, 160, 60});
        builder.rectangle(10, 10, 60, 40);
    }
    QString error;
    const QByteArray records = cdrgen::CdrWriter::toBytes(builder.takeDrawing(), &error);
    const cdrgen::Rgb white{255, 255, 255};
    return cdrgen::ZipWriter::drawing(records,
                                      {cdrgen::PagePicturePng::picture(90, 60, white),
                                       cdrgen::PagePicturePng::picture(90, 60, white, cdrgen::Rgb{200, 30, 30})});
}

QAction *storedPictureCommand(Document *document)
{
    return windowFor(document)->window()->findChild<QAction *>(QStringLiteral("actionStoredPicture"));
}

} // namespace

class StoredPictureTest : public QObject
{
    Q_OBJECT
private slots:
    void commandIsThereForDrawingsWithPagePictures_data();
    void commandIsThereForDrawingsWithPagePictures();
    void panelSaysWhatItShowsAndFitsIt_data();
    void panelSaysWhatItShowsAndFitsIt();
    void showsThePictureOfThePageInViewBesideTheDrawing();
    void isOffForDrawingsWithoutPicturesOrWithNothingElse();
};

void StoredPictureTest::commandIsThereForDrawingsWithPagePictures_data()
{
    QTest::addColumn<DrawingFacts>("facts");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("onlyStoredPictures");
    QTest::addColumn<bool>("available");

    const DrawingFacts pages = factsWithPictures({QStringLiteral("previews/page1.png")});
    QTest::newRow("picture of a page") << pages << true << false << true;
    QTest::newRow("bitmap of a page") << factsWithPictures({QStringLiteral("metadata/thumbnails/page2.bmp")}) << true
                                      << false << true;
    QTest::newRow("still being read") << pages << false << false << false;
    QTest::newRow("nothing but the stored pictures shows") << pages << true << true << false;
    // The drawing's thumbnail is no picture of a page.
    QTest::newRow("thumbnail only") << factsWithPictures({QStringLiteral("previews/thumbnail.png")}) << true << false
                                    << false;
    QTest::newRow("no stored picture") << DrawingFacts() << true << false << false;
}

void StoredPictureTest::commandIsThereForDrawingsWithPagePictures()
{
    QFETCH(DrawingFacts, facts);
    QFETCH(bool, shown);
    QFETCH(bool, onlyStoredPictures);
    QFETCH(bool, available);
    QCOMPARE(StoredPictureChoice::isAvailable(facts, shown, onlyStoredPictures), available);
}

void StoredPictureTest::panelSaysWhatItShowsAndFitsIt_data()
{
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("shown");

    QTest::newRow("wide room") << 0 << QSize(200, 100) << QSize(800, 200)
                               << QStringLiteral("CorelDRAW's own picture of page 1 (200 × 100 pixels)")
                               << QSize(400, 200);
    QTest::newRow("narrow room") << 1 << QSize(200, 100) << QSize(50, 400)
                                 << QStringLiteral("CorelDRAW's own picture of page 2 (200 × 100 pixels)")
                                 << QSize(50, 25);
    QTest::newRow("a sliver is a pixel at least")
        << 0 << QSize(4000, 10) << QSize(100, 100)
        << QStringLiteral("CorelDRAW's own picture of page 1 (4000 × 10 pixels)") << QSize(100, 1);
    QTest::newRow("page without a picture")
        << 2 << QSize() << QSize(800, 200) << QStringLiteral("CorelDRAW stored no picture of page 3") << QSize();
    QTest::newRow("panel without room") << 0 << QSize(200, 100) << QSize(0, 0)
                                        << QStringLiteral("CorelDRAW's own picture of page 1 (200 × 100 pixels)")
                                        << QSize();
}

void StoredPictureTest::panelSaysWhatItShowsAndFitsIt()
{
    QFETCH(int, pageIndex);
    QFETCH(QSize, pixels);
    QFETCH(QSize, room);
    QFETCH(QString, caption);
    QFETCH(QSize, shown);
    QCOMPARE(StoredPictureChoice::caption(pageIndex, pixels), caption);
    QCOMPARE(StoredPictureChoice::shownSize(pixels, room), shown);
}

// A drawing read in full that stores a picture of each of its two pages:
// the command is off until turned on, then the panel shows the picture of
// the page in view and follows the pages; turned off, it goes.
void StoredPictureTest::showsThePictureOfThePageInViewBesideTheDrawing()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pictured.cdr"));
    QVERIFY(writeBytes(path, picturedDrawing()));
    Document *document = openShown(path);
    QVERIFY(document);
    QVERIFY(document->storedPictureNotice().isEmpty());
    QAction *command = storedPictureCommand(document);
    QVERIFY(command);
    QTRY_VERIFY(command->isEnabled());
    QVERIFY(!command->isChecked());
    QVERIFY(!windowFor(document)->storedPicturePanel());

    command->trigger();
    StoredPicturePanel *panel = windowFor(document)->storedPicturePanel();
    QVERIFY(panel);
    QTRY_VERIFY(panel->isVisible());
    QCOMPARE(panel->caption(), QStringLiteral("CorelDRAW's own picture of page 1 (90 × 60 pixels)"));
    // Beside the drawing, not over it: both have room.
    QTRY_VERIFY(!panel->shownPicture().isNull());
    QVERIFY(windowFor(document)->webViewContainer()->isVisible());
    // Each side has a fair share of the room, whatever the picture's size.
    const QWidget *view = windowFor(document)->webViewContainer();
    QTRY_VERIFY(view->width() >= panel->width() / 2 && panel->width() >= view->width() / 2);
    QVERIFY(panel->geometry().left() >= windowFor(document)->webViewContainer()->geometry().right());
    const QImage picture = panel->shownPicture().toImage();
    QVERIFY(containsColour(picture, Qt::white));
    QVERIFY(!containsColour(picture, QColor(200, 30, 30))); // page 1's picture is white

    // At 100 % both small pages may fit in the view's half of the window,
    // with nothing to scroll: larger, going to page 2 moves the view.
    windowFor(document)->actualSize();
    for (int step = 0; step < 4; ++step)
        windowFor(document)->zoomIn();
    windowFor(document)->goToPage(1);
    QTRY_COMPARE(windowFor(document)->pageText(), QStringLiteral("Page 2 of 2"));
    QTRY_COMPARE(panel->caption(), QStringLiteral("CorelDRAW's own picture of page 2 (90 × 60 pixels)"));
    QTRY_VERIFY(containsColour(panel->shownPicture().toImage(), QColor(200, 30, 30)));

    command->trigger();
    QVERIFY(!command->isChecked());
    QTRY_VERIFY(!panel->isVisible());
}

// A drawing without stored pictures has nothing to show, and a refused one
// shows nothing but its stored pictures: the command stays off.
void StoredPictureTest::isOffForDrawingsWithoutPicturesOrWithNothingElse()
{
    Seams seams;
    QTemporaryDir folder;
    const QString plainPath = folder.filePath(QStringLiteral("plain.cdr"));
    QVERIFY(writeDrawing(plainPath, DrawingRecipe{}));
    Document *plain = openShown(plainPath);
    QVERIFY(plain);
    QVERIFY(storedPictureCommand(plain));
    QVERIFY(!storedPictureCommand(plain)->isEnabled());

    const QString refusedPath = folder.filePath(QStringLiteral("refused.cdr"));
    cdrgen::Drawing drawing;
    drawing.pages.resize(1);
    QString error;
    const QByteArray records = cdrgen::CdrWriter::toBytes(drawing, &error).left(12);
    const QByteArray picture = cdrgen::PagePicturePng::picture(40, 30, {255, 255, 255}, cdrgen::Rgb{0, 0, 0});
    QVERIFY(writeBytes(refusedPath, cdrgen::ZipWriter::drawing(records, {picture})));
    Document *refused = openShown(refusedPath);
    QVERIFY(refused);
    QVERIFY(refused->showsOnlyStoredPictures());
    QVERIFY(!storedPictureCommand(refused)->isEnabled());
}

TESSALY_DOCUMENT_TEST_GROUP("storedpicture", StoredPictureTest)

#include "StoredPictureTest.moc"
