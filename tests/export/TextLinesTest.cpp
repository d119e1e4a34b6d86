// A frame of three lines, as the settings text, comes out as three
// lines in every format tessaly-convert writes: three tspans with their own
// x and y in SVG, three lines of text in the PDF (pdftotext -layout), three
// bands of ink one under the other in PNG.
#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Input and expected result at once: writeDrawing joins the entries with line feeds into one run,
// and the tests compare what comes out with this list, or with its length.
const QStringList Lines{QStringLiteral("Settings:"), QStringLiteral("Width 20 mm"), QStringLiteral("Height 30 mm")};

bool writeDrawing(const QString &path)
{
    tessaly::cdrgen::DrawingBuilder builder;
    builder.addPage(120, 60);
    tessaly::cdrgen::TextRun run;
    run.text = Lines.join(QLatin1Char('\n')).toStdString();
    run.sizePoints = 14;
    builder.text(10, 10, {run});
    QString error;
    return tessaly::cdrgen::CdrWriter::writeFile(builder.takeDrawing(), path, &error);
}

// Exit code 0 and the one output file, or an empty name.
QString convert(const QString &drawing, const QString &format, const QString &folder)
{
    QStringList arguments{QStringLiteral("--to"), format, QStringLiteral("-o"), folder, drawing};
    if (format == QLatin1String("png"))
        arguments << QStringLiteral("--dpi") << QStringLiteral("100");
    QProcess process;
    process.start(QStringLiteral(TESSALY_CONVERT_PATH), arguments);
    // A converter that does not start makes waitForFinished return false, so it ends in the empty
    // name like a crash or a non-zero exit code does.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    // The name follows from the drawing's own, lines.cdr in initTestCase: rename one and the other
    // must change too.
    return QDir(folder).filePath(QStringLiteral("lines.") + format);
}

// Runs of rows holding dark pixels, top to bottom.
int inkBands(const QImage &image)
{
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        // One dark pixel settles a row, so the scan stops there.
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 128;
        // A band counts where ink begins after a clear row: rows clear, ink, ink, clear, ink give
        // 2. Lines of text must therefore have at least one clear row between them.
        if (ink && !inBand)
            ++bands;
        inBand = ink;
    }
    return bands;
}

} // namespace

class TextLinesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void svgHasATspanPerLine();
    void pdfTextHasOneLinePerLine();
    void pngShowsTheLinesOneUnderTheOther();

private:
    // Holds the drawing that the tests share; each test converts into a temporary folder of its
    // own, so no output meets another's.
    QTemporaryDir m_folder;
    QString m_drawing;
};

void TextLinesTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_drawing = m_folder.filePath(QStringLiteral("lines.cdr"));
    QVERIFY(writeDrawing(m_drawing));
}

void TextLinesTest::svgHasATspanPerLine()
{
    QTemporaryDir out;
    const QString svg = convert(m_drawing, QStringLiteral("svg"), out.path());
    QVERIFY(!svg.isEmpty());
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The outer tspan carries the position and the inner one the text: captures 1 and 2 are x and
    // y, capture 3 the line. A negative coordinate would not match.
    const QRegularExpression line(
        QStringLiteral("<tspan x=\"([0-9.]+)\" y=\"([0-9.]+)\"><tspan [^>]*>([^<]*)</tspan>"));
    QStringList found;
    QList<double> baselines;
    for (auto match = line.globalMatch(text); match.hasNext();) {
        const auto m = match.next();
        found << m.captured(3);
        baselines << m.captured(2).toDouble();
    }
    // Must come before the baselines are indexed: QCOMPARE leaves the function on a mismatch, so
    // past it there are exactly three matches.
    QCOMPARE(found, Lines);
    // SVG's y grows downwards, so a larger baseline is a lower line.
    QVERIFY(baselines[0] < baselines[1] && baselines[1] < baselines[2]);
}

void TextLinesTest::pdfTextHasOneLinePerLine()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir out;
    const QString pdf = convert(m_drawing, QStringLiteral("pdf"), out.path());
    QVERIFY(!pdf.isEmpty());
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(process.waitForFinished(-1));
    QStringList lines;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // Trimming takes off the indentation that -layout adds and the form feed that ends a page,
        // which would otherwise count as a line.
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    QCOMPARE(lines, Lines);
}

void TextLinesTest::pngShowsTheLinesOneUnderTheOther()
{
    QTemporaryDir out;
    const QString png = convert(m_drawing, QStringLiteral("png"), out.path());
    QVERIFY(!png.isEmpty());
    const QImage image(png);
    QVERIFY(!image.isNull());
    QCOMPARE(inkBands(image), Lines.size());
}

QTEST_GUILESS_MAIN(TextLinesTest)
#include "TextLinesTest.moc"
