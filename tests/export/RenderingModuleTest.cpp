// tessaly-convert loads the rendering libraries (librsvg, cairo, gdk-pixbuf,
// libpng, through tessaly-rendering.so) only when a drawing needs them: for
// PDF and PNG; SVG and XHTML never, the reader's bitmaps being made PNG in
// the program itself. What the dynamic loader maps is read from its own
// report (LD_DEBUG=files). A copy of the program elsewhere finds the module
// relative to its own folder, and without a usable module its PDF and PNG
// fail with the reason while SVG goes on; a failed drawing leaves nothing.

#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>

namespace {

enum class Module { Present, Missing, Unloadable };

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// One page with a rectangle, and with a small picture when asked.
bool writeDrawing(const QString &path, bool withBitmap)
{
    tessaly::cdrgen::DrawingBuilder builder;
    int image = -1;
    if (withBitmap) {
        tessaly::cdrgen::Image picture;
        picture.width = 4;
        picture.height = 3;
        for (int i = 0; i < picture.width * picture.height; ++i)
            picture.rgb.insert(picture.rgb.end(), {200, 30, std::uint8_t(i * 20)});
        image = builder.addImage(picture);
    }
    builder.addPage(100, 80);
    builder.setSolidFill({20, 160, 60});
    builder.rectangle(5, 5, 50, 40);
    if (withBitmap)
        builder.bitmap(image, 10, 10, 20, 15);
    QString error;
    return tessaly::cdrgen::CdrWriter::writeFile(builder.takeDrawing(), path, &error);
}

bool hasSignature(const QString &path, const QByteArray &signature)
{
    return readFile(path).startsWith(signature);
}

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run run(const QString &program, const QStringList &arguments, const QString &tmp, bool traceLoading)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), tmp);
    if (traceLoading)
        environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// The loader's report names every file it maps as "file=NAME".
bool mapped(const Run &run, const QString &library)
{
    return run.err.contains(QStringLiteral("file=") + library) || run.err.contains(QLatin1Char('/') + library);
}

} // namespace

class RenderingModuleTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void loadsRenderingOnlyWhenNeeded_data();
    void loadsRenderingOnlyWhenNeeded();
    void copyOfTheProgram_data();
    void copyOfTheProgram();

private:
    QTemporaryDir m_root;
    QString m_plain;      // a drawing without bitmaps
    QString m_withBitmap; // a drawing with one
};

void RenderingModuleTest::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("tmp"))));
    m_plain = m_root.filePath(QStringLiteral("plain.cdr"));
    m_withBitmap = m_root.filePath(QStringLiteral("pictured.cdr"));
    QVERIFY(writeDrawing(m_plain, false));
    QVERIFY(writeDrawing(m_withBitmap, true));
}

void RenderingModuleTest::loadsRenderingOnlyWhenNeeded_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("withBitmap");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QByteArray>("signature"); // of the first file

    QTest::newRow("svg, no bitmaps") << "svg" << false << false << QStringList{"plain.svg"} << QByteArray("<");
    QTest::newRow("xhtml, no bitmaps") << "xhtml" << false << false << QStringList{"plain.xhtml"} << QByteArray("<");
    // The reader's bitmaps are BMPs of one layout, made PNG without the module.
    QTest::newRow("svg, a bitmap") << "svg" << true << false << QStringList{"pictured-image-1.png", "pictured.svg"}
                                   << QByteArray("\x89PNG");
    QTest::newRow("xhtml, a bitmap") << "xhtml" << true << false
                                     << QStringList{"pictured-image-1.png", "pictured.xhtml"} << QByteArray("\x89PNG");
    QTest::newRow("pdf, no bitmaps") << "pdf" << false << true << QStringList{"plain.pdf"} << QByteArray("%PDF-");
    QTest::newRow("pdf, a bitmap") << "pdf" << true << true << QStringList{"pictured.pdf"} << QByteArray("%PDF-");
    QTest::newRow("png, no bitmaps") << "png" << false << true << QStringList{"plain.png"} << QByteArray("\x89PNG");
    QTest::newRow("png, a bitmap") << "png" << true << true << QStringList{"pictured.png"} << QByteArray("\x89PNG");
}

void RenderingModuleTest::loadsRenderingOnlyWhenNeeded()
{
    QFETCH(QString, format);
    QFETCH(bool, withBitmap);
    QFETCH(bool, loaded);
    QFETCH(QStringList, files);
    QFETCH(QByteArray, signature);

    QTemporaryDir out;
    QVERIFY(out.isValid());
    const Run result =
        run(QStringLiteral(TESSALY_CONVERT_PATH),
            {QStringLiteral("--to"), format, QStringLiteral("-o"), out.path(), withBitmap ? m_withBitmap : m_plain},
            m_root.filePath(QStringLiteral("tmp")), true);
    QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err.right(2000)));
    QCOMPARE(entriesOf(out.path()), files);
    QVERIFY(hasSignature(QDir(out.path()).filePath(files.first()), signature));

    // The loader's report is there at all: the program's own Qt is in it.
    QVERIFY2(mapped(result, QStringLiteral("libQt6Core.so")), qPrintable(result.err.left(2000)));
    QCOMPARE(mapped(result, QStringLiteral("tessaly-rendering.so")), loaded);
    for (const QString &library : {QStringLiteral("librsvg-2.so"), QStringLiteral("libcairo.so"),
                                   QStringLiteral("libgdk_pixbuf-2.0.so"), QStringLiteral("libpng16.so")})
        QVERIFY2(mapped(result, library) == loaded, qPrintable(library));
}

void RenderingModuleTest::copyOfTheProgram_data()
{
    QTest::addColumn<Module>("module");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("withBitmap");
    QTest::addColumn<bool>("converted");

    QTest::newRow("module beside: pdf") << Module::Present << "pdf" << true << true;
    QTest::newRow("module beside: png") << Module::Present << "png" << false << true;
    QTest::newRow("no module: svg") << Module::Missing << "svg" << false << true;
    QTest::newRow("no module: xhtml") << Module::Missing << "xhtml" << false << true;
    QTest::newRow("no module: svg with a bitmap") << Module::Missing << "svg" << true << true;
    QTest::newRow("no module: pdf") << Module::Missing << "pdf" << false << false;
    QTest::newRow("no module: png") << Module::Missing << "png" << false << false;
    QTest::newRow("not a module: svg") << Module::Unloadable << "svg" << false << true;
    QTest::newRow("not a module: pdf") << Module::Unloadable << "pdf" << false << false;
    QTest::newRow("not a module: png") << Module::Unloadable << "png" << true << false;
}

// The program copied into a folder of its own, bin/ with the module's folder
// where the package puts it relative to bin/, the module there or not; the
// worker comes along.
void RenderingModuleTest::copyOfTheProgram()
{
    QFETCH(Module, module);
    QFETCH(QString, format);
    QFETCH(bool, withBitmap);
    QFETCH(bool, converted);

    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QDir bin(tree.filePath(QStringLiteral("bin")));
    const QDir modules(QDir::cleanPath(bin.filePath(QStringLiteral(TESSALY_MODULE_FROM_PROGRAMS))));
    QVERIFY(QDir().mkpath(bin.path()));
    QVERIFY(QDir().mkpath(modules.path()));
    const QString program = bin.filePath(QStringLiteral("tessaly-convert"));
    QVERIFY(QFile::copy(QStringLiteral(TESSALY_CONVERT_PATH), program));
    QVERIFY(QFile::link(QStringLiteral(TESSALY_WORKER_PATH), bin.filePath(QStringLiteral("tessaly-convert-worker"))));
    const QString modulePath = modules.filePath(QStringLiteral("tessaly-rendering.so"));
    if (module == Module::Present)
        QVERIFY(QFile::copy(QStringLiteral(TESSALY_MODULE_PATH), modulePath));
    if (module == Module::Unloadable) {
        QFile junk(modulePath);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        QVERIFY(junk.write("not a shared library\n") > 0);
    }

    const QString out = tree.filePath(QStringLiteral("out"));
    const QString drawing = withBitmap ? m_withBitmap : m_plain;
    const Run result = run(program, {QStringLiteral("--to"), format, QStringLiteral("-o"), out, drawing},
                           m_root.filePath(QStringLiteral("tmp")), false);
    const QString base = QFileInfo(drawing).completeBaseName();
    if (converted) {
        QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err));
        QVERIFY(entriesOf(out).contains(base + QLatin1Char('.') + format));
        return;
    }
    QCOMPARE(result.exitCode, 1);
    // The drawing's line says what could not be written and why, naming
    // the module; nothing of the drawing is left.
    const QString reason = QStringLiteral("the PDF and PNG renderer (%1) cannot be loaded: ").arg(modulePath);
    QVERIFY2(result.err.contains(reason), qPrintable(result.err));
    QVERIFY2(result.err.contains(
                 QStringLiteral("Cannot write %1: ").arg(QDir(out).filePath(base + QLatin1Char('.') + format))),
             qPrintable(result.err));
    const QString dlerrorText = result.err.section(reason, 1).section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(!dlerrorText.trimmed().isEmpty(), qPrintable(result.err));
    QCOMPARE(entriesOf(out), QStringList());
}

QTEST_GUILESS_MAIN(RenderingModuleTest)
#include "RenderingModuleTest.moc"
