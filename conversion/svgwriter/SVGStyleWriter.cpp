/*
 * Turns the current style's properties into SVG: first the definition elements for shadow,
 * gradient, bitmap tile and arrowheads, then the style attribute that refers to them. The two
 * halves are joined by counters in the writer state: a definition takes the counter as its id
 * number and raises it, and the attribute names the counter less one. So writeStyleDefinitions has
 * to run before writeStyleAttribute for the same style, with no other style's definitions in
 * between. Gradient stops come from the state's stop list when it has entries, otherwise from the
 * style's start and end colours.
 */
#include "conversion/svgwriter/SVGStyleWriter.h"

#include "conversion/svgwriter/SVGBitmapLink.h"
#include "conversion/svgwriter/SVGMarkup.h"
#include "conversion/svgwriter/SVGNumbers.h"
#include "conversion/svgwriter/SVGWriterState.h"
#include "conversion/svgwriter/SVGXMLText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tessaly {

namespace {

using librevenge::RVNGProperty;
using librevenge::RVNGPropertyList;

// The gradient direction in [0, 360]; an absent angle gives a negative zero.
double gradientAngle(const RVNGPropertyList &style)
{
    const RVNGProperty *angleProperty = style["draw:angle"];
    // The sign is flipped before the angle is brought into range: 30 becomes -30 and then 330, and
    // 90 becomes 270. reducedAngle keeps the loops below to about a hundred rounds at most.
    double angle = angleProperty ? reducedAngle(-angleProperty->getDouble()) : -0.0;
    // Not-a-number fails both loop tests and is returned as it is; writeLinearGradient deals with
    // it. An angle of exactly 360 also stays.
    while (angle < 0)
        angle += 360;
    while (angle > 360)
        angle -= 360;
    return angle;
}

// Channels run from 0 to 1, the scale the constants of a feColorMatrix use. The defaults make a
// missing or malformed colour black.
struct ShadowColour
{
    double red = 0;
    double green = 0;
    double blue = 0;
};

// "#RRGGBB"; hexadecimal digits are read up to the first other character.
ShadowColour shadowColour(const RVNGPropertyList &style)
{
    ShadowColour colour;
    const RVNGProperty *property = style["draw:shadow-color"];
    if (!property)
        return colour;
    const librevenge::RVNGString text = property->getStr();
    uint32_t hex = 0;
    if (text.size() == 7 && text.cstr()[0] == '#')
        std::from_chars(text.cstr() + 1, text.cstr() + 7, hex, 16);
    // "#FF8000" gives red 1, green 128/255, about 0.502, and blue 0. When no digit could be read,
    // hex is still 0 and the colour is black.
    colour.red = double((hex >> 16) & 255) / 255.0;
    colour.green = double((hex >> 8) & 255) / 255.0;
    colour.blue = double(hex & 255) / 255.0;
    return colour;
}

// The filter multiplies this value by the alpha of the painted shape, which fill-opacity has
// already lowered, so the shape's opacity is divided out first. With a shadow opacity of 0.4 and a
// shape opacity of 0.5 the result is 0.8, and 0.8 times 0.5 gives the wanted 0.4. A shape opacity
// of 0 gives a value that is not finite, which appendNumber writes as 0.0000.
double shadowAlpha(const RVNGPropertyList &style)
{
    // Read without a null check: writeShadow returns early when the property is absent.
    const double shadowOpacity = style["draw:shadow-opacity"]->getDouble();
    const RVNGProperty *opacity = style["draw:opacity"];
    if (opacity && opacity->getDouble() < 1)
        return shadowOpacity / opacity->getDouble();
    return shadowOpacity;
}

bool isRadialKind(const RVNGProperty *kind)
{
    if (!kind)
        return false;
    const librevenge::RVNGString text = kind->getStr();
    // SVG has only linear and radial gradients, so the square, rectangular and elliptical kinds
    // are all drawn as radial ones.
    return text == "radial" || text == "rectangular" || text == "square" || text == "ellipsoid";
}

bool isLinearKind(const RVNGProperty *kind)
{
    // A gradient without a kind counts as linear, which is why this test and isRadialKind answer
    // differently for null.
    if (!kind)
        return true;
    const librevenge::RVNGString text = kind->getStr();
    return text == "linear" || text == "axial";
}

// 72 × dash length: a percentage counts stroke widths, anything else is a length.
double dashLength(const RVNGProperty *property, double strokeWidthInches)
{
    // Without a length the dash or gap is as long as the stroke is wide.
    if (!property)
        return 72.0 * strokeWidthInches;
    // The percentage is used as a plain factor: a value of 2 on a stroke 1/72 inch wide gives 72 *
    // 2 / 72 = 2 points.
    if (property->getUnit() == librevenge::RVNG_PERCENT)
        return 72.0 * property->getDouble() * strokeWidthInches;
    return 72.0 * toInches(*property);
}

int countOrZero(const RVNGPropertyList &style, const char *key)
{
    const RVNGProperty *property = style[key];
    return property ? property->getInt() : 0;
}

} // namespace

SVGStyleWriter::SVGStyleWriter(SVGWriterState &state)
    : m_state(state)
    , m_out(state.pageSink)
    , m_style(state.currentStyle)
    , m_prefix(state.elementPrefix)
{
}

// Each part checks for itself whether the style asks for it. A definition raises its counter
// exactly once, except a rotated linear gradient, which takes two numbers from the gradient
// counter.
void SVGStyleWriter::writeStyleDefinitions()
{
    writeShadow();
    writeGradient();
    writeBitmapPattern();
    // Only the presence of the path property counts; the arrowhead itself is a fixed outline. With
    // orient="auto" a marker turns with the path's direction, so the start arrow has its tip at x
    // = 0, pointing backwards, and the end arrow at x = 10. The reference point is the notch of
    // the arrow, 9 units from the tip, so the tip reaches out past the end of the line.
    if (m_style["draw:marker-start-path"])
        writeMarker("marker id=\"startMarker", m_state.startMarkerCounter++,
                    " viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\">\n",
                    "polyline points=\"10,0 0,5 10,10 9,5\" fill=\"solid\" />\n");
    if (m_style["draw:marker-end-path"])
        writeMarker("marker id=\"endMarker", m_state.endMarkerCounter++,
                    " viewBox=\"0 0 10 10\" refX=\"1\" refY=\"5\">\n",
                    "polyline points=\"0,0 10,5 0,10 1,5\" fill=\"solid\" />\n");
}

void SVGStyleWriter::writeShadow()
{
    if (!propertyTextIs(m_style, "draw:shadow", "visible") || !m_style["draw:shadow-opacity"])
        return;
    const ShadowColour colour = shadowColour(m_style);
    const double alpha = shadowAlpha(m_style);

    appendOpenTag(m_out, m_prefix, "defs>\n");
    appendOpenTag(m_out, m_prefix, "filter filterUnits=\"userSpaceOnUse\" id=\"shadow");
    appendInteger(m_out, m_state.shadowCounter++);
    m_out += "\">";
    appendOpenTag(m_out, m_prefix, "feOffset in=\"SourceGraphic\" result=\"offset\" ");
    // An absent offset is left out, and SVG then takes it as 0.
    if (const RVNGProperty *dx = m_style["draw:shadow-offset-x"])
        appendLengthAttribute(m_out, "dx", *dx);
    if (const RVNGProperty *dy = m_style["draw:shadow-offset-y"])
        appendLengthAttribute(m_out, "dy", *dy);
    m_out += "/>";
    appendOpenTag(m_out, m_prefix, "feColorMatrix in=\"offset\" result=\"offset-color\" type=\"matrix\" values=\"");
    // Each colour row has four zeros and a constant, so every pixel of the offset copy takes the
    // shadow colour whatever it was before. The last row multiplies the copy's own alpha, which
    // keeps the outline of the shape.
    m_out += "0 0 0 0 ";
    appendNumber(m_out, colour.red);
    m_out += " 0 0 0 0 ";
    appendNumber(m_out, colour.green);
    m_out += " 0 0 0 0 ";
    appendNumber(m_out, colour.blue);
    m_out += " 0 0 0 ";
    appendNumber(m_out, alpha);
    m_out += " 0\"/>";
    appendOpenTag(m_out, m_prefix, "feMerge>");
    // Merge nodes are painted in order, so the shadow has to come before the graphic to lie
    // beneath it.
    appendOpenTag(m_out, m_prefix, "feMergeNode in=\"offset-color\" />");
    appendOpenTag(m_out, m_prefix, "feMergeNode in=\"SourceGraphic\" />");
    appendCloseTag(m_out, m_prefix, "feMerge");
    appendCloseTag(m_out, m_prefix, "filter");
    appendCloseTag(m_out, m_prefix, "defs");
}

void SVGStyleWriter::writeGradient()
{
    if (!propertyTextIs(m_style, "draw:fill", "gradient"))
        return;
    const double angle = gradientAngle(m_style);
    const RVNGProperty *kind = m_style["draw:style"];
    if (isRadialKind(kind))
        writeRadialGradient();
    else if (isLinearKind(kind))
        writeLinearGradient(angle);
}

void SVGStyleWriter::writeRadialGradient()
{
    appendOpenTag(m_out, m_prefix, "defs>\n");
    m_out += "  ";
    appendOpenTag(m_out, m_prefix, "radialGradient id=\"grad");
    appendInteger(m_out, m_state.gradientCounter++);
    m_out += '"';
    const char *centreKeys[][3] = {{"svg:cx", "draw:cx", " cx=\""}, {"svg:cy", "draw:cy", " cy=\""}};
    for (const auto &keys : centreKeys) {
        // The svg: key wins over the draw: key; with neither, the attribute is omitted and SVG
        // centres the gradient at 50%.
        const RVNGProperty *centre = m_style[keys[0]] ? m_style[keys[0]] : m_style[keys[1]];
        if (!centre)
            continue;
        m_out += keys[2];
        appendEscapedProperty(m_out, *centre);
        m_out += '"';
    }
    if (const RVNGProperty *radius = m_style["svg:r"]) {
        m_out += " r=\"";
        appendEscapedProperty(m_out, *radius);
        m_out += '"';
    } else if (const RVNGProperty *border = m_style["draw:border"]) {
        m_out += " r=\"";
        // The border is the fraction of the radius left outside the gradient: 0.25 gives a radius
        // of 75.0000%.
        appendNumber(m_out, (1 - border->getDouble()) * 100);
        m_out += "%\"";
    } else {
        m_out += " r=\"100%\"";
    }
    m_out += " >\n";
    if (m_state.gradientStops.count() > 0) {
        writePlainStops();
    } else if (m_style["draw:start-color"] && m_style["draw:end-color"]) {
        // Offset 0% is the centre of a radial gradient, so the end colour goes there and the start
        // colour to the rim, the reverse of the plain linear case.
        writeTwoColourStop("0%", "draw:end-color", "librevenge:end-opacity");
        writeTwoColourStop("100%", "draw:start-color", "librevenge:start-opacity");
    }
    m_out += "  ";
    appendCloseTag(m_out, m_prefix, "radialGradient");
    m_out += '\n';
    appendCloseTag(m_out, m_prefix, "defs");
    m_out += '\n';
}

void SVGStyleWriter::writeLinearGradient(double angle)
{
    appendOpenTag(m_out, m_prefix, "defs>\n");
    m_out += "  ";
    appendOpenTag(m_out, m_prefix, "linearGradient id=\"grad");
    // Kept because the rotated gradient below links back to this number after the counter has
    // moved on.
    const int first = m_state.gradientCounter++;
    appendInteger(m_out, first);
    m_out += "\" >\n";
    writeLinearStops();
    m_out += "  ";
    appendCloseTag(m_out, m_prefix, "linearGradient");
    m_out += '\n';
    // A not-a-number angle compares unequal to everything; it counts as 270.
    if (angle != 270 && !std::isnan(angle)) {
        // The second gradient inherits its stops through the link and adds only a direction: top
        // to bottom, turned about the middle of the box. At 270 that turn gives left to right,
        // which is SVG's default for the first gradient, so none is needed then. Being written
        // last, the second one has the number the style attribute refers to.
        m_out += "  ";
        appendOpenTag(m_out, m_prefix, "linearGradient xlink:href=\"#grad");
        appendInteger(m_out, first);
        m_out += "\" id=\"grad";
        appendInteger(m_out, m_state.gradientCounter++);
        m_out += "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\" gradientTransform=\"rotate(";
        appendGeneralNumber(m_out, angle);
        m_out += " .5 .5)\" gradientUnits=\"objectBoundingBox\" >\n  ";
        appendCloseTag(m_out, m_prefix, "linearGradient");
        m_out += '\n';
    }
    appendCloseTag(m_out, m_prefix, "defs");
    m_out += '\n';
}

void SVGStyleWriter::writeLinearStops()
{
    const bool axial = propertyTextIs(m_style, "draw:style", "axial");
    // A stop list takes precedence over the start and end colours. An axial gradient whose stops
    // cannot be mirrored falls back to writing them as they stand.
    if (m_state.gradientStops.count() > 0) {
        if (axial && stopsQualifyForMirroring())
            writeMirroredStops();
        else
            writePlainStops();
        return;
    }
    if (!m_style["draw:start-color"] || !m_style["draw:end-color"])
        return;
    // The axial form has the start colour in the middle and the end colour at both edges, the same
    // layout writeMirroredStops gives a list, whose offset 0 lands at 50%.
    if (axial) {
        writeTwoColourStop("0%", "draw:end-color", "librevenge:end-opacity");
        writeTwoColourStop("50%", "draw:start-color", "librevenge:start-opacity");
        writeTwoColourStop("100%", "draw:end-color", "librevenge:end-opacity");
    } else {
        writeTwoColourStop("0%", "draw:start-color", "librevenge:start-opacity");
        writeTwoColourStop("100%", "draw:end-color", "librevenge:end-opacity");
    }
}

void SVGStyleWriter::writePlainStops()
{
    const librevenge::RVNGPropertyListVector &stops = m_state.gradientStops;
    for (unsigned long i = 0; i < stops.count(); ++i) {
        const RVNGPropertyList &stop = stops[i];
        m_out += "    ";
        appendOpenTag(m_out, m_prefix, "stop");
        // The offset is copied as text, so a percentage keeps its sign and a plain number stays
        // plain.
        if (const RVNGProperty *offset = stop["svg:offset"]) {
            m_out += " offset=\"";
            appendEscapedProperty(m_out, *offset);
            m_out += '"';
        }
        appendStopPaintAndClose(stop);
    }
}

// The colour and opacity of a gradient stop, and the end of its element.
void SVGStyleWriter::appendStopPaintAndClose(const RVNGPropertyList &stop)
{
    // Colour and opacity may each be missing; SVG then uses its initial values, black and fully
    // opaque.
    if (const RVNGProperty *colour = stop["svg:stop-color"]) {
        m_out += " stop-color=\"";
        appendEscapedProperty(m_out, *colour);
        m_out += '"';
    }
    if (const RVNGProperty *opacity = stop["svg:stop-opacity"]) {
        m_out += " stop-opacity=\"";
        appendNumber(m_out, opacity->getDouble());
        m_out += '"';
    }
    m_out += "/>\n";
}

// Guards writeMirroredStops, which reads each offset without a null check and maps the range 0 to
// 1 onto half of the gradient. One unfit stop rules out the whole list.
bool SVGStyleWriter::stopsQualifyForMirroring() const
{
    const librevenge::RVNGPropertyListVector &stops = m_state.gradientStops;
    for (unsigned long i = 0; i < stops.count(); ++i) {
        const RVNGProperty *offset = stops[i]["svg:offset"];
        if (!offset)
            return false;
        const double value = offset->getDouble();
        // Written as a negated range test so that not-a-number is refused too.
        if (!(value >= 0 && value <= 1))
            return false;
        const librevenge::RVNGString text = offset->getStr();
        if (text.empty() || text.cstr()[text.size() - 1] != '%')
            return false;
    }
    return true;
}

// Squeezes the stops into the second half of the gradient and their mirror image into the first.
// Offsets 0, 0.4 and 1 become 0, 30 and 50 percent on the way in, then 70 and 100 on the way out.
// Call it only after stopsQualifyForMirroring has returned true.
void SVGStyleWriter::writeMirroredStops()
{
    const librevenge::RVNGPropertyListVector &stops = m_state.gradientStops;
    auto writeStop = [this](const RVNGPropertyList &stop, double percent) {
        m_out += "    ";
        appendOpenTag(m_out, m_prefix, "stop offset=\"");
        appendNumber(m_out, percent);
        m_out += "%\"";
        appendStopPaintAndClose(stop);
    };
    // The list is walked backwards so that rising offsets also come out rising here. The index is
    // unsigned: it is tested before it is lowered, so the loop ends after stop 0.
    for (unsigned long i = stops.count(); i-- > 0;)
        writeStop(stops[i], 50 - 50 * stops[i]["svg:offset"]->getDouble());
    for (unsigned long i = 0; i < stops.count(); ++i) {
        const double offset = stops[i]["svg:offset"]->getDouble();
        // A first stop at 0 already stands at 50% from the loop above and is not repeated. A first
        // stop at 0.2 is written twice, at 40% and 60%.
        if (i == 0 && offset <= 0)
            continue;
        writeStop(stops[i], 50 + 50 * offset);
    }
}

// The colour is read without a null check, so callers first make sure that both start and end
// colour are present. A missing opacity counts as 1.
void SVGStyleWriter::writeTwoColourStop(const char *offset, const char *colourKey, const char *opacityKey)
{
    m_out += "    ";
    appendOpenTag(m_out, m_prefix, "stop offset=\"");
    m_out += offset;
    m_out += "\" stop-color=\"";
    appendEscapedProperty(m_out, *m_style[colourKey]);
    m_out += "\" stop-opacity=\"";
    const RVNGProperty *opacity = m_style[opacityKey];
    appendNumber(m_out, opacity ? opacity->getDouble() : 1.0);
    m_out += "\" />\n";
}

void SVGStyleWriter::writeBitmapPattern()
{
    if (!propertyTextIs(m_style, "draw:fill", "bitmap") || !m_style["draw:fill-image"]
        || !m_style["librevenge:mime-type"])
        return;
    const RVNGProperty *x = m_style["svg:x"];
    const RVNGProperty *y = m_style["svg:y"];
    const RVNGProperty *width = m_style["svg:width"];
    const RVNGProperty *height = m_style["svg:height"];

    appendOpenTag(m_out, m_prefix, "defs>\n");
    m_out += "  ";
    appendOpenTag(m_out, m_prefix, "pattern id=\"img");
    appendInteger(m_out, m_state.patternCounter++);
    m_out += "\" patternUnits=\"userSpaceOnUse\" ";
    // The tile and the picture inside it take the same size, or the same fallback of 100, so that
    // one picture covers one tile.
    if (width)
        appendLengthAttribute(m_out, "width", *width);
    else
        m_out += "width=\"100\" ";
    // Spelled out instead of using appendLengthAttribute because the height is the last attribute
    // and the tag is closed right after it.
    if (height) {
        m_out += "height=\"";
        appendLength(m_out, *height);
        m_out += "\">";
    } else {
        m_out += "height=\"100\">";
    }
    m_out += '\n';
    appendOpenTag(m_out, m_prefix, "image ");
    auto lengthOr = [this](const char *name, const RVNGProperty *property, const char *fallback) {
        if (property)
            appendLengthAttribute(m_out, name, *property);
        else
            m_out += fallback;
    };
    lengthOr("x", x, "x=\"0\" ");
    lengthOr("y", y, "y=\"0\" ");
    lengthOr("width", width, "width=\"100\" ");
    lengthOr("height", height, "height=\"100\" ");
    // As for images: a tile the store could not write keeps an empty
    // reference, and the pattern and the rest of the page are still written.
    m_out += "xlink:href=\"";
    // A URL can hold an ampersand, which has to be escaped inside an attribute.
    appendEscapedXML(m_out, bitmapFileURL(*m_style["draw:fill-image"], m_state.bitmaps));
    m_out += "\" />\n  ";
    appendCloseTag(m_out, m_prefix, "pattern");
    m_out += '\n';
    appendCloseTag(m_out, m_prefix, "defs");
    m_out += '\n';
}

// The text pieces fit together only in this order: idText ends inside the open id value, the
// number completes it, and the next piece starts with the closing quote. viewBoxLine ends the
// marker's opening tag, and polyline closes its own element.
void SVGStyleWriter::writeMarker(const char *idText, int counter, const char *viewBoxLine, const char *polyline)
{
    appendOpenTag(m_out, m_prefix, "defs>\n");
    appendOpenTag(m_out, m_prefix, idText);
    appendInteger(m_out, counter);
    m_out += "\"  markerUnits=\"strokeWidth\" orient=\"auto\" markerWidth=\"8\" markerHeight=\"6\"\n";
    m_out += viewBoxLine;
    appendOpenTag(m_out, m_prefix, polyline);
    appendCloseTag(m_out, m_prefix, "marker");
    m_out += '\n';
    appendCloseTag(m_out, m_prefix, "defs");
    m_out += '\n';
}

// The caller has to put white space before the attribute, both for valid XML and because
// SVGHairlines passes by a style attribute without it.
void SVGStyleWriter::writeStyleAttribute()
{
    const RVNGProperty *strokeWidth = m_style["svg:stroke-width"];
    // One point stands in for a missing width, equal to SVG's initial width of 1 unit. It is not
    // written out; it only serves dashes measured in stroke widths.
    const double strokeWidthInches = strokeWidth ? toInches(*strokeWidth) : 1.0 / 72.0;
    m_out += "style=\"";
    // The width has to stay the first declaration, in exactly this spelling: SVGHairlines looks
    // for it right behind the opening quote and otherwise takes the stroke to be 1 unit wide.
    if (strokeWidth) {
        m_out += "stroke-width: ";
        appendNumber(m_out, 72.0 * strokeWidthInches);
        m_out += "; ";
    }
    writeStrokeDeclarations(strokeWidthInches);
    writeFillDeclarations();
    if (m_style["draw:marker-start-path"])
        appendDefinitionReference("marker-start: url(#startMarker", m_state.startMarkerCounter, "); ");
    if (m_style["draw:marker-end-path"])
        appendDefinitionReference("marker-end: url(#endMarker", m_state.endMarkerCounter, "); ");
    m_out += '"';
}

void SVGStyleWriter::writeStrokeDeclarations(double strokeWidthInches)
{
    const RVNGProperty *stroke = m_style["draw:stroke"];
    // An absent stroke is treated like "none": no colour is written, and SVG's initial stroke
    // paints nothing.
    if (stroke && !(stroke->getStr() == "none")) {
        if (const RVNGProperty *colour = m_style["svg:stroke-color"]) {
            m_out += "stroke: ";
            appendEscapedProperty(m_out, *colour);
            m_out += "; ";
        }
        const RVNGProperty *opacity = m_style["svg:stroke-opacity"];
        if (opacity && opacity->getInt() != 1) {
            m_out += "stroke-opacity: ";
            appendNumber(m_out, opacity->getDouble());
            m_out += "; ";
        }
    }
    if (propertyTextIs(m_style, "draw:stroke", "solid"))
        m_out += "stroke-dasharray: none; ";
    else if (propertyTextIs(m_style, "draw:stroke", "dash"))
        writeDashArray(strokeWidthInches);
    for (const char *key : {"svg:stroke-linecap", "svg:stroke-linejoin"}) {
        const RVNGProperty *property = m_style[key];
        if (!property)
            continue;
        // Skips the namespace prefix, so "svg:stroke-linecap" yields the CSS name
        // "stroke-linecap".
        m_out += key + std::strlen("svg:");
        m_out += ": ";
        appendEscapedProperty(m_out, *property);
        m_out += "; ";
    }
}

// Every dash is followed by the same gap, so the list always has an even number of entries and SVG
// repeats it as it stands. Two dashes of 3, one of 1 and a gap of 2 give 3, 2, 3, 2, 1, 2, each
// with four decimals.
void SVGStyleWriter::writeDashArray(double strokeWidthInches)
{
    const int firstCount = countOrZero(m_style, "draw:dots1");
    const int secondCount = countOrZero(m_style, "draw:dots2");
    const double firstLength = dashLength(m_style["draw:dots1-length"], strokeWidthInches);
    const double secondLength = dashLength(m_style["draw:dots2-length"], strokeWidthInches);
    const double gap = dashLength(m_style["draw:distance"], strokeWidthInches);
    m_out += "stroke-dasharray: ";
    bool first = true;
    auto appendPair = [&](double dash) {
        if (!first)
            m_out += ", ";
        first = false;
        appendNumber(m_out, dash);
        m_out += ", ";
        appendNumber(m_out, gap);
    };
    for (int i = 0; i < firstCount; ++i)
        appendPair(firstLength);
    for (int i = 0; i < secondCount; ++i)
        appendPair(secondLength);
    m_out += "; ";
}

void SVGStyleWriter::writeFillDeclarations()
{
    // The fill rule is left out when nothing is filled, as it would have no effect.
    if (propertyTextIs(m_style, "draw:fill", "none")) {
        m_out += "fill: none; ";
    } else if (const RVNGProperty *rule = m_style["svg:fill-rule"]) {
        m_out += "fill-rule: ";
        appendEscapedProperty(m_out, *rule);
        m_out += "; ";
    }
    if (propertyTextIs(m_style, "draw:fill", "gradient"))
        appendDefinitionReference("fill: url(#grad", m_state.gradientCounter, "); ");
    else if (propertyTextIs(m_style, "draw:fill", "bitmap"))
        appendDefinitionReference("fill: url(#img", m_state.patternCounter, "); ");
    if (propertyTextIs(m_style, "draw:shadow", "visible"))
        appendDefinitionReference("filter:url(#shadow", m_state.shadowCounter, "); ");
    if (propertyTextIs(m_style, "draw:fill", "solid")) {
        if (const RVNGProperty *colour = m_style["draw:fill-color"]) {
            m_out += "fill: ";
            appendEscapedProperty(m_out, *colour);
            m_out += "; ";
        }
    }
    const RVNGProperty *opacity = m_style["draw:opacity"];
    // Applies to gradient and bitmap fills as well as solid ones. Full opacity is SVG's initial
    // value and is not written.
    if (opacity && opacity->getDouble() < 1) {
        m_out += "fill-opacity: ";
        appendNumber(m_out, opacity->getDouble());
        m_out += "; ";
    }
}

void SVGStyleWriter::appendDefinitionReference(const char *before, int counter, const char *after)
{
    m_out += before;
    // The counter already holds the next free number, so the definition just written is one below
    // it: after grad4 the counter is 5 and the reference reads grad4.
    appendInteger(m_out, static_cast<long long>(counter) - 1);
    m_out += after;
}

} // namespace tessaly
