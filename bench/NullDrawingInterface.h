/*
 * Receives every drawing callback of librevenge and drops it, so that a parse can run to its end
 * with no converter behind it. The class has no fields, which means no call depends on an earlier
 * one. Its users in the benchmark still create a fresh object for each drawing.
 */
#pragma once

// RVNGDrawingInterface.h leans on these being declared first.
#include <librevenge/RVNGBinaryData.h>
#include <librevenge/RVNGString.h>
#include <librevenge/RVNGPropertyList.h>
#include <librevenge/RVNGDrawingInterface.h>

namespace tessaly::bench {

// A drawing interface that ignores every call: parsing into it costs exactly
// what libcdr itself costs, the floor under which no conversion can go.
class NullDrawingInterface : public librevenge::RVNGDrawingInterface
{
public:
    // The base class declares its callbacks pure virtual, so each needs a body here or the class
    // could not be instantiated. With override, a changed signature in librevenge stops the build
    // instead of leaving a callback unhandled. The parameters are unnamed references, so nothing
    // is copied.
    void startDocument(const librevenge::RVNGPropertyList &) override {}
    void endDocument() override {}
    void setDocumentMetaData(const librevenge::RVNGPropertyList &) override {}
    void defineEmbeddedFont(const librevenge::RVNGPropertyList &) override {}
    void startPage(const librevenge::RVNGPropertyList &) override {}
    void endPage() override {}
    void startMasterPage(const librevenge::RVNGPropertyList &) override {}
    void endMasterPage() override {}
    void setStyle(const librevenge::RVNGPropertyList &) override {}
    void startLayer(const librevenge::RVNGPropertyList &) override {}
    void endLayer() override {}
    void startEmbeddedGraphics(const librevenge::RVNGPropertyList &) override {}
    void endEmbeddedGraphics() override {}
    // Open and close calls are not matched against each other, so even an unbalanced sequence from
    // a damaged drawing passes without effect.
    void openGroup(const librevenge::RVNGPropertyList &) override {}
    void closeGroup() override {}
    void drawRectangle(const librevenge::RVNGPropertyList &) override {}
    void drawEllipse(const librevenge::RVNGPropertyList &) override {}
    void drawPolygon(const librevenge::RVNGPropertyList &) override {}
    void drawPolyline(const librevenge::RVNGPropertyList &) override {}
    void drawPath(const librevenge::RVNGPropertyList &) override {}
    // Picture data arrives inside the property list. libcdr has already built that list, so this
    // work belongs to the floor, while encoding or saving the picture does not.
    void drawGraphicObject(const librevenge::RVNGPropertyList &) override {}
    void drawConnector(const librevenge::RVNGPropertyList &) override {}
    void startTextObject(const librevenge::RVNGPropertyList &) override {}
    void endTextObject() override {}
    void startTableObject(const librevenge::RVNGPropertyList &) override {}
    void openTableRow(const librevenge::RVNGPropertyList &) override {}
    void closeTableRow() override {}
    void openTableCell(const librevenge::RVNGPropertyList &) override {}
    void closeTableCell() override {}
    void insertCoveredTableCell(const librevenge::RVNGPropertyList &) override {}
    void endTableObject() override {}
    void insertTab() override {}
    void insertSpace() override {}
    // The string is complete before the call, so decoding the text is still paid for although
    // nobody reads it.
    void insertText(const librevenge::RVNGString &) override {}
    void insertLineBreak() override {}
    void insertField(const librevenge::RVNGPropertyList &) override {}
    void openOrderedListLevel(const librevenge::RVNGPropertyList &) override {}
    void openUnorderedListLevel(const librevenge::RVNGPropertyList &) override {}
    void closeOrderedListLevel() override {}
    void closeUnorderedListLevel() override {}
    void openListElement(const librevenge::RVNGPropertyList &) override {}
    void closeListElement() override {}
    // Style definitions are not remembered, and the paragraphs that follow look nothing up.
    void defineParagraphStyle(const librevenge::RVNGPropertyList &) override {}
    void openParagraph(const librevenge::RVNGPropertyList &) override {}
    void closeParagraph() override {}
    void defineCharacterStyle(const librevenge::RVNGPropertyList &) override {}
    void openSpan(const librevenge::RVNGPropertyList &) override {}
    void closeSpan() override {}
    void openLink(const librevenge::RVNGPropertyList &) override {}
    void closeLink() override {}
};

} // namespace tessaly::bench
