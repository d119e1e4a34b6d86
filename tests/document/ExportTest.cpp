#include "DocumentTestSupport.h"

#include "conversion/IsolatedConversion.h"
#include "document/CDRWebViewContainer.h"
#include "document/DocumentExport.h"
#include "document/DocumentWebPage.h"
#include "tests/support/FileSizeLimit.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace tessaly;
using namespace tessaly::test;

namespace {

constexpr double PointsPerCSSPixel = 72.0 / 96.0;

enum class Format { SVG, PDF };

void startExport(Document *document, Format format)
{
    if (format == Format::SVG)
        document->saveAsSVG();
    else
        document->saveAsPDF();
}

QString extensionOf(Format format)
{
    return format == Format::SVG ? QStringLiteral("svg") : QStringLiteral("pdf");
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pages of a PDF as their media boxes, from its page objects.
QList<QRectF> pdfPageBoxes(const QByteArray &pdf)
{
    QList<QRectF> boxes;
    const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    const QRegularExpression mediaBox(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s*\\]"));
    const QString text = QString::fromLatin1(pdf);
    auto pages = page.globalMatch(text);
    while (pages.hasNext()) {
        const auto found = pages.next();
        // The page's own dictionary holds its media box.
        const qsizetype start = text.lastIndexOf(QLatin1String("<<"), found.capturedStart());
        const qsizetype end = text.indexOf(QLatin1String("endobj"), found.capturedEnd());
        const auto box = mediaBox.match(text.mid(start, end - start));
        if (box.hasMatch())
            boxes.append(QRectF(QPointF(box.captured(1).toDouble(), box.captured(2).toDouble()),
                                QPointF(box.captured(3).toDouble(), box.captured(4).toDouble())));
        else
            boxes.append(QRectF());
    }
    return boxes;
}

QFileDevice::Permissions expectedNewFilePermissions()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QFileDevice::Permissions permissions;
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
    return QTest::qWaitFor([&] { return !finished.isEmpty(); }, ConversionTimeoutMs);
}

} // namespace

Q_DECLARE_METATYPE(Format)

class ExportTest : public QObject
{
    Q_OBJECT
private slots:
    void svgReferencesItsOwnBitmapsByName_data();
    void svgReferencesItsOwnBitmapsByName();
    void pdfHoldsTheWholeDrawingOnOnePage_data();
    void pdfHoldsTheWholeDrawingOnOnePage();
    void cancelledPanelWritesNothing_data();
    void cancelledPanelWritesNothing();
    void failedExportIsReported_data();
    void failedExportIsReported();
    void fullDiskLeavesNoFile();
};

void ExportTest::svgReferencesItsOwnBitmapsByName_data()
{
    QTest::addColumn<int>("bitmaps");
    QTest::addColumn<bool>("saveTwice");
    QTest::newRow("no bitmap") << 0 << false;
    QTest::newRow("two bitmaps") << 2 << false;
    QTest::newRow("two bitmaps, saved twice") << 2 << true;
}

void ExportTest::svgReferencesItsOwnBitmapsByName()
{
    QFETCH(int, bitmaps);
    QFETCH(bool, saveTwice);

    Seams seams;
    QTemporaryDir folder;
    QTemporaryDir target;
    const QString otherPath = folder.filePath(QStringLiteral("other.cdr"));
    const QString path = folder.filePath(QStringLiteral("saved.cdr"));
    QVERIFY(writeDrawing(otherPath, DrawingRecipe{{QSizeF(80, 80)}, 1}));
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(150, 100)}, bitmaps}));
    // A document with a bitmap of its own, converted earlier in the process.
    Document *other = openShown(otherPath);
    QVERIFY(other);
    Document *document = openShown(path);
    QVERIFY(document);

    const QString svgPath = target.filePath(QStringLiteral("drawing.svg"));
    seams.savePanel.setAnswer(svgPath);
    for (int round = 0; round < (saveTwice ? 2 : 1); ++round) {
        QSignalSpy finished(document, &Document::exportFinished);
        document->saveAsSVG();
        QVERIFY(waitForExport(finished));
        QCOMPARE(finished.first().at(1).toBool(), true);
    }
    QCOMPARE(seams.savePanel.requests().last().defaultSuffix, QStringLiteral("svg"));
    QVERIFY(seams.alerts.alerts().isEmpty());

    const QByteArray saved = readAll(svgPath);
    QByteArray expected = document->convertor()->svgData();
    QStringList expectedFiles{QStringLiteral("drawing.svg")};
    for (const QUrl &bitmap : document->tempURLs()) {
        const QByteArray urlText = bitmap.toString(QUrl::FullyEncoded).toUtf8();
        const QString name = QFileInfo(bitmap.toLocalFile()).fileName();
        QVERIFY2(expected.contains(urlText), "the displayed text refers to the bitmap by URL");
        expected.replace(urlText, name.toUtf8());
        QVERIFY2(saved.contains(name.toUtf8()), qPrintable(name));
        QCOMPARE(readAll(target.filePath(name)), readAll(bitmap.toLocalFile()));
        expectedFiles.append(name);
    }
    QCOMPARE(saved, expected);
    QVERIFY(!saved.contains("file:"));
    // Only this drawing's bitmaps lie beside it.
    expectedFiles.sort();
    QStringList present = QDir(target.path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(present, expectedFiles);
}

void ExportTest::pdfHoldsTheWholeDrawingOnOnePage_data()
{
    QTest::addColumn<QList<QSizeF>>("pagesMm");
    QTest::addColumn<int>("sliderPosition"); // hundredths of the zoom slider

    QTest::newRow("one page") << QList<QSizeF>{QSizeF(120, 90)} << 0;
    QTest::newRow("portrait and landscape pages") << QList<QSizeF>{QSizeF(148, 210), QSizeF(210, 148)} << 0;
    QTest::newRow("magnified view") << QList<QSizeF>{QSizeF(100, 100), QSizeF(100, 100)} << 50;
    QTest::newRow("page taller than the window") << QList<QSizeF>{QSizeF(210, 600)} << 0;
}

void ExportTest::pdfHoldsTheWholeDrawingOnOnePage()
{
    QFETCH(QList<QSizeF>, pagesMm);
    QFETCH(int, sliderPosition);

    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("print.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{pagesMm, 0}));
    Document *document = openShown(path);
    QVERIFY(document);
    document->windowController()->scaleSliderAction(sliderPosition / 100.0);

    const QString pdfPath = folder.filePath(QStringLiteral("print.pdf"));
    seams.savePanel.setAnswer(pdfPath);
    QSignalSpy finished(document, &Document::exportFinished);
    document->saveAsPDF();
    QVERIFY(waitForExport(finished));
    QCOMPARE(finished.first().at(1).toBool(), true);
    QCOMPARE(seams.savePanel.requests().last().defaultSuffix, QStringLiteral("pdf"));

    const QByteArray pdf = readAll(pdfPath);
    QVERIFY(pdf.startsWith("%PDF-"));
    const QList<QRectF> boxes = pdfPageBoxes(pdf);
    QCOMPARE(boxes.size(), 1);
    // Where the drawing's pages lie in the document laid out as it prints,
    // without the view's sheets (CSS pixels, whatever the magnification and
    // scroll position).
    bool plain = false;
    document->webViewContainer()->setPlain(true, [&plain] { plain = true; });
    QTRY_VERIFY(plain);
    QVariant extent;
    document->webViewContainer()->page()->runJavaScript(
        QStringLiteral("(function() { var right = 0, bottom = 0;"
                       " document.querySelectorAll('svg').forEach(function(svg) {"
                       "  var box = svg.getBoundingClientRect();"
                       "  right = Math.max(right, box.right + window.scrollX);"
                       "  bottom = Math.max(bottom, box.bottom + window.scrollY); });"
                       " return [right, bottom]; })()"),
        [&extent](const QVariant &result) { extent = result; });
    QTRY_VERIFY_WITH_TIMEOUT(extent.isValid(), 30000);
    const QVariantList rightBottom = extent.toList();
    QCOMPARE(rightBottom.size(), 2);
    const double right = rightBottom.at(0).toDouble() * PointsPerCSSPixel;
    const double bottom = rightBottom.at(1).toDouble() * PointsPerCSSPixel;
    QVERIFY(right > 0 && bottom > 0);
    // Every page fits on the one PDF page, which ends shortly below the last.
    QVERIFY2(boxes.first().width() >= right && boxes.first().width() <= right + 30,
             qPrintable(QStringLiteral("%1 for %2").arg(boxes.first().width()).arg(right)));
    QVERIFY2(boxes.first().height() >= bottom && boxes.first().height() <= bottom + 30,
             qPrintable(QStringLiteral("%1 for %2").arg(boxes.first().height()).arg(bottom)));
    QCOMPARE(QFile::permissions(pdfPath), expectedNewFilePermissions());
}

void ExportTest::cancelledPanelWritesNothing_data()
{
    QTest::addColumn<Format>("format");
    QTest::newRow("svg") << Format::SVG;
    QTest::newRow("pdf") << Format::PDF;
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
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    seams.savePanel.setCancel();
    QSignalSpy finished(document, &Document::exportFinished);
    startExport(document, format);
    QVERIFY(waitForExport(finished));
    QCOMPARE(finished.first().at(1).toBool(), false);
    QCOMPARE(seams.savePanel.requests().size(), 1);
    QCOMPARE(seams.savePanel.requests().first().defaultSuffix, extensionOf(format));
    QVERIFY(seams.alerts.alerts().isEmpty());
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void ExportTest::failedExportIsReported_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QString>("destination"); // relative to a scratch folder

    // Tests run as root, so a read-only folder would still be writable:
    // the destinations cannot exist for anybody.
    QTest::newRow("svg into a missing folder") << Format::SVG << "missing/drawing.svg";
    QTest::newRow("svg below a file") << Format::SVG << "a file/drawing.svg";
    QTest::newRow("pdf into a missing folder") << Format::PDF << "missing/drawing.pdf";
    QTest::newRow("pdf below a file") << Format::PDF << "a file/drawing.pdf";
}

void ExportTest::failedExportIsReported()
{
    QFETCH(Format, format);
    QFETCH(QString, destination);

    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("drawing.cdr"));
    QVERIFY(writeDrawing(path, DrawingRecipe{{QSizeF(100, 100)}, 1}));
    QVERIFY(writeBytes(folder.filePath(QStringLiteral("a file")), "in the way"));
    Document *document = openShown(path);
    QVERIFY(document);

    const QString target = folder.filePath(destination);
    seams.savePanel.setAnswer(target);
    QSignalSpy finished(document, &Document::exportFinished);
    startExport(document, format);
    QVERIFY(waitForExport(finished));
    QCOMPARE(finished.first().at(1).toBool(), false);
    QCOMPARE(seams.alerts.alerts().size(), 1);
    const auto alert = seams.alerts.alerts().first();
    QVERIFY(!alert.message.isEmpty());
    // The alert names the place and gives the system's reason.
    QVERIFY2(alert.informative.contains(target), qPrintable(alert.informative));
    QVERIFY2(alert.informative.size() > target.size() + 2, qPrintable(alert.informative));
    QVERIFY(!QFileInfo::exists(target));
}

// The PDF bytes come from the engine at once; writing them must not commit
// a file cut short by a full disk.
void ExportTest::fullDiskLeavesNoFile()
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("drawing.pdf"));
    QString failure;
    bool written = true;
    {
        test::FileSizeLimit full(64);
        written = DocumentExport::writeFile(target, QByteArray(4096, 'x'), &failure);
    }
    QVERIFY(!written);
    QVERIFY(!failure.isEmpty());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QObject *createExportTest()
{
    return new ExportTest;
}

#include "ExportTest.moc"
