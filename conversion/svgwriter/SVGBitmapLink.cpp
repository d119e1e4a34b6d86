#include "conversion/svgwriter/SVGBitmapLink.h"

#include "conversion/TMPManager.h"

#include <QByteArray>
#include <QString>

#include <librevenge/RVNGBinaryData.h> // must precede RVNGProperty.h
#include <librevenge/RVNGProperty.h>

namespace tessaly {

std::string bitmapFileURL(const librevenge::RVNGProperty &binaryData)
{
    const librevenge::RVNGString base64 = binaryData.getStr();
    const QByteArray encoded = QByteArray::fromRawData(base64.cstr(), qsizetype(base64.size()));
    const QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::string();
    const QByteArray &bytes = decoded.decoded;
    const QString url = TMPManager::instance()->saveBitmap(
        bytes.isEmpty() ? nullptr : reinterpret_cast<const unsigned char *>(bytes.constData()),
        std::size_t(bytes.size()));
    return url.isNull() ? std::string() : url.toStdString();
}

} // namespace tessaly
