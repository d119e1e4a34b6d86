#pragma once

// Finding the conversion workers a test started, by their command line.
// Header-only, for the tests of every area.

#include "worker/ForkedWorkerChild.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly::test {

// Whether the process has a file under `place` open (a worker that serves
// many drawings names none of them on its command line).
inline bool hasOpenFileUnder(const QString &pid, const QString &place)
{
    const QString descriptors = QStringLiteral("/proc/%1/fd").arg(pid);
    const QStringList entries = QDir(descriptors).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (QFile::symLinkTarget(descriptors + QLatin1Char('/') + entry).startsWith(place))
            return true;
    }
    return false;
}

// Processes of the conversion worker whose command line names something
// under `place` (the drawing they read, or the worker program itself), or
// which have a file under it open (the drawing being read). A worker forked
// from tessaly-convert has its parent's command line and the process name
// ForkedWorkerChild::processName; only the file it reads counts for it.
inline QList<qint64> workersReadingFrom(const QString &place)
{
    QList<qint64> found;
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : processes) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        QFile name(QStringLiteral("/proc/%1/comm").arg(entry));
        if (!cmdline.open(QIODevice::ReadOnly) || !name.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = cmdline.readAll();
        const bool program = text.contains("tessaly-convert-worker");
        const bool forked = name.readAll().trimmed() == ForkedWorkerChild::processName;
        if ((program && text.contains(QFile::encodeName(place)))
            || ((program || forked) && hasOpenFileUnder(entry, place)))
            found.append(pid);
    }
    return found;
}

} // namespace tessaly::test
