#pragma once

#include "tests/cdrgen/RecordingDrawingInterface.h"

#include <string>
#include <vector>

namespace tessaly::cdrgen::test {

// A box in the reader's page units (inches), origin at the page's top-left.
struct InchBox
{
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

// Something libcdr drew that reaches beyond its page.
struct Overrun
{
    std::size_t page = 0;      // counted from 0
    std::size_t callIndex = 0; // into RecordingDrawingInterface::calls()
    std::string callName;
    InchBox extent; // of the drawn thing, stroke included
    InchBox pageBox;
};

std::ostream &operator<<(std::ostream &out, const Overrun &overrun);

// Finds every path, picture and text start whose extent leaves its page.
// The extent of a path is that of its end and control points (they bound
// every Bézier segment) and of the whole ellipse of each arc, widened by half
// the stroke (butt ends of open lines reach out only across the line); a
// small tolerance absorbs the writer's rounding.
class PageOverruns
{
public:
    static std::vector<Overrun> in(const RecordingDrawingInterface &recorder, double toleranceInches);
    static InchBox pathExtent(const RecordedCall &path, const RecordedCall *style);
    static double halfStrokeWidth(const RecordedCall *style);
};

} // namespace tessaly::cdrgen::test
