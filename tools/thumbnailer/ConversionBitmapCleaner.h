#pragma once

#include <QMetaObject>
#include <QStringList>

class QThread;

namespace tessaly {

// Deletes the temporary bitmap files that conversions on the creating thread
// write while it lives. A thumbnail needs the bitmaps only until the page is
// painted; nobody keeps them afterwards, so they must not outlive it.
//
// Create, use and destroy on the thread that converts. Bitmaps saved by
// other threads in the meantime are not touched.
class ConversionBitmapCleaner
{
public:
    ConversionBitmapCleaner();
    ~ConversionBitmapCleaner();

    ConversionBitmapCleaner(const ConversionBitmapCleaner &) = delete;
    ConversionBitmapCleaner &operator=(const ConversionBitmapCleaner &) = delete;

    const QStringList &recordedPaths() const { return m_paths; }

    // Deletes every recorded file now; the destructor does the same.
    void removeRecordedFiles();

private:
    QThread *m_thread;
    QStringList m_paths;
    QMetaObject::Connection m_connection;
};

} // namespace tessaly
