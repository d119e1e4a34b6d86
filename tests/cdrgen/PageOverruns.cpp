/*
 * Goes through the recorded reader calls in order, keeps the current page from the startPage
 * calls, and measures each path, picture and text start against that page. A path's box is
 * gathered one subpath at a time and widened by the pen, whose width and caps come from the
 * setStyle call directly before it. Boxes start out inverted and grow point by point. Lengths stay
 * in inches until an overrun is printed, which converts them to points.
 */
#include "tests/cdrgen/PageOverruns.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>

namespace tessaly::cdrgen::test {

namespace {

constexpr double Pi = 3.14159265358979323846;

struct Point
{
    double x = 0.0;
    double y = 0.0;
};

double number(const std::map<std::string, std::string> &element, const char *key)
{
    auto found = element.find(key);
    // A missing key counts as 0, and so does text that does not begin with a number; strtod
    // ignores a unit after the number.
    return found == element.end() ? 0.0 : std::strtod(found->second.c_str(), nullptr);
}

bool flag(const std::map<std::string, std::string> &element, const char *key)
{
    auto found = element.find(key);
    return found != element.end() && (found->second == "true" || found->second == "1");
}

InchBox emptyBox()
{
    // The box is inside out, so the first point included sets all four sides. A box that never
    // receives a point fails every test in leaves(), so an empty path is not reported.
    const double huge = std::numeric_limits<double>::infinity();
    return {huge, huge, -huge, -huge};
}

void include(InchBox *box, Point p)
{
    box->left = std::min(box->left, p.x);
    box->top = std::min(box->top, p.y);
    box->right = std::max(box->right, p.x);
    box->bottom = std::max(box->bottom, p.y);
}

InchBox widened(InchBox box, double margin)
{
    return {box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
}

// The whole ellipse an arc lies on, found the way SVG renderers find the
// arc's centre from its end points; a partial arc stays inside this box.
void includeArcEllipse(InchBox *box, Point from, const std::map<std::string, std::string> &arc)
{
    const Point to{number(arc, "svg:x"), number(arc, "svg:y")};
    double rx = std::fabs(number(arc, "svg:rx")), ry = std::fabs(number(arc, "svg:ry"));
    include(box, to);
    // With a zero radius the arc is a straight line, so its end point is enough; the start point
    // is already among the subpath's points.
    if (rx == 0.0 || ry == 0.0)
        return;
    const double phi = number(arc, "librevenge:rotate") * Pi / 180.0;
    const double c = std::cos(phi), s = std::sin(phi);
    // Half the way between the end points, turned into the ellipse's own axes.
    const double dx = (from.x - to.x) / 2, dy = (from.y - to.y) / 2;
    const double x1 = c * dx + s * dy, y1 = -s * dx + c * dy;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // Above 1 the radii are too small to reach both end points and are scaled up until they just
    // do. From (0, 0) to (4, 0) with both radii 1, lambda is 4, the radii become 2 and the centre
    // lands on (2, 0).
    if (lambda > 1.0) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // The denominator is 0 when the end points coincide. After scaling, the numerator should be 0
    // but may round to just below it, and max() keeps the square root from turning into NaN.
    double factor = denominator == 0.0 ? 0.0 : std::sqrt(std::max(0.0, numerator / denominator));
    // Two ellipses of this size pass through both end points, and the flags choose between them.
    // From (0, 0) to (6, 0) with both radii 5 the centre is (3, 4) when the flags differ and (3,
    // -4) when they agree.
    if (flag(arc, "librevenge:large-arc") == flag(arc, "librevenge:sweep"))
        factor = -factor;
    const double cx1 = factor * rx * y1 / ry, cy1 = -factor * ry * x1 / rx;
    const Point centre{c * cx1 - s * cy1 + (from.x + to.x) / 2, s * cx1 + c * cy1 + (from.y + to.y) / 2};
    // Half the extent of a turned ellipse along the page axes; at 90 degrees the two radii simply
    // change places.
    const double halfWidth = std::hypot(rx * c, ry * s), halfHeight = std::hypot(rx * s, ry * c);
    include(box, {centre.x - halfWidth, centre.y - halfHeight});
    include(box, {centre.x + halfWidth, centre.y + halfHeight});
}

// The pen's reach around a subpath given by its end and control points in
// order: everywhere half the stroke, except that a butt end stops square at
// its end point, reaching out only across the line's direction there.
void includeStrokedSubpath(InchBox *box, const std::vector<Point> &points, double halfStroke, bool buttEnds)
{
    const auto includeAround = [box, halfStroke](Point p) {
        include(box, {p.x - halfStroke, p.y - halfStroke});
        include(box, {p.x + halfStroke, p.y + halfStroke});
    };
    const auto includeAcross = [box, halfStroke, &includeAround](Point end, Point towards) {
        const double length = std::hypot(towards.x - end.x, towards.y - end.y);
        // Without a second distinct point the line has no direction, so the pen's full reach is
        // taken.
        if (length == 0.0) {
            includeAround(end);
            return;
        }
        // The perpendicular, half a stroke long. A line from (0, 1) to (4, 1) with half stroke 0.1
        // reaches y 0.9..1.1 at its start, but x stays at 0.
        const Point normal{-(towards.y - end.y) / length * halfStroke, (towards.x - end.x) / length * halfStroke};
        include(box, {end.x + normal.x, end.y + normal.y});
        include(box, {end.x - normal.x, end.y - normal.y});
    };
    // The line's direction at an end comes from the nearest point that differs from it.
    const auto firstOther = [&points](std::size_t from, long step) {
        // The index is signed so that stepping back past the first point ends the loop. Control
        // points lying on the end itself are skipped; if all points coincide, the end is returned
        // and includeAcross() sees a length of 0.
        for (long i = long(from); i >= 0 && i < long(points.size()); i += step)
            if (points[std::size_t(i)].x != points[from].x || points[std::size_t(i)].y != points[from].y)
                return points[std::size_t(i)];
        return points[from];
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const bool end = i == 0 || i + 1 == points.size();
        if (!buttEnds || !end || points.size() < 2)
            includeAround(points[i]);
        else
            includeAcross(points[i], firstOther(i, i == 0 ? 1L : -1L));
    }
}

// A frame (picture or text) turned about its centre when the reader says so.
InchBox frameExtent(const RecordedCall &call)
{
    const double x = call.number("svg:x"), y = call.number("svg:y");
    const double width = call.number("svg:width"), height = call.number("svg:height");
    const double angle = call.number("librevenge:rotate") * Pi / 180.0;
    // The centre stays put while the sides trade places with the angle: a 4 x 2 frame turned by 90
    // degrees has half width 1 and half height 2.
    const double halfWidth = (std::fabs(width * std::cos(angle)) + std::fabs(height * std::sin(angle))) / 2;
    const double halfHeight = (std::fabs(width * std::sin(angle)) + std::fabs(height * std::cos(angle))) / 2;
    const Point centre{x + width / 2, y + height / 2};
    return {centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth, centre.y + halfHeight};
}

// libcdr reports an artistic text's frame twice as wide as the text runs, so
// only the edge the text starts from is taken from the reader; how far the
// text runs is checked on the drawing itself.
InchBox textAnchorEdge(const RecordedCall &call)
{
    const double x = call.number("svg:x"), y = call.number("svg:y");
    // The box has no width, so left and right are both the x at which the text starts.
    return {x, y, x, y + call.number("svg:height")};
}

bool leaves(const InchBox &extent, const InchBox &page, double tolerance)
{
    return extent.left < page.left - tolerance || extent.top < page.top - tolerance
        || extent.right > page.right + tolerance || extent.bottom > page.bottom + tolerance;
}

} // namespace

std::ostream &operator<<(std::ostream &out, const Overrun &overrun)
{
    // Rounded to whole points, 72 to the inch, so a very small overrun can print the same number
    // as the page edge.
    const auto points = [](double inches) { return std::lround(inches * 72.0); };
    return out << "page " << overrun.page + 1 << ", " << overrun.callName << " (call " << overrun.callIndex
               << ") spans x " << points(overrun.extent.left) << ".." << points(overrun.extent.right) << " y "
               << points(overrun.extent.top) << ".." << points(overrun.extent.bottom) << " pt on a "
               << points(overrun.pageBox.right) << " x " << points(overrun.pageBox.bottom) << " pt page";
}

InchBox PageOverruns::pathExtent(const RecordedCall &path, const RecordedCall *style)
{
    const double halfStroke = halfStrokeWidth(style);
    // A missing style or line cap means butt, which is the SVG default.
    const bool buttEnds =
        !style || style->get("svg:stroke-linecap").empty() || style->get("svg:stroke-linecap") == "butt";
    InchBox box = emptyBox();
    std::vector<Point> subpath;
    bool closed = false;
    // A closed subpath has no ends, so butt caps do not apply to it. Calling this with no points
    // collected adds nothing, which makes it harmless at the first "M".
    const auto finishSubpath = [&] {
        includeStrokedSubpath(&box, subpath, halfStroke, buttEnds && !closed);
        subpath.clear();
        closed = false;
    };
    Point current;
    for (const auto &element : path.pathElements) {
        auto action = element.find("librevenge:path-action");
        const std::string kind = action == element.end() ? std::string() : action->second;
        if (kind == "Z") {
            // Closing only sets a mark; the subpath is measured when the next element arrives or
            // after the loop. The current point returns to the subpath's start, as in SVG.
            closed = true;
            if (!subpath.empty())
                current = subpath.front();
            continue;
        }
        if (kind == "M" || closed)
            finishSubpath();
        // Drawing may go on after "Z" without a new "M". The new subpath then begins at the
        // current point, which has to be added by hand.
        if (subpath.empty() && kind != "M")
            subpath.push_back(current);
        if (kind == "A") {
            // The ellipse gets a box of its own because it is widened by the stroke before
            // merging; widening the shared box would widen earlier points a second time.
            InchBox ellipse = emptyBox();
            includeArcEllipse(&ellipse, current, element);
            ellipse = widened(ellipse, halfStroke);
            include(&box, {ellipse.left, ellipse.top});
            include(&box, {ellipse.right, ellipse.bottom});
        } else {
            // Control points go in before the end point, since includeStrokedSubpath() takes the
            // direction of a butt end from its nearest distinct neighbour.
            if (element.count("svg:x1"))
                subpath.push_back({number(element, "svg:x1"), number(element, "svg:y1")});
            if (element.count("svg:x2"))
                subpath.push_back({number(element, "svg:x2"), number(element, "svg:y2")});
        }
        current = {number(element, "svg:x"), number(element, "svg:y")};
        subpath.push_back(current);
    }
    finishSubpath();
    return box;
}

double PageOverruns::halfStrokeWidth(const RecordedCall *style)
{
    // Only an explicit "none" switches the stroke off; a style without the property is measured by
    // its width, which is 0 if that is missing too.
    if (!style || style->get("draw:stroke") == "none")
        return 0.0;
    return style->number("svg:stroke-width") / 2;
}

std::vector<Overrun> PageOverruns::in(const RecordingDrawingInterface &recorder, double toleranceInches)
{
    std::vector<Overrun> found;
    const std::vector<RecordedCall> &calls = recorder.calls();
    InchBox page;
    std::size_t pageIndex = 0;
    bool onPage = false;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const RecordedCall &call = calls[i];
        InchBox extent;
        if (call.name == "startPage") {
            // The index moves on from the second startPage, so the first page is 0.
            if (onPage)
                ++pageIndex;
            onPage = true;
            page = {0.0, 0.0, call.number("svg:width"), call.number("svg:height")};
            continue;
        }
        if (call.name == "drawPath")
            extent = pathExtent(call, recorder.styleBefore(i));
        else if (call.name == "drawGraphicObject")
            extent = frameExtent(call);
        else if (call.name == "startTextObject")
            extent = textAnchorEdge(call);
        else
            continue;
        // The index i is kept so that a failure can be traced back to the recorded call.
        if (leaves(extent, page, toleranceInches))
            found.push_back(Overrun{pageIndex, i, call.name, extent, page});
    }
    return found;
}

} // namespace tessaly::cdrgen::test
