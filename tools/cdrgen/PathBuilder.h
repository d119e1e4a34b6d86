#pragma once

#include "tools/cdrgen/CdrDrawing.h"

#include <vector>

namespace tessaly::cdrgen {

// Collects the nodes of one curve with the usual pen moves.
class PathBuilder
{
public:
    PathBuilder &moveTo(double x, double y);
    PathBuilder &lineTo(double x, double y);
    PathBuilder &cubicTo(double x1, double y1, double x2, double y2, double x, double y);
    // Closes the current subpath; a no-op on an empty path.
    PathBuilder &close();

    const std::vector<PathNode> &nodes() const { return m_nodes; }
    bool isEmpty() const { return m_nodes.empty(); }

private:
    std::vector<PathNode> m_nodes;
};

} // namespace tessaly::cdrgen
