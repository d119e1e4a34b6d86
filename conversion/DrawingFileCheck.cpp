/*
 * Sorts a path by its file status, without opening the file, into one Problem, and words that
 * problem as a clause or as a sentence.
 */
#include "conversion/DrawingFileCheck.h"

#include "conversion/LocalFileName.h"

#include <QCoreApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tessaly {

DrawingFileCheck::Problem DrawingFileCheck::check(const QString &path)
{
    if (path.isEmpty())
        return Problem::Missing;
    const QByteArray bytes = LocalFileName::encode(path);
    struct stat status = {};
    // EACCES here means a folder on the way may not be searched; every other failure counts as
    // Missing.
    if (::stat(bytes.constData(), &status) != 0)
        return errno == EACCES ? Problem::Unreadable : Problem::Missing;
    // Tested before S_ISREG, which a folder fails too, and before access(), so an unreadable
    // folder is still reported as a folder.
    if (S_ISDIR(status.st_mode))
        return Problem::Folder;
    if (!S_ISREG(status.st_mode))
        return Problem::NotRegularFile;
    if (::access(bytes.constData(), R_OK) != 0)
        return Problem::Unreadable;
    return Problem::None;
}

QString DrawingFileCheck::because(Problem problem)
{
    switch (problem) {
    case Problem::None:
        break;
    case Problem::Missing:
        return QCoreApplication::translate("DrawingFileCheck", "there is no such file");
    case Problem::Folder:
        return QCoreApplication::translate("DrawingFileCheck", "it is a folder, not a drawing");
    case Problem::NotRegularFile:
        return QCoreApplication::translate("DrawingFileCheck",
                                           "it is not a regular file but a named pipe, socket or device");
    case Problem::Unreadable:
        return QCoreApplication::translate("DrawingFileCheck", "you have no permission to read it");
    }
    return QString();
}

QString DrawingFileCheck::description(Problem problem)
{
    QString sentence = because(problem);
    // None gives an empty text, which has no first character to raise.
    if (!sentence.isEmpty())
        sentence[0] = sentence[0].toUpper();
    return sentence;
}

} // namespace tessaly
