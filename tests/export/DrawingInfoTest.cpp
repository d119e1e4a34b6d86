// What tessaly-convert --info tells of a drawing (DrawingInfo), decided
// without a display: the facts the worker reads from fixtures of our own
// writer, the CorelDRAW release names, bitmap sizes from their headers, and
// how the face drawn for a font stands to the family the drawing names.

#include "conversion/BitmapSizeRecorder.h"
#include "conversion/DrawingFacts.h"
#include "export/DrawingInfo.h"
#include "export/DrawingInfoRows.h"
#include "export/FontMatcher.h"
#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/CmxWriter.h"
#include "tools/cdrgen/ZipWriter.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using namespace tessaly;

namespace {

// A page of 100 x 60 mm whose text names a family no machine has, Arial
// (for which fontconfig gives Liberation Sans) and DejaVu Sans, and one
// bitmap of 3 x 2 pixels.
cdrgen::Drawing fontDrawing()
{
    cdrgen::Drawing drawing;
    cdrgen::Page page;
    page.widthMm = 100;
    page.heightMm = 60;
    cdrgen::Shape text;
    text.kind = cdrgen::Shape::Kind::Text;
    text.x = 10;
    text.y = 10;
    text.width = 80;
    // Each run names its own font, so the drawing lists three families, which fare differently:
    // one missing, one replaced by a face of the same widths, one installed.
    text.runs = {cdrgen::TextRun{"Hello ", "Tessaly Missing Sans", 12.0, {}},
                 cdrgen::TextRun{"world ", "Arial", 12.0, {}}, cdrgen::TextRun{"again", "DejaVu Sans", 12.0, {}}};
    cdrgen::Shape bitmap;
    bitmap.kind = cdrgen::Shape::Kind::Bitmap;
    // Points to the first entry of drawing.images, which is added further down; the index has to
    // be right once the drawing is written.
    bitmap.imageIndex = 0;
    bitmap.x = 50;
    bitmap.y = 30;
    bitmap.width = 20;
    bitmap.height = 10;
    // The layer takes copies of the shapes, and the drawing a copy of the page, so both have to be
    // complete before they are added.
    page.layers.push_back(cdrgen::Layer{"Layer 1", {text, bitmap}});
    drawing.pages.push_back(page);
    cdrgen::Image image;
    image.width = 3;
    image.height = 2;
    // Three bytes a pixel, 18 in all, each 200: an even light grey.
    image.rgb.assign(3 * 2 * 3, 200);
    drawing.images.push_back(image);
    return drawing;
}

// Returns an empty object when the family is not listed; its values then read as empty strings and
// fail the caller's comparison.
QJsonObject fontNamed(const QJsonArray &fonts, const QString &family)
{
    for (const QJsonValue &font : fonts) {
        if (font.toObject().value(QStringLiteral("family")).toString() == family)
            return font.toObject();
    }
    return QJsonObject();
}

} // namespace

// Some slots check one step alone with made-up input (names, headers, face kinds, rows), others
// write a real file and read it back through DrawingInfo::read.
class DrawingInfoTest : public QObject
{
    Q_OBJECT
private slots:
    void releaseNames_data();
    void releaseNames();
    void bitmapSizesFromHeaders_data();
    void bitmapSizesFromHeaders();
    void faceKinds_data();
    void faceKinds();
    void scriptFacesAreToldInTheirStandIn();
    void factsSurviveTheWorkersRecord();
    void drawingNamingAMissingFontIsToldSo();
    void exchangeFileIsDescribed();
    void storedPicturesOfAnUnreadableDrawingAreListed();
    void propertiesListMissingFontsFirst();
    void unreadableFileKeepsWhatItsHeaderTells_data();
    void unreadableFileKeepsWhatItsHeaderTells();
};

void DrawingInfoTest::releaseNames_data()
{
    QTest::addColumn<QString>("formType");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("release");
    // The blank belongs to the type: a form type has four characters, and this one has no version
    // in the last.
    QTest::newRow("3") << "CDR "
                       << "CorelDRAW drawing"
                       << "CorelDRAW 3";
    QTest::newRow("9") << "CDR9"
                       << "CorelDRAW drawing"
                       << "CorelDRAW 9";
    // After 9 the version goes on in letters: A would be 10, so C is 12, D is 13 (X3) and H is 17
    // (X7).
    QTest::newRow("12") << "CDRC"
                        << "CorelDRAW drawing"
                        << "CorelDRAW 12";
    QTest::newRow("X3") << "CDRD"
                        << "CorelDRAW drawing"
                        << "CorelDRAW X3";
    QTest::newRow("X7") << "CDRH"
                        << "CorelDRAW drawing"
                        << "CorelDRAW X7";
    QTest::newRow("no I") << "CDRI"
                          << "CorelDRAW drawing"
                          << "";
    QTest::newRow("X8") << "CDRJ"
                        << "CorelDRAW drawing"
                        << "CorelDRAW X8";
    QTest::newRow("2018") << "CDRL"
                          << "CorelDRAW drawing"
                          << "CorelDRAW 2018";
    QTest::newRow("2024") << "CDRR"
                          << "CorelDRAW drawing"
                          << "CorelDRAW 2024";
    // A letter beyond the known ones also gives the format without a release, not the nearest
    // name.
    QTest::newRow("beyond") << "CDRZ"
                            << "CorelDRAW drawing"
                            << "";
    // Letter case makes no difference to the type.
    QTest::newRow("bidi 8, lower case") << "cdr8"
                                        << "CorelDRAW drawing"
                                        << "CorelDRAW 8";
    // The third letter tells a template from a drawing, while the last one is read for the release
    // as in a drawing.
    QTest::newRow("template 2018") << "CDTL"
                                   << "CorelDRAW template"
                                   << "CorelDRAW 2018";
    QTest::newRow("exchange") << "CMX1"
                              << "Corel Presentation Exchange"
                              << "CorelDRAW 5 or later (exchange format CMX1)";
    // WAVE is a form type of the same RIFF container but no drawing, so both names stay empty.
    QTest::newRow("sound") << "WAVE"
                           << ""
                           << "";
    QTest::newRow("nothing") << ""
                             << ""
                             << "";
}

void DrawingInfoTest::releaseNames()
{
    QFETCH(QString, formType);
    QFETCH(QString, format);
    QFETCH(QString, release);
    // Both functions get the same type, so a row can expect a known format along with an unknown
    // release.
    QCOMPARE(DrawingFacts::formatName(formType), format);
    QCOMPARE(DrawingFacts::releaseName(formType), release);
}

void DrawingInfoTest::bitmapSizesFromHeaders_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    // 26 bytes are just enough: the width lies at offset 18 and the height at 22, four bytes each,
    // little-endian.
    QByteArray bmp(26, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian<qint32>(640, bmp.data() + 18);
    // A negative height marks rows stored from the top down; the size reported has to be 480,
    // without the sign.
    qToLittleEndian<qint32>(-480, bmp.data() + 22); // top-down
    QTest::newRow("bmp, top-down") << bmp << QSize(640, 480);
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // The 16 bytes above are the signature (8), the chunk length (4) and "IHDR" (4). They contain
    // zero bytes, so their number is given explicitly. Width and height follow at 16 and 20,
    // big-endian.
    png.append(QByteArray(8, '\0'));
    qToBigEndian<quint32>(1240, png.data() + 16);
    qToBigEndian<quint32>(1754, png.data() + 20);
    QTest::newRow("png") << png << QSize(1240, 1754);
    // Start of image, an APP0 segment of 16 bytes, then a baseline frame.
    QByteArray jpeg("\xff\xd8\xff\xe0\x00\x10", 6);
    // The segment's length of 16 counts its own two bytes, so 14 remain to be skipped before the
    // next marker.
    jpeg.append(QByteArray(14, '\0'));
    // After the marker come the length, the precision 8, then the height 0x012C = 300 and only
    // then the width 0x0258 = 600. The bytes end soon after, so the size has to be found without
    // the rest of the frame header.
    jpeg.append(QByteArray("\xff\xc0\x00\x11\x08\x01\x2c\x02\x58\x03", 10));
    QTest::newRow("jpeg") << jpeg << QSize(600, 300);
    // Twenty bytes end in the middle of the width. The answer has to be the invalid QSize(), which
    // differs from a size of 0 × 0.
    QTest::newRow("bmp cut short") << bmp.left(20) << QSize();
    QTest::newRow("text") << QByteArray("not a picture at all, at all") << QSize();
}

void DrawingInfoTest::bitmapSizesFromHeaders()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QCOMPARE(BitmapSizeRecorder::pixelSize(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                           std::size_t(bytes.size())),
             size);
}

void DrawingInfoTest::faceKinds_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("kind");
    QTest::newRow("the family itself") << "DejaVu Sans"
                                       << "DejaVu Sans"
                                       << "installed";
    // Family names are compared without regard to letter case.
    QTest::newRow("in another letter case") << "dejavu sans"
                                            << "DejaVu Sans"
                                            << "installed";
    // Metric-compatible faces give each character the width it has in the named font, so lines
    // keep their length.
    QTest::newRow("Arial") << "Arial"
                           << "Liberation Sans"
                           << "metric-compatible";
    QTest::newRow("Times New Roman") << "Times New Roman"
                                     << "Liberation Serif"
                                     << "metric-compatible";
    QTest::newRow("Courier New") << "Courier New"
                                 << "Liberation Mono"
                                 << "metric-compatible";
    QTest::newRow("Calibri") << "Calibri"
                             << "Carlito"
                             << "metric-compatible";
    QTest::newRow("Cambria") << "Cambria"
                             << "Caladea"
                             << "metric-compatible";
    // What counts is the pair: Liberation Serif stands in for Times New Roman, but under Arial it
    // is a fallback like any other.
    QTest::newRow("Arial drawn in a serif") << "Arial"
                                            << "Liberation Serif"
                                            << "fallback";
    QTest::newRow("Myriad Pro") << "Myriad Pro"
                                << "DejaVu Sans"
                                << "fallback";
    // The same from the other side: Liberation Sans has Arial's widths, not Calibri's.
    QTest::newRow("Calibri drawn in Liberation") << "Calibri"
                                                 << "Liberation Sans"
                                                 << "fallback";
}

void DrawingInfoTest::faceKinds()
{
    QFETCH(QString, family);
    QFETCH(QString, face);
    QFETCH(QString, kind);
    // The kind is compared by its written name, the word that the --info object holds under
    // "match".
    QCOMPARE(FontMatcher::kindName(FontMatcher::kindOf(family, face)), kind);
}

// The face a script family is drawn in is the stand-in the page names
// after it, not fontconfig's sans-serif.
void DrawingInfoTest::scriptFacesAreToldInTheirStandIn()
{
    const FontMatcher::Match match = FontMatcher::match(QStringLiteral("Brush Script MT"));
    QCOMPARE(match.face, QStringLiteral("Dancing Script"));
    QCOMPARE(match.kind, FontMatcher::Kind::Fallback);
}

void DrawingInfoTest::factsSurviveTheWorkersRecord()
{
    DrawingFacts facts;
    facts.container = QStringLiteral("zip");
    facts.formType = QStringLiteral("CDRH");
    facts.pageSizesInches = {QSizeF(8.5, 11), QSizeF(2, 1)};
    facts.fontFamilies = {QStringLiteral("Arial"), QStringLiteral("Myriad Pro")};
    // The second size is invalid on purpose: a bitmap of unknown size has to keep its place in the
    // list, or the sizes after it would move to other bitmaps.
    facts.bitmapPixels = {QSize(3, 2), QSize()};
    facts.storedPictures = {QStringLiteral("previews/page1.png")};
    facts.metadata.insert(QStringLiteral("dc:title"), QStringLiteral("Poster"));
    const DrawingFacts back = DrawingFacts::fromJson(facts.toJson());
    // The fields are compared one by one, so a field added to DrawingFacts is covered once it is
    // given a value above and compared here.
    QCOMPARE(back.container, facts.container);
    QCOMPARE(back.formType, facts.formType);
    QCOMPARE(back.pageSizesInches, facts.pageSizesInches);
    QCOMPARE(back.fontFamilies, facts.fontFamilies);
    QCOMPARE(back.bitmapPixels, facts.bitmapPixels);
    QCOMPARE(back.storedPictures, facts.storedPictures);
    QCOMPARE(back.metadata, facts.metadata);
}

void DrawingInfoTest::drawingNamingAMissingFontIsToldSo()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("fonts.cdr"));
    QString error;
    QVERIFY2(cdrgen::CdrWriter::writeFile(fontDrawing(), path, &error), qPrintable(error));

    const QJsonObject info = DrawingInfo::read(path);

    QCOMPARE(info.value(QStringLiteral("read")).toBool(), true);
    QCOMPARE(info.value(QStringLiteral("format")).toString(), QStringLiteral("CorelDRAW drawing"));
    // CDRC is the type the test writer gives its drawings, hence CorelDRAW 12 here and in the
    // tests of unreadable files below.
    QCOMPARE(info.value(QStringLiteral("formType")).toString(), QStringLiteral("CDRC"));
    QCOMPARE(info.value(QStringLiteral("version")).toString(), QStringLiteral("CorelDRAW 12"));
    QCOMPARE(info.value(QStringLiteral("fileSize")).toInteger(), QFileInfo(path).size());
    QCOMPARE(info.value(QStringLiteral("pageCount")).toInt(), 1);
    const QJsonObject page = info.value(QStringLiteral("pages")).toArray().at(0).toObject();
    // The worker's facts hold page sizes in inches, so 100 mm has been converted and back; the
    // exact comparison asks for a rounded result.
    QCOMPARE(page.value(QStringLiteral("widthMm")).toDouble(), 100.0);
    QCOMPARE(page.value(QStringLiteral("heightMm")).toDouble(), 60.0);
    // 100 mm is 283.4646 pt and 60 mm 170.0787 pt, each given to two decimals.
    QCOMPARE(page.value(QStringLiteral("widthPt")).toDouble(), 283.46);
    QCOMPARE(page.value(QStringLiteral("heightPt")).toDouble(), 170.08);
    const QJsonObject bitmaps = info.value(QStringLiteral("bitmaps")).toObject();
    QCOMPARE(bitmaps.value(QStringLiteral("count")).toInt(), 1);
    // A size is a pair in the order width, height.
    QCOMPARE(bitmaps.value(QStringLiteral("pixels")).toArray().at(0).toArray(), (QJsonArray{3, 2}));

    const QJsonArray fonts = info.value(QStringLiteral("fonts")).toArray();
    QCOMPARE(fonts.size(), 3);
    const QJsonObject missing = fontNamed(fonts, QStringLiteral("Tessaly Missing Sans"));
    QCOMPARE(missing.value(QStringLiteral("match")).toString(), QStringLiteral("fallback"));
    // An absent face would also differ from the family's name, so it has to be ruled out before
    // the next check means anything.
    QVERIFY(!missing.value(QStringLiteral("face")).toString().isEmpty());
    QVERIFY(missing.value(QStringLiteral("face")).toString() != QStringLiteral("Tessaly Missing Sans"));
    // scripts/install-deps installs Liberation and DejaVu.
    QCOMPARE(fontNamed(fonts, QStringLiteral("Arial")).value(QStringLiteral("match")).toString(),
             QStringLiteral("metric-compatible"));
    QCOMPARE(fontNamed(fonts, QStringLiteral("Arial")).value(QStringLiteral("face")).toString(),
             QStringLiteral("Liberation Sans"));
    QCOMPARE(fontNamed(fonts, QStringLiteral("DejaVu Sans")).value(QStringLiteral("match")).toString(),
             QStringLiteral("installed"));
    // The worker's bitmap went with it.
    QVERIFY(QDir(folder.path()).entryList(QDir::Files) == QStringList{QStringLiteral("fonts.cdr")});
}

void DrawingInfoTest::exchangeFileIsDescribed()
{
    cdrgen::Drawing drawing;
    cdrgen::Page page;
    page.widthMm = 50;
    page.heightMm = 40;
    // A page without layers is enough, as the checks are about the format, the container and the
    // page size.
    drawing.pages.push_back(page);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("exchange.cmx"));
    QString error;
    QVERIFY2(cdrgen::CmxWriter::writeFile(drawing, path, &error), qPrintable(error));

    const QJsonObject info = DrawingInfo::read(path);
    QCOMPARE(info.value(QStringLiteral("read")).toBool(), true);
    QCOMPARE(info.value(QStringLiteral("format")).toString(), QStringLiteral("Corel Presentation Exchange"));
    QCOMPARE(info.value(QStringLiteral("container")).toString(), QStringLiteral("riff"));
    const QJsonObject size = info.value(QStringLiteral("pages")).toArray().at(0).toObject();
    // Thousandths of an inch: within a hundredth of a millimetre.
    QVERIFY(qAbs(size.value(QStringLiteral("widthMm")).toDouble() - 50.0) <= 0.015);
    // 50 mm is 1.9685 inches; stored as 1.969 it comes back as 50.013 mm. Half a thousandth of an
    // inch is 0.0127 mm, which the tolerance of 0.015 lets through.
    QVERIFY(qAbs(size.value(QStringLiteral("heightMm")).toDouble() - 40.0) <= 0.015);
}

void DrawingInfoTest::storedPicturesOfAnUnreadableDrawingAreListed()
{
    cdrgen::Drawing drawing;
    drawing.pages.resize(1);
    QString error;
    // The first 12 bytes are "RIFF", the size and the form type: enough to tell the release, with
    // nothing left to draw.
    const QByteArray records = cdrgen::CdrWriter::toBytes(drawing, &error).left(12);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("stored.cdr"));
    QFile file(path);
    // The two pictures are plain words, not images, so the list has to come from the archive's
    // entries without decoding them.
    const QByteArray zip = cdrgen::ZipWriter::drawing(records, {QByteArray("one"), QByteArray("two")});
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(zip) == zip.size());
    file.close();

    const QJsonObject info = DrawingInfo::read(path);
    QCOMPARE(info.value(QStringLiteral("read")).toBool(), false);
    QCOMPARE(info.value(QStringLiteral("container")).toString(), QStringLiteral("zip"));
    QCOMPARE(info.value(QStringLiteral("version")).toString(), QStringLiteral("CorelDRAW 12"));
    // The drawing was made with one page, yet two are listed: the names and the count in the
    // message below follow the stored pictures.
    QCOMPARE(info.value(QStringLiteral("storedPictures")).toArray(),
             (QJsonArray{QStringLiteral("previews/page1.png"), QStringLiteral("previews/page2.png")}));
    QCOMPARE(info.value(QStringLiteral("error")).toString(),
             QStringLiteral("A CorelDRAW file this reader cannot read (CorelDRAW 12 drawing). It holds CorelDRAW's "
                            "own picture of 2 pages"));
}

// What the viewer's Properties window lists, from the --info object: fonts
// drawn in a face of other widths first, then stand-ins, then installed
// ones, each saying what it is drawn in; then the file and its pages.
void DrawingInfoTest::propertiesListMissingFontsFirst()
{
    // The result is put together by hand and the faces come from a table, so neither a worker nor
    // the fonts of this machine have a say in the rows.
    ConversionResult read;
    read.outcome = ConversionResult::Outcome::Converted;
    read.facts.formType = QStringLiteral("CDRH");
    read.facts.pageSizesInches = {QSizeF(210 / 25.4, 297 / 25.4)};
    // The order is the reverse of the one expected below, and it is not alphabetical either, so
    // the rows come out right only if they are sorted by kind.
    read.facts.fontFamilies = {QStringLiteral("DejaVu Sans"), QStringLiteral("Arial"), QStringLiteral("Myriad Pro")};
    read.facts.bitmapPixels = {QSize(640, 480)};
    const QHash<QString, FontMatcher::Match> faces{
        {QStringLiteral("DejaVu Sans"), {QStringLiteral("DejaVu Sans"), FontMatcher::Kind::Installed}},
        {QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), FontMatcher::Kind::MetricCompatible}},
        {QStringLiteral("Myriad Pro"), {QStringLiteral("DejaVu Sans"), FontMatcher::Kind::Fallback}}};
    // describe() gets its font lookup as a function; here it reads the table above, which is
    // captured by reference and outlives the call.
    const QJsonObject info = DrawingInfo::describe(QStringLiteral("poster.cdr"), 2048, read,
                                                   [&faces](const QString &family) { return faces.value(family); });

    const QList<DrawingInfoRows::Row> rows = DrawingInfoRows::rows(info);
    QStringList lines;
    // Each row becomes one line of text, with " !" at the end if it is a warning, so section,
    // label, value and warning are checked in one comparison.
    for (const DrawingInfoRows::Row &row : rows)
        lines.append(row.section + QStringLiteral(" | ") + row.label + QStringLiteral(" | ") + row.value
                     + (row.warning ? QStringLiteral(" !") : QString()));
    // The first three lines are compared as a list because their order matters; the lines after
    // them are merely looked for.
    QCOMPARE(
        lines.mid(0, 3),
        (QStringList{QStringLiteral("Fonts | Myriad Pro | missing here, drawn in DejaVu Sans (other widths: text runs "
                                    "longer or shorter) !"),
                     QStringLiteral("Fonts | Arial | drawn in Liberation Sans (the same widths)"),
                     QStringLiteral("Fonts | DejaVu Sans | installed")}));
    QVERIFY(lines.contains(QStringLiteral("File | Format | CorelDRAW drawing")));
    QVERIFY(lines.contains(QStringLiteral("File | Version | CorelDRAW X7")));
    QVERIFY(lines.contains(QStringLiteral("Pages | Page 1 | 210 × 297 mm (595.28 × 841.89 pt)")));
    QVERIFY(lines.contains(QStringLiteral("Bitmaps | Bitmap 1 | 640 × 480 pixels")));
}

void DrawingInfoTest::unreadableFileKeepsWhatItsHeaderTells_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("formType"); // empty: none (null)
    QTest::addColumn<QString>("error");
    QTest::newRow("text") << QByteArray("hello\n") << QString() << "Unsupported file format!";
    // The size of 4 covers the form type alone. The length 12 is given because the bytes contain
    // zeros, and the literal is split because the C and D after \x00 would be read as more hex
    // digits.
    QTest::newRow("a drawing cut short") << QByteArray(
        "RIFF\x04\x00\x00\x00"
        "CDRC",
        12) << QStringLiteral("CDRC") << "A CorelDRAW file this reader cannot read (CorelDRAW 12 drawing)";
}

void DrawingInfoTest::unreadableFileKeepsWhatItsHeaderTells()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, formType);
    QFETCH(QString, error);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("broken.cdr"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    const QJsonObject info = DrawingInfo::read(path);
    QCOMPARE(info.value(QStringLiteral("read")).toBool(), false);
    QCOMPARE(info.value(QStringLiteral("error")).toString(), error);
    const QJsonValue storedFormType = info.value(QStringLiteral("formType"));
    // The key has to be there with a JSON null: a missing key gives an undefined value, for which
    // isNull() is false, and an empty string is not null either.
    QCOMPARE(storedFormType.isNull(), formType.isEmpty());
    QCOMPARE(storedFormType.toString(), formType);
    // The size is that of the file on disk, so it is known even when nothing in the file can be
    // read.
    QCOMPARE(info.value(QStringLiteral("fileSize")).toInteger(), qint64(bytes.size()));
    QCOMPARE(info.value(QStringLiteral("pageCount")).toInt(), 0);
}

QTEST_GUILESS_MAIN(DrawingInfoTest)
#include "DrawingInfoTest.moc"
