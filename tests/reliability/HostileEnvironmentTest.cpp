// A hostile or broken environment around a harmless drawing: a temporary
// folder that cannot be written or has a name full of URL and XML specials,
// an export folder that cannot be written or is full, and a drawing that is
// rewritten while it is being converted. Nothing may crash, the output must
// stay well-formed, the user must be told when a save fails, and no file may
// be left behind.

#include "conversion/BitmapRecorder.h"
#include "conversion/CDR2SVG.h"
#include "export/SVGExporter.h"
#include "tests/reliability/ReliabilityTestSupport.h"
#include "tests/support/FileSizeLimit.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>

using namespace tessaly;
using namespace tessaly::reliability;

namespace {

// Returns a folder path below `base` that cannot be used, or an empty text
// when this kind cannot be made here.
using FolderMaker = std::function<QString(const QDir &base)>;

QString folderUnderAFile(const QDir &base)
{
    writeFile(base.filePath(QStringLiteral("plain-file")), "x");
    return base.filePath(QStringLiteral("plain-file/folder"));
}

QString missingFolder(const QDir &base)
{
    return base.filePath(QStringLiteral("no/such/folder"));
}

QString readOnlyFolder(const QDir &base)
{
    base.mkdir(QStringLiteral("read-only"));
    const QString path = base.filePath(QStringLiteral("read-only"));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return path;
}

// Root may write anywhere on an ordinary file system, so the permission row
// only means something for other users.
void unusableFolderRows(bool includeMissing)
{
    QTest::addColumn<FolderMaker>("makeFolder");
    QTest::newRow("folder below a regular file") << FolderMaker(folderUnderAFile);
    if (includeMissing)
        QTest::newRow("folder that does not exist") << FolderMaker(missingFolder);
    if (!runningAsRoot())
        QTest::newRow("read-only folder") << FolderMaker(readOnlyFolder);
}

struct Conversion
{
    bool converted = false;
    ConversionError error;
    QByteArray xhtml;
    QList<QUrl> bitmaps;
};

Conversion convert(const QString &path)
{
    Conversion result;
    BitmapRecorder recorder;
    CDR2SVG conversion(path, recorder);
    result.converted = conversion.convertToSVG(&result.error);
    result.xhtml = conversion.svgData();
    result.bitmaps = recorder.files();
    return result;
}

QStringList fileReferences(const QByteArray &xhtml)
{
    QStringList references;
    QXmlStreamReader reader(xhtml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        for (const QXmlStreamAttribute &attribute : reader.attributes()) {
            if (attribute.name() == QLatin1String("href") && attribute.value().startsWith(QLatin1String("file:")))
                references.append(attribute.value().toString());
        }
    }
    return references;
}

using test::FileSizeLimit;

// Keeps rewriting a file with alternating contents until told to stop.
class RewritingThread : public QThread
{
public:
    RewritingThread(QString path, QList<QByteArray> contents)
        : m_path(std::move(path))
        , m_contents(std::move(contents))
    {
    }
    void stop() { m_stop.storeRelaxed(1); }
    int rewrites() const { return m_rewrites; }

protected:
    void run() override
    {
        for (int turn = 0; !m_stop.loadRelaxed(); ++turn) {
            QFile file(m_path);
            if (file.open(QIODevice::ReadWrite)) {
                const QByteArray &content = m_contents[turn % m_contents.size()];
                file.resize(0);
                file.write(content);
            }
            ++m_rewrites;
        }
    }

private:
    QString m_path;
    QList<QByteArray> m_contents;
    QAtomicInt m_stop;
    int m_rewrites = 0;
};

} // namespace

Q_DECLARE_METATYPE(FolderMaker)

class HostileEnvironmentTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void unusableTemporaryFolder_data() { unusableFolderRows(true); }
    void unusableTemporaryFolder();
    void temporaryFolderNameWithSpecials_data();
    void temporaryFolderNameWithSpecials();
    void exportToUnusableFolderIsReported_data() { unusableFolderRows(false); }
    void exportToUnusableFolderIsReported();
    void exportToFullDiskIsReported();
    void convertToolReportsUnusableOutputFolder_data() { unusableFolderRows(false); }
    void convertToolReportsUnusableOutputFolder();
    void drawingRewrittenDuringConversion();

private:
    QString drawingFile(const char *name);

    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<QTemporaryDir> m_temporary;
    std::unique_ptr<TemporaryDirectoryOverride> m_temporaryOverride;
};

void HostileEnvironmentTest::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    m_temporary = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid() && m_temporary->isValid());
    m_temporaryOverride = std::make_unique<TemporaryDirectoryOverride>(m_temporary->path());
}

void HostileEnvironmentTest::cleanup()
{
    const QStringList left = bitmapFilesIn(m_temporary->path());
    m_temporaryOverride.reset();
    // A read-only folder must be writable again before it can be removed.
    QFile::setPermissions(m_work->filePath(QStringLiteral("read-only")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_temporary.reset();
    m_work.reset();
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
}

QString HostileEnvironmentTest::drawingFile(const char *name)
{
    const QString path = m_work->filePath(QString::fromLatin1(name) + QStringLiteral(".cdr"));
    return writeFile(path, drawingBytes(name)) ? path : QString();
}

void HostileEnvironmentTest::unusableTemporaryFolder()
{
    QFETCH(FolderMaker, makeFolder);
    const QString drawing = drawingFile("bitmaps");
    const QString unusable = makeFolder(QDir(m_work->path()));
    Conversion result;
    {
        TemporaryDirectoryOverride nowhere(unusable);
        result = convert(drawing);
    }
    // The bitmaps cannot be stored: a page without its pictures would be a
    // failure reported as success, so the conversion fails and says where.
    QVERIFY(result.bitmaps.isEmpty());
    QVERIFY(!result.converted);
    QCOMPARE(result.error.code, tessaly::CDR2SVG::CannotWriteBitmapsCode);
    QVERIFY2(result.error.description.contains(QFileInfo(unusable).fileName()), qPrintable(result.error.description));
}

void HostileEnvironmentTest::temporaryFolderNameWithSpecials_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::newRow("spaces") << QStringLiteral("my temp  folder");
    QTest::newRow("percent escapes") << QStringLiteral("100% %41%2F%00");
    QTest::newRow("hash and question mark") << QStringLiteral("#fragment?query=1");
    QTest::newRow("quotes") << QStringLiteral("it's \"quoted\"");
    QTest::newRow("markup") << QStringLiteral("<svg onload=alert(1)>&amp;");
    QTest::newRow("non-ASCII") << QStringLiteral("Vorl\u00e4ufig \u4e34\u65f6 \U0001F5C2");
}

void HostileEnvironmentTest::temporaryFolderNameWithSpecials()
{
    QFETCH(QString, folderName);
    const QString drawing = drawingFile("bitmaps");
    QDir temporary(m_temporary->path());
    QVERIFY(temporary.mkdir(folderName));
    Conversion result;
    {
        TemporaryDirectoryOverride odd(temporary.filePath(folderName));
        result = convert(drawing);
    }
    QVERIFY2(result.converted, qPrintable(result.error.description));
    const QString problem = outputProblem(result.xhtml);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // Every bitmap reference leads to a bitmap that this conversion wrote.
    const QStringList references = fileReferences(result.xhtml);
    QVERIFY(!references.isEmpty());
    for (const QString &reference : references) {
        const QUrl url(reference, QUrl::StrictMode);
        QVERIFY2(url.isValid() && url.isLocalFile(), qPrintable(reference));
        QVERIFY2(result.bitmaps.contains(url), qPrintable(reference));
        QVERIFY2(QFileInfo(url.toLocalFile()).isFile(), qPrintable(url.toLocalFile()));
    }
    QCOMPARE(BitmapRecorder::removeFiles(result.bitmaps), 0);
    QVERIFY(bitmapFilesIn(temporary.filePath(folderName)).isEmpty());
}

void HostileEnvironmentTest::exportToUnusableFolderIsReported()
{
    QFETCH(FolderMaker, makeFolder);
    const Conversion result = convert(drawingFile("bitmaps"));
    QVERIFY(result.converted);
    const QString folder = makeFolder(QDir(m_work->path()));
    const QString svgPath = folder + QStringLiteral("/drawing.svg");

    const SVGExporter::Result saved = SVGExporter::exportDrawing(result.xhtml, result.bitmaps, svgPath);
    QCOMPARE(BitmapRecorder::removeFiles(result.bitmaps), 0);
    QVERIFY(!saved.succeeded());
    QVERIFY(!saved.svgWritten || !saved.problems.isEmpty());
    QVERIFY(!QFileInfo::exists(svgPath));
}

void HostileEnvironmentTest::exportToFullDiskIsReported()
{
    const Conversion result = convert(drawingFile("bitmaps"));
    QVERIFY(result.converted);
    QDir folder(m_work->path());
    QVERIFY(folder.mkdir(QStringLiteral("export")));
    QVERIFY(folder.cd(QStringLiteral("export")));
    const QString svgPath = folder.filePath(QStringLiteral("drawing.svg"));

    SVGExporter::Result saved;
    {
        FileSizeLimit full(16);
        saved = SVGExporter::exportDrawing(result.xhtml, result.bitmaps, svgPath);
    }
    QCOMPARE(BitmapRecorder::removeFiles(result.bitmaps), 0);
    QVERIFY(!saved.succeeded());
    QVERIFY(!saved.svgWritten);
    // Nothing half-written is left for the user to mistake for the drawing.
    const QStringList left = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : left)
        QVERIFY2(!name.endsWith(QLatin1String(".svg")), qPrintable(name));
}

void HostileEnvironmentTest::convertToolReportsUnusableOutputFolder()
{
    QFETCH(FolderMaker, makeFolder);
    const QString drawing = drawingFile("bitmaps");
    const QString folder = makeFolder(QDir(m_work->path()));
    QProcess tool;
    tool.start(QStringLiteral(TESSALY_CONVERT_PATH), {QStringLiteral("-o"), folder, drawing});
    QVERIFY(tool.waitForFinished(120000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains(QStringLiteral("bitmaps.cdr")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/bitmaps.svg")));
}

// Every conversion that overlaps a rewrite sees some mix of a whole drawing,
// a cut one and garbage; whichever it sees, it converts or refuses cleanly.
void HostileEnvironmentTest::drawingRewrittenDuringConversion()
{
    const QString path = drawingFile("bitmaps");
    const QByteArray whole = drawingBytes("bitmaps");
    RewritingThread rewriter(path,
                             {whole, whole.left(whole.size() / 2), QByteArray(whole.size(), '\xff'), QByteArray()});
    rewriter.start();
    QList<Conversion> results;
    for (int run = 0; run < 12; ++run)
        results.append(convert(path));
    rewriter.stop();
    rewriter.wait();

    for (const Conversion &result : results) {
        QCOMPARE(BitmapRecorder::removeFiles(result.bitmaps), 0);
        if (result.converted) {
            const QString problem = outputProblem(result.xhtml);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        } else {
            QVERIFY(isUnsupportedFormat(result.error));
        }
    }
    QVERIFY(rewriter.rewrites() > 0);
}

QTEST_GUILESS_MAIN(HostileEnvironmentTest)
#include "HostileEnvironmentTest.moc"
