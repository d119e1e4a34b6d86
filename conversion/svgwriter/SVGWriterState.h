#pragma once

// librevenge's property headers need the binary-data type declared first.
#include <librevenge/RVNGBinaryData.h>
#include <librevenge/RVNGPropertyList.h>
#include <librevenge/RVNGPropertyListVector.h>
#include <librevenge/RVNGString.h>
#include <librevenge/RVNGStringVector.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace tessaly {

class BitmapStore;

class SVGTextFrame;

namespace DrawingSVG {
class Table;
}

// Everything one SVG page writer remembers during a conversion. The
// counters only grow, so every id built from them is unique over all pages.
class SVGWriterState
{
public:
    SVGWriterState(librevenge::RVNGStringVector &pages, const librevenge::RVNGString &namespaceName,
                   BitmapStore &bitmaps);
    ~SVGWriterState();
    SVGWriterState(const SVGWriterState &) = delete;
    SVGWriterState &operator=(const SVGWriterState &) = delete;

    std::map<int32_t, librevenge::RVNGPropertyList> spanStyles;
    librevenge::RVNGPropertyListVector gradientStops;
    librevenge::RVNGPropertyList currentStyle;
    int32_t gradientCounter = 1;
    int32_t shadowCounter = 1;
    int32_t patternCounter = 1;
    int32_t startMarkerCounter = 1;
    int32_t endMarkerCounter = 1;
    int32_t groupCounter = 1000;
    int32_t layerCounter = 1000;
    // The text frame being collected, laid out at its end.
    std::unique_ptr<SVGTextFrame> textFrame;
    // Paragraphs opened since a table cell's text element began: every one
    // after the first is set off from the one before.
    int32_t paragraphsInText = 0;
    // The SymbolFontText::Encoding of the open span's face.
    int symbolEncoding = 0;
    // Groups and layers open on the page, written or not.
    int openContainers = 0;
    std::string namespaceName;
    std::string elementPrefix;
    // The page being written; one growing buffer, copied once at endPage.
    std::string pageSink;
    librevenge::RVNGStringVector &pages;
    // Where the drawing's bitmaps are written; chosen by whoever converts.
    BitmapStore &bitmaps;
    librevenge::RVNGString masterPageName;
    std::map<std::string, std::string> masterPages;
    std::shared_ptr<DrawingSVG::Table> currentTable;
};

} // namespace tessaly
