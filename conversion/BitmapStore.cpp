/*
 * Compares a stored bitmap with given bytes by reading the file its URL names, turning away an
 * unopenable file or a different size before reading content.
 */
#include "conversion/BitmapStore.h"

#include <QFile>
#include <QUrl>

#include <cstring>

namespace tessaly {

bool BitmapStore::holds(const QString &url, const unsigned char *bytes, std::size_t length) const
{
    QFile file(QUrl(url).toLocalFile());
    if (!file.open(QIODevice::ReadOnly) || file.size() != qint64(length))
        return false;
    const QByteArray content = file.readAll();
    return std::size_t(content.size()) == length
        && (length == 0 || std::memcmp(content.constData(), bytes, length) == 0);
}

} // namespace tessaly
