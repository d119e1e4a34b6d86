#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tessaly {

// File names on Linux are bytes, and not every name is valid UTF-8 (a file
// copied from an old Latin-1 disk, a name cut in the middle of a character).
// Qt decodes names as UTF-8 and turns every invalid byte into U+FFFD, so such
// a file cannot be named again. This encoding keeps the bytes: valid UTF-8
// decodes as usual, and each byte that is not part of a valid sequence
// becomes one unpaired low surrogate, U+DC80 to U+DCFF, which encode() turns
// back into that byte (the "surrogate escape" other languages use).
//
// Every path that reaches the operating system from our own code (stat,
// open, libcdr's file stream) goes through encode(); Qt's own file classes
// still see such a name as U+FFFD and cannot open it, so the reading path
// avoids them. For names that are valid UTF-8 this is exactly Qt's
// QFile::encodeName/decodeName. Stateless.
class LocalFileName
{
public:
    static QString decode(QByteArrayView bytes);
    static QByteArray encode(QStringView name);

    // The path made absolute against the current folder and cleaned, as
    // text only: QFileInfo::absoluteFilePath() passes the name through Qt's
    // encoding and turns the escapes into U+FFFD.
    static QString absolutePath(const QString &path);

    // The program's arguments, decoded as above (QCoreApplication::arguments()
    // loses the bytes of names that are not UTF-8).
    static QStringList arguments(int argc, const char *const argv[]);
};

} // namespace tessaly
