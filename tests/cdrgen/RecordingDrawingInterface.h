/*
 * Turns a libcdr parse into a flat, ordered list of string-based records that tests can search
 * afterwards. parseWithLibcdr drives the reader over the bytes, and each drawing callback adds its
 * name and what it was given to the shared list m_calls. The queries work on that list by name or
 * by index, so they have something to find only after a parse. Nesting such as pages, groups and
 * paragraphs is not kept as a tree: it shows only in the order of the opening and closing calls.
 */
#pragma once

// RVNGBinaryData.h must come before the other librevenge headers.
#include <librevenge/RVNGBinaryData.h>
#include <librevenge/RVNGDrawingInterface.h>
#include <librevenge/RVNGPropertyList.h>
#include <librevenge/RVNGPropertyListVector.h>
#include <librevenge/RVNGString.h>

#include <QByteArray>

#include <map>
#include <string>
#include <vector>

namespace tessaly::cdrgen::test {

// One drawing call as libcdr made it: the call's name, its properties in
// their string form, and the parts tests look at more closely.
struct RecordedCall
{
    // The callback's method name as the literal in its override spells it, such as "drawPath".
    // Tests look calls up by these spellings, so a literal and its lookups must change together.
    std::string name;
    // Keyed by the full attribute name, such as "draw:fill-color". A map iterates in key order, so
    // the order in which the reader supplied the properties cannot be checked here.
    std::map<std::string, std::string> properties;
    // svg:d is a nested list of property lists rather than a single value, so it gets one map for
    // each path element instead of an entry in properties.
    std::vector<std::map<std::string, std::string>> pathElements;  // drawPath "svg:d"
    std::vector<std::map<std::string, std::string>> gradientStops; // setStyle "svg:linearGradient"
    std::string text;                                              // insertText
    // QByteArray shares its bytes between copies, so the records that callsNamed hands out do not
    // duplicate the picture data.
    QByteArray binary;                                             // office:binary-data or draw:fill-image

    // Tells a missing property from one that is present but empty. count does not insert the key,
    // unlike operator[], which a const map does not offer.
    bool has(const std::string &key) const { return properties.count(key) != 0; }
    // Tests also ask for keys that a call does not carry, such as the fill colour of an endPage,
    // so a missing key must not be an error here.
    std::string get(const std::string &key) const;
    double number(const std::string &key) const;
};

// Records every call of libcdr's drawing interface in order, so tests can
// check what the reader made of a file.
class RecordingDrawingInterface : public librevenge::RVNGDrawingInterface
{
public:
    // The position in this list is the index styleBefore expects. More recording can reallocate
    // the vector, so don't keep references to its elements while a parse runs.
    const std::vector<RecordedCall> &calls() const { return m_calls; }
    // Gives copies in a new vector, which stay valid whatever is recorded later. A position in
    // this result is not an index into calls(): the second drawPath may well be the tenth call.
    std::vector<RecordedCall> callsNamed(const std::string &name) const;
    // The setStyle call that came right before the given drawPath (by index in calls()).
    const RecordedCall *styleBefore(std::size_t callIndex) const;

    // The interface's methods are pure virtual, so all of them need an override before a recorder
    // can be created, including those no test looks at.
    void startDocument(const librevenge::RVNGPropertyList &p) override { record("startDocument", p); }
    void endDocument() override { record("endDocument"); }
    void setDocumentMetaData(const librevenge::RVNGPropertyList &p) override { record("setDocumentMetaData", p); }
    void defineEmbeddedFont(const librevenge::RVNGPropertyList &p) override { record("defineEmbeddedFont", p); }
    void startPage(const librevenge::RVNGPropertyList &p) override { record("startPage", p); }
    void endPage() override { record("endPage"); }
    void startMasterPage(const librevenge::RVNGPropertyList &p) override { record("startMasterPage", p); }
    void endMasterPage() override { record("endMasterPage"); }
    // A style arrives as a call of its own ahead of the shape it applies to, so a shape's record
    // does not hold its fill or outline. styleBefore brings the two together again.
    void setStyle(const librevenge::RVNGPropertyList &p) override { record("setStyle", p); }
    void startLayer(const librevenge::RVNGPropertyList &p) override { record("startLayer", p); }
    void endLayer() override { record("endLayer"); }
    void startEmbeddedGraphics(const librevenge::RVNGPropertyList &p) override { record("startEmbeddedGraphics", p); }
    void endEmbeddedGraphics() override { record("endEmbeddedGraphics"); }
    void openGroup(const librevenge::RVNGPropertyList &p) override { record("openGroup", p); }
    void closeGroup() override { record("closeGroup"); }
    // Rectangles and ellipses made with the builder are expected back as drawPath, so tests look
    // for them there and not under this name or drawEllipse.
    void drawRectangle(const librevenge::RVNGPropertyList &p) override { record("drawRectangle", p); }
    void drawEllipse(const librevenge::RVNGPropertyList &p) override { record("drawEllipse", p); }
    void drawPolygon(const librevenge::RVNGPropertyList &p) override { record("drawPolygon", p); }
    void drawPolyline(const librevenge::RVNGPropertyList &p) override { record("drawPolyline", p); }
    void drawPath(const librevenge::RVNGPropertyList &p) override { record("drawPath", p); }
    void drawGraphicObject(const librevenge::RVNGPropertyList &p) override { record("drawGraphicObject", p); }
    void drawConnector(const librevenge::RVNGPropertyList &p) override { record("drawConnector", p); }
    void startTextObject(const librevenge::RVNGPropertyList &p) override { record("startTextObject", p); }
    void endTextObject() override { record("endTextObject"); }
    void startTableObject(const librevenge::RVNGPropertyList &p) override { record("startTableObject", p); }
    void openTableRow(const librevenge::RVNGPropertyList &p) override { record("openTableRow", p); }
    void closeTableRow() override { record("closeTableRow"); }
    void openTableCell(const librevenge::RVNGPropertyList &p) override { record("openTableCell", p); }
    void closeTableCell() override { record("closeTableCell"); }
    void insertCoveredTableCell(const librevenge::RVNGPropertyList &p) override { record("insertCoveredTableCell", p); }
    void endTableObject() override { record("endTableObject"); }
    void insertTab() override { record("insertTab"); }
    void insertSpace() override { record("insertSpace"); }
    // The one callback that brings a bare string, which neither record overload accepts, so its
    // body stands outside the class.
    void insertText(const librevenge::RVNGString &text) override;
    void insertLineBreak() override { record("insertLineBreak"); }
    void insertField(const librevenge::RVNGPropertyList &p) override { record("insertField", p); }
    void openOrderedListLevel(const librevenge::RVNGPropertyList &p) override { record("openOrderedListLevel", p); }
    void openUnorderedListLevel(const librevenge::RVNGPropertyList &p) override { record("openUnorderedListLevel", p); }
    void closeOrderedListLevel() override { record("closeOrderedListLevel"); }
    void closeUnorderedListLevel() override { record("closeUnorderedListLevel"); }
    void openListElement(const librevenge::RVNGPropertyList &p) override { record("openListElement", p); }
    void closeListElement() override { record("closeListElement"); }
    void defineParagraphStyle(const librevenge::RVNGPropertyList &p) override { record("defineParagraphStyle", p); }
    void openParagraph(const librevenge::RVNGPropertyList &p) override { record("openParagraph", p); }
    void closeParagraph() override { record("closeParagraph"); }
    void defineCharacterStyle(const librevenge::RVNGPropertyList &p) override { record("defineCharacterStyle", p); }
    void openSpan(const librevenge::RVNGPropertyList &p) override { record("openSpan", p); }
    void closeSpan() override { record("closeSpan"); }
    void openLink(const librevenge::RVNGPropertyList &p) override { record("openLink", p); }
    void closeLink() override { record("closeLink"); }

private:
    void record(const char *name);
    // The caller's list need not outlive the callback, so whatever a test wants to see later has
    // to be copied into the record's own strings here.
    void record(const char *name, const librevenge::RVNGPropertyList &properties);

    // Tests use a new recorder for each file, which keeps the counts and indexes those of a single
    // parse.
    std::vector<RecordedCall> m_calls;
};

// Reads a CorelDRAW file held in memory with libcdr into the recorder.
// False when libcdr does not recognise it or fails to parse it.
bool parseWithLibcdr(const QByteArray &bytes, RecordingDrawingInterface *recorder);

} // namespace tessaly::cdrgen::test
