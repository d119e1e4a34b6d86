// Converts every public drawing of the shared corpus and checks the result
// against what MANIFEST.tsv records about libcdr's reading of it. Skips
// when the corpus is not there.

#include "conversion/BitmapRecorder.h"
#include "conversion/CDR2SVG.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

using tessaly::BitmapRecorder;
using tessaly::CDR2SVG;
using tessaly::ConversionError;

namespace {

// Holds the converter to a manifest that records, for each drawing, whether it can be read and how
// many pages it has. initTestCase() runs first: without a manifest it skips the whole test,
// otherwise it sends temporary files to a folder of its own. Manifest rows become test rows, and
// each runs one conversion that must either be refused with the right text or yield well-formed
// XHTML with the recorded pages. The last test uses the manifest for nothing and runs three
// conversions in threads at once.
QString corpusDirectory()
{
    return qEnvironmentVariable("TESSALY_CORPUS_DIR", QString::fromUtf8(TESSALY_CORPUS_DIR));
}

struct ManifestRow
{
    QString file;
    bool supported = false;
    bool parses = false;
    int pages = 0;
};

// Finds the columns by their header names, so their order in the manifest does not matter. A file
// that cannot be opened gives an empty list.
QList<ManifestRow> readManifest(const QString &path)
{
    QFile manifest(path);
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QList<QByteArray> header = manifest.readLine().trimmed().split('\t');
    const qsizetype fileColumn = header.indexOf("file");
    const qsizetype supportedColumn = header.indexOf("libcdr_supported");
    const qsizetype parseColumn = header.indexOf("libcdr_parse_ok");
    const qsizetype pagesColumn = header.indexOf("pages");
    QList<ManifestRow> rows;
    while (!manifest.atEnd()) {
        // Only the line break is cut off: trimmed() would also eat trailing tabs, so a row with an
        // empty last field would come out too short and be dropped below.
        const QList<QByteArray> fields = manifest.readLine().chopped(1).split('\t');
        if (fields.size() != header.size())
            continue;
        // A flag is true only for exactly "1", and a page count that is no number becomes 0.
        rows.append({QString::fromUtf8(fields[fileColumn]), fields[supportedColumn] == "1", fields[parseColumn] == "1",
                     fields[pagesColumn].toInt()});
    }
    return rows;
}

bool isCMX(const QString &file)
{
    return file.endsWith(QStringLiteral(".cmx"), Qt::CaseInsensitive);
}

// Parses the whole text as XML; returns the error, or an empty text, and
// counts the svg elements that are direct children of the body.
QString checkXHTML(const QByteArray &xhtml, int *pageElements)
{
    QXmlStreamReader reader(xhtml);
    int depth = 0;
    *pageElements = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            // html is depth 1, body 2 and a page's svg 3; an svg nested inside a page's svg is at
            // 4 or deeper and is not counted.
            if (depth == 3 && reader.name() == QStringLiteral("svg"))
                ++*pageElements;
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    if (reader.hasError())
        return QStringLiteral("line %1, column %2: %3")
            .arg(reader.lineNumber())
            .arg(reader.columnNumber())
            .arg(reader.errorString());
    return QString();
}

} // namespace

class CorpusConversionTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void convertsAsLibcdrReads_data();
    void convertsAsLibcdrReads();
    void parallelConversionsKeepTheirBitmapsApart();

private:
    // Temporary bitmaps of the conversions go here, so that none outlives
    // the test even when a check fails halfway.
    std::unique_ptr<QTemporaryDir> m_bitmapFolder;
};

void CorpusConversionTest::initTestCase()
{
    if (!QFileInfo::exists(corpusDirectory() + QStringLiteral("/MANIFEST.tsv")))
        QSKIP("the public drawings are not available");
    m_bitmapFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_bitmapFolder->isValid());
    // QDir::tempPath() follows TMPDIR on Unix. It is set before the test starts any thread, since
    // changing the environment while other threads read it is a race.
    qputenv("TMPDIR", QFile::encodeName(m_bitmapFolder->path()));
}

void CorpusConversionTest::convertsAsLibcdrReads_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("convertible");
    QTest::addColumn<int>("pages");

    const QString corpus = corpusDirectory();
    for (const ManifestRow &row : readManifest(corpus + QStringLiteral("/MANIFEST.tsv"))) {
        // Exchange files (.cmx) are refused by libcdr's drawing reader
        // (supported is 0) and read by its exchange reader: the converter
        // takes them like drawings.
        const bool convertible = isCMX(row.file) ? row.parses : row.supported && row.parses;
        // A row with 0 and 1 in the two libcdr columns is thus convertible as a .cmx file but not
        // as a .cdr file. The file name is also the row's tag, so one drawing can be run by
        // itself.
        QTest::newRow(qPrintable(row.file)) << QDir(corpus).filePath(row.file) << convertible << row.pages;
    }
}

void CorpusConversionTest::convertsAsLibcdrReads()
{
    QFETCH(QString, path);
    QFETCH(bool, convertible);
    QFETCH(int, pages);

    BitmapRecorder bitmaps;
    CDR2SVG conversion(path, bitmaps);
    ConversionError error;
    const bool converted = conversion.convertToSVG(&error);
    const QList<QUrl> bitmapFiles = bitmaps.files();
    // Removed before the other checks, because a failing check returns from the function at once.
    // The URLs kept above are all that the end of the test needs.
    QCOMPARE(bitmaps.removeRecordedFiles(), 0);

    if (!convertible) {
        QVERIFY(!converted);
        // A CorelDRAW file libcdr refuses names its release; anything else
        // is an unsupported format.
        if (error.code == CDR2SVG::UnreadableDrawingCode)
            QVERIFY2(error.description.startsWith(QStringLiteral("A CorelDRAW file this reader cannot read (")),
                     qPrintable(error.description));
        else
            QCOMPARE(error.description, QStringLiteral("Unsupported file format!"));
        // The description must also follow from the facts alone: an empty text from
        // unreadableDrawingText() stands for the plain unsupported message, and any other text is
        // the message itself.
        QCOMPARE(error.description,
                 CDR2SVG::unreadableDrawingText(conversion.facts()).isEmpty()
                     ? QStringLiteral("Unsupported file format!")
                     : CDR2SVG::unreadableDrawingText(conversion.facts()));
        QVERIFY(conversion.svgData().isNull());
        return;
    }
    QVERIFY2(converted, qPrintable(error.description));
    QCOMPARE(conversion.pageCount(), pages);
    const QByteArray &xhtml = conversion.svgData();
    QVERIFY(xhtml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    QVERIFY(xhtml.endsWith("</body>\n</html>\n"));
    // The separator stands between pages only: one page has none, three pages have two.
    QCOMPARE(xhtml.count("<hr/>\n<!-- \n"), qsizetype(pages - 1));
    int pageElements = 0;
    const QString xmlError = checkXHTML(xhtml, &pageElements);
    QVERIFY2(xmlError.isEmpty(), qPrintable(xmlError));
    QCOMPARE(pageElements, pages);
    // The URLs are looked for percent-encoded, the form in which the text must hold them.
    for (const QUrl &bitmap : bitmapFiles)
        QVERIFY2(xhtml.contains(bitmap.toString(QUrl::FullyEncoded).toUtf8()), qPrintable(bitmap.toString()));
}

// The batch converter runs several conversions at once; each must get the
// bitmaps its own drawing produced, and only those.
void CorpusConversionTest::parallelConversionsKeepTheirBitmapsApart()
{
    struct Outcome
    {
        bool converted = false;
        QByteArray xhtml;
        QList<QUrl> bitmaps;
    };
    const QStringList drawings = {QStringLiteral("wrafab-radelg__dolphin.cdr"),
                                  QStringLiteral("wrafab-russe__panda.cdr"),
                                  QStringLiteral("wrafab-bangkongm__mdesign.cdr")};
    // Sized in full before any thread gets a pointer into it; a list that grew later could move
    // its elements.
    QList<Outcome> outcomes(drawings.size());
    std::vector<std::unique_ptr<QThread>> workers;
    for (qsizetype index = 0; index < drawings.size(); ++index) {
        const QString path = QDir(corpusDirectory()).filePath(drawings[index]);
        QVERIFY(QFileInfo::exists(path));
        Outcome *outcome = &outcomes[index];
        // The path is copied and each thread writes only to its own outcome, so no lock is needed.
        workers.emplace_back(QThread::create([path, outcome] {
            BitmapRecorder recorder;
            CDR2SVG conversion(path, recorder);
            ConversionError error;
            outcome->converted = conversion.convertToSVG(&error);
            outcome->xhtml = conversion.svgData();
            outcome->bitmaps = recorder.files();
            recorder.removeRecordedFiles();
        }));
    }
    // Started in a second loop, once all the drawings are known to exist, so a failed check above
    // returns with no thread running.
    for (const std::unique_ptr<QThread> &worker : workers)
        worker->start();
    for (const std::unique_ptr<QThread> &worker : workers)
        QVERIFY(worker->wait());

    for (qsizetype index = 0; index < outcomes.size(); ++index) {
        QVERIFY(outcomes[index].converted);
        // Without at least one bitmap the loop below would prove nothing for this drawing.
        QVERIFY(!outcomes[index].bitmaps.isEmpty());
        for (const QUrl &bitmap : outcomes[index].bitmaps) {
            const QByteArray url = bitmap.toString(QUrl::FullyEncoded).toUtf8();
            // Each URL must be in its own drawing's text and in neither of the others: for index 1
            // the expected results are false, true, false.
            for (qsizetype other = 0; other < outcomes.size(); ++other)
                QCOMPARE(outcomes[other].xhtml.contains(url), other == index);
        }
    }
}

QTEST_GUILESS_MAIN(CorpusConversionTest)
#include "CorpusConversionTest.moc"
