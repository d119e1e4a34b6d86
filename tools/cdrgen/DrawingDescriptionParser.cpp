/*
 * Turns a text description into a Drawing, line by line. parse() splits a line with tokenize(),
 * wraps the words in a LineReader and acts on the command in word 0, in place or through one of
 * the read functions, which take their arguments in order and call the DrawingBuilder in the
 * shared Context. The Context carries the style, open groups and image names from one line to the
 * next. The first error sticks in the LineReader and ends the parse with its line number, so the
 * caller gets a whole drawing or none. readPpm() stands apart and decodes picture bytes without
 * any parser state.
 */
#include "tools/cdrgen/DrawingDescriptionParser.h"

#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"

#include <QHash>
#include <QStringList>

#include <cctype>
#include <cmath>

namespace tessaly::cdrgen {

namespace {

// Splits a line into words; double-quoted words may hold spaces and the
// escapes \" \\ \n.
bool tokenize(const QString &line, QStringList *words, QString *error)
{
    words->clear();
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i].isSpace()) {
            ++i;
            continue;
        }
        // Quotes count only at the start of a word: a"b stays one word with the quote in it, while
        // "a"b gives the two words a and b.
        if (line[i] != QLatin1Char('"')) {
            qsizetype end = i;
            while (end < line.size() && !line[end].isSpace())
                ++end;
            words->append(line.mid(i, end - i));
            i = end;
            continue;
        }
        QString word;
        bool closed = false;
        for (++i; i < line.size();) {
            const QChar c = line[i++];
            if (c == QLatin1Char('"')) {
                closed = true;
                break;
            }
            // The character after a backslash is taken as it stands, except that n becomes a line
            // break. A backslash that ends the line is kept as text, and the word then fails as
            // unterminated.
            if (c == QLatin1Char('\\') && i < line.size()) {
                const QChar escaped = line[i++];
                word.append(escaped == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : escaped);
                continue;
            }
            word.append(c);
        }
        if (!closed) {
            *error = QStringLiteral("unterminated quoted text");
            return false;
        }
        // Appended even when empty, so "" counts as an argument and does not shift the ones after
        // it.
        words->append(word);
    }
    return true;
}

// Hands out the words of one line in order and remembers the first failure. Callers can read
// several values in a row and test failed() once, but must do so before using them, because a
// failed read still returns a value. The word list and the error string are held by reference and
// pointer and must outlive the reader.
class LineReader
{
public:
    LineReader(const QStringList &words, QString *error)
        : m_words(words)
        , m_error(error)
    {
    }

    bool atEnd() const { return m_next >= m_words.size(); }
    bool failed() const { return m_failed; }

    QString word(const char *what)
    {
        // The comma expression records the failure and then returns an empty string. The position
        // stays at the end, so further reads fail the same way.
        if (atEnd())
            return fail(QStringLiteral("missing %1").arg(QLatin1String(what))), QString();
        return m_words[m_next++];
    }

    double number(const char *what)
    {
        const QString text = word(what);
        if (m_failed)
            return 0.0;
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            fail(QStringLiteral("%1 must be a number, not \"%2\"").arg(QLatin1String(what), text));
        return value;
    }

    Rgb color(const char *what)
    {
        const QString text = word(what);
        if (m_failed)
            return {};
        // The length is checked first, so short forms such as #fff are refused. The conversion
        // then reuses ok to report text that is not hexadecimal.
        bool ok = text.size() == 7 && text.startsWith(QLatin1Char('#'));
        const uint value = ok ? text.mid(1).toUInt(&ok, 16) : 0;
        if (!ok) {
            fail(QStringLiteral("%1 must be a colour written #rrggbb, not \"%2\"").arg(QLatin1String(what), text));
            return {};
        }
        // The casts keep the low eight bits of each shift: #ff8000 gives 255, 128 and 0.
        return Rgb{std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value)};
    }

    void fail(const QString &message)
    {
        // Later failures are often consequences of the first one, so its message is kept.
        if (!m_failed)
            *m_error = message;
        m_failed = true;
    }

    void expectEnd()
    {
        if (!m_failed && !atEnd())
            fail(QStringLiteral("unexpected \"%1\"").arg(m_words[m_next]));
    }

    // Looks at the next word without taking it, which lets callers test for an optional keyword.
    // At the end of the line it gives an empty string, which matches no keyword.
    QString peek() const { return atEnd() ? QString() : m_words[m_next]; }

private:
    const QStringList &m_words;
    QString *m_error;
    qsizetype m_next = 1; // word 0 is the command
    bool m_failed = false;
};

// Stops are "#rrggbb" (spread evenly) or "POSITION:#rrggbb".
std::vector<GradientStop> readStops(LineReader &reader)
{
    std::vector<GradientStop> stops;
    std::vector<bool> explicitPosition;
    while (!reader.atEnd() && !reader.failed()) {
        QString text = reader.peek();
        GradientStop stop;
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        // A colon in first place has no position before it; the text is then read whole as a
        // colour and refused there.
        bool positioned = colon > 0;
        if (positioned) {
            bool ok = false;
            stop.positionPercent = text.left(colon).toInt(&ok);
            if (!ok || stop.positionPercent < 0 || stop.positionPercent > 100) {
                reader.fail(QStringLiteral("a stop position runs from 0 to 100, not \"%1\"").arg(text.left(colon)));
                break;
            }
            text = text.mid(colon + 1);
        }
        reader.word("stop");
        // The colour is parsed by a second LineReader so that the "POSITION:" part can be cut off
        // first. The filler word in front is needed because a LineReader starts at word 1.
        QStringList single{QStringLiteral("stop"), text};
        QString error;
        LineReader colorReader(single, &error);
        stop.color = colorReader.color("gradient stop");
        if (colorReader.failed()) {
            reader.fail(error);
            break;
        }
        stops.push_back(stop);
        explicitPosition.push_back(positioned);
    }
    if (stops.size() < 2 && !reader.failed())
        reader.fail(QStringLiteral("a gradient needs at least two colours"));
    // The spread goes by a stop's place among all stops, including those with a position of their
    // own. Four plain colours land at 0, 33, 67 and 100; a plain colour, one at 20 and another
    // plain one land at 0, 20 and 100.
    for (std::size_t i = 0; i < stops.size(); ++i)
        if (!explicitPosition[i])
            stops[i].positionPercent = int(std::lround(100.0 * double(i) / double(stops.size() - 1)));
    return stops;
}

// What one description builds up as its lines are read. The hash maps an image's name to its index
// in the drawing.
struct Context
{
    DrawingBuilder builder;
    QHash<QString, int> images;
};

void readFill(LineReader &reader, Context &context)
{
    // The first word decides the form. It is only peeked at, because a plain colour has no keyword
    // and must still be there for color() to read. With no word at all the colour branch reports
    // the missing colour.
    const QString kind = reader.peek();
    if (kind == QLatin1String("none")) {
        reader.word("fill");
        context.builder.setNoFill();
    } else if (kind == QLatin1String("linear")) {
        reader.word("fill");
        const double angle = reader.number("gradient angle");
        context.builder.setLinearFill(angle, readStops(reader));
    } else if (kind == QLatin1String("radial")) {
        reader.word("fill");
        context.builder.setRadialFill(readStops(reader));
    } else if (kind == QLatin1String("bitmap")) {
        reader.word("fill");
        const QString name = reader.word("image name");
        const double width = reader.number("tile width");
        const double height = reader.number("tile height");
        // The name has to be checked before value() is called, which returns 0 for an unknown
        // name, and 0 is also the index of the first image.
        if (!reader.failed() && !context.images.contains(name))
            reader.fail(QStringLiteral("no image named \"%1\"").arg(name));
        else if (!reader.failed() && (width <= 0.0 || height <= 0.0))
            reader.fail(QStringLiteral("a tile needs a positive size"));
        else
            context.builder.setBitmapFill(context.images.value(name), width, height);
    } else {
        const Rgb color = reader.color("fill colour");
        double opacity = 1.0;
        if (reader.peek() == QLatin1String("opacity")) {
            reader.word("opacity");
            opacity = reader.number("opacity");
            if (opacity < 0.0 || opacity > 1.0)
                reader.fail(QStringLiteral("opacity runs from 0 to 1"));
        }
        context.builder.setSolidFill(color, opacity);
    }
    reader.expectEnd();
}

void readOutlineOption(LineReader &reader, Outline &outline)
{
    // Options come in pairs of a keyword and one value, so both words are taken before the keyword
    // is looked at.
    const QString option = reader.word("outline option");
    const QString value = reader.word("outline option value");
    if (reader.failed())
        return;
    if (option == QLatin1String("dash")) {
        // "3,1" gives the entries 3 and 1. An empty part, as in "3,,1", does not convert and
        // fails. Entries are appended, so a second dash option on the line extends the list and
        // counts towards the limit below.
        for (const QString &part : value.split(QLatin1Char(','))) {
            bool ok = false;
            const int length = part.toInt(&ok);
            if (!ok || length <= 0)
                return reader.fail(QStringLiteral("dash lengths are positive whole numbers, not \"%1\"").arg(part));
            outline.dashes.push_back(length);
        }
        if (outline.dashes.size() > 10)
            reader.fail(QStringLiteral("a dash pattern has at most 10 entries"));
    } else if (option == QLatin1String("cap")) {
        static const QHash<QString, Outline::Cap> caps{{QStringLiteral("butt"), Outline::Cap::Butt},
                                                       {QStringLiteral("round"), Outline::Cap::Round},
                                                       {QStringLiteral("square"), Outline::Cap::Square}};
        if (!caps.contains(value))
            return reader.fail(QStringLiteral("cap is butt, round or square"));
        outline.cap = caps.value(value);
    } else if (option == QLatin1String("join")) {
        static const QHash<QString, Outline::Join> joins{{QStringLiteral("miter"), Outline::Join::Miter},
                                                         {QStringLiteral("round"), Outline::Join::Round},
                                                         {QStringLiteral("bevel"), Outline::Join::Bevel}};
        if (!joins.contains(value))
            return reader.fail(QStringLiteral("join is miter, round or bevel"));
        outline.join = joins.value(value);
    } else if (option == QLatin1String("arrow")) {
        if (value != QLatin1String("start") && value != QLatin1String("end") && value != QLatin1String("both"))
            return reader.fail(QStringLiteral("arrow is start, end or both"));
        // Each end is set unless the value names the opposite one: "start" gives true and false,
        // "end" false and true, "both" true twice. This relies on other words having been refused
        // above.
        outline.arrowAtStart = value != QLatin1String("end");
        outline.arrowAtEnd = value != QLatin1String("start");
    } else {
        reader.fail(QStringLiteral("unknown outline option \"%1\"").arg(option));
    }
}

void readOutline(LineReader &reader, Context &context)
{
    if (reader.peek() == QLatin1String("none")) {
        reader.word("outline");
        context.builder.setNoOutline();
        return reader.expectEnd();
    }
    // Built from defaults, so dashes, caps or arrows of the previous outline do not carry over to
    // one that leaves them out.
    Outline outline;
    outline.visible = true;
    outline.widthMm = reader.number("outline width");
    outline.color = reader.color("outline colour");
    if (!reader.failed() && outline.widthMm < 0.0)
        reader.fail(QStringLiteral("an outline width cannot be negative"));
    // The loop runs to the end of the line, so no expectEnd() is needed; a stray word is read as
    // an option and refused.
    while (!reader.atEnd() && !reader.failed())
        readOutlineOption(reader, outline);
    context.builder.setOutline(outline);
}

// Finishes the shapes that may be turned: reads the optional angle and refuses further words. The
// shape must be the one just added, since its reference lasts only until the next shape.
void readRotation(LineReader &reader, Shape *shape)
{
    if (reader.peek() == QLatin1String("rotate")) {
        reader.word("rotate");
        shape->rotationDegrees = reader.number("rotation");
    }
    reader.expectEnd();
}

void readRectangle(LineReader &reader, Context &context)
{
    const double x = reader.number("x");
    const double y = reader.number("y");
    const double width = reader.number("width");
    const double height = reader.number("height");
    double radius = 0.0;
    if (reader.peek() == QLatin1String("radius")) {
        reader.word("radius");
        radius = reader.number("corner radius");
    }
    // Leaves before the builder is touched, as a failed read may have put 0 in any of these
    // values.
    if (reader.failed())
        return;
    if (width <= 0.0 || height <= 0.0 || radius < 0.0)
        return reader.fail(QStringLiteral("a rectangle needs a positive size and radius"));
    Shape &shape = context.builder.rectangle(x, y, width, height, radius);
    readRotation(reader, &shape);
}

void readEllipse(LineReader &reader, Context &context)
{
    const double cx = reader.number("centre x");
    const double cy = reader.number("centre y");
    const double rx = reader.number("x radius");
    const double ry = reader.number("y radius");
    if (reader.failed())
        return;
    if (rx <= 0.0 || ry <= 0.0)
        return reader.fail(QStringLiteral("an ellipse needs positive radii"));
    // The shape is added before its rotation is read. If that fails, the shape stays in the
    // builder, but parse() then gives up the whole drawing.
    Shape &shape = context.builder.ellipse(cx, cy, rx, ry);
    readRotation(reader, &shape);
}

void readPath(LineReader &reader, Context &context)
{
    PathBuilder path;
    while (!reader.atEnd() && !reader.failed()) {
        const QString command = reader.word("path command");
        if (command == QLatin1String("M")) {
            // x is read in a statement of its own because C++ does not fix the order in which
            // arguments are evaluated; two reads inside one call could swap x and y.
            const double x = reader.number("x");
            path.moveTo(x, reader.number("y"));
        } else if (command == QLatin1String("L")) {
            if (path.isEmpty())
                return reader.fail(QStringLiteral("a path starts with M"));
            const double x = reader.number("x");
            path.lineTo(x, reader.number("y"));
        } else if (command == QLatin1String("C")) {
            if (path.isEmpty())
                return reader.fail(QStringLiteral("a path starts with M"));
            // Read in a loop for the same reason, to keep the order: two control points, then the
            // end point.
            double v[6];
            for (double &value : v)
                value = reader.number("control point");
            path.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
        } else if (command == QLatin1String("Z")) {
            path.close();
        } else {
            return reader.fail(QStringLiteral("unknown path command \"%1\" (M, L, C or Z)").arg(command));
        }
    }
    // A lone M draws nothing and is refused here. If a number failed above, the path may hold
    // zeros, but it is not added.
    if (!reader.failed() && path.nodes().size() < 2)
        return reader.fail(QStringLiteral("a path needs at least two points"));
    if (!reader.failed())
        context.builder.curve(path);
}

// "run FONT SIZE #rrggbb TEXT", as long as the next word is "run".
std::vector<TextRun> readRuns(LineReader &reader)
{
    std::vector<TextRun> runs;
    // Stops at the first word that is not "run" and leaves it unread, so that readFrame() can go
    // on with the next "paragraph". Callers must deal with whatever remains.
    while (!reader.failed() && reader.peek() == QLatin1String("run")) {
        reader.word("run");
        TextRun run;
        run.font = reader.word("font name").toStdString();
        run.sizePoints = reader.number("font size");
        run.color = reader.color("text colour");
        run.text = reader.word("text").toStdString();
        if (!reader.failed() && (run.sizePoints <= 0.0 || run.text.empty())) {
            reader.fail(QStringLiteral("a run needs a positive size and some text"));
            break;
        }
        runs.push_back(run);
    }
    // No run was found: the message depends on whether the line ended or another word stood in the
    // place of "run".
    if (!reader.failed() && runs.empty())
        reader.fail(reader.atEnd() ? QStringLiteral("a text needs at least one run")
                                   : QStringLiteral("text runs start with \"run\""));
    return runs;
}

void readText(LineReader &reader, Context &context)
{
    const double x = reader.number("x");
    const double y = reader.number("y");
    const std::vector<TextRun> runs = readRuns(reader);
    // readRuns() reports a wrong word only when it found no run at all, so words left after a
    // valid run are caught here.
    if (!reader.failed() && !reader.atEnd())
        return reader.fail(QStringLiteral("text runs start with \"run\""));
    // No frame width is passed, so the builder estimates it from the runs.
    if (!reader.failed())
        context.builder.text(x, y, runs);
}

TextParagraph::Alignment readAlignment(LineReader &reader)
{
    const QString word = reader.word("paragraph alignment");
    if (word == QLatin1String("left"))
        return TextParagraph::Alignment::Left;
    if (word == QLatin1String("center"))
        return TextParagraph::Alignment::Centre;
    if (word == QLatin1String("right"))
        return TextParagraph::Alignment::Right;
    if (word == QLatin1String("justify"))
        return TextParagraph::Alignment::Justify;
    if (!reader.failed())
        reader.fail(QStringLiteral("a paragraph is aligned left, center, right or justify, not \"%1\"").arg(word));
    // Reached only after a failure; the value just fills the return, and readFrame() checks
    // failed() before it goes on.
    return TextParagraph::Alignment::Left;
}

void readFrame(LineReader &reader, Context &context)
{
    const double x = reader.number("x");
    const double y = reader.number("y");
    const double width = reader.number("frame width");
    const double height = reader.number("frame height");
    if (!reader.failed() && (width <= 0.0 || height <= 0.0))
        return reader.fail(QStringLiteral("a frame needs a positive width and height"));
    std::vector<TextParagraph> paragraphs;
    while (!reader.failed() && !reader.atEnd()) {
        // The argument is the label for a "missing" message; the word that was actually read is
        // what gets compared.
        if (reader.word("paragraph") != QLatin1String("paragraph"))
            return reader.fail(QStringLiteral("frame paragraphs start with \"paragraph\""));
        TextParagraph paragraph;
        paragraph.alignment = readAlignment(reader);
        // Takes the runs up to the next "paragraph" or the end of the line. A paragraph without
        // runs is an error, so an empty one never reaches the builder.
        if (!reader.failed())
            paragraph.runs = readRuns(reader);
        paragraphs.push_back(std::move(paragraph));
    }
    if (!reader.failed() && paragraphs.empty())
        return reader.fail(QStringLiteral("a frame needs at least one paragraph"));
    if (!reader.failed())
        context.builder.paragraphText(x, y, width, height, paragraphs);
}

void readBitmap(LineReader &reader, Context &context)
{
    const QString name = reader.word("image name");
    const double x = reader.number("x");
    const double y = reader.number("y");
    const double width = reader.number("width");
    const double height = reader.number("height");
    if (reader.failed())
        return;
    // Images must be declared on an earlier line. Without this check an unknown name would give
    // index 0 and show the first image.
    if (!context.images.contains(name))
        return reader.fail(QStringLiteral("no image named \"%1\"").arg(name));
    if (width <= 0.0 || height <= 0.0)
        return reader.fail(QStringLiteral("a bitmap needs a positive size"));
    Shape &shape = context.builder.bitmap(context.images.value(name), x, y, width, height);
    readRotation(reader, &shape);
}

} // namespace

DrawingDescriptionParser::DrawingDescriptionParser(ImageLoader loader)
    : m_loader(std::move(loader))
{
}

// Writes *drawing only on success and *error only on failure. The builder and the image names are
// local to the call, so nothing carries over from one description to another.
bool DrawingDescriptionParser::parse(const QString &description, Drawing *drawing, QString *error) const
{
    Context context;
    const QStringList lines = description.split(QLatin1Char('\n'));
    for (qsizetype number = 0; number < lines.size(); ++number) {
        // Trimming also removes the carriage return of files with Windows line ends, and lets
        // commands and comments be indented.
        const QString line = lines[number].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Both tokenize() and the LineReader write here, so a text that is still empty after the
        // command means the line was accepted.
        QString problem;
        QStringList words;
        if (tokenize(line, &words, &problem) && !words.isEmpty()) {
            LineReader reader(words, &problem);
            const QString &command = words.front();
            if (command == QLatin1String("page")) {
                const double width = reader.number("page width");
                const double height = reader.number("page height");
                reader.expectEnd();
                if (!reader.failed() && (width <= 0.0 || height <= 0.0 || width > 5000.0 || height > 5000.0))
                    reader.fail(QStringLiteral("page sides run from just above 0 to 5000 mm"));
                // A new page or layer closes the groups still open, so an "end" that follows it
                // has nothing to close and is an error.
                if (!reader.failed())
                    context.builder.addPage(width, height);
            } else if (command == QLatin1String("layer")) {
                const QString name = reader.word("layer name");
                reader.expectEnd();
                if (!reader.failed())
                    context.builder.addLayer(name.toStdString());
            } else if (command == QLatin1String("group")) {
                reader.expectEnd();
                // Checked before opening, so a nesting of exactly MaxGroupDepth is accepted and
                // one more is refused.
                if (!reader.failed() && context.builder.openGroupCount() >= CdrWriter::MaxGroupDepth)
                    reader.fail(QStringLiteral("groups nest at most %1 deep").arg(CdrWriter::MaxGroupDepth));
                if (!reader.failed())
                    context.builder.beginGroup();
            } else if (command == QLatin1String("end")) {
                reader.expectEnd();
                if (!reader.failed() && !context.builder.endGroup())
                    reader.fail(QStringLiteral("\"end\" without an open group"));
            } else if (command == QLatin1String("fill")) {
                readFill(reader, context);
            } else if (command == QLatin1String("outline")) {
                readOutline(reader, context);
            } else if (command == QLatin1String("image")) {
                const QString name = reader.word("image name");
                const QString file = reader.word("image file");
                reader.expectEnd();
                Image image;
                QString loadError;
                // The file name goes to the loader as written; finding the file is the loader's
                // task. It is not called when the line is already in error, so a stray word does
                // not cost a file read.
                if (!reader.failed() && !m_loader(file, &image, &loadError))
                    reader.fail(QStringLiteral("cannot read image \"%1\": %2").arg(file, loadError));
                // Declaring a name again points it to the new image. Shapes and fills made before
                // keep the old index, and the old image stays in the drawing.
                if (!reader.failed())
                    context.images.insert(name, context.builder.addImage(std::move(image)));
            } else if (command == QLatin1String("rect")) {
                readRectangle(reader, context);
            } else if (command == QLatin1String("ellipse")) {
                readEllipse(reader, context);
            } else if (command == QLatin1String("path")) {
                readPath(reader, context);
            } else if (command == QLatin1String("text")) {
                readText(reader, context);
            } else if (command == QLatin1String("frame")) {
                readFrame(reader, context);
            } else if (command == QLatin1String("bitmap")) {
                readBitmap(reader, context);
            } else {
                reader.fail(QStringLiteral("unknown command \"%1\"").arg(command));
            }
        }
        // The single place where a line's failure ends the parse. Lines are counted from 1 and
        // include blank and comment lines, so the number matches a text editor's.
        if (!problem.isEmpty()) {
            *error = QStringLiteral("line %1: %2").arg(number + 1).arg(problem);
            return false;
        }
    }
    if (context.builder.openGroupCount() > 0) {
        *error = QStringLiteral("a group is still open at the end (missing \"end\")");
        return false;
    }
    Drawing result = context.builder.takeDrawing();
    // Shapes, groups and layers make an A4 page when there is none, so this is met by descriptions
    // that hold nothing but comments, styles or images.
    if (result.pages.empty()) {
        *error = QStringLiteral("the description has no page");
        return false;
    }
    *drawing = std::move(result);
    return true;
}

// Decodes a binary PPM held in memory. *image is left untouched unless the whole picture is there.
bool DrawingDescriptionParser::readPpm(const QByteArray &bytes, Image *image, QString *error)
{
    // Header: "P6", width, height, maxval, separated by whitespace, then one byte.
    qsizetype pos = 0;
    // Returns the next header word and moves pos to the whitespace after it. At the end of the
    // data it returns an empty array, which fails the number conversions below.
    auto nextToken = [&]() -> QByteArray {
        for (;;) {
            // The cast is needed because isspace() is undefined for negative values, which bytes
            // above 127 have where char is signed.
            while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos])))
                ++pos;
            if (pos < bytes.size() && bytes[pos] == '#') {
                while (pos < bytes.size() && bytes[pos] != '\n')
                    ++pos;
                // More whitespace or another comment may follow, so the skipping starts over.
                continue;
            }
            break;
        }
        const qsizetype start = pos;
        while (pos < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[pos])))
            ++pos;
        return bytes.mid(start, pos - start);
    };
    if (nextToken() != "P6") {
        *error = QStringLiteral("not a binary PPM (P6) picture");
        return false;
    }
    bool okWidth = false, okHeight = false, okMax = false;
    // Each call moves pos forward, so these three must stay in the order of the header.
    const int width = nextToken().toInt(&okWidth);
    const int height = nextToken().toInt(&okHeight);
    const int maxValue = nextToken().toInt(&okMax);
    if (!okWidth || !okHeight || !okMax || width <= 0 || height <= 0 || width > 20000 || height > 20000) {
        *error = QStringLiteral("the PPM header is damaged or the picture is larger than 20000 pixels");
        return false;
    }
    if (maxValue != 255) {
        *error = QStringLiteral("only 8-bit PPM pictures (maxval 255) are supported");
        return false;
    }
    // Exactly one byte is skipped, since the first pixel may itself have a value that looks like
    // whitespace, such as 32. If the data ends with the header, pos passes the end and the size
    // check below fails as it should.
    ++pos; // the single whitespace byte before the pixels
    // Three bytes per pixel, so 2 x 2 pixels need 12. With sides of at most 20000 the result is at
    // most 1,200,000,000, which fits even a 32-bit qsizetype.
    const qsizetype needed = qsizetype(width) * height * 3;
    if (bytes.size() - pos < needed) {
        *error = QStringLiteral("the PPM picture is truncated");
        return false;
    }
    image->width = width;
    image->height = height;
    // Copies just the bytes of the picture; anything after them is ignored.
    image->rgb.assign(bytes.constData() + pos, bytes.constData() + pos + needed);
    return true;
}

// This text is written by hand and has to follow parse() and the read functions when a command or
// option changes. The nesting limit is spelled out in it, while parse() takes the limit from
// CdrWriter::MaxGroupDepth.
QString DrawingDescriptionParser::descriptionHelp()
{
    return QStringLiteral(
        "A drawing description is plain UTF-8 text, one command per line.\n"
        "Blank lines and lines starting with '#' are ignored. Lengths are in\n"
        "millimetres from the page's top-left corner, y pointing down; colours\n"
        "are #rrggbb; words with spaces go in double quotes (\\n is a line break).\n"
        "\n"
        "  page W H                    start a page W x H mm (the first page is also the default size)\n"
        "  layer NAME                  start a layer on the current page\n"
        "  group ... end               collect the shapes in between into a group (may nest,\n"
        "                              at most 10000 deep)\n"
        "  fill none | #rrggbb [opacity 0..1]\n"
        "  fill linear ANGLE STOP STOP [STOP...]   STOP is #rrggbb or POSITION:#rrggbb (0..100)\n"
        "  fill radial STOP STOP [STOP...]\n"
        "  fill bitmap IMAGE TILE_W TILE_H        tile a declared image\n"
        "  outline none | WIDTH #rrggbb [dash D,G,...] [cap butt|round|square]\n"
        "          [join miter|round|bevel] [arrow start|end|both]\n"
        "  image NAME FILE.ppm         declare a 24-bit picture (binary PPM, P6, maxval 255),\n"
        "                              relative to the description's folder\n"
        "  rect X Y W H [radius R] [rotate DEG]\n"
        "  ellipse CX CY RX RY [rotate DEG]\n"
        "  path M X Y L X Y C X1 Y1 X2 Y2 X Y Z ...   lines and cubic Beziers, Z closes\n"
        "  text X Y run FONT SIZE_PT #rrggbb \"TEXT\" [run ...]\n"
        "                              artistic text: one line per line of TEXT, never wrapped\n"
        "  frame X Y W H paragraph ALIGN run FONT SIZE_PT #rrggbb \"TEXT\" [run ...] [paragraph ...]\n"
        "                              paragraph text in a W x H mm frame: each paragraph starts\n"
        "                              a line, lines wrap at the frame's width; ALIGN is left,\n"
        "                              center, right or justify\n"
        "  bitmap IMAGE X Y W H [rotate DEG]\n"
        "\n"
        "Shapes take the fill and outline set last; text takes its colours from its runs.\n"
        "The first shape drawn is at the bottom. Gradient angles and rotations are in\n"
        "degrees counter-clockwise: a linear gradient at 0 runs from its first colour on\n"
        "the left to its last on the right, at 90 from the bottom up. Dash and gap\n"
        "lengths are multiples of the line width.\n");
}

} // namespace tessaly::cdrgen
