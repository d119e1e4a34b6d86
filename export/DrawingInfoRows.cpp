/*
 * Flattens the JSON object made by DrawingInfo into display rows, section by section. rows sorts
 * the font entries, has fontRow word each of them, then walks the remaining keys in a fixed order.
 * Keys that are absent or null read as empty values, so an incomplete object gives blank or fewer
 * rows instead of an error. The key names and match words must stay equal to those DrawingInfo
 * writes.
 */
#include "export/DrawingInfoRows.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace tessaly {

namespace {

// Looks texts up under the fixed context "DrawingInfoRows"; translations filed under another
// context are not found.
QString tr(const char *text)
{
    return QCoreApplication::translate("DrawingInfoRows", text);
}

// Fallbacks first, then stand-ins of the same widths, then the installed.
int fontOrder(const QJsonObject &font)
{
    // "unknown" ranks with "fallback" because fontRow marks both with a warning.
    const QString match = font.value(QStringLiteral("match")).toString();
    if (match == QLatin1String("fallback") || match == QLatin1String("unknown"))
        return 0;
    return match == QLatin1String("metric-compatible") ? 1 : 2;
}

// Two decimals with trailing zeros removed: "215.90" becomes "215.9" and "612.00" becomes "612".
// Because the decimals are always there, the zeros of a whole number such as "100.00" are kept,
// giving "100". The C locale guarantees the point that the pattern looks for.
QString number(double value)
{
    return QLocale::c().toString(value, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

} // namespace

DrawingInfoRows::Row DrawingInfoRows::fontRow(const QJsonObject &font)
{
    const QString family = font.value(QStringLiteral("family")).toString();
    const QString face = font.value(QStringLiteral("face")).toString();
    const QString match = font.value(QStringLiteral("match")).toString();
    Row row{tr("Fonts"), family, QString(), false};
    if (match == QLatin1String("installed")) {
        row.value = tr("installed");
    } else if (match == QLatin1String("metric-compatible")) {
        row.value = tr("drawn in %1 (the same widths)").arg(face);
    } else if (match == QLatin1String("fallback")) {
        row.value = tr("missing here, drawn in %1 (other widths: text runs longer or shorter)").arg(face);
        row.warning = true;
    } else {
        // Reached for "unknown", and also for a missing or unfamiliar word.
        row.value = tr("the face drawn for it could not be found out");
        row.warning = true;
    }
    return row;
}

QList<DrawingInfoRows::Row> DrawingInfoRows::rows(const QJsonObject &info)
{
    QList<Row> rows;
    QList<QJsonObject> fonts;
    for (const QJsonValue &font : info.value(QStringLiteral("fonts")).toArray())
        fonts.append(font.toObject());
    // A stable sort, so fonts of equal rank keep the order in which the drawing lists them.
    std::stable_sort(fonts.begin(), fonts.end(),
                     [](const QJsonObject &a, const QJsonObject &b) { return fontOrder(a) < fontOrder(b); });
    for (const QJsonObject &font : fonts)
        rows.append(fontRow(font));
    // The section appears even without fonts, with a row that says so.
    if (fonts.isEmpty())
        rows.append(Row{tr("Fonts"), tr("None"), tr("the drawing names no font"), false});

    const QString file = tr("File");
    rows.append(Row{file, tr("Format"), info.value(QStringLiteral("format")).toString(), false});
    rows.append(Row{file, tr("Version"), info.value(QStringLiteral("version")).toString(), false});
    // describe writes null for an unknown size; toInteger then returns -1 and the row is left out.
    const qint64 size = info.value(QStringLiteral("fileSize")).toInteger(-1);
    if (size >= 0)
        rows.append(Row{file, tr("Size"), QLocale().formattedDataSize(size), false});

    const QJsonArray pages = info.value(QStringLiteral("pages")).toArray();
    for (qsizetype index = 0; index < pages.size(); ++index) {
        const QJsonObject page = pages.at(index).toObject();
        rows.append(Row{tr("Pages"), tr("Page %1").arg(index + 1),
                        tr("%1 × %2 mm (%3 × %4 pt)")
                            .arg(number(page.value(QStringLiteral("widthMm")).toDouble()),
                                 number(page.value(QStringLiteral("heightMm")).toDouble()),
                                 number(page.value(QStringLiteral("widthPt")).toDouble()),
                                 number(page.value(QStringLiteral("heightPt")).toDouble())),
                        false});
    }

    const QJsonArray pixels =
        info.value(QStringLiteral("bitmaps")).toObject().value(QStringLiteral("pixels")).toArray();
    for (qsizetype index = 0; index < pixels.size(); ++index) {
        // A null entry reads as an empty array, so its row says "size unknown" and later bitmaps
        // keep their numbers.
        const QJsonArray size = pixels.at(index).toArray();
        rows.append(Row{tr("Bitmaps"), tr("Bitmap %1").arg(index + 1),
                        size.size() == 2 ? tr("%1 × %2 pixels").arg(size.at(0).toInt()).arg(size.at(1).toInt())
                                         : tr("size unknown"),
                        false});
    }
    for (const QJsonValue &picture : info.value(QStringLiteral("storedPictures")).toArray())
        rows.append(Row{tr("Stored pictures"), picture.toString(), tr("CorelDRAW's own picture"), false});
    const QJsonObject metadata = info.value(QStringLiteral("metadata")).toObject();
    // QJsonObject iterates by sorted key, so the metadata rows come out in key order.
    for (auto entry = metadata.constBegin(); entry != metadata.constEnd(); ++entry)
        rows.append(Row{tr("Metadata"), entry.key(), entry.value().toString(), false});
    return rows;
}

} // namespace tessaly
