#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace tessaly {

// Which dragged files are CorelDRAW drawings. The batch window's drop zone
// takes every local file and lets BatchIntake sort them (folders included);
// the file test is injected so the rules can be checked without files on
// disk.
using CorelDrawFileTest = std::function<bool(const QString &path)>;

// A CorelDRAW drawing that is not a folder, as DrawingFileTypes::isDrawingFile
// tells: .cdr or .cmx in any letter case, or a drawing's MIME type by
// name or content. A path whose type cannot be told is refused.
bool isCorelDrawFile(const QString &path);

// The local file paths a drag carries, in drag order; remote URLs are left out.
QStringList localPathsOfDrag(const QList<QUrl> &urls);

// True when the drag holds at least one CorelDRAW file (offer a copy).
bool dragHoldsCorelDrawFile(const QStringList &paths, const CorelDrawFileTest &isCorelDraw);

// The CorelDRAW files among the paths, in drag order; the rest are skipped.
QStringList corelDrawPathsOfDrag(const QStringList &paths, const CorelDrawFileTest &isCorelDraw);

} // namespace tessaly
