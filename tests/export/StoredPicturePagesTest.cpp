// Pages read blank while CorelDRAW's own pictures of them show a drawing:
// what counts as a drawn picture (PictureInk), which pages the stored
// pictures replace for the viewer (StoredPicturePages) and how a conversion
// of such a drawing fails (FileConverter), leaving nothing behind.

#include "conversion/BitmapRecorder.h"
#include "export/FileConverter.h"
#include "export/PageSvg.h"
#include "export/PictureInk.h"
#include "export/RenderingLibrary.h"
#include "export/StoredPicturePages.h"
#include "tests/support/BlankReadingDrawing.h"
#include "tests/support/TemporaryDirectoryOverride.h"
#include "tests/support/TemporaryLeftovers.h"
#include "tools/cdrgen/PagePicturePng.h"
#include "worker/ConversionWorker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using tessaly::ConversionResult;
using tessaly::ConversionWorker;
using tessaly::PictureInk;
using tessaly::StoredPicturePages;
using tessaly::test::BlankReadingDrawing;

namespace {

// Packs pixels as four bytes in the order red, green, blue, alpha. The byte count follows from the
// list alone, so a row can pair it with a size that does not match.
QByteArray pixels(std::initializer_list<std::array<unsigned char, 4>> rgba)
{
    QByteArray bytes;
    // The length is passed because a channel may be 0, which would otherwise end the text early.
    for (const auto &pixel : rgba)
        bytes.append(reinterpret_cast<const char *>(pixel.data()), 4);
    return bytes;
}

// The worker lives for this one call, while the bitmap files named in the result stay on disk.
// Callers have to remove them, or a later check for leftovers in the shared temporary folder
// fails.
ConversionResult read(const QString &path)
{
    ConversionWorker worker;
    return worker.convert(path);
}

} // namespace

class StoredPicturePagesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void tellsADrawnPictureFromAnEmptySheet_data();
    void tellsADrawnPictureFromAnEmptySheet();
    void decodesStoredPicturesToTheirPixels();
    void showsTheStoredPictureOfABlankReadingPage();
    void leavesPagesBlankForCorelDrawToo();
    void conversionFailsWithTheReasonAndWritesNothing();

private:
    QTemporaryDir m_temporaryFolder;
    // Made before TMPDIR points into the one above: drawings and outputs.
    QTemporaryDir m_drawings;
    // Held by pointer because the override has to begin in initTestCase() and last across the
    // slots. Being the last member, it is also destroyed before the folders.
    std::unique_ptr<tessaly::test::TemporaryDirectoryOverride> m_temporaryFolderInUse;
};

void StoredPicturePagesTest::initTestCase()
{
    QVERIFY(m_temporaryFolder.isValid());
    QVERIFY(m_drawings.isValid());
    // The worker inherits it, and the pictures saved for the viewer land
    // there too: the test sees what is left.
    m_temporaryFolderInUse = std::make_unique<tessaly::test::TemporaryDirectoryOverride>(m_temporaryFolder.path());
}

void StoredPicturePagesTest::cleanupTestCase()
{
    // Lifted while the folder it points to still exists.
    m_temporaryFolderInUse.reset();
}

void StoredPicturePagesTest::tellsADrawnPictureFromAnEmptySheet_data()
{
    QTest::addColumn<QByteArray>("rgba");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("inked");

    const QSize two(2, 1);
    QTest::newRow("white sheet") << pixels({{255, 255, 255, 255}, {255, 255, 255, 255}}) << two << false;
    QTest::newRow("transparent sheet") << pixels({{0, 0, 0, 0}, {0, 0, 0, 0}}) << two << false;
    // Neither pixel may count: the first is opaque but at most 6 steps below white, the second is
    // nearly black but has an alpha of 12 out of 255, about 5 percent.
    QTest::newRow("almost white and almost transparent")
        << pixels({{250, 249, 252, 255}, {10, 10, 10, 12}}) << two << false;
    // Red and green are full and blue alone is 55 below white, so one darker channel is enough for
    // ink.
    QTest::newRow("a pale yellow pixel") << pixels({{255, 255, 200, 255}, {255, 255, 255, 255}}) << two << true;
    // Black at alpha 128 over white paper gives a grey of about 127, far from white.
    QTest::newRow("a half transparent black pixel") << pixels({{255, 255, 255, 255}, {0, 0, 0, 128}}) << two << true;
    // The first pixel is fully transparent, so the answer depends on the scan reaching the end of
    // the data.
    QTest::newRow("the last pixel only") << pixels({{255, 255, 255, 0}, {40, 40, 40, 255}}) << two << true;
    // A size of 2 by 1 needs 8 bytes and 4 are given. The one pixel present is opaque black, yet
    // the answer is no ink: data too short for its size is turned down as a whole.
    QTest::newRow("fewer bytes than pixels") << pixels({{0, 0, 0, 255}}) << two << false;
    QTest::newRow("no pixels") << QByteArray() << QSize(0, 0) << false;
}

void StoredPicturePagesTest::tellsADrawnPictureFromAnEmptySheet()
{
    QFETCH(QByteArray, rgba);
    QFETCH(QSize, size);
    QFETCH(bool, inked);
    QCOMPARE(PictureInk::hasInk(rgba, size), inked);
}

// The pictures our writer stores decode to what was written: white paper,
// the red square in the middle third.
void StoredPicturePagesTest::decodesStoredPicturesToTheirPixels()
{
    QString error;
    const tessaly::RenderingLibrary *rendering = tessaly::RenderingLibrary::instance(&error);
    // A null instance means the library could not be had; error then tells why in the test's
    // output.
    QVERIFY2(rendering, qPrintable(error));
    // With 9 columns the middle third is columns 3 to 5. The checks below therefore expect red at
    // x = 4 and white again at x = 6, just past the square.
    const QByteArray png =
        tessaly::cdrgen::PagePicturePng::picture(9, 6, {255, 255, 255}, tessaly::cdrgen::Rgb{200, 30, 30});
    QSize size;
    QByteArray rgba;
    QVERIFY2(rendering->bitmapPixels(png, QStringLiteral("picture"), &size, &rgba, &error), qPrintable(error));
    QCOMPARE(size, QSize(9, 6));
    QCOMPARE(rgba.size(), 9 * 6 * 4);
    // Rows follow each other without padding, four bytes a pixel: (4, 3) starts at byte (3 * 9 +
    // 4) * 4 = 124 of the 216.
    const auto pixelAt = [&rgba](int x, int y) { return rgba.mid((y * 9 + x) * 4, 4); };
    QCOMPARE(pixelAt(0, 0), QByteArray("\xff\xff\xff\xff", 4));
    // The written colour 200, 30, 30 in hexadecimal, with full alpha.
    QCOMPARE(pixelAt(4, 3), QByteArray("\xc8\x1e\x1e\xff", 4));
    QCOMPARE(pixelAt(6, 3), QByteArray("\xff\xff\xff\xff", 4));
    // The name passed in is there for the message: it has to come back in the error text checked
    // next.
    QVERIFY(!rendering->bitmapPixels("not a picture", QStringLiteral("the stored picture"), &size, &rgba, &error));
    QVERIFY2(error.startsWith(QStringLiteral("cannot read the bitmap the stored picture: ")), qPrintable(error));
}

// Page 1 reads blank but its picture is drawn: it shows the picture, at the
// page's size, and the notice says so; pages 2 (drawn) and 3 (blank for
// CorelDRAW as well) stay as read.
void StoredPicturePagesTest::showsTheStoredPictureOfABlankReadingPage()
{
    const QDir folder(m_drawings.path());
    const QString path = folder.filePath(QStringLiteral("blank.cdr"));
    QVERIFY(BlankReadingDrawing::write(path));
    const ConversionResult result = read(path);
    QVERIFY2(result.converted(), qPrintable(result.error.description));
    // Page numbers count from 1, while the lists of pages below are indexed from 0. Page 3 is in
    // this list but drops out of the next one, because its stored picture is empty as well.
    QCOMPARE(result.facts.pagesWithoutInk, (QList<int>{1, 3}));
    QCOMPARE(StoredPicturePages::blankPagesWithDrawnPictures(path, result.facts), QList<int>{1});

    const std::optional<StoredPicturePages::Shown> shown = StoredPicturePages::fromBlankPages(path, result);
    QVERIFY(shown);
    QCOMPARE(shown->notice,
             QStringLiteral("This drawing could not be read in full. Showing the picture stored in "
                            "the file (160 × 240 pixels)."));
    QCOMPARE(shown->pages.pageRanges.size(), 3);
    // Both texts are cut with their own ranges, since putting a picture into page 1 shifts the
    // offsets of the pages after it.
    const QList<QByteArray> pages = tessaly::PageSvg::pages(shown->pages.xhtml, shown->pages.pageRanges);
    const QList<QByteArray> readPages = tessaly::PageSvg::pages(result.xhtml, result.pageRanges);
    QVERIFY(pages[0].contains("<image "));
    // The page as read has no image, so the one found above can only come from the stored picture.
    QVERIFY(!readPages[0].contains("<image "));
    QCOMPARE(pages[1], readPages[1]);
    QCOMPARE(pages[2], readPages[2]);
    const std::optional<QSizeF> size = tessaly::PageSvg::pointSize(pages[0]);
    QVERIFY(size);
    // Compared in whole points, so rounding in the written size does not matter. The page keeps
    // its own width and does not take over the picture's 160 pixels.
    QCOMPARE(qRound(size->width()), qRound(BlankReadingDrawing::pageWidthPoints));

    // The picture shown is a file of the result, with the stored bytes.
    QCOMPARE(shown->pages.bitmapFiles.size(), result.bitmapFiles.size() + 1);
    // The picture's file comes after those of the conversion, so it is the last in the list.
    const QString picture = shown->pages.bitmapFiles.last().toLocalFile();
    QVERIFY(pages[0].contains(QUrl::fromLocalFile(picture).toString().toUtf8()));
    QFile pictureFile(picture);
    QVERIFY(pictureFile.open(QIODevice::ReadOnly));
    // The eight bytes every PNG file starts with.
    QCOMPARE(pictureFile.read(8), QByteArray("\x89PNG\r\n\x1a\n"));
    pictureFile.close();
    // This list holds the conversion's files and the added picture, so one call clears both and
    // the folder must then be empty.
    tessaly::BitmapRecorder::removeFiles(shown->pages.bitmapFiles);
    const QStringList left = tessaly::test::temporaryLeftovers(m_temporaryFolder.path());
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
}

void StoredPicturePagesTest::leavesPagesBlankForCorelDrawToo()
{
    const QDir folder(m_drawings.path());
    const QString path = folder.filePath(QStringLiteral("empty.cdr"));
    // With false the stored picture of page 1 is blank too, so nothing speaks against the blank
    // reading.
    QVERIFY(BlankReadingDrawing::write(path, false));
    const ConversionResult result = read(path);
    QVERIFY2(result.converted(), qPrintable(result.error.description));
    QVERIFY(StoredPicturePages::blankPagesWithDrawnPictures(path, result.facts).isEmpty());
    // No page to replace gives an empty optional, not a copy of the pages as read.
    QVERIFY(!StoredPicturePages::fromBlankPages(path, result));

    tessaly::FileConverter::Request request;
    request.drawingPath = path;
    request.outputPath = folder.filePath(QStringLiteral("empty-out/empty.svg"));
    const tessaly::FileConverter::Result converted = tessaly::FileConverter::convert(request);
    QVERIFY2(converted.converted, qPrintable(converted.error));
    // Blank pages alone are no error: the conversion goes through and counts all three pages.
    QVERIFY(!converted.unreadableDrawing);
    QCOMPARE(converted.pageCount, 3);
    // Just the files of read() are left to remove; no picture was saved for the viewer.
    tessaly::BitmapRecorder::removeFiles(result.bitmapFiles);
}

void StoredPicturePagesTest::conversionFailsWithTheReasonAndWritesNothing()
{
    const QDir folder(m_drawings.path());
    const QString path = folder.filePath(QStringLiteral("blank.cdr"));
    // Written again although another slot uses the same name, so this slot does not depend on that
    // one having run.
    QVERIFY(BlankReadingDrawing::write(path));
    // The refusal must not depend on the output format: both give the same error and leave the
    // shared output folder without files.
    for (const tessaly::ExportFormat format : {tessaly::ExportFormat::Svg, tessaly::ExportFormat::Pdf}) {
        tessaly::FileConverter::Request request;
        request.drawingPath = path;
        request.format = format;
        request.outputPath =
            tessaly::FileConverter::outputPathFor(path, folder.filePath(QStringLiteral("out")), format);
        const tessaly::FileConverter::Result result = tessaly::FileConverter::convert(request);
        QVERIFY(!result.converted);
        QVERIFY(result.unreadableDrawing);
        // Page 3 reads blank as well but is not named, as its picture is empty too. The closing
        // count covers the stored pictures of all three pages, drawn or not.
        QCOMPARE(result.error,
                 QStringLiteral("A CorelDRAW file this reader cannot read in full (CorelDRAW 12 drawing): "
                                "page 1 reads blank, while CorelDRAW's own picture of it shows a "
                                "drawing. It holds CorelDRAW's own picture of 3 pages"));
        // A folder that does not exist also lists as empty, so this holds whether or not the
        // conversion made it.
        QCOMPARE(QDir(folder.filePath(QStringLiteral("out"))).entryList(QDir::Files), QStringList());
    }
    // Nothing is removed by hand here: a failed conversion has to clear its own temporary files.
    const QStringList left = tessaly::test::temporaryLeftovers(m_temporaryFolder.path());
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
}

QTEST_GUILESS_MAIN(StoredPicturePagesTest)
#include "StoredPicturePagesTest.moc"
