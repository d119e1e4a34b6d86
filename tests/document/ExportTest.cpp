/*
 * Drives the SVG, PDF and PNG exports of a shown document and checks the files they write and what
 * they report. A test writes a drawing, opens it, scripts the save panel's answer, and puts a
 * signal spy on exportFinished before starting the export. The signal's second argument tells
 * success from failure or cancelling. PNG takes one more step, a dialog answered before the save
 * panel appears. Results are then read back from disk, while the recorded panel requests and
 * alerts show what the user would have seen.
 */
#include "DocumentTestGroups.h"
#include "DocumentTestSupport.h"

#include "worker/ConversionResult.h"
#include "worker/ProcessLimits.h"
#include "document/CDRWebViewContainer.h"
#include "document/DocumentWebPage.h"
#include "document/PngExportDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QMainWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <sys/stat.h>

using namespace tessaly;
using namespace tessaly::test;

namespace {

enum class Format { SVG, PDF, PNG };

// Converts millimetres to points, at 25.4 mm and 72 points to the inch: 100 mm gives about 283.46.
double points(double mm)
{
    return mm / 25.4 * 72.0;
}

// The Export as PNG dialog the document opened, once it is shown.
PngExportDialog *pngDialogOf(Document *document)
{
    PngExportDialog *dialog = nullptr;
    // The search is repeated at each poll, since the dialog may not exist yet on the first one.
    // This uses the short default timeout of qWaitFor, as no conversion is waited for, only a
    // window.
    const bool shown = QTest::qWaitFor([&] {
        dialog = windowFor(document)->window()->findChild<PngExportDialog *>();
        return dialog && dialog->isVisible();
    });
    return shown ? dialog : nullptr;
}

// Starts the export; for PNG, answers its dialog with the defaults.
void startExport(Document *document, Format format)
{
    switch (format) {
    case Format::SVG:
        windowFor(document)->exports()->saveAsSVG();
        break;
    case Format::PDF:
        windowFor(document)->exports()->saveAsPDF();
        break;
    case Format::PNG:
        windowFor(document)->exports()->exportAsPNG();
        // exportAsPNG() returns while the dialog is still open, so it can be answered from here.
        // If no dialog shows, nothing is accepted and the caller's wait for exportFinished runs
        // out.
        if (PngExportDialog *dialog = pngDialogOf(document))
            dialog->accept();
        break;
    }
}

QString extensionOf(Format format)
{
    switch (format) {
    case Format::SVG:
        return QStringLiteral("svg");
    case Format::PDF:
        return QStringLiteral("pdf");
    case Format::PNG:
        return QStringLiteral("png");
    }
    // Reached only by a value outside the enum; the cases above return for the three formats.
    return QString();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so the callers' checks on the first bytes fail
    // instead of passing over it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pages of a PDF as their media boxes, from its page objects.
QList<QRectF> pdfPageBoxes(const QByteArray &pdf)
{
    QList<QRectF> boxes;
    // The lookahead leaves out /Type /Pages, the page tree's nodes, which would otherwise be
    // counted as pages.
    const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    const QRegularExpression mediaBox(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s*\\]"));
    // Latin-1 maps each byte to one character, so the compressed binary parts of the PDF do no
    // harm to the search. The page objects themselves must stand uncompressed in the file to be
    // found.
    const QString text = QString::fromLatin1(pdf);
    auto pages = page.globalMatch(text);
    while (pages.hasNext()) {
        const auto found = pages.next();
        // The page's own dictionary holds its media box.
        const qsizetype start = text.lastIndexOf(QLatin1String("<<"), found.capturedStart());
        // The search runs from the nearest "<<" before the type to the object's end, so a media
        // box written before or after the type is found, and one from a neighbouring page is not.
        const qsizetype end = text.indexOf(QLatin1String("endobj"), found.capturedEnd());
        const auto box = mediaBox.match(text.mid(start, end - start));
        // The four numbers are two opposite corners, so the width is the third less the first: [0
        // 0 340.16 255.12] is 340.16 wide. A page without a media box still adds an empty
        // rectangle, which keeps the page count right and fails the size comparison.
        if (box.hasMatch())
            boxes.append(QRectF(QPointF(box.captured(1).toDouble(), box.captured(2).toDouble()),
                                QPointF(box.captured(3).toDouble(), box.captured(4).toDouble())));
        else
            boxes.append(QRectF());
    }
    return boxes;
}

// Works out the permissions an ordinary new file gets: read and write for everybody, less what the
// umask takes away. With a umask of 022 that is read and write for the owner and read for group
// and others.
QFileDevice::Permissions expectedNewFilePermissions()
{
    // The umask can only be read by setting it, so it is zero for a moment and put back at once.
    // It belongs to the whole process: a file created by another thread in between would miss the
    // mask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QFileDevice::Permissions permissions;
    // Qt reports the owner's rights and those of the current user as separate flags, and both are
    // set for a file the test itself has created.
    if (!(mask & S_IRUSR))
        permissions |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (!(mask & S_IWUSR))
        permissions |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (!(mask & S_IRGRP))
        permissions |= QFileDevice::ReadGroup;
    if (!(mask & S_IWGRP))
        permissions |= QFileDevice::WriteGroup;
    if (!(mask & S_IROTH))
        permissions |= QFileDevice::ReadOther;
    if (!(mask & S_IWOTH))
        permissions |= QFileDevice::WriteOther;
    return permissions;
}

bool waitForExport(QSignalSpy &finished)
{
    // The spy must be made before the export starts, or a signal sent during the call would be
    // lost. One that has already arrived ends the wait at once.
    return QTest::qWaitFor([&] { return !finished.isEmpty(); }, ConversionTimeoutMs);
}

} // namespace

// Lets a test data column carry the enum. It has to stand at global scope, and before the first
// addColumn<Format>().
Q_DECLARE_METATYPE(Format)

class ExportTest : public QObject
{
    Q_OBJECT
private slots:
    void svgReferencesItsOwnBitmapsByName_data();
    void svgReferencesItsOwnBitmapsByName();
    void pdfHasEveryPageAtItsSize_data();
    void pdfHasEveryPageAtItsSize();
    void pngAsksForResolutionAndBackground();
    void pngDialogCancelledWritesNothing();
    void cancelledPanelWritesNothing_data();
    void cancelledPanelWritesNothing();
    void failedExportIsReported_data();
    void failedExportIsReported();
    void pagePastThePaintingLimitsIsReported_data();
    void pagePastThePaintingLimitsIsReported();
};

void ExportTest::svgReferencesItsOwnBitmapsByName_data()
{
    QTest::addColumn<QList<QSizeF>>("pagesMm");
    QTest::addColumn<int>("bitmaps");
    QTest::addColumn<bool>("saveTwice");
    // The expected page files in page order. One page keeps the chosen name; with two, each gets
    // its number before the suffix.
    QTest::addColumn<QStringList>("pageFiles");
    const QStringList onePage{QStringLiteral("drawing.svg")};
    QTest::newRow("no bitmap") << QList<QSizeF>{QSizeF(150, 100)} << 0 << false << onePage;
    QTest::newRow("two bitmaps") << QList<QSizeF>{QSizeF(150, 100)} << 2 << false << onePage;
    // The second save meets the files of the first and must replace them, not add files under new
    // names.
    QTest::newRow("two bitmaps, saved twice") << QList<QSizeF>{QSizeF(150, 100)} << 2 << true << onePage;
    QTest::newRow("two pages") << QList<QSizeF>{QSizeF(150, 100), QSizeF(297, 210)} << 1 << false
                               << QStringList{QStringLiteral("drawing-1.svg"), QStringLiteral("drawing-2.svg")};
}

// Save as SVG writes what tessaly-convert writes: one standalone document
// per page, sized in points, its bitmaps beside it as PNG files named after
// the chosen name, and nothing else.
void ExportTest::svgReferencesItsOwnBitmapsByName()
{
    QFETCH(QList<QSizeF>, pagesMm);
    QFETCH(int, bitmaps);
    QFETCH(bool, saveTwice);
    QFETCH(QStringList, pageFiles);

    Seams seams;
    QTemporaryDir folder;
    QTemporaryDir target;
    const QString otherPath = folder.filePath(QStringLiteral("other.cdr"));
    const QString path = folder.filePath(QStringLiteral("saved.cdr"));
    // This drawing's bitmap must neither shift the numbers in the other one's file names nor turn
    // up among its references.
    QVERIFY(writeDrawing(otherPath, DrawingRecipe{{QSizeF(80, 80)}, 1}));
    QVERIFY(writeDrawing(path, DrawingRecipe{pagesMm, bitmaps}));
    // A document with a bitmap of its own, converted earlier in the process.
    Document *other = openShown(otherPath);
    QVERIFY(other);
    Document *document = openShown(path);
    QVERIFY(document);

    const QString svgPath = target.filePath(QStringLiteral("drawing.svg"));
    seams.savePanel.setAnswer(svgPath);
    for (int round = 0; round < (saveTwice ? 2 : 1); ++round) {
        // A new spy for each round, so that first() is this round's signal and not the one before.
        QSignalSpy finished(windowFor(document)->exports(), &ExportCommands::exportFinished);
        windowFor(document)->exports()->saveAsSVG();
        QVERIFY(waitForExport(finished));
        QCOMPARE(finished.first().at(1).toBool(), true);
        // The signal names the first file really written: with two pages that is drawing-1.svg,
        // though drawing.svg was chosen.
        QCOMPARE(finished.first().at(0).toString(), target.filePath(pageFiles.first()));
    }
    QCOMPARE(seams.savePanel.requests().last().defaultSuffix, QStringLiteral("svg"));
    QVERIFY(seams.alerts.alerts().isEmpty());

    // Pages come first and bitmaps after them, which the mid() call below relies on to pick out
    // the bitmaps. Two bitmaps on one page give drawing.svg, drawing-image-1.png and
    // drawing-image-2.png.
    QStringList expectedFiles = pageFiles;
    for (int i = 1; i <= bitmaps; ++i)
        expectedFiles.append(QStringLiteral("drawing-image-%1.png").arg(i));
    QStringList referenced;
    for (int page = 0; page < pageFiles.size(); ++page) {
        const QByteArray saved = readAll(target.filePath(pageFiles.at(page)));
        // No absolute file URL may be left in the SVG, or it would still point at the document's
        // temporary bitmaps, which go when the document closes.
        QVERIFY(!saved.contains("file:"));
        QXmlStreamReader reader(saved);
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.name(), QLatin1String("svg"));
        const QString width = reader.attributes().value(QStringLiteral("width")).toString();
        QVERIFY2(width.endsWith(QStringLiteral("pt")), qPrintable(width));
        // The unit is cut off before the number is read. A page 150 mm wide should give about
        // 425.197 points; the tolerance only leaves room for rounding in the written text.
        QVERIFY(std::abs(width.chopped(2).toDouble() - points(pagesMm.at(page).width())) < 0.01);
        QVERIFY(reader.attributes().hasAttribute(QStringLiteral("viewBox")));
        // The namespace is matched as well as the name, so the prefix used in the file does not
        // matter. The loop also ends at a parse error, which is why hasError() is asked after it.
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("image"))
                referenced.append(reader.attributes()
                                      .value(QStringLiteral("http://www.w3.org/1999/xlink"), QStringLiteral("href"))
                                      .toString());
        }
        QVERIFY(!reader.hasError());
    }
    // The references come in drawing order, so both lists are sorted first. Repeats stay in, so
    // each bitmap must be referenced exactly once over all the pages.
    referenced.sort();
    QStringList expectedReferences = expectedFiles.mid(pageFiles.size());
    expectedReferences.sort();
    QCOMPARE(referenced, expectedReferences);
    for (const QString &bitmap : std::as_const(expectedReferences))
        QVERIFY(readAll(target.filePath(bitmap)).startsWith("\x89PNG"));
    // Only this drawing's files lie there.
    expectedFiles.sort();
    // Hidden files are listed too, so a temporary file left under a dotted name would fail the
    // comparison.
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expectedFiles);
}

void ExportTest::pdfHasEveryPageAtItsSize_data()
{
    QTest::addColumn<QList<QSizeF>>("pagesMm");
    QTest::addColumn<int>("sliderPosition"); // hundredths of the zoom slider

    QTest::newRow("one page") << QList<QSizeF>{QSizeF(120, 90)} << 0;
    QTest::newRow("portrait and landscape pages") << QList<QSizeF>{QSizeF(148, 210), QSizeF(297, 210)} << 0;
    // Position 50 becomes 0.5 on the slider. The page boxes must still come out at 100 mm, about
    // 283.46 points, as the zoom belongs to the view alone.
    QTest::newRow("magnified view") << QList<QSizeF>{QSizeF(100, 100), QSizeF(100, 100)} << 50;
    // 600 mm is about 1700.8 points and must stay one page, neither cut nor split at the height of
    // the window.
    QTest::newRow("page taller than the window") << QList<QSizeF>{QSizeF(210, 600)} << 0;
}

// Save as PDF writes the batch converter's PDF: one vector page per drawing
// page at its own size, whatever the view shows.
void ExportTest::pdfHasEveryPageAtItsSize()
{
    QFETCH(QList<QSizeF>, pagesMm);
    QFETCH(int, sliderPosition);

    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("print.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{pagesMm, 0}));
    Document *document = openShown(path);
    QVERIFY(document);
    windowFor(document)->scaleSliderAction(sliderPosition / 100.0);

    const QString pdfPath = folder.filePath(QStringLiteral("print.pdf"));
    seams.savePanel.setAnswer(pdfPath);
    QSignalSpy finished(windowFor(document)->exports(), &ExportCommands::exportFinished);
    windowFor(document)->exports()->saveAsPDF();
    QVERIFY(waitForExport(finished));
    QCOMPARE(finished.first().at(1).toBool(), true);
    QCOMPARE(seams.savePanel.requests().last().defaultSuffix, QStringLiteral("pdf"));

    const QByteArray pdf = readAll(pdfPath);
    QVERIFY(pdf.startsWith("%PDF-"));
    const QList<QRectF> boxes = pdfPageBoxes(pdf);
    // Compared before the loop, which indexes both lists by page.
    QCOMPARE(boxes.size(), pagesMm.size());
    for (int page = 0; page < pagesMm.size(); ++page) {
        QVERIFY2(std::abs(boxes.at(page).width() - points(pagesMm.at(page).width())) < 0.01,
                 qPrintable(QString::number(boxes.at(page).width())));
        QVERIFY2(std::abs(boxes.at(page).height() - points(pagesMm.at(page).height())) < 0.01,
                 qPrintable(QString::number(boxes.at(page).height())));
    }
    // A file first written under a temporary name is often readable by its owner alone. The
    // finished PDF must instead have the rights of any newly created file.
    QCOMPARE(QFile::permissions(pdfPath), expectedNewFilePermissions());
}

// Export as PNG asks for the resolution and background, then the name; the
// pictures are the pages at that resolution.
void ExportTest::pngAsksForResolutionAndBackground()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(297, 210), QSizeF(100, 80)}, 1}));
    Document *document = openShown(path);
    QVERIFY(document);

    const QString pngPath = folder.filePath(QStringLiteral("picture.png"));
    seams.savePanel.setAnswer(pngPath);
    QSignalSpy finished(windowFor(document)->exports(), &ExportCommands::exportFinished);
    windowFor(document)->exports()->exportAsPNG();
    PngExportDialog *dialog = pngDialogOf(document);
    QVERIFY(dialog);
    // The dialog comes before the save panel: until it is accepted, no name may have been asked
    // for.
    QVERIFY(seams.savePanel.requests().isEmpty());
    auto *resolution = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("resolution"));
    auto *background = dialog->findChild<QComboBox *>(QStringLiteral("background"));
    QVERIFY(resolution && background);
    // The defaults are checked before they are changed; startExport() accepts the dialog with
    // these values.
    QCOMPARE(resolution->value(), 150.0);
    QCOMPARE(background->currentIndex(), 0);
    resolution->setValue(96);
    background->setCurrentIndex(1);
    dialog->accept();
    QVERIFY(waitForExport(finished));
    QCOMPARE(finished.first().at(1).toBool(), true);
    QCOMPARE(seams.savePanel.requests().last().defaultSuffix, QStringLiteral("png"));

    const QImage first(folder.filePath(QStringLiteral("picture-1.png")));
    const QImage second(folder.filePath(QStringLiteral("picture-2.png")));
    QCOMPARE(first.size(), QSize(1123, 794)); // A4 landscape at 96 dpi
    // Sides are rounded to the nearest pixel: 100 mm at 96 dpi is 377.95, so 378, and 80 mm is
    // 302.36, so 302. On the first page 297 mm is 1122.52 and becomes 1123.
    QCOMPARE(second.size(), QSize(378, 302));
    // The second background choice leaves bare parts of the page transparent. The corner is bare
    // because the rectangle begins 5 mm in from the edges.
    QCOMPARE(first.pixelColor(0, 0).alpha(), 0);
    // Two pages give two numbered pictures, and nothing is written under the plain name that was
    // chosen.
    QVERIFY(!QFileInfo::exists(pngPath));
    QVERIFY(seams.alerts.alerts().isEmpty());
}

void ExportTest::cancelledPanelWritesNothing_data()
{
    QTest::addColumn<Format>("format");
    QTest::newRow("svg") << Format::SVG;
    QTest::newRow("pdf") << Format::PDF;
    QTest::newRow("png") << Format::PNG;
}

void ExportTest::cancelledPanelWritesNothing()
{
    QFETCH(Format, format);

    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kept.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(100, 100)}, 1}));
    Document *document = openShown(path);
    QVERIFY(document);
    // Taken after the drawing is shown, so the comparison at the end sees only what the export
    // adds.
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    seams.savePanel.setCancel();
    QSignalSpy finished(windowFor(document)->exports(), &ExportCommands::exportFinished);
    // For PNG the dialog is accepted here, so it is the save panel that is cancelled and not the
    // dialog.
    startExport(document, format);
    QVERIFY(waitForExport(finished));
    // Cancelling still ends with exportFinished, carrying false. Without the signal the wait above
    // would run out.
    QCOMPARE(finished.first().at(1).toBool(), false);
    // One request only: a cancelled panel must not be shown again.
    QCOMPARE(seams.savePanel.requests().size(), 1);
    QCOMPARE(seams.savePanel.requests().first().defaultSuffix, extensionOf(format));
    QVERIFY(seams.alerts.alerts().isEmpty());
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void ExportTest::pngDialogCancelledWritesNothing()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kept.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(100, 100)}, 1}));
    Document *document = openShown(path);
    QVERIFY(document);

    QSignalSpy finished(windowFor(document)->exports(), &ExportCommands::exportFinished);
    windowFor(document)->exports()->exportAsPNG();
    PngExportDialog *dialog = pngDialogOf(document);
    QVERIFY(dialog);
    dialog->reject();
    // Rejecting the dialog ends the export with the same signal as a cancelled panel, but before a
    // name has been asked for.
    QVERIFY(waitForExport(finished));
    QCOMPARE(finished.first().at(1).toBool(), false);
    QVERIFY(seams.savePanel.requests().isEmpty());
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"kept.cdr"});
}

void ExportTest::failedExportIsReported_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QString>("destination"); // relative to a scratch folder

    // Tests run as root, so a read-only folder would still be writable:
    // the destinations cannot exist for anybody.
    QTest::newRow("svg into a missing folder") << Format::SVG << "missing/drawing.svg";
    // Here the parent of the destination is an ordinary file, so the folder can be neither found
    // nor created.
    QTest::newRow("svg below a file") << Format::SVG << "a file/drawing.svg";
    QTest::newRow("pdf into a missing folder") << Format::PDF << "missing/drawing.pdf";
    QTest::newRow("pdf below a file") << Format::PDF << "a file/drawing.pdf";
    QTest::newRow("png into a missing folder") << Format::PNG << "missing/drawing.png";
}

void ExportTest::failedExportIsReported()
{
    QFETCH(Format, format);
    QFETCH(QString, destination);

    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("drawing.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(100, 100)}, 1}));
    // Needed by the rows that save below "a file"; the others leave it alone.
    QVERIFY(writeBytes(folder.filePath(QStringLiteral("a file")), "in the way"));
    Document *document = openShown(path);
    QVERIFY(document);

    const QString target = folder.filePath(destination);
    seams.savePanel.setAnswer(target);
    QSignalSpy finished(windowFor(document)->exports(), &ExportCommands::exportFinished);
    startExport(document, format);
    QVERIFY(waitForExport(finished));
    QCOMPARE(finished.first().at(1).toBool(), false);
    // Exactly one alert: a failure is neither silent nor reported twice.
    QCOMPARE(seams.alerts.alerts().size(), 1);
    const auto alert = seams.alerts.alerts().first();
    QVERIFY(!alert.message.isEmpty());
    // The alert names the place and gives the system's reason.
    QVERIFY2(alert.informative.contains(target), qPrintable(alert.informative));
    // The path alone, even with a couple of separating characters, is too short to pass, so some
    // text must give the reason. Its wording is left open because it comes from the system.
    QVERIFY2(alert.informative.size() > target.size() + 2, qPrintable(alert.informative));
    QVERIFY(!QFileInfo::exists(target));
}

void ExportTest::pagePastThePaintingLimitsIsReported_data()
{
    QTest::addColumn<QSizeF>("pageMm");
    QTest::addColumn<int>("dpi");
    // The complete text after the path, compared word for word. In the first row 0.001 mm at 150
    // dpi comes to about 0.006 of a pixel, and the message gives the same height as 0.0028 points.
    QTest::addColumn<QString>("reason");

    // Stretched onto one pixel, its contents would be scaled hundreds of
    // times: refused before the renderer sees it.
    QTest::newRow("thinner than a pixel")
        << QSizeF(210, 0.001) << 150 << "A page of 595.3 × 0.0028 pt is less than a pixel high or wide at 150 dpi";
    // 32677 pixels a side: a 4 GB picture, which with the painter's own
    // mappings cannot fit into its 4 GB of address space on any machine.
    if (!ProcessLimits::addressSpaceIsShadowed()) {
        // At four bytes a pixel, 32677 × 32677 needs 4,271,145,316 bytes, some 24 million short of
        // 4 × 1024³, so little is left for anything else. Where addressSpaceIsShadowed() is true
        // this row is not added and only the thin page is tested.
        QTest::newRow("picture past the memory limit")
            << QSizeF(5000, 5000) << 166 << "The drawing is too large to read: it needed more than 4 GB of memory";
    }
}

// Export as PNG paints in a worker under the reading limits: what it cannot
// paint is reported like any failed export, and nothing is written.
void ExportTest::pagePastThePaintingLimitsIsReported()
{
    QFETCH(QSizeF, pageMm);
    QFETCH(int, dpi);
    QFETCH(QString, reason);

    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("drawing.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{{pageMm}, 1}));
    Document *document = openShown(path);
    QVERIFY(document);

    const QString target = folder.filePath(QStringLiteral("drawing.png"));
    seams.savePanel.setAnswer(target);
    QSignalSpy finished(windowFor(document)->exports(), &ExportCommands::exportFinished);
    windowFor(document)->exports()->exportAsPNG();
    PngExportDialog *dialog = pngDialogOf(document);
    QVERIFY(dialog);
    auto *resolution = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("resolution"));
    QVERIFY(resolution);
    // A spin box clamps what it is given, so each row's dpi must lie within the dialog's range.
    // Otherwise another resolution would be painted and the expected message would not match.
    resolution->setValue(dpi);
    dialog->accept();
    QVERIFY(waitForExport(finished));
    QCOMPARE(finished.first().at(1).toBool(), false);
    QCOMPARE(seams.alerts.alerts().size(), 1);
    // Both parts are filled in by one arg() call, so a percent sign in the path cannot be taken
    // for a placeholder.
    QCOMPARE(seams.alerts.alerts().first().informative, QStringLiteral("%1\n%2").arg(target, reason));
    // The source drawing must be all that remains: no finished picture, no partial one and no
    // hidden temporary file.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("drawing.cdr")});
}

// Registration happens while statics are initialised, before main() looks up the group it was
// asked to run.
TESSALY_DOCUMENT_TEST_GROUP("export", ExportTest)

#include "ExportTest.moc"
