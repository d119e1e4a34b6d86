#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tessaly::cdrgen {

// Writes a zip file of stored or deflated entries, as CorelDRAW X4 and
// later keep a drawing: its records as content/riffData.cdr beside the
// pictures CorelDRAW stores of its pages (previews/pageN.png). QtCore only;
// stateless.
class ZipWriter
{
public:
    struct Entry
    {
        QString name;
        QByteArray bytes;
        bool deflated = false; // stored as they are otherwise
    };

    static QByteArray toBytes(const QList<Entry> &entries);

    // A zip-based drawing: "mimetype", the records, and previews/page1.png,
    // previews/page2.png … from pagePictures (PNG files).
    static QByteArray drawing(const QByteArray &records, const QList<QByteArray> &pagePictures);

    // The standard CRC-32 of zip and PNG.
    static quint32 crc32(const QByteArray &bytes);
};

} // namespace tessaly::cdrgen
