#include "conversion/BitmapRecorder.h"

#include "conversion/TMPManager.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace tessaly {

BitmapRecorder::BitmapRecorder()
{
    // The slot runs on whichever thread saves. It compares threads before it
    // touches the recorder, so a save on another thread never reaches this
    // object, not even while it is being destroyed on its own thread.
    QThread *const recordingThread = QThread::currentThread();
    TMPManager *const store = TMPManager::instance();
    m_connection = QObject::connect(
        store, &TMPManager::didSaveFile, store,
        [this, recordingThread](const QUrl &file) {
            if (QThread::currentThread() == recordingThread)
                record(file);
        },
        Qt::DirectConnection);
}

BitmapRecorder::~BitmapRecorder()
{
    stop();
}

void BitmapRecorder::stop()
{
    if (m_connection)
        QObject::disconnect(m_connection);
    m_connection = {};
}

int BitmapRecorder::removeRecordedFiles()
{
    const int failures = removeFiles(m_files);
    m_files.clear();
    return failures;
}

int BitmapRecorder::removeFiles(const QList<QUrl> &files)
{
    int failures = 0;
    for (const QUrl &file : files) {
        const QString path = file.toLocalFile();
        if (!QFile::remove(path) && QFileInfo::exists(path))
            ++failures;
    }
    return failures;
}

} // namespace tessaly
