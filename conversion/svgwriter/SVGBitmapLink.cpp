#include "conversion/svgwriter/SVGBitmapLink.h"

#include "conversion/BitmapStore.h"

#include <QByteArray>
#include <QString>

#include <librevenge/RVNGBinaryData.h> // must precede RVNGProperty.h
#include <librevenge/RVNGProperty.h>

#include <cstring>
#include <typeinfo>

namespace tessaly {

namespace {

// librevenge's binary-data property: its only data member, an
// RVNGBinaryData, sits right behind the vtable pointer of RVNGProperty.
constexpr char BinaryDataPropertyType[] = "N10librevenge22RVNGBinaryDataPropertyE";
static_assert(sizeof(librevenge::RVNGProperty) == sizeof(void *), "RVNGProperty holds only its vtable pointer");
static_assert(alignof(librevenge::RVNGBinaryData) <= alignof(void *), "the member follows the vtable pointer directly");

// A property's only public reading is its text, which for a bitmap is the
// base64 form of the whole picture: encoding a picture just to decode it
// again costs more than libcdr's whole parse of it. So the bytes are read
// where librevenge keeps them, once the property's dynamic type shows that
// it is the class whose layout is known; any other property (a base64 text,
// say) goes the long way.
const librevenge::RVNGBinaryData *bytesOf(const librevenge::RVNGProperty &property)
{
    if (std::strcmp(typeid(property).name(), BinaryDataPropertyType) != 0)
        return nullptr;
    return reinterpret_cast<const librevenge::RVNGBinaryData *>(reinterpret_cast<const char *>(&property)
                                                                + sizeof(void *));
}

QString saveBitmap(BitmapStore &store, const unsigned char *bytes, std::size_t length)
{
    return store.saveBitmap(length ? bytes : nullptr, length);
}

QString saveBase64Bitmap(const librevenge::RVNGProperty &property, BitmapStore &store)
{
    const librevenge::RVNGString base64 = property.getStr();
    const QByteArray encoded = QByteArray::fromRawData(base64.cstr(), qsizetype(base64.size()));
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QString();
    const QByteArray &bytes = decoded.decoded;
    return saveBitmap(store, reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size()));
}

} // namespace

std::string bitmapFileURL(const librevenge::RVNGProperty &binaryData, BitmapStore &store)
{
    const librevenge::RVNGBinaryData *bytes = bytesOf(binaryData);
    const QString url =
        bytes ? saveBitmap(store, bytes->getDataBuffer(), bytes->size()) : saveBase64Bitmap(binaryData, store);
    return url.isNull() ? std::string() : url.toStdString();
}

} // namespace tessaly
