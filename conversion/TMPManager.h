#pragma once

#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <cstddef>

namespace tessaly {

// The process-wide store of temporary bitmap files. Every bitmap of every
// conversion is written here as <UUID>.bmp in the temporary directory; the
// document that ran the conversion deletes its files when it goes away.
class TMPManager : public QObject
{
    Q_OBJECT
public:
    // Name of the notification posted for every saved file.
    static const char *const DidSaveFileNotification; // "com.lanternfly.Tessaly-2.TMPManagerDidSavedFile"

    static TMPManager *instance();

    // Writes the bytes to a new temporary file and returns its file URL text,
    // or a null QString when the file could not be written. didSaveFile is
    // emitted on the calling thread before this returns.
    QString saveBitmap(const unsigned char *bytes, std::size_t length);

    QSet<QString> savedFileURLs() const;
    void copyAllToDirectory(const QString &directory) const;

signals:
    // Connect with Qt::DirectConnection: it is emitted on the converting thread.
    void didSaveFile(const QUrl &filePath);

private:
    TMPManager();

    mutable QMutex m_mutex;
    QSet<QString> m_savedPaths;
};

} // namespace tessaly
