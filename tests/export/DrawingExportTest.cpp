// What a drawing becomes in every export format, through the routine every
// program uses (FileConverter, DrawingWriter), checked with other programs'
// eyes: each SVG page is a standalone document sized in points that
// rsvg-convert renders with its bitmaps; pdfinfo sees one page per drawing
// page at its size; PNG pictures are the page at the resolution, to the
// pixel, on white or transparent; names of one export are taken together
// and a failure anywhere leaves nothing. Drawings are made by tessaly_cdrgen.

#include "conversion/BitmapRecorder.h"
#include "worker/ConversionWorker.h"
#include "export/BitmapPng.h"
#include "export/DrawingWriter.h"
#include "export/FileConverter.h"
#include "export/OutputTransaction.h"
#include "tests/shell/PdfInfo.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TemporaryLeftovers.h"
#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <cmath>

using tessaly::ExistingOutput;
using tessaly::ExportFormat;
using tessaly::FileConverter;
using tessaly::RasterBackground;

// Data columns carry these types through Qt's meta-type system, which is how addColumn and QFETCH
// store a value and check its type. The macro has to stand outside the namespaces, at file scope.
Q_DECLARE_METATYPE(tessaly::ExportFormat)
Q_DECLARE_METATYPE(tessaly::RasterBackground)
Q_DECLARE_METATYPE(tessaly::ExistingOutput)

namespace {

// The reader resolves prefixes to these URIs, so the checks hold whatever prefix a page binds to
// them.
const QString svgNamespace = QStringLiteral("http://www.w3.org/2000/svg");
const QString xlinkNamespace = QStringLiteral("http://www.w3.org/1999/xlink");

// A4 landscape, the page whose size everybody knows: 841.89 × 595.28 pt.
const QSizeF a4Landscape(297, 210);
// The three-page drawing: a small page, A4 landscape and an odd narrow one.
const QList<QSizeF> threePages{QSizeF(100, 80), a4Landscape, QSizeF(33.3, 71.7)};

// An inch is 25.4 mm and 72 points: 100 mm gives 283.46 pt, 297 mm gives 841.89 pt.
double points(double mm)
{
    return mm / 25.4 * 72.0;
}

// Twelve pixels of one red and one green; blue alone climbs, from 0 to 220 in steps of 20, which
// still fits a byte. Any point sampled in the picture can therefore be known by its red and green,
// even after scaling.
tessaly::cdrgen::Image smallPicture()
{
    tessaly::cdrgen::Image picture;
    picture.width = 4;
    picture.height = 3;
    for (int i = 0; i < picture.width * picture.height; ++i)
        picture.rgb.insert(picture.rgb.end(), {200, 30, std::uint8_t(i * 20)});
    return picture;
}

// Every page has a green rectangle from (5, 5) mm to its middle; the first
// and the last page show the small picture at (10, 10) mm, 20 × 15 mm.
bool writeDrawing(const QString &path, const QList<QSizeF> &pagesMm)
{
    tessaly::cdrgen::DrawingBuilder builder;
    // Stored once and drawn by its index, so the first and the last page share one image.
    const int image = builder.addImage(smallPicture());
    for (qsizetype i = 0; i < pagesMm.size(); ++i) {
        const QSizeF page = pagesMm.at(i);
        builder.addPage(page.width(), page.height());
        builder.setSolidFill({20, 160, 60});
        // The last two arguments are a width and a height: on the 100 × 80 mm page the rectangle
        // spans 5 to 55 mm across and 5 to 45 mm down. It is drawn before the bitmap so that the
        // picture lies on top of it.
        builder.rectangle(5, 5, page.width() / 2, page.height() / 2);
        // A single page is both first and last and still gets the picture once. At 10 to 30 mm
        // across, the picture also fits the 33.3 mm wide third page.
        if (i == 0 || i == pagesMm.size() - 1)
            builder.bitmap(image, 10, 10, 20, 15);
    }
    QString error;
    return tessaly::cdrgen::CdrWriter::writeFile(builder.takeDrawing(), path, &error);
}

// A file that cannot be opened reads as empty, which then fails the callers' checks of signature,
// XML or content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden and system entries count too, so a half-written temporary file cannot escape a test that
// expects a folder to hold exactly certain names. The list is sorted by name, which lets it be
// compared with a literal list.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The output path comes from FileConverter::outputPathFor, so the tests also check how a drawing's
// name becomes an output name. The raster settings are filled in for vector formats as well.
FileConverter::Result convert(const QString &drawing, const QString &outputFolder, ExportFormat format,
                              ExistingOutput existing = ExistingOutput::Refuse, double dpi = 150,
                              RasterBackground background = RasterBackground::White)
{
    FileConverter::Request request;
    request.drawingPath = drawing;
    request.outputPath = FileConverter::outputPathFor(drawing, outputFolder, format);
    request.format = format;
    request.existing = existing;
    request.raster.dpi = dpi;
    request.raster.background = background;
    return FileConverter::convert(request);
}

// Size and viewBox stay the text the page holds, so that the tests can check the unit and the
// number of parts. The image references come from the whole document, not from the root alone.
struct SvgRoot
{
    QString localName;
    QString namespaceUri;
    QString width;
    QString height;
    QString viewBox;
    QStringList imageReferences;
    bool wellFormed = false;
};

SvgRoot readSvg(const QByteArray &text)
{
    SvgRoot root;
    QXmlStreamReader reader(text);
    bool first = true;
    // The loop runs to the end of the text even after the root is known: later images are
    // collected, and an error anywhere in the page is found.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The first start tag is the root element, and its attributes have to be read before the
        // next readNext() moves on.
        if (first) {
            root.localName = reader.name().toString();
            root.namespaceUri = reader.namespaceUri().toString();
            root.width = reader.attributes().value(QStringLiteral("width")).toString();
            root.height = reader.attributes().value(QStringLiteral("height")).toString();
            root.viewBox = reader.attributes().value(QStringLiteral("viewBox")).toString();
            first = false;
        }
        // name() leaves out the prefix, so an image element is found with or without one.
        if (reader.name() == QLatin1String("image"))
            root.imageReferences.append(reader.attributes().value(xlinkNamespace, QStringLiteral("href")).toString());
    }
    // atEnd() is also true once the reader has met an error, so leaving the loop says nothing
    // about the XML. Empty text counts as an error too.
    root.wellFormed = !reader.hasError();
    return root;
}

// "841.889764pt" -> 841.889764; NaN without the unit.
double pointsOf(const QString &length)
{
    // Text before "pt" that is no number becomes 0, which no page here measures, so it fails the
    // size check as NaN does.
    return length.endsWith(QStringLiteral("pt")) ? length.chopped(2).toDouble() : std::nan("");
}

// Any comparison with NaN is false, so a length without its unit is never close to anything.
bool isClose(double a, double b)
{
    return std::abs(a - b) < 0.01;
}

// rsvg-convert's picture of an SVG file at 72 dpi (a pixel a point); null
// when it fails.
QImage renderWithRsvgConvert(const QString &svgPath, const QString &pngPath)
{
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"),
               {QStringLiteral("-d"), QStringLiteral("72"), QStringLiteral("-p"), QStringLiteral("72"),
                QStringLiteral("-o"), pngPath, svgPath});
    // A program that cannot start also ends here, since waitForFinished() then returns false. The
    // exit code means something after a normal exit, hence the order.
    if (!rsvg.waitForFinished(60000) || rsvg.exitStatus() != QProcess::NormalExit || rsvg.exitCode() != 0)
        return QImage();
    return QImage(pngPath);
}

// The picture's colour at (10, 10) mm + (10, 7.5) mm, the middle of the
// small picture, at `dpi`.
QColor pictureMiddle(const QImage &image, double dpi)
{
    // At 72 dpi this is pixel (56, 49), at 150 dpi (118, 103), at 20 dpi (15, 13). The point lies
    // in the green rectangle as well, so a page without the picture shows green here.
    return image.pixelColor(int(20 / 25.4 * dpi), int(17.5 / 25.4 * dpi));
}

// Blue is left out because it differs from pixel to pixel. The tolerance of 12 allows for
// resampling, while the rectangle's (20, 160, 60) misses both limits by far.
bool showsTheSmallPicture(const QColor &color)
{
    // The picture is red with a little green; the rectangle under it green.
    return std::abs(color.red() - 200) < 12 && std::abs(color.green() - 30) < 12;
}

// The pattern is not anchored: match() finds a UUID anywhere in the text, in either letter case.
const QRegularExpression
    uuidPattern(QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-"
                               "[0-9A-Fa-f]{12}"));

} // namespace

// Qt Test finds the private slots by name and runs them in the order declared, each after its
// _data function if it has one. All of them run with TMPDIR set by initTestCase, and
// cleanupTestCase looks for leftovers when they are done.
class DrawingExportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void svgPagesAreStandaloneDocuments_data();
    void svgPagesAreStandaloneDocuments();
    void pdfHasEveryPageAtItsSize();
    void pngIsThePageAtTheResolution_data();
    void pngIsThePageAtTheResolution();
    void pngDrawsHairlinesAPixelWide();
    void xhtmlKeepsThePagesInline();
    void bitmapsKeepTheirPixels_data();
    void bitmapsKeepTheirPixels();
    void namesOfOneExportAreTakenTogether();
    void failureLeavesNothing_data();
    void failureLeavesNothing();
    void fullDiskLeavesNothing_data();
    void fullDiskLeavesNothing();

private:
    // Serves as TMPDIR for the whole run and is deleted with the test object, after
    // cleanupTestCase has looked into it.
    QTemporaryDir m_temporaryFolder;
    QByteArray m_previousTMPDIR;
};

void DrawingExportTest::initTestCase()
{
    QVERIFY(m_temporaryFolder.isValid());
    // The worker inherits it: the test sees that no bitmap stays behind.
    m_previousTMPDIR = qgetenv("TMPDIR");
    // This has to come before the first conversion. The temporary folders of the tests themselves
    // are created under it too, and each goes when its test function returns.
    qputenv("TMPDIR", QFile::encodeName(m_temporaryFolder.path()));
}

void DrawingExportTest::cleanupTestCase()
{
    // One look after all tests covers the conversions that failed as well as those that succeeded.
    QCOMPARE(tessaly::test::temporaryLeftovers(m_temporaryFolder.path()), QStringList());
    // qgetenv() gives an empty array for an unset variable, so an empty value is put back as
    // unset.
    if (m_previousTMPDIR.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_previousTMPDIR);
}

void DrawingExportTest::svgPagesAreStandaloneDocuments_data()
{
    // Each row must give its values in the order and with the types of these columns. A lone page
    // keeps the plain name; several are numbered from 1.
    QTest::addColumn<QList<QSizeF>>("pagesMm");
    QTest::addColumn<QStringList>("pageFiles");
    QTest::newRow("one page") << QList<QSizeF>{a4Landscape} << QStringList{QStringLiteral("d.svg")};
    QTest::newRow("three pages") << threePages
                                 << QStringList{QStringLiteral("d-1.svg"), QStringLiteral("d-2.svg"),
                                                QStringLiteral("d-3.svg")};
}

void DrawingExportTest::svgPagesAreStandaloneDocuments()
{
    QFETCH(QList<QSizeF>, pagesMm);
    QFETCH(QStringList, pageFiles);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString drawing = folder.filePath(QStringLiteral("d.cdr"));
    QVERIFY(writeDrawing(drawing, pagesMm));
    // The folder does not exist yet, so the export has to create it. Keeping it apart from the
    // drawing means that its listing holds nothing but output.
    const QString out = folder.filePath(QStringLiteral("out"));

    const FileConverter::Result result = convert(drawing, out, ExportFormat::Svg);

    QVERIFY2(result.converted, qPrintable(result.error));
    QCOMPARE(result.pageCount, pagesMm.size());
    // The result names the pages in page order and leaves the bitmaps out; those are found below
    // by listing the folder.
    QStringList expectedPaths;
    for (const QString &name : pageFiles)
        expectedPaths.append(QDir(out).filePath(name));
    QCOMPARE(result.outputPaths, expectedPaths);
    // Besides the pages only the bitmaps, named after the drawing.
    const QStringList files = entriesOf(out);
    QStringList bitmaps;
    for (const QString &name : files) {
        if (!pageFiles.contains(name))
            bitmaps.append(name);
    }
    QVERIFY(!bitmaps.isEmpty());
    // The names in a folder are distinct, so if n files include image 1 to image n, there is no
    // other file among them. Looking each one up avoids relying on the sorting, which would put 10
    // before 2.
    for (int i = 0; i < bitmaps.size(); ++i)
        QVERIFY2(bitmaps.contains(QStringLiteral("d-image-%1.png").arg(i + 1)), qPrintable(files.join(' ')));
    for (const QString &bitmap : bitmaps)
        QVERIFY(readFile(QDir(out).filePath(bitmap)).startsWith("\x89PNG"));

    // Without the program the structure of every page is still checked; the skip comes after the
    // loop.
    const bool canRender = !QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty();
    for (int page = 0; page < pageFiles.size(); ++page) {
        const QString path = QDir(out).filePath(pageFiles.at(page));
        const QByteArray text = readFile(path);
        const SvgRoot root = readSvg(text);
        QVERIFY2(root.wellFormed, qPrintable(path));
        QCOMPARE(root.localName, QStringLiteral("svg"));
        QCOMPARE(root.namespaceUri, svgNamespace);
        const double width = pointsOf(root.width);
        const double height = pointsOf(root.height);
        // The width is compared in points: A4 landscape has to say 841.89, to within 0.01.
        QVERIFY2(isClose(width, points(pagesMm.at(page).width())), qPrintable(root.width));
        QVERIFY2(isClose(height, points(pagesMm.at(page).height())), qPrintable(root.height));
        const QStringList viewBox = root.viewBox.split(QLatin1Char(' '));
        QCOMPARE(viewBox.size(), 4);
        QCOMPARE(viewBox.at(0).toDouble(), 0.0);
        QCOMPARE(viewBox.at(1).toDouble(), 0.0);
        // A viewBox as large as the page in points makes one user unit one point, so nothing on
        // the page is scaled.
        QVERIFY(isClose(viewBox.at(2).toDouble(), width) && isClose(viewBox.at(3).toDouble(), height));
        // Bitmaps by relative name only: no temporary file, no UUID.
        QVERIFY(!text.contains("file:"));
        QVERIFY(!uuidPattern.match(QString::fromUtf8(text)).hasMatch());
        // With one page both conditions hold. The middle page of three has to be without any image
        // reference.
        const bool showsPicture = page == 0 || page == pageFiles.size() - 1;
        QCOMPARE(root.imageReferences.isEmpty(), !showsPicture);
        // A reference has to equal the name of a file that lies beside the page, so a dangling one
        // fails here as well.
        for (const QString &reference : root.imageReferences)
            QVERIFY2(bitmaps.contains(reference), qPrintable(reference));

        if (!canRender)
            continue;
        const QImage rendered = renderWithRsvgConvert(path, folder.filePath(QStringLiteral("rendered.png")));
        QVERIFY2(!rendered.isNull(), qPrintable(path));
        // A started pixel counts as a whole one: 841.89 × 595.28 pt gives 842 × 596 pixels. Taking
        // off 0.001 keeps a size that is whole but for rounding from gaining a pixel.
        QCOMPARE(rendered.size(), QSize(int(std::ceil(width - 0.001)), int(std::ceil(height - 0.001))));
        // Comparing the two truth values checks both ways: the picture shows where it was drawn
        // and does not where it was not.
        QCOMPARE(showsTheSmallPicture(pictureMiddle(rendered, 72)), showsPicture);
    }
    if (!canRender)
        QSKIP("rsvg-convert is not installed: the pages were not rendered");
}

void DrawingExportTest::pdfHasEveryPageAtItsSize()
{
    if (tessaly::test::pdfinfoProgram().isEmpty())
        QSKIP("pdfinfo is not installed");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString drawing = folder.filePath(QStringLiteral("d.cdr"));
    QVERIFY(writeDrawing(drawing, threePages));

    // The PDF goes into the drawing's own folder, so the listing at the end has to show both files
    // and no bitmap beside them.
    const FileConverter::Result result = convert(drawing, folder.path(), ExportFormat::Pdf);

    QVERIFY2(result.converted, qPrintable(result.error));
    QCOMPARE(result.outputPaths, QStringList{folder.filePath(QStringLiteral("d.pdf"))});
    const std::optional<QList<QSizeF>> sizes = tessaly::test::pdfPageSizes(result.outputPath);
    // Without a value there is nothing to dereference below, so this check has to come first.
    QVERIFY(sizes.has_value());
    QCOMPARE(sizes->size(), threePages.size());
    // A4 landscape as everybody knows it.
    QVERIFY(std::abs(sizes->at(1).width() - 841.89) < 0.01 && std::abs(sizes->at(1).height() - 595.28) < 0.01);
    for (int page = 0; page < threePages.size(); ++page) {
        // Sizes are compared page by page, which also proves the order, since all three pages
        // differ.
        QVERIFY(std::abs(sizes->at(page).width() - points(threePages.at(page).width())) < 0.01);
        QVERIFY(std::abs(sizes->at(page).height() - points(threePages.at(page).height())) < 0.01);
    }
    // Vector pages: no picture of a whole page, only the small bitmap.
    QCOMPARE(entriesOf(folder.path()), QStringList({QStringLiteral("d.cdr"), QStringLiteral("d.pdf")}));
}

void DrawingExportTest::pngIsThePageAtTheResolution_data()
{
    // The expected sizes are written out as numbers, not computed, so that they do not repeat the
    // exporter's arithmetic. At 150 dpi 100 mm is 590.55 pixels, hence 591, and 80 mm is 472.44,
    // hence 472.
    QTest::addColumn<double>("dpi");
    QTest::addColumn<RasterBackground>("background");
    QTest::addColumn<QList<QSize>>("pixelSizes"); // of the three pages

    // Each side: points × dpi / 72, to the nearest pixel.
    QTest::newRow("150 dpi, white") << 150.0 << RasterBackground::White
                                    << QList<QSize>{QSize(591, 472), QSize(1754, 1240), QSize(197, 423)};
    // At 96 dpi A4 landscape is 1122.52 × 793.70 pixels: both sides round up, to 1123 × 794.
    QTest::newRow("96 dpi, transparent") << 96.0 << RasterBackground::Transparent
                                         << QList<QSize>{QSize(378, 302), QSize(1123, 794), QSize(126, 271)};
    // At a low resolution one wrong pixel weighs most: 100 mm is 78.74 pixels and becomes 79, 33.3
    // mm is 26.22 and becomes 26.
    QTest::newRow("20 dpi, white") << 20.0 << RasterBackground::White
                                   << QList<QSize>{QSize(79, 63), QSize(234, 165), QSize(26, 56)};
}

void DrawingExportTest::pngIsThePageAtTheResolution()
{
    QFETCH(double, dpi);
    QFETCH(RasterBackground, background);
    QFETCH(QList<QSize>, pixelSizes);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString drawing = folder.filePath(QStringLiteral("d.cdr"));
    QVERIFY(writeDrawing(drawing, threePages));
    const QString out = folder.filePath(QStringLiteral("out"));

    const FileConverter::Result result =
        convert(drawing, out, ExportFormat::Png, ExistingOutput::Refuse, dpi, background);

    QVERIFY2(result.converted, qPrintable(result.error));
    // The listing has to hold the three pages and nothing else: the drawing's bitmap is painted
    // into them, not written beside them.
    QCOMPARE(entriesOf(out),
             QStringList({QStringLiteral("d-1.png"), QStringLiteral("d-2.png"), QStringLiteral("d-3.png")}));
    for (int page = 0; page < threePages.size(); ++page) {
        const QImage picture(QDir(out).filePath(QStringLiteral("d-%1.png").arg(page + 1)));
        QCOMPARE(picture.size(), pixelSizes.at(page));
        // The corner lies outside the rectangle: the background shows.
        const QColor corner = picture.pixelColor(0, 0);
        if (background == RasterBackground::White)
            QCOMPARE(corner, QColor(Qt::white));
        else
            QCOMPARE(corner.alpha(), 0);
        // Inside the rectangle (from 5 mm to the middle): opaque green.
        const QSizeF pageMm = threePages.at(page);
        // Two pixels in from the rectangle's far corner, clear of its blended edge and of the
        // picture. On page one at 150 dpi this is (322, 263). On the narrow third page at 20 dpi
        // it is (15, 30), below the picture, which ends in row 19.
        const QColor inside = picture.pixelColor(int((5 + pageMm.width() / 2) / 25.4 * dpi) - 2,
                                                 int((5 + pageMm.height() / 2) / 25.4 * dpi) - 2);
        // A transparent background must not make the drawn shapes transparent.
        QCOMPARE(inside.alpha(), 255);
        QVERIFY2(inside.green() > 120 && inside.red() < 60, qPrintable(inside.name()));
        // The first page's picture keeps its red and blue apart.
        if (page == 0)
            QVERIFY2(showsTheSmallPicture(pictureMiddle(picture, dpi)), qPrintable(pictureMiddle(picture, dpi).name()));
    }
}

// An outline of 0.01 mm is 0.03 pt: painted as it is, it would tint a
// pixel by 3 %. CorelDRAW shows it a pixel wide, and so does the PNG.
void DrawingExportTest::pngDrawsHairlinesAPixelWide()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    tessaly::cdrgen::DrawingBuilder builder;
    builder.addPage(100, 80);
    builder.setOutline(0.01, {0, 0, 0});
    // The left side lies at 50.2 mm, which is 142.30 pixels at 72 dpi, inside the columns scanned
    // below. No fill is set, so the outline is what the test looks for.
    builder.rectangle(50.2, 10, 30, 60);
    const QString drawing = folder.filePath(QStringLiteral("hairline.cdr"));
    QString error;
    QVERIFY2(tessaly::cdrgen::CdrWriter::writeFile(builder.takeDrawing(), drawing, &error), qPrintable(error));

    const FileConverter::Result result = convert(drawing, folder.path(), ExportFormat::Png, ExistingOutput::Refuse, 72);

    QVERIFY2(result.converted, qPrintable(result.error));
    const QImage picture(result.outputPath);
    // 283.46 × 226.77 pixels, each to the nearest.
    QCOMPARE(picture.size(), QSize(283, 227));
    // Across the rectangle's left side, half way down.
    const int row = int(40 / 25.4 * 72);
    int darkest = 255;
    for (int x = 138; x <= 148; ++x)
        darkest = std::min(darkest, qGray(picture.pixel(x, row)));
    // A black line one pixel wide covers at least half of some column wherever it falls: around
    // 142.30 it would cover 80 % of column 142 and leave a grey of about 51. Painted at its true
    // 0.028 pixel it would leave about 248.
    QVERIFY2(darkest < 128, qPrintable(QString::number(darkest)));
}

void DrawingExportTest::xhtmlKeepsThePagesInline()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString drawing = folder.filePath(QStringLiteral("d.cdr"));
    QVERIFY(writeDrawing(drawing, threePages));

    const FileConverter::Result result = convert(drawing, folder.path(), ExportFormat::Xhtml);

    QVERIFY2(result.converted, qPrintable(result.error));
    QCOMPARE(result.outputPath, folder.filePath(QStringLiteral("d.xhtml")));
    const QByteArray text = readFile(result.outputPath);
    // One svg element for each page; the space keeps longer element names out of the count.
    QCOMPARE(text.count("<svg "), threePages.size());
    QVERIFY(!text.contains("file:"));
    QVERIFY(!uuidPattern.match(QString::fromUtf8(text)).hasMatch());
    // The page has to name the bitmap by its bare file name, and the next check finds that file
    // beside the XHTML.
    QVERIFY(text.contains("xlink:href=\"d-image-1.png\""));
    QVERIFY(QFileInfo::exists(folder.filePath(QStringLiteral("d-image-1.png"))));
}

// A drawing's bitmap, whatever its format on disk, becomes a PNG of the
// same pixels: odd widths (rows padded in BMP), alpha, and PNG kept as is.
void DrawingExportTest::bitmapsKeepTheirPixels_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QByteArray>("fileFormat");
    // Seven pixels of three bytes make 21 bytes, and BMP fills a row up to a multiple of four,
    // here 24. A reader that forgets the padding shifts every row after the first.
    QTest::newRow("BMP, 24 bits, odd width") << QSize(7, 5) << QImage::Format_RGB32 << QByteArray("bmp");
    // 640 pixels make 1920 bytes, a multiple of four, so this row has no padding.
    QTest::newRow("BMP, wide") << QSize(640, 3) << QImage::Format_RGB32 << QByteArray("bmp");
    QTest::newRow("icon with alpha") << QSize(9, 4) << QImage::Format_ARGB32 << QByteArray("ico");
    QTest::newRow("PNG with alpha") << QSize(9, 4) << QImage::Format_ARGB32 << QByteArray("png");
}

void DrawingExportTest::bitmapsKeepTheirPixels()
{
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);
    QFETCH(QByteArray, fileFormat);
    QImage original(size, format);
    // Each channel follows its own formula, so swapped channels, mirrored rows or shifted columns
    // change the picture. Alpha stays between 56 and 255: no pixel is wholly transparent, where a
    // format might drop the colour.
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            original.setPixel(x, y, qRgba(x * 37 % 256, y * 91 % 256, (x * y * 13) % 256, 255 - (x + y) * 9 % 200));
    }
    if (!original.hasAlphaChannel())
        original = original.convertToFormat(QImage::Format_RGB32);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bitmap.") + QString::fromLatin1(fileFormat));
    QVERIFY(original.save(path, fileFormat.constData()));

    QByteArray png;
    QString error;
    QVERIFY2(tessaly::BitmapPng::fromFile(path, &png, &error), qPrintable(error));
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
    QImage decoded;
    QVERIFY(decoded.loadFromData(png, "PNG"));
    QCOMPARE(decoded.size(), size);
    // An opaque bitmap must not gain an alpha channel, nor one with alpha lose it.
    QCOMPARE(decoded.hasAlphaChannel(), original.hasAlphaChannel());
    // The decoder may choose another pixel format than the original has, and images of different
    // formats need not compare equal. Both are brought to one format with 8 bits a channel first.
    const QImage::Format compared = original.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    QCOMPARE(decoded.convertToFormat(compared), original.convertToFormat(compared));
}

// The batch window never replaces a file: when one name of a multi-page
// export is taken, all of them move to the next number together, and the
// pages refer to the bitmaps under their numbered names.
void DrawingExportTest::namesOfOneExportAreTakenTogether()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString drawing = folder.filePath(QStringLiteral("d.cdr"));
    QVERIFY(writeDrawing(drawing, threePages));
    const QString out = folder.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    // The name taken is a bitmap's, not a page's: the search for free names has to cover the
    // bitmaps too.
    QFile taken(QDir(out).filePath(QStringLiteral("d-image-1.png")));
    QVERIFY(taken.open(QIODevice::WriteOnly) && taken.write("someone else's") > 0);
    // Closing writes the buffered text to disk, so that the export meets the finished file and the
    // later comparison reads it whole.
    taken.close();

    const FileConverter::Result result = convert(drawing, out, ExportFormat::Svg, ExistingOutput::NextFreeName);

    QVERIFY2(result.converted, qPrintable(result.error));
    // The number goes after the drawing's name and before the page number, so the files of one
    // export share the beginning "d (2)-".
    QCOMPARE(result.outputPaths,
             QStringList({QDir(out).filePath(QStringLiteral("d (2)-1.svg")),
                          QDir(out).filePath(QStringLiteral("d (2)-2.svg")),
                          QDir(out).filePath(QStringLiteral("d (2)-3.svg"))}));
    QCOMPARE(readFile(taken.fileName()), QByteArray("someone else's"));
    QVERIFY(QFileInfo::exists(QDir(out).filePath(QStringLiteral("d (2)-image-1.png"))));
    const SvgRoot first = readSvg(readFile(result.outputPaths.first()));
    QVERIFY(!first.imageReferences.isEmpty());
    // A reference is a URI, so the space and the brackets of "d (2)" have to be escaped as %20,
    // %28 and %29, while the file on disk keeps its plain name.
    for (const QString &reference : first.imageReferences)
        QVERIFY2(reference.startsWith(QStringLiteral("d%20%282%29-image-")), qPrintable(reference));
    if (QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty())
        QSKIP("rsvg-convert is not installed: the page was not rendered");
    // Rendering proves that the escaped reference leads to the file: otherwise the green rectangle
    // would show at the sampled point.
    const QImage rendered = renderWithRsvgConvert(result.outputPaths.first(), folder.filePath(QStringLiteral("r.png")));
    QVERIFY(!rendered.isNull());
    QVERIFY(showsTheSmallPicture(pictureMiddle(rendered, 72)));
}

void DrawingExportTest::failureLeavesNothing_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<ExistingOutput>("existing");
    // A part of the expected error. The Refuse rows stop at the taken name, the Replace rows get
    // past it and fail while writing.
    QTest::addColumn<QString>("message");
    // d-3.svg / d-3.png is a folder: taken without --force; with it, the
    // last page cannot be put there, after the bitmaps and two pages were.
    QTest::newRow("svg, last page name taken")
        << ExportFormat::Svg << ExistingOutput::Refuse << QStringLiteral("d-3.svg already exists");
    QTest::newRow("svg, last page cannot be replaced")
        << ExportFormat::Svg << ExistingOutput::Replace << QStringLiteral("cannot write");
    QTest::newRow("png, last page name taken")
        << ExportFormat::Png << ExistingOutput::Refuse << QStringLiteral("d-3.png already exists");
    QTest::newRow("png, last page cannot be replaced")
        << ExportFormat::Png << ExistingOutput::Replace << QStringLiteral("cannot write");
}

void DrawingExportTest::failureLeavesNothing()
{
    QFETCH(ExportFormat, format);
    QFETCH(ExistingOutput, existing);
    QFETCH(QString, message);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString drawing = folder.filePath(QStringLiteral("d.cdr"));
    QVERIFY(writeDrawing(drawing, threePages));
    const QString out = folder.filePath(QStringLiteral("out"));
    const QString blocker = QStringLiteral("d-3.") + tessaly::ExportFormats::of(format).suffix;
    // The folder holds another one, so it cannot be removed or replaced as an empty folder could.
    // mkpath() creates the output folder on the way.
    QVERIFY(QDir().mkpath(QDir(out).filePath(blocker + QStringLiteral("/inside"))));

    const FileConverter::Result result = convert(drawing, out, format, existing);

    QVERIFY(!result.converted);
    QVERIFY2(result.error.contains(message), qPrintable(result.error));
    // The message has to name the file in the way, not just say that the export failed.
    QVERIFY2(result.error.contains(blocker), qPrintable(result.error));
    QCOMPARE(result.outputPaths, QStringList());
    // The blocker is still there and alone: pages and bitmaps put in place before the failure are
    // gone again.
    QCOMPARE(entriesOf(out), QStringList{blocker});
}

void DrawingExportTest::fullDiskLeavesNothing_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::newRow("svg") << ExportFormat::Svg;
    QTest::newRow("png") << ExportFormat::Png;
    QTest::newRow("pdf") << ExportFormat::Pdf;
    QTest::newRow("xhtml") << ExportFormat::Xhtml;
}

// The disk fills up half way through an export (the small bitmap fits, the
// pages do not): every file written so far goes, the error names the cause.
void DrawingExportTest::fullDiskLeavesNothing()
{
    QFETCH(ExportFormat, format);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString drawing = folder.filePath(QStringLiteral("d.cdr"));
    QVERIFY(writeDrawing(drawing, threePages));
    const QString out = folder.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    // The worker runs before the limit is set, so the drawing is converted in full and what fails
    // is the writing alone. That is why this test calls the worker and DrawingWriter itself and
    // not the convert() helper.
    const tessaly::ConversionResult converted = tessaly::ConversionWorker().convert(drawing);
    QVERIFY(converted.converted());

    tessaly::DrawingWriter::Target target;
    target.format = format;
    target.path = QDir(out).filePath(QStringLiteral("d.") + tessaly::ExportFormats::of(format).suffix);
    tessaly::DrawingWriter::Result result;
    {
        // Locals go in reverse order: the transaction ends while the limit still holds, then the
        // limit goes. The result is declared outside the block so that it outlives both.
        tessaly::test::FileSizeLimit full(200);
        tessaly::OutputTransaction transaction;
        result = tessaly::DrawingWriter::write(
            tessaly::ConvertedDrawing{converted.xhtml, converted.pageRanges, converted.bitmapFiles}, target,
            transaction);
    }
    // Without FileConverter the test itself has to remove the worker's bitmaps, or cleanupTestCase
    // would find them. It comes before the checks because a failed check returns from the function
    // at once.
    tessaly::BitmapRecorder::removeFiles(converted.bitmapFiles);

    QVERIFY(!result.written);
    // This is the system's own text for EFBIG, the error of a write beyond the permitted file
    // size, so the cause has reached the message.
    QVERIFY2(result.error.contains(QStringLiteral("File too large")), qPrintable(result.error));
    QCOMPARE(entriesOf(out), QStringList());
}

QTEST_GUILESS_MAIN(DrawingExportTest)
#include "DrawingExportTest.moc"
