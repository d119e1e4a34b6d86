/*
 * Builds property lists for the SVG drawing generator and cuts its finished pages down to the part
 * a test wants to compare. Each value function returns a closure that inserts one value with its
 * unit or type under a key given later, and props() runs these closures in order on a fresh list.
 * scriptBlock() and pageEnd() rebuild the fixed tail of a page, which takeBody() strips after
 * ending it. ScopedTempDir redirects TMPDIR for its lifetime and then puts the old state back.
 */
#include "WriterHarness.h"

#include "conversion/TMPManager.h"

#include <QDir>

#include <gtest/gtest.h>

namespace tessaly::test {

Value inch(double value)
{
    return {[value](librevenge::RVNGPropertyList &list, const char *key) {
        list.insert(key, value, librevenge::RVNG_INCH);
    }};
}

Value point(double value)
{
    return {[value](librevenge::RVNGPropertyList &list, const char *key) {
        list.insert(key, value, librevenge::RVNG_POINT);
    }};
}

Value twip(double value)
{
    return {[value](librevenge::RVNGPropertyList &list, const char *key) {
        list.insert(key, value, librevenge::RVNG_TWIP);
    }};
}

Value percent(double value)
{
    return {[value](librevenge::RVNGPropertyList &list, const char *key) {
        list.insert(key, value, librevenge::RVNG_PERCENT);
    }};
}

Value generic(double value)
{
    return {[value](librevenge::RVNGPropertyList &list, const char *key) {
        list.insert(key, value, librevenge::RVNG_GENERIC);
    }};
}

Value integer(int value)
{
    return {[value](librevenge::RVNGPropertyList &list, const char *key) { list.insert(key, value); }};
}

Value text(const char *value)
{
    // The closure may run after the caller's buffer is gone, so it keeps its own string instead of
    // the pointer.
    const std::string copy(value);
    return {[copy](librevenge::RVNGPropertyList &list, const char *key) { list.insert(key, copy.c_str()); }};
}

Value bytes(const QByteArray &value)
{
    return {[value](librevenge::RVNGPropertyList &list, const char *key) {
        list.insert(key,
                    librevenge::RVNGBinaryData(reinterpret_cast<const unsigned char *>(value.constData()),
                                               static_cast<unsigned long>(value.size())));
    }};
}

Value children(std::vector<librevenge::RVNGPropertyList> lists)
{
    return {[lists](librevenge::RVNGPropertyList &list, const char *key) {
        librevenge::RVNGPropertyListVector vector;
        for (const auto &child : lists)
            vector.append(child);
        list.insert(key, vector);
    }};
}

librevenge::RVNGPropertyList props(std::initializer_list<std::pair<const char *, Value>> entries)
{
    librevenge::RVNGPropertyList list;
    for (const auto &[key, value] : entries)
        value.put(list, key);
    return list;
}

std::string scriptBlock()
{
    // Each number is the count of spaces between the text and its newline. They belong to the
    // compared text: the last line is the closing tag, 39 spaces and a newline, and one space more
    // or less makes takeBody() report a failure.
    const std::pair<const char *, int> lines[] = {
        {"<svg:script><![CDATA[", 34},
        {"var svgElement = document.getElementById(\"svgRoot\");", 1},
        {"var gElement = document.getElementById(\"rootGroup\");", 1},
        {"var b = gElement.getBBox();", 28},
        {"svgElement.setAttribute(\"width\", b.width);", 11},
        {"svgElement.setAttribute(\"height\", b.height);", 9},
        {"svgElement.setAttribute(\"viewBox\", [b.x,b.y,b.width,b.height]);", 1},
        {"]]></svg:script>", 39},
    };
    std::string block;
    for (const auto &[line, spaces] : lines)
        block += line + std::string(std::size_t(spaces), ' ') + '\n';
    return block;
}

std::string pageEnd(const std::string &prefix)
{
    return "</svg:g>\n</" + prefix + "svg>\n" + scriptBlock();
}

// pages is declared before writer, so the list exists when the generator receives it and is
// destroyed after it.
WriterHarness::WriterHarness(const char *nmSpace)
    : writer(pages, librevenge::RVNGString(nmSpace), *TMPManager::instance())
{
}

std::string WriterHarness::takeBody()
{
    writer.endPage();
    const std::string whole = page(pages.size() - 1);
    const std::string end = pageEnd();
    // The sizes are unsigned, so the length is tested first: for a page shorter than the tail the
    // subtraction would wrap round.
    if (whole.size() < end.size() || whole.compare(whole.size() - end.size(), end.size(), end) != 0) {
        ADD_FAILURE() << "page does not end with the closing tags and script: " << whole;
        return whole;
    }
    return whole.substr(0, whole.size() - end.size());
}

std::string WriterHarness::page(unsigned index) const
{
    return std::string(pages[index].cstr());
}

// The old value is read before the body overwrites it. The flag is needed because an empty TMPDIR
// and an unset one both read as an empty array, yet are restored differently.
ScopedTempDir::ScopedTempDir()
    : m_previous(qgetenv("TMPDIR"))
    , m_hadPrevious(qEnvironmentVariableIsSet("TMPDIR"))
{
    qputenv("TMPDIR", m_dir.path().toLocal8Bit());
}

ScopedTempDir::~ScopedTempDir()
{
    if (m_hadPrevious)
        qputenv("TMPDIR", m_previous);
    else
        qunsetenv("TMPDIR");
}

QString ScopedTempDir::bitmapFolder() const
{
    // Whatever else lies in the folder: only the store's own folder.
    const QStringList entries = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // An empty directory gives the directory itself, so fileNames() then returns an empty list.
    return entries.size() == 1 ? QDir(m_dir.path()).filePath(entries.first()) : m_dir.path();
}

QStringList ScopedTempDir::fileNames() const
{
    return QDir(bitmapFolder()).entryList(QDir::Files | QDir::Hidden);
}

} // namespace tessaly::test
