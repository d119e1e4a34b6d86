#pragma once

#include "shell/DropFilter.h"

#include <QString>
#include <QStringList>

namespace tessaly {

// Which of the items given to the batch window (dropped, or chosen with Add
// Files... or Add Folder...) are drawings to convert, and what the user is
// told about the rest. A folder stands for the drawings directly inside it
// (sorted by name); a folder without any, and every file that is not a
// drawing, is left out and named. Touches no widget.
class BatchIntake
{
public:
    struct Sorted
    {
        QStringList drawings;     // in the order given, each folder's in name order
        QStringList notDrawings;  // files that are not CorelDRAW drawings
        QStringList emptyFolders; // folders without a drawing directly inside
        bool leftSomethingOut() const { return !notDrawings.isEmpty() || !emptyFolders.isEmpty(); }
    };

    static Sorted sort(const QStringList &paths, const CorelDrawFileTest &isCorelDraw = isCorelDrawFile);

    // The drawings directly inside a folder, by name.
    static QStringList drawingsInFolder(const QString &folder, const CorelDrawFileTest &isCorelDraw = isCorelDrawFile);

    // One short sentence naming what was left out and why, e.g. "Not added:
    // notes.txt, photo.png (not CorelDRAW drawings); Holiday (no drawings in
    // the folder)." Empty when nothing was left out. Long lists name the
    // first few and count the rest.
    static QString leftOutMessage(const Sorted &sorted);
};

} // namespace tessaly
