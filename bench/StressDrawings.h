#pragma once

#include <QList>
#include <QString>

namespace tessaly::bench {

// One drawing of a series whose work grows by a known factor.
struct StressDrawing
{
    QString series;   // "paths", "bitmap", "export", "pages", "viewer"
    int scale = 1;    // 1, 10, 100
    double units = 0; // the work it holds, in the series' unit
    QString path;
};

// Drawings written with our own CorelDRAW writer, so every run measures the
// same work without any outside file:
//   paths   10 000 / 100 000 / 1 000 000 path segments, 2 500 on each page
//   bitmap  one picture of 0.5 / 5 / 50 MB
//   export  10 / 100 / 1 000 small pictures, ten on each page
//   pages   ten pages of 2 500 path segments, for the viewer's page-by-page display
//   viewer  about 20 MB of converted text, for the viewer's stall test
// Returns an empty list with *error set when one cannot be written.
QList<StressDrawing> writeStressDrawings(const QString &directory, QString *error);

} // namespace tessaly::bench
