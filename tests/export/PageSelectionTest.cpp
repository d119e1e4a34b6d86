// Some pages of a drawing exported through the routine every program uses
// (FileConverter, DrawingWriter): the files keep the drawing's page
// numbers, only the bitmaps those pages use are written, the names an
// export would write (and which of them exist) are known before it writes,
// and a page beyond the drawing fails naming the drawing's page count.

#include "export/DrawingWriter.h"
#include "export/FileConverter.h"
#include "tests/shell/PdfInfo.h"
#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using tessaly::DrawingWriter;
using tessaly::ExistingOutput;
using tessaly::ExportFormat;
using tessaly::FileConverter;
using tessaly::PageList;

// Exports chosen pages of a generated four-page drawing with FileConverter::convert and compares
// the folder's contents, the reported paths and the PDF's page sizes with what the choice should
// give. The last test converts nothing: it hands DrawingWriter::plannedFiles a ConvertedDrawing
// built by hand and checks the names alone. Tests that convert work in a QTemporaryDir holding
// d.cdr, so the drawing itself appears in the expected listings. The declaration here lets
// ExportFormat be a column of a test table.
Q_DECLARE_METATYPE(tessaly::ExportFormat)

namespace {

tessaly::cdrgen::Image picture(std::uint8_t red)
{
    tessaly::cdrgen::Image image;
    image.width = 3;
    image.height = 2;
    // Six pixels, with blue running from 0 to 150, which still fits a byte; the red level is what
    // makes the two pictures differ.
    for (int i = 0; i < image.width * image.height; ++i)
        image.rgb.insert(image.rgb.end(), {red, 40, std::uint8_t(i * 30)});
    return image;
}

// Four pages of different widths (100, 110, 120, 130 mm); page 1 shows one
// picture, page 3 another, pages 2 and 4 none.
bool writeFourPages(const QString &path)
{
    tessaly::cdrgen::DrawingBuilder builder;
    // The index addImage returns is what bitmap() takes later, so both pictures are added before
    // the pages that show them. Their order also decides the numbers in the image file names.
    const int first = builder.addImage(picture(200));
    const int second = builder.addImage(picture(20));
    for (int page = 1; page <= 4; ++page) {
        builder.addPage(90 + 10 * page, 80);
        builder.setSolidFill({20, 160, 60});
        builder.rectangle(5, 5, 30, 30);
        if (page == 1)
            builder.bitmap(first, 10, 10, 20, 15);
        if (page == 3)
            builder.bitmap(second, 10, 10, 20, 15);
    }
    QString error;
    return tessaly::cdrgen::CdrWriter::writeFile(builder.takeDrawing(), path, &error);
}

QStringList filesIn(const QString &folder)
{
    // Hidden files are listed too, so a temporary file left behind under a dotted name would break
    // the comparison.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // The expected lists must follow this order, in which '-' comes before '.': "d-image-2.png"
    // stands before "d.cdr".
    names.sort();
    return names;
}

// For well-formed lists only: the result of parse is dereferenced unchecked, and the error text is
// dropped.
PageList pages(const QString &text)
{
    QString error;
    return *PageList::parse(text, &error);
}

} // namespace

class PageSelectionTest : public QObject
{
    Q_OBJECT

private slots:
    void chosenPagesKeepTheirNumbers_data();
    void chosenPagesKeepTheirNumbers();
    void aPdfHoldsTheChosenPagesInOrder();
    void aPageBeyondTheDrawingFails();
    void theNamesAreKnownBeforeWriting();
};

void PageSelectionTest::chosenPagesKeepTheirNumbers_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("svg 1,3-4: both pictures")
        << ExportFormat::Svg << "1,3-4"
        << QStringList{"d-1.svg", "d-3.svg", "d-4.svg", "d-image-1.png", "d-image-2.png", "d.cdr"};
    // The image keeps its number from the whole drawing, so a lone picture can be number 2 with no
    // number 1 beside it.
    QTest::newRow("svg page 3: its picture only, under its number")
        << ExportFormat::Svg << "3" << QStringList{"d-3.svg", "d-image-2.png", "d.cdr"};
    QTest::newRow("svg page 2: no picture") << ExportFormat::Svg << "2" << QStringList{"d-2.svg", "d.cdr"};
    QTest::newRow("png 2-") << ExportFormat::Png << "2-" << QStringList{"d-2.png", "d-3.png", "d-4.png", "d.cdr"};
    QTest::newRow("pdf: one file") << ExportFormat::Pdf << "2,4" << QStringList{"d.cdr", "d.pdf"};
}

void PageSelectionTest::chosenPagesKeepTheirNumbers()
{
    QFETCH(ExportFormat, format);
    QFETCH(QString, pages);
    QFETCH(QStringList, files);
    QTemporaryDir folder;
    const QString drawing = folder.filePath(QStringLiteral("d.cdr"));
    QVERIFY(writeFourPages(drawing));
    FileConverter::Request request;
    request.drawingPath = drawing;
    // With an empty second argument the output lands beside the drawing, which is why one listing
    // of the folder shows both.
    request.outputPath = FileConverter::outputPathFor(drawing, QString(), format);
    request.format = format;
    // The fetched variable hides the helper of the same name, so the helper needs the leading
    // colons.
    request.pages = ::pages(pages);
    const FileConverter::Result result = FileConverter::convert(request);
    QVERIFY2(result.converted, qPrintable(result.error));
    QCOMPARE(filesIn(folder.path()), files);
    // The page files are the ones reported, in page order.
    QStringList reported;
    for (const QString &path : result.outputPaths)
        reported.append(QFileInfo(path).fileName());
    // Leaves out the drawing and the pictures: "d.cdr" has no listed ending, and in
    // "d-image-1.png" no digits follow the dash. "d-3.svg" and "d.pdf" stay.
    QStringList pageFiles = files.filter(QRegularExpression(QStringLiteral("^d(-\\d+)?\\.(svg|png|pdf)$")));
    QCOMPARE(reported, pageFiles);
}

void PageSelectionTest::aPdfHoldsTheChosenPagesInOrder()
{
    if (tessaly::test::pdfinfoProgram().isEmpty())
        QSKIP("pdfinfo is not installed");
    QTemporaryDir folder;
    const QString drawing = folder.filePath(QStringLiteral("d.cdr"));
    QVERIFY(writeFourPages(drawing));
    FileConverter::Request request;
    request.drawingPath = drawing;
    request.outputPath = folder.filePath(QStringLiteral("d.pdf"));
    request.format = ExportFormat::Pdf;
    // Given backwards on purpose, so that a PDF written in the order of the text would fail the
    // widths below.
    request.pages = pages(QStringLiteral("4,2"));
    const FileConverter::Result result = FileConverter::convert(request);
    QVERIFY2(result.converted, qPrintable(result.error));
    const std::optional<QList<QSizeF>> sizes = tessaly::test::pdfPageSizes(request.outputPath);
    QVERIFY(sizes);
    QCOMPARE(sizes->size(), 2);
    // Ascending: page 2 (110 mm wide), then page 4 (130 mm).
    QVERIFY(qAbs(sizes->at(0).width() - 110 / 25.4 * 72) < 1);
    // 130 mm is about 368.5 points and 110 mm about 311.8. Neighbouring pages of the drawing
    // differ by some 28 points, so a tolerance of one point cannot mistake one for another.
    QVERIFY(qAbs(sizes->at(1).width() - 130 / 25.4 * 72) < 1);
}

void PageSelectionTest::aPageBeyondTheDrawingFails()
{
    QTemporaryDir folder;
    const QString drawing = folder.filePath(QStringLiteral("d.cdr"));
    QVERIFY(writeFourPages(drawing));
    FileConverter::Request request;
    request.drawingPath = drawing;
    request.outputPath = folder.filePath(QStringLiteral("d.svg"));
    // Page 2 exists and page 5 does not. The whole request must fail, without leaving page 2
    // behind as a partial result.
    request.pages = pages(QStringLiteral("2,5"));
    const FileConverter::Result result = FileConverter::convert(request);
    QVERIFY(!result.converted);
    QVERIFY2(result.error.contains(QStringLiteral("The drawing has 4 pages, not page 5")), qPrintable(result.error));
    QCOMPARE(filesIn(folder.path()), QStringList{"d.cdr"});
}

void PageSelectionTest::theNamesAreKnownBeforeWriting()
{
    // Two pages, a picture used on page 2 only.
    tessaly::ConvertedDrawing drawing;
    const QByteArray page1 = "<svg:svg width=\"10pt\" height=\"10pt\"></svg:svg>";
    const QByteArray page2 =
        "<svg:svg width=\"10pt\" height=\"10pt\"><svg:image xlink:href=\"file:///tmp/x/"
        "b.png\"/></svg:svg>";
    drawing.xhtml = page1 + page2;
    // Each range is a start and a length in bytes within the joined markup: page 1 is {0, 46}, and
    // page 2 starts at 46. The offsets must match the concatenation above.
    drawing.pageRanges = {{0, page1.size()}, {page1.size(), page2.size()}};
    // The position in this list gives the image number, so b.png becomes plan-image-2.png. No page
    // refers to a.png.
    drawing.bitmapFiles = {QUrl::fromLocalFile(QStringLiteral("/tmp/x/a.png")),
                           QUrl::fromLocalFile(QStringLiteral("/tmp/x/b.png"))};
    QTemporaryDir folder;
    DrawingWriter::Target target;
    target.path = folder.filePath(QStringLiteral("plan.svg"));
    const QStringList every = DrawingWriter::plannedFiles(drawing, target);
    // With every page chosen, both bitmaps are planned, even a.png, which no page uses; a choice
    // of pages narrows them to those referred to.
    QCOMPARE(every,
             (QStringList{folder.filePath("plan-1.svg"), folder.filePath("plan-2.svg"),
                          folder.filePath("plan-image-1.png"), folder.filePath("plan-image-2.png")}));
    target.pages = pages(QStringLiteral("2"));
    QCOMPARE(DrawingWriter::plannedFiles(drawing, target),
             (QStringList{folder.filePath("plan-2.svg"), folder.filePath("plan-image-2.png")}));
    target.format = ExportFormat::Pdf;
    target.path = folder.filePath(QStringLiteral("plan.pdf"));
    QCOMPARE(DrawingWriter::plannedFiles(drawing, target), QStringList{folder.filePath("plan.pdf")});
    target.pages = pages(QStringLiteral("3"));
    QString error;
    // An empty list here means failure, and the reason comes through the error pointer.
    QVERIFY(DrawingWriter::plannedFiles(drawing, target, &error).isEmpty());
    QCOMPARE(error, QStringLiteral("The drawing has 2 pages, not page 3"));

    // Which of them exist: files and links, even a link to nothing.
    QFile existing(folder.filePath(QStringLiteral("plan-2.svg")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    // QFile::exists follows links and answers false for one whose target is missing, so such a
    // link is found only by looking at the link itself.
    QVERIFY(
        QFile::link(folder.filePath(QStringLiteral("nowhere")), folder.filePath(QStringLiteral("plan-image-1.png"))));
    // The result keeps the order of the planned names, not the order in which the files were made
    // here.
    QCOMPARE(DrawingWriter::existingFiles(every),
             (QStringList{folder.filePath("plan-2.svg"), folder.filePath("plan-image-1.png")}));
}

QTEST_GUILESS_MAIN(PageSelectionTest)
#include "PageSelectionTest.moc"
