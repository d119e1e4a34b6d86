/*
 * Tells drawings from other files by suffix first and by MIME type only when the suffix does not
 * settle it. The two lists at the top feed all the other functions, so a new format is added
 * there.
 */
#include "conversion/DrawingFileTypes.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

#include <algorithm>

namespace tessaly {

QStringList DrawingFileTypes::suffixes()
{
    return {QStringLiteral("cdr"), QStringLiteral("cmx")};
}

QStringList DrawingFileTypes::mimeTypes()
{
    return {QStringLiteral("application/vnd.corel-draw"), QStringLiteral("image/x-cmx")};
}

bool DrawingFileTypes::hasDrawingSuffix(const QString &fileName)
{
    // Only what follows the last dot counts: "plan.v2.CDR" matches, "plan.cdr.bak" does not.
    const QString suffix = QFileInfo(fileName).suffix();
    const QStringList known = suffixes();
    return std::any_of(known.cbegin(), known.cend(),
                       [&suffix](const QString &drawing) { return suffix.compare(drawing, Qt::CaseInsensitive) == 0; });
}

bool DrawingFileTypes::isDrawingType(const QMimeType &type)
{
    if (!type.isValid())
        return false;
    const QStringList known = mimeTypes();
    return std::any_of(known.cbegin(), known.cend(),
                       [&type](const QString &drawing) { return type.inherits(drawing); });
}

bool DrawingFileTypes::isDrawingFile(const QString &path)
{
    const QFileInfo info(path);
    // Comes before the suffix test, which would otherwise accept a folder named "old.cdr".
    if (path.isEmpty() || info.isDir())
        return false;
    if (hasDrawingSuffix(path))
        return true;
    return isDrawingType(QMimeDatabase().mimeTypeForFile(info));
}

QString DrawingFileTypes::dialogPatterns()
{
    QStringList patterns;
    for (const QString &suffix : suffixes()) {
        QString pattern = QStringLiteral("*.");
        // Relies on lower-case suffixes: an upper-case C would give "[CC]" and miss the small
        // letter.
        for (const QChar letter : suffix)
            pattern += QLatin1Char('[') + letter + letter.toUpper() + QLatin1Char(']');
        patterns.append(pattern);
    }
    return patterns.join(QLatin1Char(' '));
}

} // namespace tessaly
