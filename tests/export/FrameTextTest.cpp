// Frames of paragraph text written by our own writer, read by libcdr and
// laid out by the page writer, as tessaly-convert writes them: in SVG each
// line is one tspan with its own x, y and anchor, stacked by the line height
// and wrapped at the frame's width; in PNG (librsvg) each line is a band of
// ink of its own at its baseline, on the side of the frame it is aligned to;
// in PDF (librsvg too, read back by pdftotext -layout) each line is a line of
// the page's text, in order, indented as its alignment places it.
#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using tessaly::cdrgen::TextParagraph;
using tessaly::cdrgen::TextRun;
using Alignment = TextParagraph::Alignment;

constexpr double PageWidthMm = 120;
constexpr double PageHeightMm = 80;
constexpr double FrameLeftMm = 10;
constexpr double FrameTopMm = 10;
constexpr double FrameHeightMm = 60;
constexpr double PointsPerMm = 72 / 25.4;
constexpr int Dpi = 150;
constexpr double PixelsPerPoint = Dpi / 72.0;
// The writer's line height, in font sizes: what the tests hold it to.
constexpr double LineHeight = 1.3;
const char *const Face = "DejaVu Sans";

struct FrameCase
{
    const char *name;
    double widthMm;
    std::vector<TextParagraph> paragraphs;
    QStringList lines; // as the frame must show them, top to bottom
    double sizePoints; // of every line but the first
};

TextParagraph paragraph(Alignment alignment, const char *text, double size = 12)
{
    return TextParagraph{alignment, {TextRun{text, Face, size, {}}}};
}

const std::vector<FrameCase> &frameCases()
{
    static const std::vector<FrameCase> cases = {
        {"paragraphs and a line break",
         100,
         {paragraph(Alignment::Left, "Settings:\nWidth 20 mm"), paragraph(Alignment::Left, "Height 30 mm")},
         {"Settings:", "Width 20 mm", "Height 30 mm"},
         12},
        {"centred",
         100,
         {paragraph(Alignment::Centre, "one\ntwo words\nthree words here")},
         {"one", "two words", "three words here"},
         12},
        {"right", 100, {paragraph(Alignment::Right, "to the right\nedge")}, {"to the right", "edge"}, 12},
        {"justified, set flush left", 100, {paragraph(Alignment::Justify, "even\nsides")}, {"even", "sides"}, 12},
        {"wrapped at the width",
         40,
         {paragraph(Alignment::Left, "alpha beta gamma delta epsilon zeta eta theta")},
         {},
         12},
        {"a long word runs over",
         20,
         {paragraph(Alignment::Left, "go Supercalifragilistic now")},
         {"go", "Supercalifragilistic", "now"},
         12},
        {"the line height of the larger line",
         100,
         {paragraph(Alignment::Left, "small", 10), paragraph(Alignment::Left, "Large", 20)},
         {"small", "Large"},
         20},
    };
    return cases;
}

bool writeDrawing(const QString &path)
{
    tessaly::cdrgen::DrawingBuilder builder;
    for (const FrameCase &row : frameCases()) {
        builder.addPage(PageWidthMm, PageHeightMm);
        builder.paragraphText(FrameLeftMm, FrameTopMm, row.widthMm, FrameHeightMm, row.paragraphs);
    }
    QString error;
    return tessaly::cdrgen::CdrWriter::writeFile(builder.takeDrawing(), path, &error);
}

bool convert(const QString &drawing, const QString &format, const QString &folder)
{
    QStringList arguments{QStringLiteral("--to"), format, QStringLiteral("-o"), folder, drawing};
    if (format == QLatin1String("png"))
        arguments << QStringLiteral("--dpi") << QString::number(Dpi);
    QProcess process;
    process.start(QStringLiteral(TESSALY_CONVERT_PATH), arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

struct SvgLine
{
    double x = 0;
    double y = 0;
    QString anchor;
    QString text;
};

// The tspans that carry their own x and y, each with all the text inside it.
std::vector<SvgLine> linesOf(const QString &svgPath)
{
    QFile file(svgPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<SvgLine> lines;
    QXmlStreamReader xml(&file);
    int lineDepth = -1;
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const auto attributes = xml.attributes();
            if (lineDepth < 0 && xml.name() == QLatin1String("tspan") && attributes.hasAttribute(QStringLiteral("x"))
                && attributes.hasAttribute(QStringLiteral("y"))) {
                lineDepth = depth;
                SvgLine line;
                line.x = attributes.value(QStringLiteral("x")).toDouble();
                line.y = attributes.value(QStringLiteral("y")).toDouble();
                line.anchor = attributes.value(QStringLiteral("text-anchor")).toString();
                lines.push_back(line);
            }
        } else if (xml.isEndElement()) {
            if (depth == lineDepth)
                lineDepth = -1;
            --depth;
        } else if (xml.isCharacters() && lineDepth > 0) {
            lines.back().text += xml.text();
        }
    }
    return xml.hasError() ? std::vector<SvgLine>{} : lines;
}

// A run of rows holding dark pixels, and how far its ink reaches left and right.
struct InkBand
{
    int top = 0;
    int bottom = 0; // last row with ink
    int left = 0;
    int right = 0; // last column with ink
};

std::vector<InkBand> inkBandsOf(const QImage &image)
{
    std::vector<InkBand> bands;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        int left = -1;
        int right = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                if (left < 0)
                    left = x;
                right = x;
            }
        }
        if (left < 0) {
            inBand = false;
            continue;
        }
        if (!inBand)
            bands.push_back(InkBand{y, y, left, right});
        InkBand &band = bands.back();
        band.bottom = y;
        band.left = std::min(band.left, left);
        band.right = std::max(band.right, right);
        inBand = true;
    }
    return bands;
}

// The page's text as pdftotext lays it out in columns: its lines that hold
// text, their leading spaces kept; empty when pdftotext failed.
QStringList pdfTextLines(const QString &pdftotext, const QString &pdf, int page)
{
    QProcess process;
    process.start(pdftotext,
                  {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                   QString::number(page), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line;
    }
    return lines;
}

// Where a line of pdftotext's columns starts, ends and has its middle.
struct Columns
{
    double start = 0;
    double end = 0;
    double middle() const { return (start + end) / 2; }
};

Columns columnsOf(const QString &line)
{
    const QString trimmed = line.trimmed();
    const qsizetype start = line.indexOf(trimmed);
    return Columns{double(start), double(start + trimmed.size())};
}

double pixelsOfMm(double mm)
{
    return mm * PointsPerMm * PixelsPerPoint;
}

} // namespace

class FrameTextTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void svgLines_data();
    void svgLines();
    void pngLines_data();
    void pngLines();
    void pdfLines_data();
    void pdfLines();

private:
    void addRows();
    std::vector<SvgLine> linesOfRow(int index) const;

    QTemporaryDir m_folder;
};

void FrameTextTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    const QString drawing = m_folder.filePath(QStringLiteral("frames.cdr"));
    QVERIFY(writeDrawing(drawing));
    QVERIFY(convert(drawing, QStringLiteral("svg"), m_folder.path()));
    QVERIFY(convert(drawing, QStringLiteral("png"), m_folder.path()));
    QVERIFY(convert(drawing, QStringLiteral("pdf"), m_folder.path()));
}

void FrameTextTest::addRows()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(frameCases().size()); ++i)
        QTest::newRow(frameCases()[size_t(i)].name) << i;
}

std::vector<SvgLine> FrameTextTest::linesOfRow(int index) const
{
    return linesOf(m_folder.filePath(QStringLiteral("frames-%1.svg").arg(index + 1)));
}

void FrameTextTest::svgLines_data()
{
    addRows();
}

void FrameTextTest::svgLines()
{
    QFETCH(int, index);
    const FrameCase &row = frameCases()[size_t(index)];
    const std::vector<SvgLine> lines = linesOfRow(index);
    QVERIFY(!lines.empty());

    QStringList texts;
    for (const SvgLine &line : lines)
        texts << line.text;
    if (row.lines.isEmpty()) {
        // Wrapped: every word kept whole, in order, on more than one line.
        QVERIFY2(lines.size() > 1, qPrintable(texts.join(QLatin1Char('|'))));
        QCOMPARE(texts.join(QLatin1Char(' ')).simplified(),
                 QString::fromStdString(row.paragraphs.front().runs.front().text));
    } else {
        QCOMPARE(texts, row.lines);
    }

    const Alignment alignment = row.paragraphs.front().alignment;
    const double left = FrameLeftMm * PointsPerMm;
    const double width = row.widthMm * PointsPerMm;
    const double expectedX = alignment == Alignment::Centre ? left + width / 2
        : alignment == Alignment::Right                     ? left + width
                                                            : left;
    const QString expectedAnchor = alignment == Alignment::Centre ? QStringLiteral("middle")
        : alignment == Alignment::Right                           ? QStringLiteral("end")
                                                                  : QString();
    for (const SvgLine &line : lines) {
        QCOMPARE_LT(std::abs(line.x - expectedX), 0.01);
        QCOMPARE(line.anchor, expectedAnchor);
    }

    // The first baseline about an ascent below the top, the others a line
    // height apart.
    const double top = FrameTopMm * PointsPerMm;
    const double firstSize = row.paragraphs.front().runs.front().sizePoints;
    QCOMPARE_GT(lines.front().y, top + 0.7 * firstSize);
    QCOMPARE_LT(lines.front().y, top + 1.2 * firstSize);
    for (size_t i = 1; i < lines.size(); ++i)
        QCOMPARE_LT(std::abs(lines[i].y - lines[i - 1].y - LineHeight * row.sizePoints), 0.01);
}

void FrameTextTest::pngLines_data()
{
    addRows();
}

void FrameTextTest::pngLines()
{
    QFETCH(int, index);
    const FrameCase &row = frameCases()[size_t(index)];
    const std::vector<SvgLine> lines = linesOfRow(index);
    const QImage image(m_folder.filePath(QStringLiteral("frames-%1.png").arg(index + 1)));
    QVERIFY(!image.isNull());
    QCOMPARE(image.width(), qRound(pixelsOfMm(PageWidthMm)));
    const std::vector<InkBand> bands = inkBandsOf(image);
    QCOMPARE(bands.size(), lines.size());

    const double frameLeft = pixelsOfMm(FrameLeftMm);
    const double frameRight = pixelsOfMm(FrameLeftMm + row.widthMm);
    const double slack = pixelsOfMm(1.5);
    const Alignment alignment = row.paragraphs.front().alignment;
    for (size_t i = 0; i < bands.size(); ++i) {
        const InkBand &band = bands[i];
        const QByteArray where = QByteArray("line ") + QByteArray::number(int(i + 1));
        // Each band stands on its own baseline: its ink ends a little below
        // it at most (descenders), and starts well above it.
        const double baseline = lines[i].y * PixelsPerPoint;
        QVERIFY2(band.bottom > baseline - 2 && band.bottom < baseline + 0.3 * row.sizePoints * PixelsPerPoint + 2,
                 where.constData());
        QVERIFY2(band.top < baseline - 0.4 * 10 * PixelsPerPoint, where.constData()); // 10 pt: the smallest size
        switch (alignment) {
        case Alignment::Left:
        case Alignment::Justify:
            QVERIFY2(std::abs(band.left - frameLeft) < slack, where.constData());
            break;
        case Alignment::Centre:
            QVERIFY2(std::abs((band.left + band.right) / 2.0 - (frameLeft + frameRight) / 2) < slack,
                     where.constData());
            break;
        case Alignment::Right:
            QVERIFY2(std::abs(band.right - frameRight) < slack, where.constData());
            break;
        }
        // Wrapped lines stay inside the frame; only a word longer than the
        // line may run over it, whole.
        if (lines[i].text.contains(QLatin1String("Supercalifragilistic")))
            QVERIFY2(band.right > frameRight + slack, where.constData());
        else
            QVERIFY2(band.right < frameRight + slack, where.constData());
    }
}

void FrameTextTest::pdfLines_data()
{
    addRows();
}

void FrameTextTest::pdfLines()
{
    QFETCH(int, index);
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const FrameCase &row = frameCases()[size_t(index)];
    const std::vector<SvgLine> lines = linesOfRow(index);
    QVERIFY(!lines.empty());
    const QStringList shown = pdfTextLines(pdftotext, m_folder.filePath(QStringLiteral("frames.pdf")), index + 1);

    // One line of text per laid-out line, in order, each word whole (the
    // long word on a line of its own).
    QStringList expected;
    for (const SvgLine &line : lines)
        expected << line.text.simplified();
    QStringList texts;
    for (const QString &line : shown)
        texts << line.simplified();
    QCOMPARE(texts, expected);

    // The alignment shows in the columns: flush lines share their start or
    // their end, centred lines their middle, and a shorter line stands
    // further in than a longer one unless the lines are set flush left.
    std::vector<Columns> columns;
    for (const QString &line : shown)
        columns.push_back(columnsOf(line));
    const Alignment alignment = row.paragraphs.front().alignment;
    const double slack = 1.5; // pdftotext rounds each word to a column
    for (size_t i = 1; i < columns.size(); ++i) {
        const QByteArray where = QByteArray("line ") + QByteArray::number(int(i + 1)) + ": " + shown[int(i)].toUtf8();
        const Columns &first = columns.front();
        const Columns &line = columns[i];
        switch (alignment) {
        case Alignment::Left:
        case Alignment::Justify:
            QVERIFY2(line.start == first.start, where.constData());
            break;
        case Alignment::Centre:
            QVERIFY2(std::abs(line.middle() - first.middle()) <= slack, where.constData());
            break;
        case Alignment::Right:
            QVERIFY2(std::abs(line.end - first.end) <= slack, where.constData());
            break;
        }
        const double lengthDifference = (line.end - line.start) - (first.end - first.start);
        if (alignment != Alignment::Left && alignment != Alignment::Justify && std::abs(lengthDifference) > 2 * slack)
            QVERIFY2((line.start > first.start) == (lengthDifference < 0), where.constData());
    }
}

QTEST_GUILESS_MAIN(FrameTextTest)
#include "FrameTextTest.moc"
