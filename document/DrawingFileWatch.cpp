#include "document/DrawingFileWatch.h"

#include <QFileInfo>

namespace tessaly {

DrawingFileWatch::DrawingFileWatch(const QString &path, int quietMs, QObject *parent)
    : QObject(parent)
    , m_path(QFileInfo(path).absoluteFilePath())
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietMs);
    connect(&m_quiet, &QTimer::timeout, this, &DrawingFileWatch::settle);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &DrawingFileWatch::noticeSomething);
    // The folder tells of a file renamed over the drawing or written again
    // after it was removed, which the file's own watch no longer sees.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        const bool exists = QFileInfo::exists(m_path);
        if (exists != !m_missing || (exists && !m_watcher.files().contains(m_path)))
            noticeSomething();
    });
    m_watcher.addPath(QFileInfo(m_path).absolutePath());
    watchFile();
}

void DrawingFileWatch::watchFile()
{
    if (!m_watcher.files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher.addPath(m_path);
}

void DrawingFileWatch::noticeSomething()
{
    watchFile();
    // Each further signal moves the report on: only the quiet end counts.
    m_quiet.start();
}

void DrawingFileWatch::settle()
{
    watchFile();
    if (!QFileInfo::exists(m_path)) {
        if (!m_missing) {
            m_missing = true;
            emit disappeared();
        }
        return;
    }
    m_missing = false;
    emit changed();
}

} // namespace tessaly
