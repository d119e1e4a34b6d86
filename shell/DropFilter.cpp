/*
 * Picks the CorelDRAW files out of a drag. URLs become local paths, which then pass through a file
 * test the caller supplies; isCorelDrawFile fits that test's signature.
 */
#include "shell/DropFilter.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

#include <algorithm>

namespace tessaly {

namespace {
const QString corelDrawMimeType = QStringLiteral("application/vnd.corel-draw");
}

bool isCorelDrawFile(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || info.isDir())
        return false;
    // The name is tried first: a .cdr file is taken even where the MIME database does not know the
    // type, and without a lookup that may read the file's content.
    if (info.suffix().compare(QLatin1String("cdr"), Qt::CaseInsensitive) == 0)
        return true;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    return type.isValid() && type.inherits(corelDrawMimeType);
}

QStringList localPathsOfDrag(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

bool dragHoldsCorelDrawFile(const QStringList &paths, const CorelDrawFileTest &isCorelDraw)
{
    return std::any_of(paths.cbegin(), paths.cend(), isCorelDraw);
}

QStringList corelDrawPathsOfDrag(const QStringList &paths, const CorelDrawFileTest &isCorelDraw)
{
    QStringList taken;
    std::copy_if(paths.cbegin(), paths.cend(), std::back_inserter(taken), isCorelDraw);
    return taken;
}

} // namespace tessaly
