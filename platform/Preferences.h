#pragma once

#include <QSize>
#include <QString>

namespace tessaly {

// What the viewer remembers between runs, other than the recent files: the
// size of the last document window and whether it showed the page
// thumbnails, the folder of the last export, and the
// batch window's output format and folder. Kept with QSettings under the
// organisation and application names main() sets, so a test points it
// elsewhere with QSettings::setPath(). Folders are kept as the bytes of
// their names (LocalFileName), so names that are not UTF-8 come back.
// Stateless; main thread.
class Preferences
{
public:
    // Invalid until a document window was closed once.
    static QSize documentWindowSize();
    static void setDocumentWindowSize(const QSize &size);

    // Empty until something was exported.
    static QString lastExportFolder();
    static void setLastExportFolder(const QString &folder);

    // Whether document windows show the sidebar of page thumbnails; not
    // until the user first showed it.
    static bool thumbnailsShown();
    static void setThumbnailsShown(bool shown);

    // The batch format's name ("pdf", "svg"), empty when never chosen.
    static QString batchFormatName();
    static void setBatchFormatName(const QString &name);
    // Empty: beside each drawing.
    static QString batchOutputFolder();
    static void setBatchOutputFolder(const QString &folder);

    // A remembered path as its bytes, and back; for the recent files too.
    static QByteArray pathBytes(const QString &path);
    static QString pathFromBytes(const QByteArray &bytes);
};

} // namespace tessaly
