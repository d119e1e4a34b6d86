/*
 * Holds the table of export formats to what depends on it: output naming, the order and default
 * offered in each place, the reading of names, the command line help and the manual pages. The
 * tests share no state, so they can run in any order; two of them take their rows from a _data
 * function, which Qt Test calls first. The orders expected of the places and the help list are
 * written out by hand, so reordering the table's offers means editing them here too. The manual
 * page test reads its pages from the source tree.
 */
#include "export/ExportFormats.h"
#include "export/OutputNames.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using tessaly::ExportFormat;
using tessaly::ExportFormats;

Q_DECLARE_METATYPE(tessaly::ExportFormat)
Q_DECLARE_METATYPE(ExportFormats::Place)

class ExportFormatsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyFormatHasOneCompleteRow();
    void placesOfferTheirDefaultFirst_data();
    void placesOfferTheirDefaultFirst();
    void namesAreReadInAnyCaseAmongTheAllowed();
    void helpListAlignsAndWrapsTheSummaries();
    void manualPagesListTheFormatsOfTheTable_data();
    void manualPagesListTheFormatsOfTheTable();
};

void ExportFormatsTest::everyFormatHasOneCompleteRow()
{
    // A format added to the table must be added here as well, or the size comparison fails before
    // any row is looked at.
    const QList<ExportFormat> all{ExportFormat::Pdf, ExportFormat::Svg, ExportFormat::Png, ExportFormat::Xhtml};
    QCOMPARE(ExportFormats::all().size(), all.size());
    QSet<QString> names;
    for (const ExportFormat format : all) {
        const ExportFormats::Format &row = ExportFormats::of(format);
        QCOMPARE(row.format, format);
        // Lower-cased because names are read in any case: two that differ only in case would
        // collapse in the set and fail the size check after the loop.
        names.insert(QString::fromLatin1(row.name).toLower());
        QVERIFY(row.write);
        QVERIFY(qstrlen(row.suffix) > 0 && qstrlen(row.title) > 0);
        QVERIFY(qstrlen(row.summary) > 0 && qstrlen(row.manual) > 0);
        QVERIFY(row.places != 0);
        // The viewer's menu needs its command, text and Save dialog filter.
        const bool inViewer = row.places & ExportFormats::Viewer;
        // Compared both ways: a format outside the viewer, such as xhtml, must leave all three
        // pointers null.
        QCOMPARE(row.menuAction != nullptr, inViewer);
        QCOMPARE(row.menuText != nullptr, inViewer);
        QCOMPARE(row.fileFilter != nullptr, inViewer);
        if (inViewer)
            QVERIFY(QString::fromLatin1(row.fileFilter).contains(QStringLiteral("*.") + row.suffix));
        // A format that holds every page holds them in one file.
        QVERIFY(!(row.everyPage && row.filePerPage));
        // Its names agree with what OutputNames derives from the row.
        QCOMPARE(tessaly::OutputNames::hasFilePerPage(format), row.filePerPage);
        QCOMPARE(tessaly::OutputNames::hasBitmapFiles(format), row.bitmapsBeside);
    }
    QCOMPARE(names.size(), all.size());
}

void ExportFormatsTest::placesOfferTheirDefaultFirst_data()
{
    QTest::addColumn<ExportFormats::Place>("place");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("tessaly-convert") << ExportFormats::ConverterProgram << QStringList{"svg", "pdf", "png", "xhtml"};
    // The order matters: the first name is also the expected default, here pdf where the other two
    // places start with svg.
    QTest::newRow("batch and --convert-to") << ExportFormats::Batch << QStringList{"pdf", "svg", "png"};
    QTest::newRow("viewer") << ExportFormats::Viewer << QStringList{"svg", "pdf", "png"};
}

void ExportFormatsTest::placesOfferTheirDefaultFirst()
{
    QFETCH(ExportFormats::Place, place);
    QFETCH(QStringList, names);
    QStringList offered;
    for (const ExportFormat format : ExportFormats::offeredAt(place))
        offered.append(ExportFormats::name(format));
    QCOMPARE(offered, names);
    QCOMPARE(ExportFormats::name(ExportFormats::defaultAt(place)), names.first());
}

void ExportFormatsTest::namesAreReadInAnyCaseAmongTheAllowed()
{
    const QList<ExportFormat> batch = ExportFormats::offeredAt(ExportFormats::Batch);
    QCOMPARE(ExportFormats::fromName(QStringLiteral("SvG"), batch), std::optional<ExportFormat>(ExportFormat::Svg));
    // The same word is refused here and accepted below, because only the list passed in decides
    // which names count.
    QCOMPARE(ExportFormats::fromName(QStringLiteral("xhtml"), batch), std::nullopt);
    QCOMPARE(ExportFormats::fromName(QStringLiteral("XHTML"), ExportFormats::offeredAt(ExportFormats::ConverterProgram)),
             std::optional<ExportFormat>(ExportFormat::Xhtml));
    // Input is not trimmed, and an empty name yields no format rather than the default.
    QCOMPARE(ExportFormats::fromName(QStringLiteral("svg "), batch), std::nullopt);
    QCOMPARE(ExportFormats::fromName(QString(), batch), std::nullopt);
}

void ExportFormatsTest::helpListAlignsAndWrapsTheSummaries()
{
    const QList<ExportFormat> formats = ExportFormats::offeredAt(ExportFormats::ConverterProgram);
    constexpr int width = 50;
    // The text must not end in a newline: the empty last line would fail the pattern below.
    const QStringList lines = ExportFormats::helpList(formats, ExportFormat::Svg, width).split(QLatin1Char('\n'));
    QStringList named;
    for (const QString &line : lines) {
        QVERIFY2(line.size() <= width, qPrintable(line));
        // Names in the first column, wrapped text under the summaries: the
        // longest name, "xhtml", and two spaces make the column.
        if (!line.startsWith(QStringLiteral("         "))) {
            QVERIFY2(QRegularExpression(QStringLiteral("^  [a-z]+ +\\S")).match(line).hasMatch(), qPrintable(line));
            // Two spaces of indent, five letters and two more spaces make 9, so a summary starts
            // at index 9; "svg" is padded with four spaces to get there.
            QVERIFY2(!line.at(9).isSpace() && line.at(8).isSpace(), qPrintable(line));
            named.append(line.mid(2).section(QLatin1Char(' '), 0, 0));
        }
    }
    QCOMPARE(named, (QStringList{"svg", "pdf", "png", "xhtml"}));
    // Undoes the wrapping, so the phrase is found wherever the lines were broken.
    const QString text = lines.join(QLatin1Char(' ')).simplified();
    QVERIFY(text.contains(QStringLiteral("FILE-image-1.png, ... (the default) pdf ")));
    QCOMPARE(text.count(QStringLiteral("(the default)")), 1);
    QVERIFY(!ExportFormats::helpList(formats, std::nullopt).contains(QStringLiteral("(the default)")));
}

void ExportFormatsTest::manualPagesListTheFormatsOfTheTable_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<ExportFormats::Place>("place");
    QTest::newRow("tessaly-convert") << "tessaly-convert.1.scd" << ExportFormats::ConverterProgram;
    QTest::newRow("tessaly") << "tessaly.1.scd" << ExportFormats::Batch;
}

void ExportFormatsTest::manualPagesListTheFormatsOfTheTable()
{
    QFETCH(QString, page);
    QFETCH(ExportFormats::Place, place);
    QFile file(QStringLiteral(TESSALY_SOURCE_DIR "/resources/man/") + page);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString filled = ExportFormats::filledManual(QString::fromUtf8(file.readAll()));
    QVERIFY2(!filled.contains(QStringLiteral("@FORMAT")), qPrintable(page));
    QStringList names;
    for (const ExportFormat format : ExportFormats::offeredAt(place))
        names.append(QStringLiteral("*%1*").arg(ExportFormats::name(format)));
    // For the batch formats this looks for *pdf*|*svg*|*png*, in the order offered.
    QVERIFY(filled.contains(names.join(QLatin1Char('|'))));
    // Each format offered has its entry, a line of its own followed by its
    // manual text; no other format has one.
    for (const ExportFormats::Format &row : ExportFormats::all()) {
        // The leading newline ties the entry to the start of a line, so a name in running text
        // does not count.
        const QString entry = QStringLiteral("\n*%1*").arg(QLatin1String(row.name));
        const QString firstLine = QString::fromUtf8(row.manual).section(QLatin1Char('\n'), 0, 0);
        const bool offered = row.places & place;
        // Escaped because the asterisks around the name are pattern operators. Comparing with
        // offered also fails an entry for a format the place lacks, such as xhtml in the batch
        // page.
        QCOMPARE(filled.contains(QRegularExpression(QRegularExpression::escape(entry) + QStringLiteral("( \\(the default\\))?\n\t")
                                                    + QRegularExpression::escape(firstLine))),
                 offered);
    }
}

QTEST_GUILESS_MAIN(ExportFormatsTest)
#include "ExportFormatsTest.moc"
