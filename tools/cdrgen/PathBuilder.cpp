/*
 * Appends one node per pen move to m_nodes in call order and returns the builder itself, so that
 * calls can be chained.
 */
#include "tools/cdrgen/PathBuilder.h"

namespace tessaly::cdrgen {

PathBuilder &PathBuilder::moveTo(double x, double y)
{
    PathNode node;
    node.kind = PathNode::Kind::Move;
    node.point = {x, y};
    m_nodes.push_back(node);
    return *this;
}

PathBuilder &PathBuilder::lineTo(double x, double y)
{
    PathNode node;
    node.kind = PathNode::Kind::Line;
    node.point = {x, y};
    m_nodes.push_back(node);
    return *this;
}

PathBuilder &PathBuilder::cubicTo(double x1, double y1, double x2, double y2, double x, double y)
{
    PathNode node;
    node.kind = PathNode::Kind::Cubic;
    node.control1 = {x1, y1};
    node.control2 = {x2, y2};
    node.point = {x, y};
    m_nodes.push_back(node);
    return *this;
}

PathBuilder &PathBuilder::close()
{
    // Closing sets a flag on the last drawn node and adds no node. After a bare Move there is no
    // segment to carry the flag, so the call changes nothing.
    if (!m_nodes.empty() && m_nodes.back().kind != PathNode::Kind::Move)
        m_nodes.back().closesSubpath = true;
    return *this;
}

} // namespace tessaly::cdrgen
