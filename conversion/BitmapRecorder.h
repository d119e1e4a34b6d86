#pragma once

#include <QList>
#include <QMetaObject>
#include <QUrl>

class QThread;

namespace tessaly {

// Records the bitmap files that TMPManager writes for one conversion.
//
// Create it on the thread that is about to convert, right before
// CDR2SVG::convertToSVG(), and keep it until the conversion has returned.
// Only files saved on that same thread are recorded, so conversions running
// at the same time on other threads (the batch converter) never get their
// bitmaps attributed to this one. Recording stops when the recorder is
// destroyed or stop() is called; the files themselves stay until someone
// deletes them:
//
//   BitmapRecorder recorder;              // on the converting thread
//   CDR2SVG conversion(path);
//   const bool ok = conversion.convertToSVG(&error);
//   recorder.stop();
//   // viewer: keep recorder.files() and pass them to
//   //         BitmapRecorder::removeFiles() when the document goes away;
//   //         SVGExporter::exportDrawing() needs the same list to save.
//   // batch converter / thumbnailer: export or render, then
//   //         recorder.removeRecordedFiles().
//
// Not thread-safe itself: use one recorder from its own thread only.
class BitmapRecorder
{
public:
    BitmapRecorder();
    ~BitmapRecorder();

    BitmapRecorder(const BitmapRecorder &) = delete;
    BitmapRecorder &operator=(const BitmapRecorder &) = delete;

    // Stops listening; what was recorded stays recorded.
    void stop();

    // Every file announced on the recording thread, in the order of saving.
    const QList<QUrl> &files() const { return m_files; }

    // Deletes every recorded file and forgets it. Returns how many of them
    // could not be deleted (already gone files count as deleted).
    int removeRecordedFiles();

    // Deletes the given local files; a file already gone is not a failure.
    // Returns how many files could not be deleted.
    static int removeFiles(const QList<QUrl> &files);

private:
    void record(const QUrl &file) { m_files.append(file); }

    QMetaObject::Connection m_connection;
    QList<QUrl> m_files;
};

} // namespace tessaly
