#include "tools/cdrgen/samples/PageClipper.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace tessaly::cdrgen::samples {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Kappa = 0.5522847498;
// Shapes drawn exactly to the edge (backgrounds, borders) count as inside
// despite floating-point noise, and stay untouched.
constexpr double SlackMm = 0.01;
// Line pieces per cubic segment that crosses the edge: smooth at page scale.
constexpr int PiecesPerCrossingCubic = 24;

struct Box
{
    double left, top, right, bottom;
    bool contains(PointMm p) const
    {
        return p.x >= left - SlackMm && p.x <= right + SlackMm && p.y >= top - SlackMm && p.y <= bottom + SlackMm;
    }
};

// One corner of a cut outline: where it is, and the cubic that leads to it
// when that cubic lies wholly inside and so survives unchanged.
struct Vertex
{
    PointMm point;
    std::optional<std::pair<PointMm, PointMm>> cubic;
};

struct Subpath
{
    std::vector<Vertex> vertices;
    bool closed = false;
};

Box usableArea(const Page &page, const Outline &outline)
{
    const double inset = outline.visible ? outline.widthMm / 2 : 0.0;
    return {inset, inset, page.widthMm - inset, page.heightMm - inset};
}

PointMm cubicPoint(PointMm p0, PointMm p1, PointMm p2, PointMm p3, double t)
{
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

// The subpaths of a curve as corner lists; cubics that cross the edge become short lines.
std::vector<Subpath> subpathsOf(const std::vector<PathNode> &nodes, const Box &area)
{
    std::vector<Subpath> subpaths;
    for (const PathNode &node : nodes) {
        if (node.kind == PathNode::Kind::Move || subpaths.empty() || subpaths.back().closed) {
            // Drawing on after a close without a move starts again where the closed subpath began.
            const std::optional<PointMm> restart = node.kind != PathNode::Kind::Move && !subpaths.empty()
                ? std::optional<PointMm>(subpaths.back().vertices.front().point)
                : std::nullopt;
            subpaths.push_back(Subpath{});
            if (restart)
                subpaths.back().vertices.push_back(Vertex{*restart, {}});
        }
        std::vector<Vertex> &vertices = subpaths.back().vertices;
        if (node.kind == PathNode::Kind::Cubic && !vertices.empty()) {
            const PointMm from = vertices.back().point;
            if (area.contains(from) && area.contains(node.control1) && area.contains(node.control2)
                && area.contains(node.point)) {
                vertices.push_back(Vertex{node.point, std::make_pair(node.control1, node.control2)});
            } else {
                for (int i = 1; i <= PiecesPerCrossingCubic; ++i)
                    vertices.push_back(Vertex{
                        cubicPoint(from, node.control1, node.control2, node.point, double(i) / PiecesPerCrossingCubic),
                        {}});
            }
        } else {
            vertices.push_back(Vertex{node.point, {}});
        }
        if (node.closesSubpath)
            subpaths.back().closed = true;
    }
    return subpaths;
}

// One side of the page for the polygon cut: which points it keeps, and where an edge crosses it.
struct Side
{
    std::function<bool(PointMm)> keeps;
    std::function<PointMm(PointMm, PointMm)> crossing;
};

std::vector<Side> sidesOf(const Box &area)
{
    const auto atX = [](double x) {
        return [x](PointMm a, PointMm b) { return PointMm{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    const auto atY = [](double y) {
        return [y](PointMm a, PointMm b) { return PointMm{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    return {
        {[area](PointMm p) { return p.x >= area.left; }, atX(area.left)},
        {[area](PointMm p) { return p.x <= area.right; }, atX(area.right)},
        {[area](PointMm p) { return p.y >= area.top; }, atY(area.top)},
        {[area](PointMm p) { return p.y <= area.bottom; }, atY(area.bottom)},
    };
}

// Sutherland-Hodgman: cut a closed outline side by side.
std::vector<Vertex> cutClosed(std::vector<Vertex> vertices, const Box &area)
{
    for (const Side &side : sidesOf(area)) {
        std::vector<Vertex> kept;
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const Vertex &previous = vertices[(i + vertices.size() - 1) % vertices.size()];
            const Vertex &current = vertices[i];
            const bool previousIn = side.keeps(previous.point), currentIn = side.keeps(current.point);
            if (currentIn && !previousIn)
                kept.push_back(Vertex{side.crossing(previous.point, current.point), {}});
            if (currentIn)
                kept.push_back(previousIn ? current : Vertex{current.point, {}});
            else if (previousIn)
                kept.push_back(Vertex{side.crossing(previous.point, current.point), {}});
        }
        vertices = std::move(kept);
        if (vertices.empty())
            break;
    }
    return vertices;
}

void appendClosed(std::vector<Vertex> vertices, std::vector<PathNode> *nodes)
{
    if (vertices.size() < 3)
        return;
    // Start where a straight edge arrives, so closing the outline adds no straight line over a cubic.
    const auto straight = std::find_if(vertices.begin(), vertices.end(), [](const Vertex &v) { return !v.cubic; });
    if (straight != vertices.end())
        std::rotate(vertices.begin(), straight, vertices.end());
    nodes->push_back(PathNode{PathNode::Kind::Move, {}, {}, vertices.front().point, false});
    for (std::size_t i = 1; i < vertices.size(); ++i) {
        const Vertex &v = vertices[i];
        nodes->push_back(v.cubic ? PathNode{PathNode::Kind::Cubic, v.cubic->first, v.cubic->second, v.point, false}
                                 : PathNode{PathNode::Kind::Line, {}, {}, v.point, false});
    }
    if (vertices.front().cubic) {
        const Vertex &first = vertices.front();
        nodes->push_back(PathNode{PathNode::Kind::Cubic, first.cubic->first, first.cubic->second, first.point, false});
    }
    nodes->back().closesSubpath = true;
}

// Liang-Barsky: the part of a straight piece inside the area, if any.
std::optional<std::pair<PointMm, PointMm>> cutLine(PointMm a, PointMm b, const Box &area)
{
    double enter = 0.0, leave = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x - area.left, area.right - a.x, a.y - area.top, area.bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
    }
    if (enter > leave)
        return std::nullopt;
    return std::make_pair(PointMm{a.x + enter * dx, a.y + enter * dy}, PointMm{a.x + leave * dx, a.y + leave * dy});
}

bool samePoint(PointMm a, PointMm b)
{
    return std::hypot(a.x - b.x, a.y - b.y) <= 1e-9;
}

// How a stroked open line is cut: inside the page less half the pen, then
// each cut end moved out along the line until a corner of its square end
// meets the page edge, so the line runs flush into the edge.
struct OpenCut
{
    const Page &page;
    Box area;
    double halfStroke = 0.0;
    bool endsCut = false;

    PointMm flushWithEdge(PointMm end, PointMm inner) const
    {
        const double length = std::hypot(end.x - inner.x, end.y - inner.y);
        if (halfStroke == 0.0 || length == 0.0)
            return end;
        const PointMm d{(end.x - inner.x) / length, (end.y - inner.y) / length};
        // A square end reaches across the line: sideways by |d.y|, up and down by |d.x|.
        const double insetX = halfStroke * std::fabs(d.y), insetY = halfStroke * std::fabs(d.x);
        const Box flush{insetX, insetY, page.widthMm - insetX, page.heightMm - insetY};
        const PointMm beyond{end.x + d.x * 2 * halfStroke, end.y + d.y * 2 * halfStroke};
        const auto reach = cutLine(inner, beyond, flush);
        return reach ? reach->second : end;
    }
};

void appendOpen(const std::vector<Vertex> &vertices, OpenCut *cut, std::vector<PathNode> *nodes)
{
    std::optional<PointMm> pen;
    for (std::size_t i = 1; i < vertices.size(); ++i) {
        const Vertex &v = vertices[i];
        const PointMm from = vertices[i - 1].point;
        if (v.cubic) {
            if (!pen)
                nodes->push_back(PathNode{PathNode::Kind::Move, {}, {}, from, false});
            nodes->push_back(PathNode{PathNode::Kind::Cubic, v.cubic->first, v.cubic->second, v.point, false});
            pen = v.point;
            continue;
        }
        auto piece = cutLine(from, v.point, cut->area);
        if (!piece) {
            pen.reset();
            continue;
        }
        auto [start, end] = *piece;
        if (!samePoint(start, from)) {
            start = cut->flushWithEdge(start, end);
            cut->endsCut = true;
        }
        if (!samePoint(end, v.point)) {
            end = cut->flushWithEdge(end, start);
            cut->endsCut = true;
        }
        if (!pen || !samePoint(*pen, start))
            nodes->push_back(PathNode{PathNode::Kind::Move, {}, {}, start, false});
        nodes->push_back(PathNode{PathNode::Kind::Line, {}, {}, end, false});
        pen = end;
    }
}

bool allInside(const std::vector<PathNode> &nodes, const Box &area)
{
    return std::all_of(nodes.begin(), nodes.end(), [&area](const PathNode &node) {
        return area.contains(node.point)
            && (node.kind != PathNode::Kind::Cubic || (area.contains(node.control1) && area.contains(node.control2)));
    });
}

// Cuts a curve to the area; true in *endsCut when an open line now ends at the edge.
std::vector<PathNode> cutCurve(const std::vector<PathNode> &nodes, const Box &area, const Page &page, double halfStroke,
                               bool *endsCut)
{
    if (allInside(nodes, area))
        return nodes;
    std::vector<PathNode> cut;
    OpenCut openCut{page, area, halfStroke};
    for (const Subpath &subpath : subpathsOf(nodes, area)) {
        if (subpath.closed)
            appendClosed(cutClosed(subpath.vertices, area), &cut);
        else
            appendOpen(subpath.vertices, &openCut, &cut);
    }
    *endsCut = openCut.endsCut;
    return cut;
}

// Counter-clockwise on the page (y down) about the centre, as the writer turns shapes.
PointMm turned(PointMm p, PointMm centre, double degrees)
{
    const double a = degrees * Pi / 180.0, c = std::cos(a), s = std::sin(a);
    const double dx = p.x - centre.x, dy = p.y - centre.y;
    return {centre.x + dx * c + dy * s, centre.y - dx * s + dy * c};
}

std::vector<PathNode> rectangleOutline(const Shape &shape)
{
    const PointMm centre{shape.x + shape.width / 2, shape.y + shape.height / 2};
    const PointMm corners[] = {{shape.x, shape.y},
                               {shape.x + shape.width, shape.y},
                               {shape.x + shape.width, shape.y + shape.height},
                               {shape.x, shape.y + shape.height}};
    std::vector<PathNode> nodes;
    for (const PointMm &corner : corners)
        nodes.push_back(PathNode{nodes.empty() ? PathNode::Kind::Move : PathNode::Kind::Line,
                                 {},
                                 {},
                                 turned(corner, centre, shape.rotationDegrees),
                                 false});
    nodes.back().closesSubpath = true;
    return nodes;
}

std::vector<PathNode> ellipseOutline(const Shape &shape)
{
    const PointMm c{shape.x + shape.width / 2, shape.y + shape.height / 2};
    const double rx = shape.width / 2, ry = shape.height / 2;
    const auto at = [&](double dx, double dy) { return turned(PointMm{c.x + dx, c.y + dy}, c, shape.rotationDegrees); };
    std::vector<PathNode> nodes{PathNode{PathNode::Kind::Move, {}, {}, at(rx, 0), false}};
    const double quarter[][6] = {{rx, Kappa * ry, Kappa * rx, ry, 0, ry},
                                 {-Kappa * rx, ry, -rx, Kappa * ry, -rx, 0},
                                 {-rx, -Kappa * ry, -Kappa * rx, -ry, 0, -ry},
                                 {Kappa * rx, -ry, rx, -Kappa * ry, rx, 0}};
    for (const auto &q : quarter)
        nodes.push_back(PathNode{PathNode::Kind::Cubic, at(q[0], q[1]), at(q[2], q[3]), at(q[4], q[5]), false});
    nodes.back().closesSubpath = true;
    return nodes;
}

bool frameInside(const Shape &shape, const Box &area)
{
    std::vector<PathNode> corners = rectangleOutline(shape);
    return allInside(corners, area);
}

// Texts and pictures keep their look: moved onto the page, pictures shrunk when larger than it.
void moveOnto(Shape *shape, const Page &page)
{
    if (shape->kind == Shape::Kind::Bitmap) {
        const double scale = std::min({1.0, page.widthMm / shape->width, page.heightMm / shape->height});
        shape->width *= scale;
        shape->height *= scale;
    }
    shape->x = std::clamp(shape->x, 0.0, std::max(0.0, page.widthMm - shape->width));
    shape->y = std::clamp(shape->y, 0.0, std::max(0.0, page.heightMm - shape->height));
}

// False when nothing of the shape is left on the page.
bool keepOnPage(Shape *shape, const Page &page)
{
    const Box area = usableArea(page, shape->outline);
    switch (shape->kind) {
    case Shape::Kind::Group: {
        auto &children = shape->children;
        children.erase(std::remove_if(children.begin(), children.end(),
                                      [&page](Shape &child) { return !keepOnPage(&child, page); }),
                       children.end());
        return !children.empty();
    }
    case Shape::Kind::Text:
    case Shape::Kind::ParagraphText:
    case Shape::Kind::Bitmap:
        if (!frameInside(*shape, usableArea(page, Outline{})))
            moveOnto(shape, page);
        return true;
    case Shape::Kind::Rectangle:
    case Shape::Kind::Ellipse:
        if (frameInside(*shape, area))
            return true;
        shape->path = shape->kind == Shape::Kind::Rectangle ? rectangleOutline(*shape) : ellipseOutline(*shape);
        shape->kind = Shape::Kind::Curve;
        shape->rotationDegrees = 0.0;
        shape->cornerRadius = 0.0;
        [[fallthrough]];
    case Shape::Kind::Curve: {
        const double halfStroke = shape->outline.visible ? shape->outline.widthMm / 2 : 0.0;
        bool endsCut = false;
        shape->path = cutCurve(shape->path, area, page, halfStroke, &endsCut);
        // A round or square cap would show as a rounded stub short of the edge.
        if (endsCut)
            shape->outline.cap = Outline::Cap::Butt;
        return !shape->path.empty();
    }
    }
    return true;
}

} // namespace

Drawing PageClipper::clipped(Drawing drawing)
{
    for (Page &page : drawing.pages)
        for (Layer &layer : page.layers)
            layer.shapes.erase(std::remove_if(layer.shapes.begin(), layer.shapes.end(),
                                              [&page](Shape &shape) { return !keepOnPage(&shape, page); }),
                               layer.shapes.end());
    return drawing;
}

} // namespace tessaly::cdrgen::samples
