#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

namespace tessaly {

// Watches the file of a drawing shown and says when it has a new version
// or is gone. A save often arrives as several signals (written in parts,
// or written beside and renamed over the old file, which also ends the
// watch on the old file); they are folded into one report once the file
// has been quiet for a moment. A file renamed over or removed and later
// written again is found through its folder, which is watched too.
class DrawingFileWatch : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultQuietMs = 300;

    explicit DrawingFileWatch(const QString &path, int quietMs = DefaultQuietMs, QObject *parent = nullptr);

    QString path() const { return m_path; }

signals:
    // The file is there with a new version, quiet since.
    void changed();
    // The file is no longer there.
    void disappeared();

private:
    void noticeSomething();
    void settle();
    void watchFile();

    QString m_path;
    QFileSystemWatcher m_watcher;
    QTimer m_quiet;
    bool m_missing = false;
};

} // namespace tessaly
