// Frames of paragraph text in the viewer: a window over a drawing of
// frames set flush left, centred, flush right and wrapped at their width,
// where the web engine draws each laid-out line as a tspan of its own, one
// under another without overlapping, on the side of its frame it is aligned
// to, and the wrapped lines inside their frame.

#include "DocumentTestGroups.h"
#include "DocumentTestSupport.h"

#include "document/CDRWebViewContainer.h"
#include "document/DocumentWebPage.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace tessaly;
using namespace tessaly::test;

namespace {

using cdrgen::TextParagraph;
using Alignment = TextParagraph::Alignment;

constexpr double PageWidthMm = 210;
constexpr double PageHeightMm = 150;

struct ViewFrame
{
    const char *name;
    double leftMm;
    double topMm;
    double widthMm;
    double heightMm;
    Alignment alignment;
    std::vector<const char *> paragraphs;
    QStringList lines; // top to bottom; empty for a wrapped frame
};

// In drawing order, which is the order of the page's text elements.
const std::vector<ViewFrame> &viewFrames()
{
    static const std::vector<ViewFrame> frames = {
        {"left",
         20,
         15,
         120,
         30,
         Alignment::Left,
         {"Settings:\nWidth 20 mm", "Height 30 mm"},
         {"Settings:", "Width 20 mm", "Height 30 mm"}},
        {"centred",
         20,
         55,
         120,
         30,
         Alignment::Centre,
         {"one\ntwo words\nthree words here"},
         {"one", "two words", "three words here"}},
        {"right", 20, 95, 120, 25, Alignment::Right, {"to the right\nedge"}, {"to the right", "edge"}},
        {"wrapped", 150, 15, 40, 100, Alignment::Left, {"alpha beta gamma delta epsilon zeta eta theta"}, {}},
    };
    return frames;
}

bool writeFramesDrawing(const QString &path)
{
    cdrgen::DrawingBuilder builder;
    builder.addPage(PageWidthMm, PageHeightMm);
    builder.setSolidFill({0, 0, 0});
    for (const ViewFrame &frame : viewFrames()) {
        std::vector<TextParagraph> paragraphs;
        for (const char *text : frame.paragraphs)
            paragraphs.push_back(TextParagraph{frame.alignment, {cdrgen::TextRun{text, "DejaVu Sans", 14, {}}}});
        builder.paragraphText(frame.leftMm, frame.topMm, frame.widthMm, frame.heightMm, paragraphs);
    }
    QString error;
    return cdrgen::CdrWriter::writeFile(builder.takeDrawing(), path, &error);
}

struct ShownLine
{
    QString text;
    QRectF box; // in the view's CSS pixels
};

// The lines the engine shows: for each text element of the first sheet, its
// tspans that carry their own x and y, with their text and their boxes;
// the sheet's box comes first, as a line of no text.
std::vector<std::vector<ShownLine>> shownFrames(QWebEnginePage *page, QRectF *sheet)
{
    const QVariantList answer =
        evaluate(page,
                 QStringLiteral("(function () {"
                                " function box(e) { var r = e.getBoundingClientRect();"
                                "   return [r.left, r.top, r.width, r.height]; }"
                                " var svg = document.querySelector('body > svg');"
                                " if (!svg) return [];"
                                " var frames = [box(svg)];"
                                " svg.querySelectorAll('text').forEach(function (text) {"
                                "   var lines = [];"
                                "   text.querySelectorAll('tspan[x][y]').forEach(function (line) {"
                                "     lines.push([line.textContent].concat(box(line))); });"
                                "   frames.push(lines); });"
                                " return frames; })()"))
            .toList();
    std::vector<std::vector<ShownLine>> frames;
    if (answer.isEmpty())
        return frames;
    const QVariantList sheetBox = answer.front().toList();
    if (sheetBox.size() == 4)
        *sheet = QRectF(sheetBox[0].toDouble(), sheetBox[1].toDouble(), sheetBox[2].toDouble(), sheetBox[3].toDouble());
    for (qsizetype i = 1; i < answer.size(); ++i) {
        std::vector<ShownLine> lines;
        for (const QVariant &entry : answer[i].toList()) {
            const QVariantList fields = entry.toList();
            if (fields.size() == 5)
                lines.push_back(ShownLine{
                    fields[0].toString(),
                    QRectF(fields[1].toDouble(), fields[2].toDouble(), fields[3].toDouble(), fields[4].toDouble())});
        }
        frames.push_back(lines);
    }
    return frames;
}

} // namespace

class FrameTextViewTest : public QObject
{
    Q_OBJECT

private slots:
    void linesStandOneUnderAnotherAsAligned();
};

void FrameTextViewTest::linesStandOneUnderAnotherAsAligned()
{
    Seams seams;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("frames.cdr"));
    QVERIFY(writeFramesDrawing(path));
    Document *document = openShown(path);
    QVERIFY(document);
    QWebEnginePage *page = windowFor(document)->webViewContainer()->page();

    // The page may still be loading once the drawing is: wait until it shows
    // every frame with its lines.
    QRectF sheet;
    std::vector<std::vector<ShownLine>> frames;
    QTRY_VERIFY_WITH_TIMEOUT((frames = shownFrames(page, &sheet)).size() == viewFrames().size() && sheet.width() > 0
                                 && std::all_of(frames.begin(), frames.end(),
                                                [](const std::vector<ShownLine> &lines) { return !lines.empty(); }),
                             ConversionTimeoutMs);

    const double pixelsPerMm = sheet.width() / PageWidthMm;
    const double slack = 1.5 * pixelsPerMm;
    for (size_t f = 0; f < frames.size(); ++f) {
        const ViewFrame &frame = viewFrames()[f];
        const std::vector<ShownLine> &lines = frames[f];
        const double left = sheet.left() + frame.leftMm * pixelsPerMm;
        const double right = left + frame.widthMm * pixelsPerMm;
        const double top = sheet.top() + frame.topMm * pixelsPerMm;
        const double bottom = top + frame.heightMm * pixelsPerMm;

        QStringList texts;
        for (const ShownLine &line : lines)
            texts << line.text;
        const QByteArray frameName = QByteArray(frame.name) + ": " + texts.join(QLatin1Char('|')).toUtf8();
        if (frame.lines.isEmpty()) {
            QVERIFY2(lines.size() > 1, frameName.constData());
            QCOMPARE(texts.join(QLatin1Char(' ')).simplified(), QString::fromUtf8(frame.paragraphs.front()));
        } else {
            QCOMPARE(texts, frame.lines);
        }

        for (size_t i = 0; i < lines.size(); ++i) {
            const QRectF &box = lines[i].box;
            const QByteArray where = frameName + ", line " + QByteArray::number(int(i + 1));
            QVERIFY2(!box.isEmpty(), where.constData());
            // Inside the frame from top to bottom, under the line before it
            // and clear of it.
            QVERIFY2(box.top() > top - slack && box.bottom() < bottom + slack, where.constData());
            if (i > 0)
                QVERIFY2(box.top() >= lines[i - 1].box.bottom() - 0.5, where.constData());
            switch (frame.alignment) {
            case Alignment::Left:
            case Alignment::Justify:
                QVERIFY2(std::abs(box.left() - left) < slack, where.constData());
                break;
            case Alignment::Centre:
                QVERIFY2(std::abs(box.center().x() - (left + right) / 2) < slack, where.constData());
                break;
            case Alignment::Right:
                QVERIFY2(std::abs(box.right() - right) < slack, where.constData());
                break;
            }
            QVERIFY2(box.right() < right + slack, where.constData());
        }
    }
}

TESSALY_DOCUMENT_TEST_GROUP("frame_text", FrameTextViewTest)

#include "FrameTextViewTest.moc"
