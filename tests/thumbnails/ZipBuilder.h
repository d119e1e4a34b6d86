#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QImage;

namespace tessaly::testing {

// Writes small ZIP archives for tests: each entry stored or deflated, with
// correct sizes and offsets unless a test breaks them on purpose afterwards.
class ZipBuilder
{
public:
    enum class Method { Stored, Deflated };

    void add(const QString &name, const QByteArray &bytes, Method method = Method::Deflated);
    QByteArray build() const;

private:
    struct Entry
    {
        QString name;
        QByteArray bytes;
        Method method;
    };
    QList<Entry> m_entries;
};

// A RIFF file like an old CorelDRAW drawing: the "CDRC" form with a version
// chunk and, when dib is not empty, a DISP chunk holding it.
QByteArray riffWithPreview(const QByteArray &dib);

// The device-independent bitmap (no file header) of a picture, as the DISP
// chunk stores it.
QByteArray deviceIndependentBitmapOf(const QImage &picture);

} // namespace tessaly::testing
