#pragma once

// librevenge's property headers need the binary-data type declared first.
#include <librevenge/RVNGBinaryData.h>
#include <librevenge/RVNGDrawingInterface.h>
#include <librevenge/RVNGPropertyList.h>
#include <librevenge/RVNGPropertyListVector.h>
#include <librevenge/RVNGString.h>
#include <librevenge/RVNGStringVector.h>

#include <functional>

namespace tessaly {

class BitmapStore;
class SVGFontMetrics;
class SVGTextFrame;
class SVGWriterState;

// Turns the drawing calls of one conversion into one SVG text per page and
// appends every finished page to the caller's vector. One writer serves one
// conversion and is used only on the thread that runs it; ids stay unique
// over all pages because the counters are never reset.
//
// Every text that comes from the drawing is escaped as XML and cleaned of
// what XML 1.0 forbids, so each page parses as XML whatever the drawing holds.
// Groups nested deeper than every SVG reader takes are flattened, and a page
// side that is not a positive length becomes that side of an A4 sheet.
class RVNGSVGDrawingGenerator : public librevenge::RVNGDrawingInterface
{
public:
    // Bitmaps go into the given store; the page refers to each by the
    // reference the store answers.
    RVNGSVGDrawingGenerator(librevenge::RVNGStringVector &pages, const librevenge::RVNGString &nmSpace,
                            BitmapStore &bitmaps);
    ~RVNGSVGDrawingGenerator() override;

    // Called with a page's index in the caller's vector as soon as that page
    // is finished, so that it can be passed on while later pages are read.
    using PageListener = std::function<void(unsigned index)>;
    void setPageListener(PageListener listener);

    // Where frame text is measured for its line layout: the faces
    // fontconfig picks (FontconfigMetrics) for frames that may wrap, and
    // EstimatedFontMetrics for the others, unless a test sets its own for
    // both (or one of each); the writer owns neither.
    void setTextMetrics(SVGFontMetrics *measured, SVGFontMetrics *estimated = nullptr);

    // Shown every text frame, whole, just before it is laid out and
    // written (the benchmarks' census of frames counts what they hold).
    using TextFrameListener = std::function<void(const SVGTextFrame &frame)>;
    void setTextFrameListener(TextFrameListener listener);

    RVNGSVGDrawingGenerator(const RVNGSVGDrawingGenerator &) = delete;
    RVNGSVGDrawingGenerator &operator=(const RVNGSVGDrawingGenerator &) = delete;

    void startDocument(const librevenge::RVNGPropertyList &propList) override;
    void endDocument() override;
    void setDocumentMetaData(const librevenge::RVNGPropertyList &propList) override;
    void defineEmbeddedFont(const librevenge::RVNGPropertyList &propList) override;
    void startPage(const librevenge::RVNGPropertyList &propList) override;
    void endPage() override;
    void startMasterPage(const librevenge::RVNGPropertyList &propList) override;
    void endMasterPage() override;
    void setStyle(const librevenge::RVNGPropertyList &propList) override;
    void startLayer(const librevenge::RVNGPropertyList &propList) override;
    void endLayer() override;
    void startEmbeddedGraphics(const librevenge::RVNGPropertyList &propList) override;
    void endEmbeddedGraphics() override;
    void openGroup(const librevenge::RVNGPropertyList &propList) override;
    void closeGroup() override;

    void drawRectangle(const librevenge::RVNGPropertyList &propList) override;
    void drawEllipse(const librevenge::RVNGPropertyList &propList) override;
    void drawPolygon(const librevenge::RVNGPropertyList &propList) override;
    void drawPolyline(const librevenge::RVNGPropertyList &propList) override;
    void drawPath(const librevenge::RVNGPropertyList &propList) override;
    void drawGraphicObject(const librevenge::RVNGPropertyList &propList) override;
    void drawConnector(const librevenge::RVNGPropertyList &propList) override;

    void startTextObject(const librevenge::RVNGPropertyList &propList) override;
    void endTextObject() override;

    void startTableObject(const librevenge::RVNGPropertyList &propList) override;
    void openTableRow(const librevenge::RVNGPropertyList &propList) override;
    void closeTableRow() override;
    void openTableCell(const librevenge::RVNGPropertyList &propList) override;
    void closeTableCell() override;
    void insertCoveredTableCell(const librevenge::RVNGPropertyList &propList) override;
    void endTableObject() override;

    void insertTab() override;
    void insertSpace() override;
    void insertText(const librevenge::RVNGString &text) override;
    void insertLineBreak() override;
    void insertField(const librevenge::RVNGPropertyList &propList) override;

    void openOrderedListLevel(const librevenge::RVNGPropertyList &propList) override;
    void openUnorderedListLevel(const librevenge::RVNGPropertyList &propList) override;
    void closeOrderedListLevel() override;
    void closeUnorderedListLevel() override;
    void openListElement(const librevenge::RVNGPropertyList &propList) override;
    void closeListElement() override;

    void defineParagraphStyle(const librevenge::RVNGPropertyList &propList) override;
    void openParagraph(const librevenge::RVNGPropertyList &propList) override;
    void closeParagraph() override;

    void defineCharacterStyle(const librevenge::RVNGPropertyList &propList) override;
    void openSpan(const librevenge::RVNGPropertyList &propList) override;
    void closeSpan() override;

    void openLink(const librevenge::RVNGPropertyList &propList) override;
    void closeLink() override;

private:
    void writeStyleAttribute();
    void writeUnfilledStyleAttribute();
    void writePolyShape(const librevenge::RVNGPropertyListVector &vertices, bool closed);
    // Count a group or layer in or out; false when it is nested too deep to
    // be written (its tags are left out, its content is not).
    bool openContainer();
    bool closeContainer();

    // A text frame is laid out and written once it is complete.
    void finishTextFrame();
    SVGFontMetrics &textMetrics();

    SVGWriterState *m_state;
    SVGFontMetrics *m_textMetrics = nullptr;
    SVGFontMetrics *m_estimatedMetrics = nullptr;
    PageListener m_pageListener;
    TextFrameListener m_textFrameListener;
};

} // namespace tessaly
