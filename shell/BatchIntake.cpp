/*
 * Sorts dropped or chosen paths into drawings, other files and folders without drawings, and words
 * a message about what was left out. sort asks the given test about each file and lets
 * drawingsInFolder expand each folder; leftOutMessage then works from the sorted lists alone.
 */
#include "shell/BatchIntake.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tessaly {

namespace {

// More names than this make the message a list nobody reads.
constexpr int namedAtMost = 3;

QString nameList(const QStringList &paths)
{
    QStringList names;
    // Cleaned first: a folder may come as "pictures/", whose file name is empty.
    for (const QString &path : paths.mid(0, namedAtMost))
        names.append(QFileInfo(QDir::cleanPath(path)).fileName());
    QString list = names.join(QStringLiteral(", "));
    // With 5 paths the first three are named and the result ends in "and 2 more"; with exactly 3
    // nothing is added. translate fills in the count, and arg then puts in the names.
    if (paths.size() > namedAtMost)
        list = QCoreApplication::translate("BatchIntake", "%1 and %n more", nullptr, int(paths.size() - namedAtMost))
                   .arg(list);
    return list;
}

} // namespace

QStringList BatchIntake::drawingsInFolder(const QString &folder, const CorelDrawFileTest &isCorelDraw)
{
    QStringList drawings;
    const QDir dir(folder);
    // Hidden files are included and subfolders are not entered. A folder that cannot be read gives
    // an empty list, so sort reports it as one without drawings.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        if (isCorelDraw(path))
            drawings.append(path);
    }
    return drawings;
}

// A path given twice is listed twice, as nothing is filtered here.
BatchIntake::Sorted BatchIntake::sort(const QStringList &paths, const CorelDrawFileTest &isCorelDraw)
{
    Sorted sorted;
    for (const QString &path : paths) {
        if (QFileInfo(path).isDir()) {
            const QStringList inside = drawingsInFolder(path, isCorelDraw);
            if (inside.isEmpty())
                sorted.emptyFolders.append(path);
            // Appended at the folder's own place, so its drawings come before those of the items
            // given after it.
            sorted.drawings.append(inside);
        } else if (isCorelDraw(path)) {
            sorted.drawings.append(path);
        } else {
            sorted.notDrawings.append(path);
        }
    }
    return sorted;
}

QString BatchIntake::leftOutMessage(const Sorted &sorted)
{
    // Each kind of leftover adds at most one part, worded for one item or for several, and a
    // semicolon separates the two.
    QStringList parts;
    if (!sorted.notDrawings.isEmpty())
        parts.append((sorted.notDrawings.size() == 1
                          ? QCoreApplication::translate("BatchIntake", "%1 (not a CorelDRAW drawing)")
                          : QCoreApplication::translate("BatchIntake", "%1 (not CorelDRAW drawings)"))
                         .arg(nameList(sorted.notDrawings)));
    if (!sorted.emptyFolders.isEmpty())
        parts.append((sorted.emptyFolders.size() == 1
                          ? QCoreApplication::translate("BatchIntake", "%1 (no drawings in the folder)")
                          : QCoreApplication::translate("BatchIntake", "%1 (no drawings in these folders)"))
                         .arg(nameList(sorted.emptyFolders)));
    if (parts.isEmpty())
        return QString();
    return QCoreApplication::translate("BatchIntake", "Not added: %1.").arg(parts.join(QStringLiteral("; ")));
}

} // namespace tessaly
