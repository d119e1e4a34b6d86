/*
 * Remembers files by device and inode number, so two spellings of one path, or two hard links,
 * count as the same file. A path that cannot be examined is not recorded and has no role. The
 * mutex guards both sets.
 */
#include "export/OutputRun.h"
#include "conversion/LocalFileName.h"

#include <QMutexLocker>

#include <sys/stat.h>

namespace tessaly {

void OutputRun::addInput(const QString &path)
{
    add(path, Role::Input, true);
}

void OutputRun::addOutput(const QString &path)
{
    add(path, Role::Output, false);
}

void OutputRun::add(const QString &path, Role role, bool followLink)
{
    const QByteArray name = LocalFileName::encode(path);
    struct stat status = {};
    // A drawing is recorded as the file behind a link, an output as the entry itself.
    if ((followLink ? ::stat(name.constData(), &status) : ::lstat(name.constData(), &status)) != 0)
        return;
    QMutexLocker locker(&m_mutex);
    (role == Role::Input ? m_inputs : m_outputs).insert({status.st_dev, status.st_ino});
}

OutputRun::Role OutputRun::roleOf(const QString &path) const
{
    struct stat status = {};
    // Links are not followed: a link to a drawing has no role, as replacing the link leaves the
    // drawing alone.
    if (::lstat(LocalFileName::encode(path).constData(), &status) != 0)
        return Role::None;
    const FileId id{status.st_dev, status.st_ino};
    QMutexLocker locker(&m_mutex);
    if (m_inputs.contains(id))
        return Role::Input;
    return m_outputs.contains(id) ? Role::Output : Role::None;
}

} // namespace tessaly
