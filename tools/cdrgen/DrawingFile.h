#pragma once

#include <QByteArray>
#include <QString>

namespace tessaly::cdrgen {

// A written drawing's bytes put at their path whole or not at all.
class DrawingFile
{
public:
    // False when the bytes are empty (a writer's failure: its reason in
    // `error` is kept) or the file could not be written whole ("cannot
    // write PATH: reason" in `error`, when given).
    static bool write(const QByteArray &bytes, const QString &path, QString *error);
};

} // namespace tessaly::cdrgen
