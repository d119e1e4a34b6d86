/*
 * Converts file names between raw bytes and text. Decoding walks the bytes sequence by sequence: a
 * validator measures what starts at the current position, and its answer decides whether Qt
 * converts that sequence or a single byte is mapped to a code unit above EscapeBase. Encoding
 * works on the runs of text between such units. Program arguments take the same decoding, while a
 * path is made absolute by joining text, without a trip through bytes.
 */
#include "conversion/LocalFileName.h"

#include <QDir>

namespace tessaly {

namespace {

constexpr char16_t EscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0 when
// the first byte does not begin one (overlong forms, surrogates and values
// past U+10FFFF are not valid).
qsizetype validSequenceLength(QByteArrayView bytes)
{
    const auto byte = [&bytes](qsizetype index) { return uchar(bytes.at(index)); };
    // Needs at least one byte, which decode() ensures by calling only while its position is below
    // the size.
    const uchar lead = byte(0);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    // The range allowed for the second byte, narrowed for some leads; later bytes keep 0x80 to
    // 0xBF. After 0xE0 the lowest is 0xA0, so E0 80 80 gives 0.
    uchar lowest = 0x80;
    uchar highest = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            lowest = 0xA0;
        else if (lead == 0xED)
            highest = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            lowest = 0x90;
        else if (lead == 0xF4)
            highest = 0x8F;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    if (byte(1) < lowest || byte(1) > highest)
        return 0;
    for (qsizetype index = 2; index < length; ++index) {
        if (byte(index) < 0x80 || byte(index) > 0xBF)
            return 0;
    }
    return length;
}

bool isEscapedByte(QChar character)
{
    return character.unicode() >= EscapeBase + 0x80 && character.unicode() <= EscapeBase + 0xFF;
}

} // namespace

QString LocalFileName::decode(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    qsizetype position = 0;
    while (position < bytes.size()) {
        const QByteArrayView rest = bytes.sliced(position);
        const qsizetype length = validSequenceLength(rest);
        if (length == 0) {
            // Consumes one byte only, so decoding resumes at the very next one: 41 E9 42 becomes
            // A, U+DCE9, B.
            name.append(QChar(char16_t(EscapeBase + uchar(rest.at(0)))));
            ++position;
        } else {
            name.append(QString::fromUtf8(rest.first(length)));
            position += length;
        }
    }
    return name;
}

QByteArray LocalFileName::encode(QStringView name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype runStart = 0;
    // The extra pass at index == size appends the run that is still open at the end.
    for (qsizetype index = 0; index <= name.size(); ++index) {
        if (index < name.size() && !isEscapedByte(name.at(index)))
            continue;
        bytes.append(name.sliced(runStart, index - runStart).toUtf8());
        if (index < name.size())
            bytes.append(char(name.at(index).unicode() - EscapeBase));
        runStart = index + 1;
    }
    return bytes;
}

QString LocalFileName::absolutePath(const QString &path)
{
    if (path.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(path);
    return QDir::cleanPath(QDir::currentPath() + QLatin1Char('/') + path);
}

QStringList LocalFileName::arguments(int argc, const char *const argv[])
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int index = 0; index < argc; ++index)
        arguments.append(decode(QByteArrayView(argv[index])));
    return arguments;
}

} // namespace tessaly
