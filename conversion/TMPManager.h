#pragma once

#include "conversion/BitmapStore.h"

#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <cstddef>

namespace tessaly {

// The process-wide store of temporary bitmap files. Every bitmap of every
// conversion is written here as <UUID>.bmp (.svg for SVG), mode 0600, in the process's
// private folder (ProcessFolder, mode 0700) in the temporary directory; the
// document that ran the conversion deletes its files when it goes away (see
// BitmapRecorder). The store never deletes a file and never forgets a path.
//
// Threads: saveBitmap runs on whichever thread converts; savedFileURLs and
// copyAllToDirectory usually on the main thread. Creation and every access
// to the set of paths are serialised, so any thread may call any method.
class TMPManager : public QObject, public BitmapStore
{
    Q_OBJECT
public:
    // Name of the notification posted for every saved file.
    static const char *const DidSaveFileNotification; // "com.lanternfly.Tessaly-2.TMPManagerDidSavedFile"

    static TMPManager *instance();

    // A name no bitmap of any process has had: <UUID>.svg for an SVG
    // document (libcdr hands a vector pattern over as one), <UUID>.bmp for
    // everything else (libcdr's bitmaps). The renderers take a file's kind
    // from its name: librsvg draws nothing for an SVG named .bmp.
    static QString newBitmapName(const unsigned char *bytes, std::size_t length);

    // Writes the bytes atomically to a new temporary file and returns its
    // file URL text (QUrl::FullyEncoded), or a null QString when the file
    // could not be written; then nothing is recorded and nothing emitted.
    // didSaveFile is emitted on the calling thread before this returns.
    QString saveBitmap(const unsigned char *bytes, std::size_t length) override;

    // Why the last saveBitmap that failed on any thread could not write its
    // file, naming the folder; empty while none failed.
    QString lastFailure() const override;

    // The URL text of every file ever saved, spelled exactly as saveBitmap
    // returned it.
    QSet<QString> savedFileURLs() const;

    // Copies every file ever saved into the directory under its own name.
    // A copy that fails (destination exists, source gone, directory not
    // writable) logs one "error: ..." line and the others go on.
    void copyAllToDirectory(const QString &directory) const;

    // For a process about to exit on a signal while a conversion runs on
    // another thread: waits for a write in progress, deletes every file
    // saved so far, and makes every later saveBitmap fail without writing,
    // so no bitmap escapes between the clean-up and the exit. The process's
    // private folder goes too.
    void removeSavedFilesAndStop();

signals:
    // Connect with Qt::DirectConnection: it is emitted on the saving thread,
    // which is the converting thread, while the conversion waits.
    void didSaveFile(const QUrl &filePath);

private:
    TMPManager();
    void recordFailure(const QString &reason);
    QSet<QString> savedPaths() const;

    // Held for the whole of a write and by removeSavedFilesAndStop, so a
    // file is either registered before the clean-up or never written.
    QMutex m_writeMutex;
    bool m_stopped = false;
    mutable QMutex m_mutex;
    QSet<QString> m_savedPaths;
    QString m_lastFailure;
};

} // namespace tessaly
