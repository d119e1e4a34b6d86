/*
 * Reduces a drag's URLs to local paths and picks the drawings among them, using whatever file test
 * the caller passes in.
 */
#include "shell/DropFilter.h"

#include "conversion/DrawingFileTypes.h"

#include <algorithm>

namespace tessaly {

bool isCorelDrawFile(const QString &path)
{
    return DrawingFileTypes::isDrawingFile(path);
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
    // False for an empty drag; stops at the first drawing found.
    return std::any_of(paths.cbegin(), paths.cend(), isCorelDraw);
}

QStringList corelDrawPathsOfDrag(const QStringList &paths, const CorelDrawFileTest &isCorelDraw)
{
    QStringList taken;
    // Keeps repeats; pathsToQueue is what drops them.
    std::copy_if(paths.cbegin(), paths.cend(), std::back_inserter(taken), isCorelDraw);
    return taken;
}

} // namespace tessaly
