#include "tools/cdrgen/DrawingFile.h"

#include <QSaveFile>

namespace tessaly::cdrgen {

bool DrawingFile::write(const QByteArray &bytes, const QString &path, QString *error)
{
    // Empty bytes are a writer that failed and said why; else say it here.
    if (bytes.isEmpty()) {
        if (error && error->isEmpty())
            *error = QStringLiteral("cannot write %1: nothing to write").arg(path);
        return false;
    }
    QSaveFile file(path);
    // Unbuffered: a full disk must show as a short write, not as a commit()
    // that succeeds with a truncated file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size()
        || !file.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace tessaly::cdrgen
