#include "conversion/DrawingWeight.h"

#include "conversion/LocalFileName.h"
#include "conversion/ZipDirectory.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace tessaly {

namespace {

// The inflated size of the zip's content/ entries; 0 when the file is no
// zip, has no such entry or its directory cannot be read.
qint64 contentSizeOf(QFile &file)
{
    char signature[4] = {};
    if (file.read(signature, sizeof signature) != sizeof signature || std::memcmp(signature, "PK\3\4", 4) != 0)
        return 0;
    ZipDirectory zip(&file);
    if (!zip.read())
        return 0;
    qint64 content = 0;
    for (const QString &name : zip.entryNames()) {
        if (name.startsWith(QLatin1String("content/"), Qt::CaseInsensitive))
            content += qMax<qint64>(0, zip.uncompressedSize(name));
    }
    return content;
}

} // namespace

qint64 DrawingWeight::of(const QString &path)
{
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer.
    const int descriptor =
        ::open(LocalFileName::encode(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return 0;
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return 0;
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return qint64(status.st_size);
    }
    const qint64 content = contentSizeOf(file);
    return content > 0 ? content : qint64(status.st_size);
}

} // namespace tessaly
