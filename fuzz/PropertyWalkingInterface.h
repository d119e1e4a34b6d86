/*
 * Receives a drawing as a stream of callbacks and reduces each one to two effects: a report to an
 * optional observer and, where there is content, a growing byte count. Callbacks with a property
 * list go through touch(), which reports the call, formats the whole list and then reports the
 * property names. Callbacks without arguments go through seen(), which only reports the call.
 * Nothing about the drawing itself is kept, and the order or nesting of the callbacks is not
 * checked.
 */
#pragma once

// librevenge's headers need their value types declared before the interface.
#include <librevenge/RVNGBinaryData.h>
#include <librevenge/RVNGString.h>
#include <librevenge/RVNGPropertyList.h>
#include <librevenge/RVNGPropertyListVector.h>
#include <librevenge/RVNGDrawingInterface.h>

#include <cstddef>

namespace tessaly::fuzz {

// A drawing interface that draws nothing but reads every property libcdr
// hands it, so that the values libcdr builds from a hostile file are
// formatted (and any bad one is touched) exactly as a real writer would.
// Used by the libcdr fuzz target to tell libcdr's own faults from ours.
class PropertyWalkingInterface : public librevenge::RVNGDrawingInterface
{
public:
    // Told of every call and of every property name, so a fuzzer can
    // tell inputs apart by what libcdr made of them.
    using Observer = void (*)(const char *call, const char *propertyName);

    // A null observer is allowed: property lists are still formatted and counted, but no calls or
    // names are reported. The observer is a plain function pointer, so whatever state it needs has
    // to live outside this object.
    explicit PropertyWalkingInterface(Observer observer = nullptr)
        : m_observer(observer)
    {
    }

    // The total covers the formatted property lists and the inserted text. It runs over the
    // object's whole life and is not reset by startDocument(), so an object used for several
    // documents gives their sum.
    std::size_t touchedBytes() const { return m_touchedBytes; }

    // Each override passes its own name as a string literal, so the call pointer stays valid for
    // the whole run. The observer tells calls apart by this text alone; two overrides passing the
    // same name would look like one call to it.
    void startDocument(const librevenge::RVNGPropertyList &p) override { touch("startDocument", p); }
    void endDocument() override { seen("endDocument"); }
    void setDocumentMetaData(const librevenge::RVNGPropertyList &p) override { touch("setDocumentMetaData", p); }
    void defineEmbeddedFont(const librevenge::RVNGPropertyList &p) override { touch("defineEmbeddedFont", p); }
    void startPage(const librevenge::RVNGPropertyList &p) override { touch("startPage", p); }
    void endPage() override { seen("endPage"); }
    void startMasterPage(const librevenge::RVNGPropertyList &p) override { touch("startMasterPage", p); }
    void endMasterPage() override { seen("endMasterPage"); }
    void setStyle(const librevenge::RVNGPropertyList &p) override { touch("setStyle", p); }
    void startLayer(const librevenge::RVNGPropertyList &p) override { touch("startLayer", p); }
    void endLayer() override { seen("endLayer"); }
    void startEmbeddedGraphics(const librevenge::RVNGPropertyList &p) override { touch("startEmbeddedGraphics", p); }
    void endEmbeddedGraphics() override { seen("endEmbeddedGraphics"); }
    void openGroup(const librevenge::RVNGPropertyList &p) override { touch("openGroup", p); }
    void closeGroup() override { seen("closeGroup"); }
    void drawRectangle(const librevenge::RVNGPropertyList &p) override { touch("drawRectangle", p); }
    void drawEllipse(const librevenge::RVNGPropertyList &p) override { touch("drawEllipse", p); }
    void drawPolygon(const librevenge::RVNGPropertyList &p) override { touch("drawPolygon", p); }
    void drawPolyline(const librevenge::RVNGPropertyList &p) override { touch("drawPolyline", p); }
    void drawPath(const librevenge::RVNGPropertyList &p) override { touch("drawPath", p); }
    void drawGraphicObject(const librevenge::RVNGPropertyList &p) override { touch("drawGraphicObject", p); }
    void drawConnector(const librevenge::RVNGPropertyList &p) override { touch("drawConnector", p); }
    void startTextObject(const librevenge::RVNGPropertyList &p) override { touch("startTextObject", p); }
    void endTextObject() override { seen("endTextObject"); }
    void startTableObject(const librevenge::RVNGPropertyList &p) override { touch("startTableObject", p); }
    void openTableRow(const librevenge::RVNGPropertyList &p) override { touch("openTableRow", p); }
    void closeTableRow() override { seen("closeTableRow"); }
    void openTableCell(const librevenge::RVNGPropertyList &p) override { touch("openTableCell", p); }
    void closeTableCell() override { seen("closeTableCell"); }
    void insertCoveredTableCell(const librevenge::RVNGPropertyList &p) override { touch("insertCoveredTableCell", p); }
    void endTableObject() override { seen("endTableObject"); }
    void insertTab() override { seen("insertTab"); }
    void insertSpace() override { seen("insertSpace"); }
    // Text arrives as a bare string instead of a property list, so it bypasses touch() and is
    // counted here. The observer learns that text came, but not what it says.
    void insertText(const librevenge::RVNGString &text) override
    {
        seen("insertText");
        // size() counts bytes, not characters: a two-byte UTF-8 letter adds 2.
        m_touchedBytes += text.size();
    }
    void insertLineBreak() override { seen("insertLineBreak"); }
    void insertField(const librevenge::RVNGPropertyList &p) override { touch("insertField", p); }
    void openOrderedListLevel(const librevenge::RVNGPropertyList &p) override { touch("openOrderedListLevel", p); }
    void openUnorderedListLevel(const librevenge::RVNGPropertyList &p) override { touch("openUnorderedListLevel", p); }
    void closeOrderedListLevel() override { seen("closeOrderedListLevel"); }
    void closeUnorderedListLevel() override { seen("closeUnorderedListLevel"); }
    void openListElement(const librevenge::RVNGPropertyList &p) override { touch("openListElement", p); }
    void closeListElement() override { seen("closeListElement"); }
    void defineParagraphStyle(const librevenge::RVNGPropertyList &p) override { touch("defineParagraphStyle", p); }
    void openParagraph(const librevenge::RVNGPropertyList &p) override { touch("openParagraph", p); }
    void closeParagraph() override { seen("closeParagraph"); }
    void defineCharacterStyle(const librevenge::RVNGPropertyList &p) override { touch("defineCharacterStyle", p); }
    void openSpan(const librevenge::RVNGPropertyList &p) override { touch("openSpan", p); }
    void closeSpan() override { seen("closeSpan"); }
    void openLink(const librevenge::RVNGPropertyList &p) override { touch("openLink", p); }
    void closeLink() override { seen("closeLink"); }

private:
    // The null property name marks the call itself, which is how an observer tells it from the
    // property reports that touch() makes under the same call name.
    void seen(const char *call)
    {
        if (m_observer)
            m_observer(call, nullptr);
    }

    // getPropString() formats every value, nested vectors included.
    void touch(const char *call, const librevenge::RVNGPropertyList &p)
    {
        // The call is reported before its properties. A drawRectangle with two properties gives
        // three reports: the call with a null name, then the call with each property name. An
        // empty list gives just the first.
        seen(call);
        // Formatting comes before the observer check, so the values are read even when nobody is
        // listening.
        m_touchedBytes += p.getPropString().size();
        if (!m_observer)
            return;
        // The iterator walks the top level of the list only. A property holding a nested vector is
        // reported by its own name, while the names inside that vector are reached just by the
        // formatting above.
        librevenge::RVNGPropertyList::Iter it(p);
        // After rewind() the iterator stands before the first entry, so next() has to succeed
        // before key() may be called.
        for (it.rewind(); it.next();)
            m_observer(call, it.key());
    }

    Observer m_observer = nullptr;
    std::size_t m_touchedBytes = 0;
};

} // namespace tessaly::fuzz
