#pragma once

#include <string>

namespace librevenge {
class RVNGPropertyList;
}

namespace tessaly {

class SVGWriterState;

// Writes what the current style of a page writer needs: the definitions
// (shadow filter, gradient, bitmap-fill pattern, arrow markers) at the moment
// the style is set, and the style attribute of every shape drawn in it. The
// attribute always refers to the last definition of each kind.
class SVGStyleWriter
{
public:
    explicit SVGStyleWriter(SVGWriterState &state);

    void writeStyleDefinitions();
    void writeStyleAttribute();

private:
    void writeShadow();
    void writeGradient();
    void writeRadialGradient();
    void writeLinearGradient(double angle);
    void writeLinearStops();
    void writePlainStops();
    bool stopsQualifyForMirroring() const;
    void writeMirroredStops();
    void appendStopPaintAndClose(const librevenge::RVNGPropertyList &stop);
    void writeTwoColourStop(const char *offset, const char *colourKey, const char *opacityKey);
    void writeBitmapPattern();
    void writeMarker(const char *idText, int counter, const char *viewBoxLine, const char *polyline);
    void writeStrokeDeclarations(double strokeWidthInches);
    void writeDashArray(double strokeWidthInches);
    void writeFillDeclarations();
    void appendDefinitionReference(const char *before, int counter, const char *after);

    SVGWriterState &m_state;
    std::string &m_out;
    const librevenge::RVNGPropertyList &m_style;
    const std::string &m_prefix;
};

} // namespace tessaly
