#pragma once

#include "conversion/svgwriter/RVNGSVGDrawingGenerator.h"

#include <librevenge/RVNGBinaryData.h>
#include <librevenge/RVNGPropertyList.h>
#include <librevenge/RVNGPropertyListVector.h>
#include <librevenge/RVNGString.h>
#include <librevenge/RVNGStringVector.h>

#include <QByteArray>
#include <QTemporaryDir>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tessaly::test {

// One property value for props(): knows how to insert itself under a key.
struct Value
{
    std::function<void(librevenge::RVNGPropertyList &, const char *)> put;
};

Value inch(double value);
Value point(double value);
Value twip(double value);
Value percent(double value);
Value generic(double value);
Value integer(int value);
Value text(const char *value);
Value bytes(const QByteArray &value);
Value children(std::vector<librevenge::RVNGPropertyList> lists);

librevenge::RVNGPropertyList props(std::initializer_list<std::pair<const char *, Value>> entries);

// The eight script lines that end every page, built from their texts and
// padding widths.
std::string scriptBlock();
// What endPage writes with the empty namespace.
std::string pageEnd(const std::string &prefix = std::string());

// A writer over its own page list.
class WriterHarness
{
public:
    explicit WriterHarness(const char *nmSpace = "");

    librevenge::RVNGStringVector pages;
    RVNGSVGDrawingGenerator writer;

    // Ends the page and returns what was written since the last page ended,
    // without the closing tags and script that endPage itself adds. Fails
    // the running test when they are not there.
    std::string takeBody();
    std::string page(unsigned index) const;
};

// Points TMPDIR at a fresh temporary directory while it lives, so bitmap
// files the writer stores land there and vanish with it.
class ScopedTempDir
{
public:
    ScopedTempDir();
    ~ScopedTempDir();
    ScopedTempDir(const ScopedTempDir &) = delete;
    ScopedTempDir &operator=(const ScopedTempDir &) = delete;

    QString path() const { return m_dir.path(); }
    // The store's folder for this process in path() (ProcessFolder).
    QString bitmapFolder() const;
    // The files in bitmapFolder().
    QStringList fileNames() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};

} // namespace tessaly::test
