#pragma once

#include <QString>
#include <QStringList>

class QMimeType;

namespace tessaly {

// Which files the programs offer and take as drawings before reading them:
// the Open dialog's filter, drops on a document window or the batch window,
// the batch window's folders: CorelDRAW drawings (.cdr) and Corel
// Presentation Exchange files (.cmx). Whether a file really is one is
// decided by its content when it is read (CorelDrawingReader); this only
// sorts names and MIME types. Templates (.cdt) and compressed exchange files
// (.ccx) are left out: libcdr 0.1.6 reads neither (a template's RIFF form
// says "CDT", a .ccx holds its drawing packed). Stateless; any thread.
class DrawingFileTypes
{
public:
    // Lower case, without the dot: "cdr", "cmx".
    static QStringList suffixes();
    // The MIME types of those files: application/vnd.corel-draw (the shared
    // MIME database's) and image/x-cmx (ours, as LibreOffice names it).
    static QStringList mimeTypes();

    // The name ends in one of the suffixes, in any letter case.
    static bool hasDrawingSuffix(const QString &fileName);
    // The type is, or inherits, one of mimeTypes().
    static bool isDrawingType(const QMimeType &type);
    // A path that is not a folder and has a drawing's suffix or, by name or
    // content, a drawing's MIME type. A path whose type cannot be told is
    // refused.
    static bool isDrawingFile(const QString &path);

    // Patterns for a file dialog that matches case-sensitively, every letter
    // in both cases: "*.[cC][dD][rR] *.[cC][mM][xX]".
    static QString dialogPatterns();
};

} // namespace tessaly
