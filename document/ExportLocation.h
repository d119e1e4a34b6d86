#pragma once

#include <QString>

namespace tessaly {

// Where an export of a drawing is offered: NAME.<suffix> (the drawing's own
// name with the chosen format's extension) in the folder of the last export
// when it still exists, else beside the drawing. Each written export
// becomes the last one. Stateless (the folder is kept in Preferences); main
// thread.
class ExportLocation
{
public:
    static QString suggestedPath(const QString &drawingPath, const QString &suffix);
    static void rememberWritten(const QString &writtenPath);
};

} // namespace tessaly
