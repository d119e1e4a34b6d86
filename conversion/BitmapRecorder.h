#pragma once

#include "conversion/BitmapStore.h"

#include <QList>
#include <QUrl>

namespace tessaly {

// The bitmap store of one conversion run in this process: writes each
// bitmap through the process-wide TMPManager and remembers which files
// they are, so that whoever ran the conversion can export or delete exactly
// those files. Hand it to the conversion:
//
//   BitmapRecorder recorder;
//   CDR2SVG conversion(path, recorder);
//   const bool ok = conversion.convertToSVG(&error);
//   // export or render with recorder.files(), then
//   recorder.removeRecordedFiles();
//
// A conversion run in the worker process hands back its files itself
// (IsolatedConversion::bitmapFiles()). Not thread-safe: one recorder serves
// one conversion on one thread.
class BitmapRecorder : public BitmapStore
{
public:
    BitmapRecorder() = default;

    BitmapRecorder(const BitmapRecorder &) = delete;
    BitmapRecorder &operator=(const BitmapRecorder &) = delete;

    QString saveBitmap(const unsigned char *bytes, std::size_t length) override;
    QString lastFailure() const override;

    // Every file written for the conversion, in the order of saving.
    const QList<QUrl> &files() const { return m_files; }

    // Deletes every recorded file and forgets it. Returns how many of them
    // could not be deleted (already gone files count as deleted).
    int removeRecordedFiles();

    // Deletes the given local files; a file already gone is not a failure.
    // Returns how many files could not be deleted.
    static int removeFiles(const QList<QUrl> &files);

private:
    QList<QUrl> m_files;
};

} // namespace tessaly
