/*
 * Gathers what a drawing's container tells about it, puts names to its form type, and carries the
 * facts to JSON and back. readContainer looks for a RIFF header first and, failing that, for a
 * structured file, where readZipEntries takes the form type from the records' entry and lists the
 * stored pictures. formatName and releaseName turn a form type into words. toJson and fromJson are
 * a pair and must agree on the keys and the layout of each value.
 */
#include "conversion/DrawingFacts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <librevenge-stream/librevenge-stream.h>

#include <memory>

namespace tessaly {

namespace {

// The zip entries that hold a drawing's records, newest layout first.
const char *const recordEntries[] = {"content/riffData.cdr", "content/root.dat"};

// The four characters after "RIFF" and the length, or empty.
QString riffFormType(librevenge::RVNGInputStream &input)
{
    // Reads from the start wherever the stream stands. "RIFF", four length bytes and "CDRC" give
    // "CDRC"; a file shorter than 12 bytes gives an empty string.
    input.seek(0, librevenge::RVNG_SEEK_SET);
    unsigned long read = 0;
    const unsigned char *bytes = input.read(12, read);
    if (!bytes || read < 12)
        return QString();
    const QByteArray head(reinterpret_cast<const char *>(bytes), 12);
    if (!head.startsWith("RIFF") && !head.startsWith("RIFX"))
        return QString();
    return QString::fromLatin1(head.mid(8, 4));
}

bool isStoredPicture(const QString &entry)
{
    // Each folder goes with its own file type: "previews/page12.png" matches,
    // "previews/page12.bmp" does not. Being static, the pattern is built once.
    static const QRegularExpression pictures(
        QStringLiteral("^(previews/(page[0-9]+|thumbnail)\\.png|metadata/thumbnails/(page[0-9]+|thumbnail)\\.bmp)$"),
        QRegularExpression::CaseInsensitiveOption);
    return pictures.match(entry).hasMatch();
}

QJsonArray pagesAsJson(const QList<int> &pages)
{
    QJsonArray array;
    for (const int page : pages)
        array.append(page);
    return array;
}

QJsonArray sizesAsJson(const QList<QSizeF> &sizes)
{
    QJsonArray array;
    for (const QSizeF &size : sizes)
        array.append(QJsonArray{size.width(), size.height()});
    return array;
}

} // namespace

// Looks at the first three characters only, in either case, whatever release the fourth stands
// for. releaseName relies on the empty answer to turn away other form types.
QString DrawingFacts::formatName(const QString &formType)
{
    if (formType.startsWith(QLatin1String("CDT"), Qt::CaseInsensitive))
        return QStringLiteral("CorelDRAW template");
    if (formType.startsWith(QLatin1String("CDR"), Qt::CaseInsensitive))
        return QStringLiteral("CorelDRAW drawing");
    if (formType.startsWith(QLatin1String("CMX"), Qt::CaseInsensitive))
        return QStringLiteral("Corel Presentation Exchange");
    return QString();
}

QString DrawingFacts::releaseName(const QString &formType)
{
    if (formType.size() != 4 || formatName(formType).isEmpty())
        return QString();
    if (formType.startsWith(QLatin1String("CMX"), Qt::CaseInsensitive))
        return QStringLiteral("CorelDRAW 5 or later (exchange format %1)").arg(formType);
    // The fourth character tells the release: a space for 3, digits for 4
    // to 9, letters from 10 on. After X7 ("H") CorelDRAW left out "I".
    static const QStringList fromTen = {QStringLiteral("10"),   QStringLiteral("11"),   QStringLiteral("12"),
                                        QStringLiteral("X3"),   QStringLiteral("X4"),   QStringLiteral("X5"),
                                        QStringLiteral("X6"),   QStringLiteral("X7"),   QString(),
                                        QStringLiteral("X8"),   QStringLiteral("2017"), QStringLiteral("2018"),
                                        QStringLiteral("2019"), QStringLiteral("2020"), QStringLiteral("2021"),
                                        QStringLiteral("2022"), QStringLiteral("2023"), QStringLiteral("2024")};
    // For "CDRL", 'L' - 'A' is 11, which picks "2018". "CDRI" lands on the blank entry and "CDRS"
    // is past the end, so both give an empty name. The blank must keep its place, or the letters
    // after it would name the wrong release.
    const QChar letter = formType.at(3).toUpper();
    QString release;
    if (letter == QLatin1Char(' '))
        release = QStringLiteral("3");
    else if (letter >= QLatin1Char('4') && letter <= QLatin1Char('9'))
        release = letter;
    else if (letter >= QLatin1Char('A') && letter.unicode() - 'A' < fromTen.size())
        release = fromTen.at(letter.unicode() - 'A');
    return release.isEmpty() ? QString() : QStringLiteral("CorelDRAW ") + release;
}

void DrawingFacts::readContainer(librevenge::RVNGInputStream &input)
{
    // An exception from the stream ends the search quietly, and the fields filled before it keep
    // their values.
    try {
        formType = riffFormType(input);
        if (!formType.isEmpty()) {
            container = QStringLiteral("riff");
        } else if (input.isStructured()) {
            container = QStringLiteral("zip");
            readZipEntries(input);
        }
    } catch (...) {
    }
    // Back to the start, so that whoever reads the stream next finds the header.
    input.seek(0, librevenge::RVNG_SEEK_SET);
}

void DrawingFacts::readZipEntries(librevenge::RVNGInputStream &zip)
{
    // The first entry that exists decides, even when its header yields no form type; the next one
    // is then not tried.
    for (const char *entry : recordEntries) {
        const std::unique_ptr<librevenge::RVNGInputStream> records(zip.getSubStreamByName(entry));
        if (records) {
            formType = riffFormType(*records);
            break;
        }
    }
    // Names are added to those storedPictures already holds, so a second call on the same object
    // would list them twice.
    for (unsigned index = 0; index < zip.subStreamCount(); ++index) {
        const char *name = zip.subStreamName(index);
        if (name && isStoredPicture(QString::fromUtf8(name)))
            storedPictures.append(QString::fromUtf8(name));
    }
}

QByteArray DrawingFacts::toJson() const
{
    // A default QSize goes out as [-1, -1] and comes back as the same empty size.
    QJsonArray bitmaps;
    for (const QSize &size : bitmapPixels)
        bitmaps.append(QJsonArray{size.width(), size.height()});
    const QJsonObject object{
        {QStringLiteral("container"), container},
        {QStringLiteral("formType"), formType},
        {QStringLiteral("pageSizesInches"), sizesAsJson(pageSizesInches)},
        {QStringLiteral("pagesWithoutInk"), pagesAsJson(pagesWithoutInk)},
        {QStringLiteral("fontFamilies"), QJsonArray::fromStringList(fontFamilies)},
        {QStringLiteral("bitmapPixels"), bitmaps},
        {QStringLiteral("storedPictures"), QJsonArray::fromStringList(storedPictures)},
        {QStringLiteral("metadata"), QJsonObject::fromVariantMap(metadata)},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

DrawingFacts DrawingFacts::fromJson(const QByteArray &json)
{
    DrawingFacts facts;
    // Broken text parses to a null document whose object is empty, so every lookup below falls
    // back to its default instead of failing.
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    facts.container = object.value(QStringLiteral("container")).toString();
    facts.formType = object.value(QStringLiteral("formType")).toString();
    for (const QJsonValue &size : object.value(QStringLiteral("pageSizesInches")).toArray()) {
        // A malformed pair still adds an entry, with 0 for what is missing, so the sizes after it
        // keep their index.
        const QJsonArray pair = size.toArray();
        facts.pageSizesInches.append(QSizeF(pair.at(0).toDouble(), pair.at(1).toDouble()));
    }
    for (const QJsonValue &page : object.value(QStringLiteral("pagesWithoutInk")).toArray()) {
        // toInt gives 0 for anything but a whole number, and pages count from 1, so such entries
        // are dropped.
        if (page.toInt() > 0)
            facts.pagesWithoutInk.append(page.toInt());
    }
    for (const QJsonValue &family : object.value(QStringLiteral("fontFamilies")).toArray())
        facts.fontFamilies.append(family.toString());
    for (const QJsonValue &size : object.value(QStringLiteral("bitmapPixels")).toArray()) {
        const QJsonArray pair = size.toArray();
        facts.bitmapPixels.append(QSize(pair.at(0).toInt(), pair.at(1).toInt()));
    }
    for (const QJsonValue &picture : object.value(QStringLiteral("storedPictures")).toArray())
        facts.storedPictures.append(picture.toString());
    facts.metadata = object.value(QStringLiteral("metadata")).toObject().toVariantMap();
    return facts;
}

} // namespace tessaly
