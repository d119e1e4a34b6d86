#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace tessaly {

// What the viewer's Properties window lists, decided from DrawingInfo's
// object so that the window only shows it: the fonts first, those drawn in
// another face here before those that are installed (what a print shop
// needs to know first), then the file, the pages, the bitmaps, the stored
// pictures and the metadata. Tested without a display; any thread.
class DrawingInfoRows
{
public:
    struct Row
    {
        QString section; // "Fonts", "File", "Pages", "Bitmaps", "Stored pictures", "Metadata"
        QString label;
        QString value;
        bool warning = false; // a font drawn in a face of other widths
    };

    static QList<Row> rows(const QJsonObject &info);

    // "Myriad Pro": "missing here, drawn in DejaVu Sans (other widths: text
    // runs longer or shorter)", "Arial": "drawn in Liberation Sans (the same
    // widths)", "DejaVu Sans": "installed".
    static Row fontRow(const QJsonObject &font);
};

} // namespace tessaly
