#pragma once

#include "conversion/BitmapStore.h"

#include <QList>
#include <QMultiHash>
#include <QString>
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
// A bitmap a drawing uses more than once (a logo on every page, a tile) is
// written once: a repeat of bytes already saved in this recorder gets the
// first file's URL back, so every later step (the worker's announcement,
// the export's PNG, the viewer's folder) sees one file for it.
//
// A conversion run in the worker process hands back its files itself
// (ConversionResult::bitmapFiles); the worker records each drawing's
// bitmaps in a recorder of its own. Not thread-safe: one recorder serves
// one conversion on one thread.
class BitmapRecorder : public BitmapStore
{
public:
    // Writes through the process-wide TMPManager.
    BitmapRecorder();
    // Saves through `target` instead (a SharedBitmapStore in a worker asked
    // for its bitmaps in memory); it must outlive the recorder.
    explicit BitmapRecorder(BitmapStore &target);

    BitmapRecorder(const BitmapRecorder &) = delete;
    BitmapRecorder &operator=(const BitmapRecorder &) = delete;

    QString saveBitmap(const unsigned char *bytes, std::size_t length) override;
    QString lastFailure() const override;
    bool holds(const QString &url, const unsigned char *bytes, std::size_t length) const override;

    // Every file written for the conversion, in the order of saving, each
    // once (with a SharedBitmapStore for a target, the URLs it gave, which
    // name no file).
    const QList<QUrl> &files() const { return m_files; }

    // Deletes every recorded file and forgets it. Returns how many of them
    // could not be deleted (already gone files count as deleted).
    int removeRecordedFiles();

    // Deletes the given local files; a file already gone is not a failure.
    // Returns how many files could not be deleted.
    static int removeFiles(const QList<QUrl> &files);

private:
    // The earlier file with exactly these bytes, or a null QString.
    QString savedCopyOf(const unsigned char *bytes, std::size_t length, std::size_t key) const;

    BitmapStore &m_target;
    QList<QUrl> m_files;
    // A hash of each saved file's bytes -> its URL text and length; a repeat
    // is confirmed against the file itself, so a collision costs a read, never
    // a wrong picture.
    struct Saved
    {
        QString url;
        std::size_t length = 0;
    };
    QMultiHash<std::size_t, Saved> m_saved;
};

} // namespace tessaly
