/*
 * Turns the callbacks libcdr makes while parsing into a list of plain calls that tests can search
 * afterwards. parseWithLibcdr() drives the parse, and record() and insertText() append to m_calls
 * in the order of arrival. That order carries meaning, since styleBefore() finds the style of a
 * drawing call by its position. Property values are kept as printed text and become numbers only
 * on request.
 */
#include "tests/cdrgen/RecordingDrawingInterface.h"

#include <libcdr/libcdr.h>
#include <librevenge-stream/librevenge-stream.h>

#include <cstdlib>

namespace tessaly::cdrgen::test {

namespace {

std::map<std::string, std::string> flatten(const librevenge::RVNGPropertyList &list)
{
    std::map<std::string, std::string> values;
    librevenge::RVNGPropertyList::Iter i(list);
    for (i.rewind(); i.next();) {
        // Nested lists have no single text value; record() fetches the ones it needs by name.
        if (i.child())
            continue;
        values[i.key()] = i()->getStr().cstr();
    }
    return values;
}

std::vector<std::map<std::string, std::string>> flattenVector(const librevenge::RVNGPropertyListVector *vector)
{
    std::vector<std::map<std::string, std::string>> elements;
    // A null vector means the property was not there, which becomes an empty list.
    if (!vector)
        return elements;
    for (unsigned long i = 0; i < vector->count(); ++i)
        elements.push_back(flatten((*vector)[i]));
    return elements;
}

QByteArray binaryOf(const librevenge::RVNGPropertyList &list, const char *key)
{
    const librevenge::RVNGProperty *property = list[key];
    if (!property)
        return {};
    // Binary properties print as base64.
    return QByteArray::fromBase64(QByteArray(property->getStr().cstr()));
}

} // namespace

std::string RecordedCall::get(const std::string &key) const
{
    auto found = properties.find(key);
    // An absent property and an empty one look the same to the caller.
    return found == properties.end() ? std::string() : found->second;
}

double RecordedCall::number(const std::string &key) const
{
    // Lengths print with their unit ("1.5in", "12pt", "50%"); strtod stops at it.
    return std::strtod(get(key).c_str(), nullptr);
}

std::vector<RecordedCall> RecordingDrawingInterface::callsNamed(const std::string &name) const
{
    std::vector<RecordedCall> found;
    for (const RecordedCall &call : m_calls)
        if (call.name == name)
            found.push_back(call);
    return found;
}

const RecordedCall *RecordingDrawingInterface::styleBefore(std::size_t callIndex) const
{
    // An index equal to the number of calls is allowed and asks about the last call recorded;
    // index 0 has nothing before it.
    if (callIndex == 0 || callIndex > m_calls.size())
        return nullptr;
    // Only the call directly before counts, so a style set earlier, with another call in between,
    // is not found. The pointer refers into m_calls and may dangle once another call is recorded.
    const RecordedCall &previous = m_calls[callIndex - 1];
    return previous.name == "setStyle" ? &previous : nullptr;
}

void RecordingDrawingInterface::insertText(const librevenge::RVNGString &text)
{
    RecordedCall call;
    call.name = "insertText";
    call.text = text.cstr();
    m_calls.push_back(call);
}

void RecordingDrawingInterface::record(const char *name)
{
    RecordedCall call;
    call.name = name;
    m_calls.push_back(call);
}

void RecordingDrawingInterface::record(const char *name, const librevenge::RVNGPropertyList &properties)
{
    RecordedCall call;
    call.name = name;
    call.properties = flatten(properties);
    call.pathElements = flattenVector(properties.child("svg:d"));
    call.gradientStops = flattenVector(properties.child("svg:linearGradient"));
    // There is one place for image bytes, so a picture's own data takes precedence over a fill
    // image.
    if (properties["office:binary-data"])
        call.binary = binaryOf(properties, "office:binary-data");
    else if (properties["draw:fill-image"])
        call.binary = binaryOf(properties, "draw:fill-image");
    m_calls.push_back(call);
}

bool parseWithLibcdr(const QByteArray &bytes, RecordingDrawingInterface *recorder)
{
    librevenge::RVNGStringStream stream(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                        unsigned(bytes.size()));
    if (!libcdr::CDRDocument::isSupported(&stream))
        return false;
    // The format check reads from the stream and may leave it anywhere, so parsing has to start
    // again from the first byte.
    stream.seek(0, librevenge::RVNG_SEEK_SET);
    return libcdr::CDRDocument::parse(&stream, recorder);
}

} // namespace tessaly::cdrgen::test
