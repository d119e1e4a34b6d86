#pragma once

#include "worker/ConversionResult.h"
#include "export/FontMatcher.h"

#include <QJsonObject>
#include <QString>

#include <functional>

namespace tessaly {

// What `tessaly-convert --info` tells of a drawing, as one JSON object: its
// format and the CorelDRAW release that writes it, the file's size, every
// page's size in millimetres and points, its bitmaps, the page pictures
// CorelDRAW stored in it, the metadata libcdr reports, and each font family
// it names with the face this machine draws it in. The drawing is read by
// the worker, like a conversion (ConversionWorker: the same limits, the
// same messages); a drawing that cannot be read still gets what its header
// tells, with "error" set. Decided without a display; any thread.
class DrawingInfo
{
public:
    using FontResolver = std::function<FontMatcher::Match(const QString &family)>;

    // Reads the drawing through the worker and describes it; the bitmaps
    // the worker wrote are deleted before it returns.
    static QJsonObject read(const QString &path, const FontResolver &fonts = FontMatcher::match);

    // The object for a worker's result; fileSize is -1 when unknown.
    static QJsonObject describe(const QString &path, qint64 fileSize, const ConversionResult &result,
                                const FontResolver &fonts = FontMatcher::match);

    // One font entry: {"family", "face", "match"} with match one of
    // FontMatcher::kindName's words.
    static QJsonObject fontEntry(const QString &family, const FontMatcher::Match &match);
};

} // namespace tessaly
