/*
 * Turns librevenge's drawing callbacks into one SVG text per page. Shapes, groups and layers are
 * appended to the page sink as they arrive, drawn in the style of the latest setStyle call, and
 * endPage closes the root elements, adds the text to the page list and empties the sink. Text
 * objects take a detour: a text frame collects their spans and paragraphs, and finishTextFrame
 * writes it to the sink. Text in a table cell goes straight to the sink, placed by the current
 * table's geometry. A master page is recorded in the same sink and copied into pages that name it.
 */
#include "conversion/svgwriter/RVNGSVGDrawingGenerator.h"

#include "conversion/svgwriter/DrawingSVGTable.h"
#include "conversion/svgwriter/EstimatedFontMetrics.h"
#include "conversion/svgwriter/FontconfigMetrics.h"
#include "conversion/svgwriter/SVGBitmapLink.h"
#include "conversion/svgwriter/SVGFontFamily.h"
#include "conversion/svgwriter/SVGMarkup.h"
#include "conversion/svgwriter/SVGNumbers.h"
#include "conversion/svgwriter/SVGStyleWriter.h"
#include "conversion/svgwriter/SVGTextFrame.h"
#include "conversion/svgwriter/SVGWriterState.h"
#include "conversion/svgwriter/SVGXMLText.h"
#include "conversion/svgwriter/SymbolFontText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <utility>

namespace tessaly {

namespace {

using librevenge::RVNGProperty;
using librevenge::RVNGPropertyList;
using librevenge::RVNGPropertyListVector;

constexpr const char *SvgNamespace = "http://www.w3.org/2000/svg";
constexpr const char *XlinkNamespace = "http://www.w3.org/1999/xlink";

// Sizes the root element to the drawing once the web view has laid it out.
// Every line is padded with spaces to its fixed width.
constexpr std::string_view ScriptBlock =
    "<svg:script><![CDATA[                                  \n"
    "var svgElement = document.getElementById(\"svgRoot\"); \n"
    "var gElement = document.getElementById(\"rootGroup\"); \n"
    "var b = gElement.getBBox();                            \n"
    "svgElement.setAttribute(\"width\", b.width);           \n"
    "svgElement.setAttribute(\"height\", b.height);         \n"
    "svgElement.setAttribute(\"viewBox\", [b.x,b.y,b.width,b.height]); \n"
    "]]></svg:script>                                       \n";

// Brings an angle in degrees into [-180, 180]; not-a-number stays so.
double halfTurnRange(double degrees)
{
    // The loops below need a value of moderate size: subtracting 360 from something like 1e300
    // leaves it unchanged, and the loop would not end.
    degrees = reducedAngle(degrees);
    // 270 becomes -90, while 180 and -180 both stay as they are. Comparisons with not-a-number are
    // false, so it passes through both loops.
    while (degrees > 180)
        degrees -= 360;
    while (degrees < -180)
        degrees += 360;
    return degrees;
}

// The XML reader behind librsvg (PDF export, thumbnails) refuses documents
// nested deeper than 256 elements, and the web engine gives up near 5000.
// Groups and layers deeper than this are left out, their content joining the
// innermost one written: a page is at most four elements deep around its
// containers (html, body, svg, the root group) and four inside them (a
// shadow's definitions), so every reader takes the whole drawing. The
// groups carry no attributes of their own, so leaving them out changes
// nothing that is painted.
constexpr int MaximumNestedContainers = 200;

// A page with no usable side (zero, negative, not a number: a broken or
// hostile drawing) gets that side of an A4 sheet, in points.
constexpr double DefaultPageWidthPoints = 595.2756;
constexpr double DefaultPageHeightPoints = 841.8898;

// Covers a side that is given but unusable, infinity included. For a side that is absent,
// startPage writes no attribute and does not come here.
void appendPageSide(std::string &out, const char *name, const RVNGProperty &side, double fallbackPoints)
{
    const double inches = toInches(side);
    out += name;
    out += "=\"";
    if (std::isfinite(inches) && inches > 0.0)
        appendLength(out, side);
    else
        appendNumber(out, fallbackPoints);
    out += '"';
}

double inchesOrZero(const RVNGPropertyList &list, const char *key)
{
    const RVNGProperty *property = list[key];
    return property ? toInches(*property) : 0.0;
}

// Callers use this before dereferencing list[key], which is null for a key the list lacks.
bool hasAll(const RVNGPropertyList &list, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (!list[key])
            return false;
    }
    return true;
}

bool flagIsSet(const RVNGPropertyList &list, const char *key)
{
    const RVNGProperty *property = list[key];
    return property && property->getInt() != 0;
}

// x="..." y="..." in points from inches, as text and cell anchors use.
void appendAnchor(std::string &out, double xInches, double yInches)
{
    out += "x=\"";
    appendNumber(out, 72 * xInches);
    out += "\" y=\"";
    appendNumber(out, 72 * yInches);
    out += '"';
}

void appendCoordinatePair(std::string &out, const RVNGProperty &x, const RVNGProperty &y)
{
    appendLength(out, x);
    out += ',';
    appendLength(out, y);
}

// One segment of a path's d value; segments it cannot read add nothing.
void appendPathSegment(std::string &out, const RVNGPropertyList &segment)
{
    const RVNGProperty *actionProperty = segment["librevenge:path-action"];
    if (!actionProperty)
        return;
    const librevenge::RVNGString actionText = actionProperty->getStr();
    // An action is exactly one letter, so an empty or longer text is skipped before the first
    // character is read.
    if (actionText.size() != 1)
        return;
    const char action = actionText.cstr()[0];
    const RVNGProperty *x = segment["svg:x"];
    const RVNGProperty *y = segment["svg:y"];
    const RVNGProperty *x1 = segment["svg:x1"];
    const RVNGProperty *y1 = segment["svg:y1"];
    const RVNGProperty *x2 = segment["svg:x2"];
    const RVNGProperty *y2 = segment["svg:y2"];

    // A segment lacking a coordinate its action needs falls through every branch and is left out,
    // while the rest of the path is still written.
    if (action == 'H' && x) {
        out += "\nH";
        appendLength(out, *x);
    } else if (action == 'V' && y) {
        out += "\nV";
        appendLength(out, *y);
    } else if ((action == 'M' || action == 'L' || action == 'T') && x && y) {
        out += '\n';
        out += action;
        appendCoordinatePair(out, *x, *y);
    } else if ((action == 'Q' || action == 'S') && x && y && x1 && y1) {
        out += '\n';
        out += action;
        // SVG wants the control point before the end point, though the end point is the one the
        // list calls x and y.
        appendCoordinatePair(out, *x1, *y1);
        out += ' ';
        appendCoordinatePair(out, *x, *y);
    } else if (action == 'C' && x && y && x1 && y1 && x2 && y2) {
        out += "\nC";
        appendCoordinatePair(out, *x1, *y1);
        out += ' ';
        appendCoordinatePair(out, *x2, *y2);
        out += ' ';
        appendCoordinatePair(out, *x, *y);
    } else if (action == 'A' && x && y && segment["svg:rx"] && segment["svg:ry"]) {
        const RVNGProperty *rotation = segment["librevenge:rotate"];
        const RVNGProperty *largeArc = segment["librevenge:large-arc"];
        const RVNGProperty *sweep = segment["librevenge:sweep"];
        // The order is fixed by SVG: radii, rotation, the two flags, end point. Without its own
        // values an arc gets rotation 0 and both flags 1, the large arc in the positive direction.
        out += "\nA";
        appendCoordinatePair(out, *segment["svg:rx"], *segment["svg:ry"]);
        out += ' ';
        appendNumber(out, rotation ? rotation->getDouble() : 0.0);
        out += ' ';
        appendInteger(out, largeArc ? largeArc->getInt() : 1);
        out += ',';
        appendInteger(out, sweep ? sweep->getInt() : 1);
        out += ' ';
        appendCoordinatePair(out, *x, *y);
    } else if (action == 'Z') {
        out += "\nZ";
    }
}

// Column numbers come from the drawing; a huge span must not overflow.
int32_t saturatingSum(int32_t a, int32_t b)
{
    // The sum is formed in 64 bits, where two 32-bit numbers cannot overflow, and then clamped:
    // 2147483647 + 1 stays 2147483647.
    const int64_t sum = int64_t(a) + int64_t(b);
    return int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// One row of the table that openSpan walks. The attribute start includes the opening quote and
// openSpan adds the closing one. Numeric values are written as bare numbers without their unit;
// the others are copied as escaped text.
struct SpanAttribute
{
    const char *key;
    const char *attributeStart;
    bool numeric;
};

// The font name is written first, by appendFontFamily.
constexpr SpanAttribute SpanAttributes[] = {
    {"fo:font-style", "font-style=\"", false},
    {"fo:font-weight", "font-weight=\"", false},
    {"fo:font-variant", "font-variant=\"", false},
    {"fo:font-size", "font-size=\"", true},
    {"fo:color", "fill=\"", false},
    {"fo:text-transform", "text-transform=\"", false},
    {"svg:fill-opacity", "fill-opacity=\"", true},
    {"svg:stroke-opacity", "stroke-opacity=\"", true},
};

// The drawing's family, then the generic family that fits it: a renderer
// without the named face falls back to the same kind of face as the others.
void appendFontFamily(std::string &out, const RVNGPropertyList &span)
{
    const RVNGProperty *name = span["style:font-name"];
    if (!name)
        return;
    const librevenge::RVNGString text = name->getStr();
    out += "font-family=\"";
    // The name comes from the drawing and the list around it may hold quotes, so it is escaped to
    // stay inside the attribute.
    appendEscapedXML(out, SVGFontFamily::cssValue(std::string_view(text.cstr(), text.size())));
    out += "\" ";
}

// The face a span asks for, as the line layout measures it.
FontRequest fontRequestOf(const RVNGPropertyList &span)
{
    FontRequest font;
    if (const RVNGProperty *name = span["style:font-name"])
        font.family = name->getStr().cstr();
    // insertText turns the text of these fonts into Unicode characters, so it is measured in the
    // family that stands in for them, not in the symbol font.
    if (SymbolFontText::encodingOf(font.family) != SymbolFontText::Encoding::None)
        font.family = SymbolFontText::StandInFamily;
    if (const RVNGProperty *weight = span["fo:font-weight"]) {
        const librevenge::RVNGString value = weight->getStr();
        // Numeric weights count as bold from 600 on: "700" is bold and "400" is not. A word such
        // as "normal" reads as 0 and so stays regular.
        font.bold = value == "bold" || value == "bolder" || std::atoi(value.cstr()) >= 600;
    }
    if (const RVNGProperty *style = span["fo:font-style"])
        font.italic = style->getStr() == "italic" || style->getStr() == "oblique";
    return font;
}

double fontSizePointsOf(const RVNGPropertyList &span)
{
    // In points, so a size of 12 pt is 1/6 inch and comes back as 12. A span without a size gives
    // 0.
    const RVNGProperty *size = span["fo:font-size"];
    return size ? 72 * toInches(*size) : 0.0;
}

// Text keeps its spaces as the drawing has them, where runs meet too: the
// web engine and librsvg both honour xml:space, and no line feed is written
// between the start of a text element and the end of its last run.
constexpr std::string_view TextStartEnd = " xml:space=\"preserve\">";

} // namespace

RVNGSVGDrawingGenerator::RVNGSVGDrawingGenerator(librevenge::RVNGStringVector &pages,
                                                 const librevenge::RVNGString &nmSpace, BitmapStore &bitmaps)
    : m_state(new SVGWriterState(pages, nmSpace, bitmaps))
{
}

RVNGSVGDrawingGenerator::~RVNGSVGDrawingGenerator()
{
    // The state was created by the constructor and belongs to this object alone; the metrics given
    // to setTextMetrics are not deleted here.
    delete m_state;
}

void RVNGSVGDrawingGenerator::setPageListener(PageListener listener)
{
    m_pageListener = std::move(listener);
}

// ---- document frame: nothing of these reaches the page -------------------

void RVNGSVGDrawingGenerator::startDocument(const RVNGPropertyList & /*propList*/) {}

void RVNGSVGDrawingGenerator::endDocument() {}

void RVNGSVGDrawingGenerator::setDocumentMetaData(const RVNGPropertyList & /*propList*/) {}

void RVNGSVGDrawingGenerator::defineEmbeddedFont(const RVNGPropertyList & /*propList*/) {}

// ---- pages and master pages ----------------------------------------------

void RVNGSVGDrawingGenerator::startPage(const RVNGPropertyList &propList)
{
    std::string &out = m_state->pageSink;
    // A recorded master page already holds the opening svg and root group tags, so its copy
    // replaces the header below and the page's own content continues inside that group. In this
    // case the page's own width and height are not used. An unknown name falls through to an
    // ordinary header.
    if (const RVNGProperty *masterName = propList["librevenge:master-page-name"]) {
        const auto recorded = m_state->masterPages.find(masterName->getStr().cstr());
        if (recorded != m_state->masterPages.end()) {
            out += recorded->second;
            return;
        }
    }
    appendOpenTag(out, m_state->elementPrefix, "svg id=\"svgRoot\" version=\"1.1\" xmlns");
    // With a namespace name the declaration binds that prefix, as in xmlns:svg; without one it
    // becomes the default namespace.
    if (!m_state->namespaceName.empty()) {
        out += ':';
        out += m_state->namespaceName;
    }
    out += "=\"";
    out += SvgNamespace;
    out += "\" xmlns:xlink=\"";
    out += XlinkNamespace;
    out += "\" ";
    if (const RVNGProperty *width = propList["svg:width"]) {
        appendPageSide(out, "width", *width, DefaultPageWidthPoints);
        out += ' ';
    }
    if (const RVNGProperty *height = propList["svg:height"])
        appendPageSide(out, "height", *height, DefaultPageHeightPoints);
    out += " >\n<svg:g id=\"rootGroup\">\n";
}

void RVNGSVGDrawingGenerator::endPage()
{
    // A text frame still open is written first, so that its text lands inside the root group.
    finishTextFrame();
    std::string &out = m_state->pageSink;
    out += "</svg:g>\n";
    appendCloseTag(out, m_state->elementPrefix, "svg");
    out += '\n';
    out += ScriptBlock;
    m_state->pages.append(librevenge::RVNGString(out.c_str()));
    // The sink and the nesting count start afresh for the next page. Both are reset before the
    // listener runs.
    out.clear();
    m_state->openContainers = 0;
    // The listener gets the zero-based index of the page just added: 0 for the first one.
    if (m_pageListener)
        m_pageListener(m_state->pages.size() - 1);
}

void RVNGSVGDrawingGenerator::startMasterPage(const RVNGPropertyList &propList)
{
    const RVNGProperty *name = propList["librevenge:master-page-name"];
    // A master page needs a name to be found again. While one is being recorded, the start of
    // another is ignored.
    if (!m_state->masterPageName.empty() || !name)
        return;
    m_state->masterPageName = name->getStr();
    RVNGPropertyList pageProperties(propList);
    // Without its name, startPage writes a fresh header. With it, a second definition of the same
    // master page would begin with a copy of the first.
    pageProperties.remove("librevenge:master-page-name");
    startPage(pageProperties);
}

void RVNGSVGDrawingGenerator::endMasterPage()
{
    finishTextFrame();
    // The recording ends without closing the svg and root group elements; endPage closes them for
    // each page that starts from this copy. A later recording under the same name replaces the
    // earlier one.
    if (!m_state->masterPageName.empty()) {
        m_state->masterPages[m_state->masterPageName.cstr()] = m_state->pageSink;
        m_state->masterPageName.clear();
    }
    // The sink is emptied even when no name was set, so whatever was drawn since does not leak
    // into the next page.
    m_state->pageSink.clear();
    m_state->openContainers = 0;
}

// ---- layers, groups, embedded graphics -----------------------------------

void RVNGSVGDrawingGenerator::setStyle(const RVNGPropertyList &propList)
{
    m_state->currentStyle = propList;
    // A linear gradient's stops win over a radial one's. With neither, the list is emptied, so
    // that stops of an earlier style are not carried over. Style and stops are both stored before
    // the definitions are written, since the style writer works from the state.
    const RVNGPropertyListVector *stops = propList.child("svg:linearGradient");
    if (!stops)
        stops = propList.child("svg:radialGradient");
    m_state->gradientStops = stops ? *stops : RVNGPropertyListVector();
    SVGStyleWriter(*m_state).writeStyleDefinitions();
}

void RVNGSVGDrawingGenerator::writeStyleAttribute()
{
    SVGStyleWriter(*m_state).writeStyleAttribute();
}

bool RVNGSVGDrawingGenerator::openContainer()
{
    // Containers are counted even when their tags are left out, so that the matching closes can be
    // told apart. The caller writes its tag just when this returns true.
    return ++m_state->openContainers <= MaximumNestedContainers;
}

bool RVNGSVGDrawingGenerator::closeContainer()
{
    // A close without an open still writes its tag, as it always did.
    if (m_state->openContainers <= 0)
        return true;
    // Compared before the decrement, to mirror openContainer: the 201st open wrote no tag, and its
    // close sees 201 and writes none either. The next close sees 200 and writes its tag.
    return m_state->openContainers-- <= MaximumNestedContainers;
}

void RVNGSVGDrawingGenerator::startLayer(const RVNGPropertyList &propList)
{
    if (!openContainer())
        return;
    std::string &out = m_state->pageSink;
    appendOpenTag(out, m_state->elementPrefix, "g id=\"Layer");
    // The layer's name is preferred, then its id, then a running number. The counter moves on just
    // for layers that have neither, so the first of those gets 0 whatever came before.
    if (const RVNGProperty *name = propList["draw:layer"])
        appendEscapedProperty(out, *name);
    else if (const RVNGProperty *id = propList["svg:id"])
        appendEscapedProperty(out, *id);
    else
        appendInteger(out, m_state->layerCounter++);
    out += '"';
    if (const RVNGProperty *fillRule = propList["svg:fill-rule"]) {
        out += " fill-rule=\"";
        appendEscapedProperty(out, *fillRule);
        out += '"';
    }
    out += " >\n";
}

void RVNGSVGDrawingGenerator::endLayer()
{
    if (!closeContainer())
        return;
    appendCloseTag(m_state->pageSink, m_state->elementPrefix, "g");
    m_state->pageSink += '\n';
}

void RVNGSVGDrawingGenerator::startEmbeddedGraphics(const RVNGPropertyList & /*propList*/) {}

void RVNGSVGDrawingGenerator::endEmbeddedGraphics() {}

void RVNGSVGDrawingGenerator::openGroup(const RVNGPropertyList & /*propList*/)
{
    if (!openContainer())
        return;
    std::string &out = m_state->pageSink;
    appendOpenTag(out, m_state->elementPrefix, "g id=\"Group");
    // Numbers are taken by written groups alone; a group past the nesting limit has returned
    // before this line.
    appendInteger(out, m_state->groupCounter++);
    out += "\" >\n";
}

void RVNGSVGDrawingGenerator::closeGroup()
{
    if (!closeContainer())
        return;
    appendCloseTag(m_state->pageSink, m_state->elementPrefix, "g");
    m_state->pageSink += '\n';
}

// ---- shapes ----------------------------------------------------------------

void RVNGSVGDrawingGenerator::drawRectangle(const RVNGPropertyList &propList)
{
    // The four values are dereferenced below without further tests, so a rectangle lacking one of
    // them is dropped whole.
    if (!hasAll(propList, {"svg:x", "svg:y", "svg:width", "svg:height"}))
        return;
    std::string &out = m_state->pageSink;
    appendOpenTag(out, m_state->elementPrefix, "rect ");
    appendLengthAttribute(out, "x", *propList["svg:x"]);
    appendLengthAttribute(out, "y", *propList["svg:y"]);
    appendLengthAttribute(out, "width", *propList["svg:width"]);
    appendLengthAttribute(out, "height", *propList["svg:height"]);
    const RVNGProperty *rx = propList["svg:rx"];
    const RVNGProperty *ry = propList["svg:ry"];
    // Corners are rounded just when both radii are given and positive. In SVG a single radius
    // would be used for the other one as well.
    if (rx && ry && rx->getDouble() > 0 && ry->getDouble() > 0) {
        appendLengthAttribute(out, "rx", *rx);
        appendLengthAttribute(out, "ry", *ry);
    }
    writeStyleAttribute();
    out += "/>\n";
}

void RVNGSVGDrawingGenerator::drawEllipse(const RVNGPropertyList &propList)
{
    if (!hasAll(propList, {"svg:cx", "svg:cy", "svg:rx", "svg:ry"}))
        return;
    std::string &out = m_state->pageSink;
    appendOpenTag(out, m_state->elementPrefix, "ellipse ");
    appendLengthAttribute(out, "cx", *propList["svg:cx"]);
    appendLengthAttribute(out, "cy", *propList["svg:cy"]);
    appendLengthAttribute(out, "rx", *propList["svg:rx"]);
    appendLengthAttribute(out, "ry", *propList["svg:ry"]);
    writeStyleAttribute();
    const RVNGProperty *rotation = propList["librevenge:rotate"];
    // The angle is negated here, unlike for images and text: 30 becomes rotate(-30) about the
    // ellipse's centre. SVG counts positive angles clockwise on the screen.
    if (rotation && rotation->getDouble() != 0) {
        out += " transform=\" rotate(";
        appendNumber(out, -rotation->getDouble());
        out += ", ";
        appendLength(out, *propList["svg:cx"]);
        out += ", ";
        appendLength(out, *propList["svg:cy"]);
        out += ")\" ";
    }
    out += "/>\n";
}

void RVNGSVGDrawingGenerator::drawPolygon(const RVNGPropertyList &propList)
{
    const RVNGPropertyListVector *vertices = propList.child("svg:points");
    if (vertices && vertices->count() > 0)
        writePolyShape(*vertices, true);
}

void RVNGSVGDrawingGenerator::drawPolyline(const RVNGPropertyList &propList)
{
    const RVNGPropertyListVector *vertices = propList.child("svg:points");
    if (vertices && vertices->count() > 0)
        writePolyShape(*vertices, false);
}

// Shared by polygons and polylines. One point draws nothing, two make a line element and more make
// a polygon or polyline.
void RVNGSVGDrawingGenerator::writePolyShape(const RVNGPropertyListVector &vertices, bool closed)
{
    const unsigned long count = vertices.count();
    if (count < 2)
        return;
    std::string &out = m_state->pageSink;
    // Two points enclose no area, so even a polygon is written as a line here and gets the
    // unfilled style.
    if (count == 2) {
        const RVNGPropertyList &start = vertices[0];
        const RVNGPropertyList &end = vertices[1];
        if (!hasAll(start, {"svg:x", "svg:y"}) || !hasAll(end, {"svg:x", "svg:y"}))
            return;
        appendOpenTag(out, m_state->elementPrefix, "line ");
        appendLengthAttribute(out, "x1", *start["svg:x"]);
        out += ' ';
        appendLengthAttribute(out, "y1", *start["svg:y"]);
        appendLengthAttribute(out, "x2", *end["svg:x"]);
        out += " y2=\"";
        appendLength(out, *end["svg:y"]);
        out += "\"\n";
        writeUnfilledStyleAttribute();
        out += "/>\n";
        return;
    }
    appendOpenTag(out, m_state->elementPrefix, closed ? "polygon " : "polyline ");
    out += "points=\"";
    for (unsigned long i = 0; i < count; ++i) {
        const RVNGPropertyList &vertex = vertices[i];
        // A vertex lacking a coordinate is left out and the shape is drawn through the remaining
        // ones.
        if (!hasAll(vertex, {"svg:x", "svg:y"}))
            continue;
        appendLength(out, *vertex["svg:x"]);
        out += ' ';
        appendLength(out, *vertex["svg:y"]);
        if (i + 1 < count)
            out += ", ";
    }
    out += "\"\n";
    // Polygons keep their fill, polylines lose theirs; the style of the page's later shapes is not
    // affected by either.
    if (closed)
        writeStyleAttribute();
    else
        writeUnfilledStyleAttribute();
    out += "/>\n";
}

void RVNGSVGDrawingGenerator::drawPath(const RVNGPropertyList &propList)
{
    const RVNGPropertyListVector *segments = propList.child("svg:d");
    if (!segments)
        return;
    std::string &out = m_state->pageSink;
    appendOpenTag(out, m_state->elementPrefix, "path d=\" ");
    // One closing segment anywhere makes the whole path count as closed, since the fill belongs to
    // the path element and not to its single subpaths.
    bool closed = false;
    for (unsigned long i = 0; i < segments->count(); ++i) {
        appendPathSegment(out, (*segments)[i]);
        const RVNGProperty *action = (*segments)[i]["librevenge:path-action"];
        closed = closed || (action && action->getStr() == "Z");
    }
    out += "\" \n";
    if (closed)
        writeStyleAttribute();
    else
        writeUnfilledStyleAttribute();
    out += "/>\n";
}

// CorelDRAW never fills an open path, though libcdr may report a fill for
// one; SVG would fill it as if closed.
void RVNGSVGDrawingGenerator::writeUnfilledStyleAttribute()
{
    const RVNGProperty *fill = m_state->currentStyle["draw:fill"];
    // With no fill to suppress, the style can be written as it is and the copy below is saved.
    if (!fill || fill->getStr() == "none") {
        writeStyleAttribute();
        return;
    }
    // The style writer reads the current style from the state, so the fill is switched off there
    // for one call and then restored. Without the restore, every closed shape up to the next
    // setStyle would lose its fill too.
    const librevenge::RVNGPropertyList style = m_state->currentStyle;
    m_state->currentStyle.insert("draw:fill", "none");
    writeStyleAttribute();
    m_state->currentStyle = style;
}

void RVNGSVGDrawingGenerator::drawGraphicObject(const RVNGPropertyList &propList)
{
    const RVNGProperty *mimeType = propList["librevenge:mime-type"];
    const RVNGProperty *binaryData = propList["office:binary-data"];
    // The type has to be present and not empty, but its value goes no further: the reference below
    // is made from the data alone.
    if (!mimeType || mimeType->getStr().empty() || !binaryData)
        return;
    std::string &out = m_state->pageSink;
    appendOpenTag(out, m_state->elementPrefix, "image ");
    // Position, size and any mirroring or rotation depend on all four values. If one is missing,
    // the image element is written without them.
    if (hasAll(propList, {"svg:x", "svg:y", "svg:width", "svg:height"})) {
        const double x = toInches(*propList["svg:x"]);
        const double y = toInches(*propList["svg:y"]);
        const double width = toInches(*propList["svg:width"]);
        const double height = toInches(*propList["svg:height"]);
        // From the second entry on, each piece first closes the quote of the attribute before it;
        // the last quote is closed after the loop.
        const char *names[] = {"x=\"", "\" y=\"", "\" width=\"", "\" height=\""};
        const double values[] = {x, y, width, height};
        for (int i = 0; i < 4; ++i) {
            out += names[i];
            appendNumber(out, 72 * values[i]);
        }
        out += "\" ";
        const bool flipX = flagIsSet(propList, "draw:mirror-horizontal");
        const bool flipY = flagIsSet(propList, "draw:mirror-vertical");
        const RVNGProperty *rotation = propList["librevenge:rotate"];
        if (flipX || flipY || rotation) {
            // SVG applies a transform list from right to left: the centre is moved to the origin,
            // the image is rotated, then mirrored, and then moved back. A frame at 1 inch that is
            // 2 inches wide has its centre at 2 inches, so the translations are 144 and -144.
            const double centreX = x + width * 0.5;
            const double centreY = y + height * 0.5;
            out += "transform=\" translate(";
            appendNumber(out, 72 * centreX);
            out += ", ";
            appendNumber(out, 72 * centreY);
            out += ")  scale(";
            // A factor of -1 mirrors about the centre, which the translations have put at the
            // origin, so the frame keeps its place.
            out += flipX ? "-1" : "1";
            out += ", ";
            out += flipY ? "-1" : "1";
            out += ") ";
            if (rotation) {
                out += " rotate(";
                appendNumber(out, halfTurnRange(rotation->getDouble()));
                out += ") ";
            }
            out += " translate(";
            appendNumber(out, -72 * centreX);
            out += ", ";
            appendNumber(out, -72 * centreY);
            out += ") \" ";
        }
        // CorelDRAW stretches a bitmap to its frame; SVG would keep its
        // proportions and leave bands beside it.
        out += "preserveAspectRatio=\"none\" ";
    }
    // A bitmap the store could not write keeps its element with an empty
    // reference, so the rest of the page stays as it is.
    out += "xlink:href=\"";
    appendEscapedXML(out, bitmapFileURL(*binaryData, m_state->bitmaps));
    out += "\" />\n";
}

void RVNGSVGDrawingGenerator::drawConnector(const RVNGPropertyList & /*propList*/) {}

// ---- text --------------------------------------------------------------------

void RVNGSVGDrawingGenerator::setTextMetrics(SVGFontMetrics *measured, SVGFontMetrics *estimated)
{
    // Both pointers are kept, not owned, so the objects must outlive their use here. With no
    // estimated metrics the measured ones serve for both; with neither, finishTextFrame falls back
    // to the process-wide instances.
    m_textMetrics = measured;
    m_estimatedMetrics = estimated ? estimated : measured;
}

SVGFontMetrics &RVNGSVGDrawingGenerator::textMetrics()
{
    // Handing out the shared instance is cheap: fontconfig starts with its first measurement, not
    // here.
    return m_textMetrics ? *m_textMetrics : FontconfigMetrics::shared();
}

void RVNGSVGDrawingGenerator::setTextFrameListener(TextFrameListener listener)
{
    m_textFrameListener = std::move(listener);
}

void RVNGSVGDrawingGenerator::finishTextFrame()
{
    // Does nothing without an open frame, so it can be called wherever other output may follow
    // unfinished text: at the end of a page, before a new text object or before a table cell.
    if (!m_state->textFrame->isOpen())
        return;
    // The listener sees the frame with its collected content before finish writes it to the page.
    if (m_textFrameListener)
        m_textFrameListener(*m_state->textFrame);
    m_state->textFrame->finish(m_state->pageSink, m_state->elementPrefix, textMetrics(),
                               m_estimatedMetrics ? *m_estimatedMetrics : EstimatedFontMetrics::shared());
}

void RVNGSVGDrawingGenerator::startTextObject(const RVNGPropertyList &propList)
{
    // A frame left open is written out before the new one starts, so its text is not lost.
    finishTextFrame();
    double left = 0;
    double top = 0;
    if (hasAll(propList, {"svg:x", "svg:y"})) {
        left = toInches(*propList["svg:x"]);
        top = toInches(*propList["svg:y"]);
    }
    // The centre the text turns about. A missing width or height counts as zero, which puts the
    // centre on that edge: left 1 inch and width 2 inches give 2 inches, written as 144.
    const double centreX = propList["svg:width"] ? left + toInches(*propList["svg:width"]) / 2 : left;
    const double centreY = top + inchesOrZero(propList, "svg:height") / 2;

    // A rotation that is not a finite number counts as none.
    std::string transform;
    const RVNGProperty *rotation = propList["librevenge:rotate"];
    const double degrees = rotation ? rotation->getDouble() : 0.0;
    if (degrees != 0 && std::isfinite(degrees)) {
        transform += " transform=\"rotate(";
        appendNumber(transform, halfTurnRange(degrees));
        transform += ", ";
        appendNumber(transform, 72 * centreX);
        transform += ", ";
        appendNumber(transform, 72 * centreY);
        transform += ")\"";
    }
    // The frame keeps the transform until it is written. Nothing reaches the page at this point,
    // since the lines can be laid out just when their text is known.
    m_state->textFrame->start(propList, std::move(transform));
}

void RVNGSVGDrawingGenerator::endTextObject()
{
    if (m_state->textFrame->isOpen()) {
        finishTextFrame();
        return;
    }
    appendCloseTag(m_state->pageSink, m_state->elementPrefix, "text");
    m_state->pageSink += '\n';
}

void RVNGSVGDrawingGenerator::defineCharacterStyle(const RVNGPropertyList &propList)
{
    // Stored by number for openSpan. A later definition with the same number replaces the earlier
    // one, and one without a number is ignored.
    if (const RVNGProperty *spanId = propList["librevenge:span-id"])
        m_state->spanStyles[spanId->getInt()] = propList;
}

void RVNGSVGDrawingGenerator::openSpan(const RVNGPropertyList &propList)
{
    // A span that names a defined style takes that style's properties in place of its own; the two
    // lists are not merged. With an unknown number the span's own properties are used.
    const RVNGPropertyList *effective = &propList;
    if (const RVNGProperty *spanId = propList["librevenge:span-id"]) {
        const auto defined = m_state->spanStyles.find(spanId->getInt());
        if (defined != m_state->spanStyles.end())
            effective = &defined->second;
    }
    // Built apart from the page, because an open frame takes the finished tag as a whole and
    // places it later.
    std::string tag;
    appendOpenTag(tag, m_state->elementPrefix, "tspan ");
    appendFontFamily(tag, *effective);
    for (const SpanAttribute &attribute : SpanAttributes) {
        const RVNGProperty *property = (*effective)[attribute.key];
        if (!property)
            continue;
        tag += attribute.attributeStart;
        if (attribute.numeric)
            appendNumber(tag, property->getDouble());
        else
            appendEscapedProperty(tag, *property);
        tag += "\" ";
    }
    tag += '>';
    // Remembered in the state because insertText gets the text without its font. It is set anew
    // for each span, so a span in an ordinary font switches the mapping off.
    const RVNGProperty *fontName = (*effective)["style:font-name"];
    m_state->symbolEncoding =
        int(fontName ? SymbolFontText::encodingOf(fontName->getStr().cstr()) : SymbolFontText::Encoding::None);
    // The frame also gets the face and size, which it needs to measure the text of this span.
    // Outside a frame nothing is measured and the tag goes straight to the page.
    if (m_state->textFrame->isOpen())
        m_state->textFrame->openSpan(std::move(tag), fontRequestOf(*effective), fontSizePointsOf(*effective));
    else
        m_state->pageSink += tag;
}

void RVNGSVGDrawingGenerator::closeSpan()
{
    // Text that follows outside a span must not be mapped as symbols.
    m_state->symbolEncoding = int(SymbolFontText::Encoding::None);
    if (m_state->textFrame->isOpen())
        m_state->textFrame->closeSpan();
    else
        appendCloseTag(m_state->pageSink, m_state->elementPrefix, "tspan");
}

void RVNGSVGDrawingGenerator::insertTab()
{
    // A tab goes through the same two routes as other text: collected by an open frame, or written
    // straight to the page.
    if (m_state->textFrame->isOpen())
        m_state->textFrame->appendText("\t");
    else
        m_state->pageSink += '\t';
}

void RVNGSVGDrawingGenerator::insertSpace()
{
    if (m_state->textFrame->isOpen())
        m_state->textFrame->appendText(" ");
    else
        m_state->pageSink += ' ';
}

void RVNGSVGDrawingGenerator::insertText(const librevenge::RVNGString &text)
{
    std::string_view utf8(text.cstr(), text.size());
    // Declared outside the condition because utf8 may become a view of it and has to stay valid to
    // the end of the method.
    std::string mapped;
    const auto encoding = SymbolFontText::Encoding(m_state->symbolEncoding);
    if (encoding != SymbolFontText::Encoding::None) {
        mapped = SymbolFontText::toUnicode(encoding, utf8);
        utf8 = mapped;
    }
    // The frame takes the text unescaped, while the direct route escapes it on its way into the
    // page.
    if (m_state->textFrame->isOpen())
        m_state->textFrame->appendText(utf8);
    else
        appendEscapedXML(m_state->pageSink, utf8);
}

void RVNGSVGDrawingGenerator::insertLineBreak()
{
    if (m_state->textFrame->isOpen())
        m_state->textFrame->lineBreak();
    else
        m_state->pageSink += '\n';
}

// Lists, fields and links leave no trace in the page. In a text frame each
// paragraph starts a line (SVGTextFrame); in a table cell, which has no
// line layout, paragraphs follow one another a space apart, so that the last
// word of one does not run into the first word of the next.

void RVNGSVGDrawingGenerator::insertField(const RVNGPropertyList & /*propList*/) {}

void RVNGSVGDrawingGenerator::openOrderedListLevel(const RVNGPropertyList & /*propList*/) {}

void RVNGSVGDrawingGenerator::openUnorderedListLevel(const RVNGPropertyList & /*propList*/) {}

void RVNGSVGDrawingGenerator::closeOrderedListLevel() {}

void RVNGSVGDrawingGenerator::closeUnorderedListLevel() {}

void RVNGSVGDrawingGenerator::openListElement(const RVNGPropertyList & /*propList*/) {}

void RVNGSVGDrawingGenerator::closeListElement() {}

void RVNGSVGDrawingGenerator::defineParagraphStyle(const RVNGPropertyList & /*propList*/) {}

void RVNGSVGDrawingGenerator::openParagraph(const RVNGPropertyList &propList)
{
    if (m_state->textFrame->isOpen()) {
        m_state->textFrame->openParagraph(propList);
        return;
    }
    // The count restarts with each cell, so the first paragraph adds nothing and the second and
    // later ones begin with a space.
    if (m_state->paragraphsInText++ > 0)
        m_state->pageSink += ' ';
}

void RVNGSVGDrawingGenerator::closeParagraph() {}

void RVNGSVGDrawingGenerator::openLink(const RVNGPropertyList & /*propList*/) {}

void RVNGSVGDrawingGenerator::closeLink() {}

// ---- tables --------------------------------------------------------------------

void RVNGSVGDrawingGenerator::startTableObject(const RVNGPropertyList &propList)
{
    // While a table is open, another start is ignored and the first table's geometry stays in use.
    if (!m_state->currentTable)
        m_state->currentTable = std::make_shared<DrawingSVG::Table>(propList);
}

void RVNGSVGDrawingGenerator::openTableRow(const RVNGPropertyList &propList)
{
    // The new row's height sets where the row after it starts; its own top is known from the rows
    // before it.
    if (m_state->currentTable)
        m_state->currentTable->addRow(propList);
}

void RVNGSVGDrawingGenerator::closeTableRow()
{
    // Moves on to the next row for cells that do not give a row number themselves.
    if (m_state->currentTable)
        m_state->currentTable->advanceRow();
}

void RVNGSVGDrawingGenerator::openTableCell(const RVNGPropertyList &propList)
{
    DrawingSVG::Table *table = m_state->currentTable.get();
    if (!table)
        return;
    // Numbers given by the cell override the running position; without them the cell goes where
    // the previous cells and rows left off.
    if (const RVNGProperty *column = propList["librevenge:column"])
        table->column = column->getInt();
    if (const RVNGProperty *row = propList["librevenge:row"])
        table->row = row->getInt();
    // A text frame still open is written out first, since the cell's text tag goes straight to the
    // page and the insert methods prefer an open frame.
    finishTextFrame();
    const auto [x, y] = table->cellPosition(table->column, table->row);
    std::string &out = m_state->pageSink;
    appendOpenTag(out, m_state->elementPrefix, "text ");
    appendAnchor(out, x, y);
    out += TextStartEnd;
    // openParagraph reads this count to tell the cell's first paragraph from the later ones.
    m_state->paragraphsInText = 0;
    const RVNGProperty *spanned = propList["table:number-columns-spanned"];
    // Done after the position was taken, so it affects the next cell: one in column 2 that spans 3
    // leaves the running column at 5. Without a span the column moves on by one.
    table->column = saturatingSum(table->column, spanned ? spanned->getInt() : 1);
}

void RVNGSVGDrawingGenerator::closeTableCell()
{
    // The same test as in openTableCell, so a closing tag is written just where that method wrote
    // an opening one.
    if (!m_state->currentTable)
        return;
    appendCloseTag(m_state->pageSink, m_state->elementPrefix, "text");
    m_state->pageSink += '\n';
}

void RVNGSVGDrawingGenerator::insertCoveredTableCell(const RVNGPropertyList & /*propList*/) {}

void RVNGSVGDrawingGenerator::endTableObject()
{
    // Dropping the geometry lets the next table start from its own origin, with its own columns
    // and no rows.
    m_state->currentTable.reset();
}

} // namespace tessaly
