#pragma once

namespace tessaly {

class RenderingLibrary;

// The rendering library linked into the program: what RenderingLibrary::
// instance() gives in every program that links tessaly_export (the viewer,
// the thumbnailer, the tests, benchmarks and fuzzers). This file pair and
// RenderingModule are the two ways to the implementation; a program links
// exactly one of them.
class BuiltInRendering
{
public:
    static const RenderingLibrary &library();
};

} // namespace tessaly
