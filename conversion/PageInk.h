#pragma once

// librevenge's property headers need the binary-data type declared first.
#include <librevenge/RVNGBinaryData.h>
#include <librevenge/RVNGPropertyList.h>
#include <librevenge/RVNGString.h>

#include <map>
#include <string>

namespace tessaly {

// Whether a page puts any ink on paper, told from the drawing calls the page
// writer receives, as the writer would draw them: a closed shape whose fill
// is not "none" (no fill named at all paints black) and not fully
// transparent, a shape with a stroke that is not "none" nor fully
// transparent (a stroke of width 0 is a hairline, drawn), an arrow head, a
// bitmap, or text with a character that is not white space. A page whose
// shapes all arrive unfilled and unstroked has none, which is how a drawing
// the reader misunderstands often looks.
//
// Master pages are followed: a page drawn on one has the master page's ink.
// Fed by DrawingFactsRecorder while it writes; one object per conversion.
class PageInk
{
public:
    // The drawing call a shape came with. Open shapes (polylines, paths
    // without a close, polygons of two points) are never filled.
    enum class Shape { Rectangle, Ellipse, Polygon, Polyline, Path };

    void startPage(const librevenge::RVNGPropertyList &page);
    void startMasterPage(const librevenge::RVNGPropertyList &masterPage);
    void endMasterPage();
    void setStyle(const librevenge::RVNGPropertyList &style);

    // A shape, in the style set last; its properties as the call gave them.
    void shape(Shape shape, const librevenge::RVNGPropertyList &geometry);
    void graphicObject(const librevenge::RVNGPropertyList &object);
    void text(const librevenge::RVNGString &text);

    // Whether the page started last (and so far) has ink.
    bool pageHasInk() const { return m_pageInked; }

private:
    void inked();

    // What the style set last paints; no style at all fills (black).
    bool m_fillPaints = true;
    bool m_outlinePaints = false;
    bool m_pageInked = false;
    // While a master page is drawn: its name, and whether it has ink.
    bool m_drawingMasterPage = false;
    std::string m_masterPage;
    bool m_masterPageInked = false;
    std::map<std::string, bool> m_masterPagesInked;
};

} // namespace tessaly
