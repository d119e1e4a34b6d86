// Which pages put ink on paper: PageInk fed drawing calls as libcdr makes
// them, and the pages a real reading of our own drawings reports without
// ink (DrawingFacts::pagesWithoutInk, also after the worker's JSON).

#include "conversion/BitmapRecorder.h"
#include "conversion/CDR2SVG.h"
#include "conversion/PageInk.h"
#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingDescriptionParser.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <librevenge/RVNGPropertyListVector.h>

#include <functional>

using librevenge::RVNGPropertyList;
using librevenge::RVNGPropertyListVector;
using tessaly::PageInk;

namespace {

using Calls = std::function<void(PageInk &)>;

// Plays recorded drawing calls into a PageInk and asks whether the page now has ink. Most rows
// combine a style with one shape's geometry, so that a single property decides the answer. Another
// test drives one PageInk through two master pages and several pages, to show what carries over
// from one to the next and what does not. The last test writes a five-page drawing from a
// description, converts it and compares the page numbers in the resulting facts.
RVNGPropertyList style(std::initializer_list<std::pair<const char *, const char *>> texts,
                       std::initializer_list<std::pair<const char *, double>> numbers = {})
{
    RVNGPropertyList list;
    for (const auto &[key, value] : texts)
        list.insert(key, value);
    // Numbers have a list of their own because the property list stores them through another
    // overload than text; a bare double gets the library's default unit, inches.
    for (const auto &[key, value] : numbers)
        list.insert(key, value);
    return list;
}

// Both properties are named and set to none. That differs from an empty style, which names no fill
// and therefore counts as painted.
const RVNGPropertyList unfilledUnstroked = style({{"draw:fill", "none"}, {"draw:stroke", "none"}});
// The stroke is switched off, so any ink in rows with this style comes from the fill.
const RVNGPropertyList solidFill =
    style({{"draw:fill", "solid"}, {"draw:fill-color", "#c81e1e"}, {"draw:stroke", "none"}});

RVNGPropertyList rectangle()
{
    RVNGPropertyList rect;
    rect.insert("svg:x", 1.0);
    rect.insert("svg:y", 1.0);
    rect.insert("svg:width", 2.0);
    rect.insert("svg:height", 1.0);
    return rect;
}

// The points zigzag: a count of 3 gives (0,0), (1,1) and (2,0). From three points on they enclose
// an area, while two make only a line.
RVNGPropertyList points(int count)
{
    RVNGPropertyListVector vertices;
    for (int index = 0; index < count; ++index) {
        RVNGPropertyList vertex;
        vertex.insert("svg:x", double(index));
        vertex.insert("svg:y", double(index % 2));
        vertices.append(vertex);
    }
    RVNGPropertyList shape;
    shape.insert("svg:points", vertices);
    return shape;
}

// The open and the closed path differ only in the final Z action. All points share the same
// coordinates, so the rows using this show that closing decides about the fill, not the enclosed
// area.
RVNGPropertyList path(bool closed)
{
    RVNGPropertyListVector segments;
    for (const char *action : {"M", "L", "L"}) {
        RVNGPropertyList segment;
        segment.insert("librevenge:path-action", action);
        segment.insert("svg:x", 1.0);
        segment.insert("svg:y", 2.0);
        segments.append(segment);
    }
    if (closed) {
        RVNGPropertyList close;
        close.insert("librevenge:path-action", "Z");
        segments.append(close);
    }
    RVNGPropertyList shape;
    shape.insert("svg:d", segments);
    return shape;
}

// Copies its arguments into the returned function, because a row's temporaries are gone by the
// time the test runs it. The style is set before the shape, which is drawn with the style current
// at that moment.
Calls shapeIn(const RVNGPropertyList &shapeStyle, PageInk::Shape shape, const RVNGPropertyList &geometry)
{
    return [shapeStyle, shape, geometry](PageInk &ink) {
        ink.setStyle(shapeStyle);
        ink.shape(shape, geometry);
    };
}

// Returns false if the description does not parse, if the writer yields no bytes or if the file is
// not written in full; a parse error is also logged.
bool writeDescribedDrawing(const QString &path, const QString &description)
{
    // The parser asks this function for images. It refuses every request, so a description that
    // uses an image fails with a message.
    const tessaly::cdrgen::DrawingDescriptionParser parser(
        [](const QString &, tessaly::cdrgen::Image *, QString *error) {
            *error = QStringLiteral("no images here");
            return false;
        });
    tessaly::cdrgen::Drawing drawing;
    QString error;
    if (!parser.parse(description, &drawing, &error)) {
        qWarning() << error;
        return false;
    }
    const QByteArray bytes = tessaly::cdrgen::CdrWriter::toBytes(drawing, &error);
    QFile file(path);
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class PageInkTest : public QObject
{
    Q_OBJECT
private slots:
    void tellsWhatTheWriterWouldDraw_data();
    void tellsWhatTheWriterWouldDraw();
    void followsMasterPagesAndStartsAfreshOnEachPage();
    void readingReportsThePagesWithoutInk();
};

void PageInkTest::tellsWhatTheWriterWouldDraw_data()
{
    QTest::addColumn<Calls>("calls");
    QTest::addColumn<bool>("inked");
    using Shape = PageInk::Shape;
    const RVNGPropertyList noStyle;

    QTest::newRow("nothing drawn") << Calls([](PageInk &) {}) << false;
    QTest::newRow("rectangle unfilled, unstroked")
        << shapeIn(unfilledUnstroked, Shape::Rectangle, rectangle()) << false;
    QTest::newRow("rectangle filled") << shapeIn(solidFill, Shape::Rectangle, rectangle()) << true;
    // The page writer names no fill then, and SVG paints black.
    QTest::newRow("rectangle without a fill named") << shapeIn(noStyle, Shape::Rectangle, rectangle()) << true;
    // The fill is solid, but a rectangle without width and height covers nothing.
    QTest::newRow("rectangle without its size") << shapeIn(solidFill, Shape::Rectangle, RVNGPropertyList()) << false;
    // The ellipse is complete and its fill is named, so only the opacity of 0 takes the ink away.
    QTest::newRow("fill fully transparent")
        << shapeIn(style({{"draw:fill", "solid"}, {"draw:stroke", "none"}}, {{"draw:opacity", 0.0}}), Shape::Ellipse,
                   style({}, {{"svg:cx", 1}, {"svg:cy", 1}, {"svg:rx", 1}, {"svg:ry", 1}}))
        << false;
    // Partial opacity still leaves ink: only a value of 0 removes it in these rows.
    QTest::newRow("gradient fill half transparent")
        << shapeIn(style({{"draw:fill", "gradient"}}, {{"draw:opacity", 0.5}}), Shape::Rectangle, rectangle()) << true;
    QTest::newRow("stroke") << shapeIn(style({{"draw:fill", "none"}, {"draw:stroke", "solid"}}), Shape::Rectangle,
                                       rectangle())
                            << true;
    // A stroke width of 0 means the thinnest line, not a missing one.
    QTest::newRow("hairline stroke") << shapeIn(
        style({{"draw:fill", "none"}, {"draw:stroke", "dash"}}, {{"svg:stroke-width", 0.0}}), Shape::Polyline,
        points(3)) << true;
    QTest::newRow("stroke fully transparent")
        << shapeIn(style({{"draw:fill", "none"}, {"draw:stroke", "solid"}}, {{"svg:stroke-opacity", 0.0}}),
                   Shape::Rectangle, rectangle())
        << false;
    // Neither fill nor stroke paints here; the marker at the line's end alone makes the ink.
    QTest::newRow("arrow head on an unstroked line")
        << shapeIn(style({{"draw:fill", "none"}, {"draw:stroke", "none"}, {"draw:marker-end-path", "m0 0 l1 1"}}),
                   Shape::Polyline, points(2))
        << true;
    // Open shapes are never filled; a polygon of two points is a line.
    QTest::newRow("filled polyline") << shapeIn(solidFill, Shape::Polyline, points(4)) << false;
    // Three points are the fewest that a fill can show on; the next two rows go below that.
    QTest::newRow("filled polygon") << shapeIn(solidFill, Shape::Polygon, points(3)) << true;
    QTest::newRow("filled polygon of two points") << shapeIn(solidFill, Shape::Polygon, points(2)) << false;
    QTest::newRow("filled polygon of one point") << shapeIn(solidFill, Shape::Polygon, points(1)) << false;
    QTest::newRow("filled open path") << shapeIn(solidFill, Shape::Path, path(false)) << false;
    QTest::newRow("filled closed path") << shapeIn(solidFill, Shape::Path, path(true)) << true;
    // An open path gets no fill but can be stroked, so the outline alone decides.
    QTest::newRow("stroked open path") << shapeIn(style({{"draw:fill", "none"}, {"draw:stroke", "solid"}}), Shape::Path,
                                                  path(false))
                                       << true;
    // One byte that is no real PNG is enough: the type and the presence of data count, not whether
    // the picture can be decoded.
    QTest::newRow("bitmap") << Calls([](PageInk &ink) {
        RVNGPropertyList object = style({{"librevenge:mime-type", "image/png"}});
        object.insert("office:binary-data",
                      librevenge::RVNGBinaryData(reinterpret_cast<const unsigned char *>("x"), 1));
        ink.graphicObject(object);
    }) << true;
    // The same data without a mime type gives no ink, so both properties are needed.
    QTest::newRow("bitmap without its type") << Calls([](PageInk &ink) {
        RVNGPropertyList object;
        object.insert("office:binary-data",
                      librevenge::RVNGBinaryData(reinterpret_cast<const unsigned char *>("x"), 1));
        ink.graphicObject(object);
    }) << false;
    // The no-break space takes two bytes in UTF-8 and counts as white space too, so the text has
    // to be judged by characters rather than bytes.
    QTest::newRow("text of white space only")
        << Calls([](PageInk &ink) { ink.text(librevenge::RVNGString(" \t\n\u00a0")); }) << false;
    // Leading spaces do not matter as soon as one visible character follows, here one outside
    // ASCII.
    QTest::newRow("text") << Calls([](PageInk &ink) { ink.text(librevenge::RVNGString("  é")); }) << true;
    // The style set last is the shape's, not any before it.
    QTest::newRow("unfilled shape after a filled one's style") << Calls([](PageInk &ink) {
        ink.setStyle(solidFill);
        ink.setStyle(unfilledUnstroked);
        ink.shape(PageInk::Shape::Rectangle, rectangle());
    }) << false;
}

void PageInkTest::tellsWhatTheWriterWouldDraw()
{
    QFETCH(Calls, calls);
    QFETCH(bool, inked);
    PageInk ink;
    // An empty property list names no master page, so ink can come only from the row's own calls.
    ink.startPage(RVNGPropertyList());
    calls(ink);
    QCOMPARE(ink.pageHasInk(), inked);
}

void PageInkTest::followsMasterPagesAndStartsAfreshOnEachPage()
{
    PageInk ink;
    const RVNGPropertyList drawnMaster = style({{"librevenge:master-page-name", "drawn"}});
    const RVNGPropertyList emptyMaster = style({{"librevenge:master-page-name", "empty"}});
    // Master pages are described before the pages that name them, one with a filled rectangle and
    // one with an invisible one.
    ink.startMasterPage(drawnMaster);
    shapeIn(solidFill, PageInk::Shape::Rectangle, rectangle())(ink);
    ink.endMasterPage();
    ink.startMasterPage(emptyMaster);
    shapeIn(unfilledUnstroked, PageInk::Shape::Rectangle, rectangle())(ink);
    ink.endMasterPage();

    // Ink on a master page is not on the page drawn after it.
    ink.startPage(RVNGPropertyList());
    QVERIFY(!ink.pageHasInk());
    shapeIn(solidFill, PageInk::Shape::Rectangle, rectangle())(ink);
    QVERIFY(ink.pageHasInk());
    // Starting a page is enough to drop the ink of the page before; no call ends that one first.
    ink.startPage(RVNGPropertyList());
    QVERIFY(!ink.pageHasInk());
    // The page has ink before anything is drawn on it, because the master page it names has some.
    ink.startPage(drawnMaster);
    QVERIFY(ink.pageHasInk());
    ink.startPage(emptyMaster);
    QVERIFY(!ink.pageHasInk());
    // A name that no master page has carries no ink and is not an error.
    ink.startPage(style({{"librevenge:master-page-name", "unknown"}}));
    QVERIFY(!ink.pageHasInk());
}

// Our writer's drawings read by libcdr: pages whose shapes are all without
// fill and outline, or that have none, are reported from 1; a page of text
// alone or of a stroked shape alone has ink. The list survives the JSON the
// worker sends.
void PageInkTest::readingReportsThePagesWithoutInk()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("pages.cdr"));
    // Page 1 has two shapes without fill and outline, page 2 a filled rectangle, page 3 nothing,
    // page 4 only text and page 5 only an outlined rectangle. That leaves 1 and 3 without ink.
    QVERIFY(writeDescribedDrawing(path,
                                  QStringLiteral("page 100 100\n"
                                                 "fill none\noutline none\n"
                                                 "rect 10 10 50 50\nellipse 50 50 20 10\n"
                                                 "page 100 100\n"
                                                 "fill #c81e1e\nrect 10 10 50 50\n"
                                                 "page 100 100\n"
                                                 "page 100 100\n"
                                                 "text 10 10 run Arial 12 #000000 \"Words\"\n"
                                                 "page 100 100\n"
                                                 "fill none\noutline 0.5 #000000\nrect 10 10 50 50\n")));
    tessaly::BitmapRecorder bitmaps;
    tessaly::CDR2SVG conversion(path, bitmaps);
    tessaly::ConversionError error;
    const bool converted = conversion.convertToSVG(&error);
    // Called before the first check, which would return early on a failed conversion and leave
    // bitmap files behind.
    bitmaps.removeRecordedFiles();
    QVERIFY2(converted, qPrintable(error.description));
    QCOMPARE(conversion.pageCount(), 5);
    QCOMPARE(conversion.facts().pagesWithoutInk, (QList<int>{1, 3}));
    // Writing the facts as JSON and reading them back must give the same list, page numbers and
    // order included.
    QCOMPARE(tessaly::DrawingFacts::fromJson(conversion.facts().toJson()).pagesWithoutInk, (QList<int>{1, 3}));
}

QTEST_GUILESS_MAIN(PageInkTest)
#include "PageInkTest.moc"
