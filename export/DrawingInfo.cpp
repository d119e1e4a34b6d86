/*
 * Turns the worker's result for one drawing into a JSON object. read converts the drawing, deletes
 * the bitmap files that left behind and passes the result to describe, which builds the object
 * from the recorded facts and asks the resolver for a face for each font family. The set of keys
 * is the same for every drawing: an unknown format, version or size is written as null rather than
 * left out.
 */
#include "export/DrawingInfo.h"

#include "conversion/BitmapRecorder.h"
#include "worker/ConversionWorker.h"
#include "conversion/DrawingFacts.h"

#include <QFileInfo>
#include <QJsonArray>

#include <cmath>

namespace tessaly {

namespace {

// Rounds to two decimals: 8.27 inches × 25.4 = 210.058 becomes 210.06.
double rounded(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// An inch is 25.4 mm or 72 points, so 8.5 × 11 inches gives 215.9 × 279.4 mm and 612 × 792 pt.
QJsonObject pageEntry(const QSizeF &inches)
{
    return QJsonObject{
        {QStringLiteral("widthMm"), rounded(inches.width() * 25.4)},
        {QStringLiteral("heightMm"), rounded(inches.height() * 25.4)},
        {QStringLiteral("widthPt"), rounded(inches.width() * 72.0)},
        {QStringLiteral("heightPt"), rounded(inches.height() * 72.0)},
    };
}

// A bitmap of unknown size becomes null instead of being skipped, so "count" equals the length of
// "pixels" and positions still match the bitmaps. DrawingInfoRows numbers its rows by these
// positions.
QJsonObject bitmapsEntry(const QList<QSize> &pixels)
{
    QJsonArray sizes;
    for (const QSize &size : pixels)
        sizes.append(size.isValid() ? QJsonValue(QJsonArray{size.width(), size.height()}) : QJsonValue());
    return QJsonObject{{QStringLiteral("count"), int(pixels.size())}, {QStringLiteral("pixels"), sizes}};
}

} // namespace

// DrawingInfoRows compares the "match" word literally to sort and word its font rows, so the two
// must change together.
QJsonObject DrawingInfo::fontEntry(const QString &family, const FontMatcher::Match &match)
{
    return QJsonObject{
        {QStringLiteral("family"), family},
        {QStringLiteral("face"), match.face},
        {QStringLiteral("match"), FontMatcher::kindName(match.kind)},
    };
}

QJsonObject DrawingInfo::describe(const QString &path, qint64 fileSize, const ConversionResult &result,
                                  const FontResolver &fonts)
{
    const DrawingFacts &facts = result.facts;
    QJsonArray pages;
    for (const QSizeF &size : facts.pageSizesInches)
        pages.append(pageEntry(size));
    QJsonArray fontList;
    // The resolver is called once for each listed family and must not be empty, as calling an
    // empty std::function throws.
    for (const QString &family : facts.fontFamilies)
        fontList.append(fontEntry(family, fonts(family)));
    const QString format = DrawingFacts::formatName(facts.formType);
    return QJsonObject{
        {QStringLiteral("file"), path},
        {QStringLiteral("read"), result.converted()},
        {QStringLiteral("error"), result.converted() ? QString() : result.error.description},
        {QStringLiteral("format"), format.isEmpty() ? QJsonValue() : QJsonValue(format)},
        {QStringLiteral("container"), facts.container.isEmpty() ? QJsonValue() : QJsonValue(facts.container)},
        {QStringLiteral("formType"), facts.formType.isEmpty() ? QJsonValue() : QJsonValue(facts.formType)},
        {QStringLiteral("version"),
         DrawingFacts::releaseName(facts.formType).isEmpty() ? QJsonValue()
                                                             : QJsonValue(DrawingFacts::releaseName(facts.formType))},
        {QStringLiteral("fileSize"), fileSize >= 0 ? QJsonValue(fileSize) : QJsonValue()},
        {QStringLiteral("pageCount"), int(facts.pageSizesInches.size())},
        {QStringLiteral("pages"), pages},
        // libcdr 0.1.6 passes groups on where it says "layer", and no
        // CorelDRAW layer at all: there is nothing true to tell here.
        {QStringLiteral("layers"), QJsonValue()},
        {QStringLiteral("bitmaps"), bitmapsEntry(facts.bitmapPixels)},
        {QStringLiteral("storedPictures"), QJsonArray::fromStringList(facts.storedPictures)},
        {QStringLiteral("metadata"), QJsonObject::fromVariantMap(facts.metadata)},
        {QStringLiteral("fonts"), fontList},
    };
}

QJsonObject DrawingInfo::read(const QString &path, const FontResolver &fonts)
{
    const ConversionResult result = ConversionWorker().convert(path);
    // Runs for failed conversions too. The description needs only the sizes already recorded in
    // the facts, not the files.
    BitmapRecorder::removeFiles(result.bitmapFiles);
    const QFileInfo file(path);
    // A path that is no regular file gives -1, which describe writes as null.
    return describe(path, file.isFile() ? file.size() : -1, result, fonts);
}

} // namespace tessaly
