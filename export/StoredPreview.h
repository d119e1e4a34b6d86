#pragma once

#include "export/OutputFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly {

// CorelDRAW's own pictures of a drawing's pages, as zip-based drawings (X4
// and later) store them: previews/pageN.png, or metadata/thumbnails/pageN.bmp
// (a PNG is preferred when both are there). They are the author's picture,
// not a reading of the drawing, so they are written only when asked for
// (tessaly-convert --stored-preview) and named so: NAME-preview-N.png.
// Stateless; any thread.
class StoredPreview
{
public:
    struct Picture
    {
        int page = 0;   // from 1
        QByteArray png; // the stored PNG, or the stored BMP as PNG
    };

    // The page pictures in page order; empty with *errorText set when the
    // file cannot be opened as a zip or holds none.
    static QList<Picture> pagePictures(const QString &drawingPath, QString *errorText);

    // NAME-preview-N.png for page N of NAME.ext in outputFolder (beside the
    // drawing when empty).
    static QString outputPathFor(const QString &drawingPath, const QString &outputFolder, int page);

    // Writes every page picture, all or none, under the rules of `existing`;
    // the paths written, or empty with *errorText set.
    static QStringList write(const QString &drawingPath, const QString &outputFolder, ExistingOutput existing,
                             QString *errorText);
};

} // namespace tessaly
