#pragma once

#include <QString>

#include <cstddef>

namespace tessaly {

// Where the page writer puts the bitmaps of a drawing. The writer keeps only
// the reference it gets back; whoever runs the conversion chooses the store
// (the process-wide TMPManager, or a BitmapRecorder that also remembers the
// files of one conversion) and hands it to CDR2SVG.
//
// Called on the converting thread.
class BitmapStore
{
public:
    virtual ~BitmapStore() = default;

    // Writes the bytes to a new file and returns its file URL text
    // (QUrl::FullyEncoded), or a null QString when no file could be written.
    virtual QString saveBitmap(const unsigned char *bytes, std::size_t length) = 0;

    // Why the last saveBitmap that failed could not write its file (naming
    // the folder and the system's reason); empty while none failed.
    virtual QString lastFailure() const = 0;

    // Whether what saveBitmap returned as `url` holds exactly these bytes:
    // how a BitmapRecorder confirms that a bitmap repeats an earlier one.
    // This reads the file the URL names.
    virtual bool holds(const QString &url, const unsigned char *bytes, std::size_t length) const;
};

} // namespace tessaly
