// --pages LIST on both command lines (tessaly-convert and "tessaly
// --convert-to", whose flags come from ConversionOptions): the files keep
// the drawing's page numbers, a PDF holds the pages chosen, a wrong list is
// a wrong command line, a page beyond the drawing fails that drawing; and a
// wrong command line prints the usage line that --help prints.

#include "tests/shell/PdfInfo.h"
#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the built command-line programs as child processes on generated drawings and checks exit
// status, printed text and the files left behind. Each test writes d.cdr into a fresh folder,
// takes each program from programs() with its own format flag, and gets a Run back to compare. The
// statuses expected are 0 for success, 1 for a drawing that failed and 2 for a wrong command line.
// Pages grow by 10 mm each, 110 mm for page 1 and 150 mm for page 5, so a PDF page's width tells
// which page it is.
bool writePages(const QString &path, int count)
{
    tessaly::cdrgen::DrawingBuilder builder;
    for (int page = 1; page <= count; ++page) {
        builder.addPage(100 + 10 * page, 80);
        builder.setSolidFill({20, 160, 60});
        builder.rectangle(5, 5, 30, 30);
    }
    QString error;
    return tessaly::cdrgen::CdrWriter::writeFile(builder.takeDrawing(), path, &error);
}

struct Run
{
    // Stays at -1 when the program did not start, crashed or ran out of time, so such a run cannot
    // pass for any of the expected statuses.
    int status = -1;
    QString output;
};

Run run(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Sends the program's temporary files to the test's own folder, which QTemporaryDir removes
    // afterwards.
    environment.insert(QStringLiteral("TMPDIR"), folder);
    process.setProcessEnvironment(environment);
    // Puts standard output and standard error into one text, so the tests find a message whichever
    // of the two it went to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Lets the tests name "d.cdr" and "out" relative to their folder.
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    Run result;
    // The wait ends after two minutes; a process still running then is killed when QProcess is
    // destroyed at the end of this function.
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit)
        result.status = process.exitCode();
    // Read after a failed run as well, so that the test's failure message can show what the
    // program had printed.
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

QStringList programs()
{
    QStringList list{QStringLiteral(TESSALY_CONVERT_PATH)};
#ifdef TESSALY_PROGRAM
    // Defined only in builds with the viewer; without it the loops below cover the converter
    // alone.
    list.append(QStringLiteral(TESSALY_PROGRAM));
#endif
    return list;
}

QString formatFlag(const QString &program)
{
    // Tells the programs apart by the end of the path: one ending in "tessaly-convert" does not
    // end in "tessaly" and so gets --to. A renamed viewer would get the wrong flag.
    return program.endsWith(QStringLiteral("tessaly")) ? QStringLiteral("--convert-to") : QStringLiteral("--to");
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class PagesOptionTest : public QObject
{
    Q_OBJECT

private slots:
    void chosenPagesKeepTheirNumbers();
    void aPdfHoldsTheChosenPages();
    void wrongListsAreWrongCommandLines_data();
    void wrongListsAreWrongCommandLines();
    void aPageBeyondTheDrawingFailsIt();
    void aWrongFormatPrintsTheUsageOfHelp();
};

void PagesOptionTest::chosenPagesKeepTheirNumbers()
{
    for (const QString &program : programs()) {
        QTemporaryDir folder;
        QVERIFY(writePages(folder.filePath(QStringLiteral("d.cdr")), 6));
        const Run result =
            run(program,
                {formatFlag(program), QStringLiteral("svg"), QStringLiteral("--pages"), QStringLiteral("1,3-5"),
                 QStringLiteral("-o"), QStringLiteral("out"), QStringLiteral("d.cdr")},
                folder.path());
        QVERIFY2(result.status == 0, qPrintable(result.output));
        // The pages hold only rectangles, so no image files join the list. Pages 2 and 6 are
        // missing, and the others are not renumbered.
        QCOMPARE(filesIn(folder.filePath(QStringLiteral("out"))),
                 (QStringList{"d-1.svg", "d-3.svg", "d-4.svg", "d-5.svg"}));
        // Only the converter's summary line is checked. It names the first and last file and
        // counts the pages written against the drawing's total, here 4 of 6.
        if (program == QStringLiteral(TESSALY_CONVERT_PATH))
            QVERIFY2(result.output.contains(QStringLiteral("out/d-1.svg … out/d-5.svg (4 of 6 pages)")),
                     qPrintable(result.output));
    }
}

void PagesOptionTest::aPdfHoldsTheChosenPages()
{
    if (tessaly::test::pdfinfoProgram().isEmpty())
        QSKIP("pdfinfo is not installed");
    for (const QString &program : programs()) {
        QTemporaryDir folder;
        QVERIFY(writePages(folder.filePath(QStringLiteral("d.cdr")), 6));
        // The list is joined to the flag with an equals sign here, where the other tests pass it
        // as a separate argument. "5-" runs to the last page, giving 5 and 6.
        const Run result =
            run(program,
                {formatFlag(program), QStringLiteral("pdf"), QStringLiteral("--pages=5-"), QStringLiteral("d.cdr")},
                folder.path());
        QVERIFY2(result.status == 0, qPrintable(result.output));
        const std::optional<QList<QSizeF>> sizes =
            tessaly::test::pdfPageSizes(folder.filePath(QStringLiteral("d.pdf")));
        QVERIFY(sizes);
        QCOMPARE(sizes->size(), 2);
        // 150 mm is about 425.2 points and 160 mm about 453.5, far enough apart for a tolerance of
        // one point.
        QVERIFY(qAbs(sizes->at(0).width() - 150 / 25.4 * 72) < 1); // page 5
        QVERIFY(qAbs(sizes->at(1).width() - 160 / 25.4 * 72) < 1); // page 6
    }
}

void PagesOptionTest::wrongListsAreWrongCommandLines_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("message");
    // The message is the flag and the list as typed, a colon, and then the reason in the same
    // words PageList::parse gives.
    QTest::newRow("backwards") << "5-3"
                               << "--pages 5-3: \"5-3\" runs backwards; write 3-5";
    QTest::newRow("page 0") << "0"
                            << "--pages 0: pages are numbered from 1";
    QTest::newRow("a word") << "all"
                            << "--pages all: \"all\" is not a page number";
}

void PagesOptionTest::wrongListsAreWrongCommandLines()
{
    QFETCH(QString, list);
    QFETCH(QString, message);
    for (const QString &program : programs()) {
        QTemporaryDir folder;
        QVERIFY(writePages(folder.filePath(QStringLiteral("d.cdr")), 2));
        const Run result =
            run(program,
                {formatFlag(program), QStringLiteral("svg"), QStringLiteral("--pages"), list, QStringLiteral("d.cdr")},
                folder.path());
        QCOMPARE(result.status, 2);
        QVERIFY2(result.output.contains(message), qPrintable(result.output));
        // The list is refused before anything is written, so the drawing is still the only file.
        QCOMPARE(filesIn(folder.path()), QStringList{"d.cdr"});
    }
}

void PagesOptionTest::aPageBeyondTheDrawingFailsIt()
{
    for (const QString &program : programs()) {
        QTemporaryDir folder;
        QVERIFY(writePages(folder.filePath(QStringLiteral("d.cdr")), 2));
        const Run result = run(program,
                               {formatFlag(program), QStringLiteral("svg"), QStringLiteral("--pages"),
                                QStringLiteral("2-3"), QStringLiteral("d.cdr")},
                               folder.path());
        // "2-3" is a well-formed list and fails only once the page count is known, hence status 1
        // and not 2.
        QCOMPARE(result.status, 1);
        QVERIFY2(result.output.contains(QStringLiteral("The drawing has 2 pages, not page 3")),
                 qPrintable(result.output));
        // Page 2 does exist, yet it is not written either: the drawing is exported with all the
        // chosen pages or not at all.
        QCOMPARE(filesIn(folder.path()), QStringList{"d.cdr"});
    }
}

void PagesOptionTest::aWrongFormatPrintsTheUsageOfHelp()
{
#ifndef TESSALY_PROGRAM
    QSKIP("the viewer is not built");
#else
    QTemporaryDir folder;
    const Run help = run(QStringLiteral(TESSALY_PROGRAM), {QStringLiteral("--help")}, folder.path());
    QCOMPARE(help.status, 0);
    const QStringList helpLines = help.output.split(QLatin1Char('\n'));
    // Must come before at(1), which may not be called on a shorter list.
    QVERIFY(helpLines.size() > 1);
    // The usage stands on the second line of the help; trimming removes whatever indents it, so it
    // can be compared inside another message.
    const QString usage = helpLines.at(1).trimmed();
    QVERIFY2(usage.startsWith(QStringLiteral("tessaly --convert-to pdf|svg|png")) && usage.contains("--pages LIST"),
             qPrintable(usage));
    const Run wrong =
        run(QStringLiteral(TESSALY_PROGRAM),
            {QStringLiteral("--convert-to"), QStringLiteral("tiff"), QStringLiteral("d.cdr")}, folder.path());
    QCOMPARE(wrong.status, 2);
    // The expected text is built from the help just printed, so the two usage lines cannot drift
    // apart unnoticed.
    QVERIFY2(wrong.output.contains(QStringLiteral("Usage: ") + usage + QStringLiteral(" (see --help)")),
             qPrintable(wrong.output));
#endif
}

QTEST_GUILESS_MAIN(PagesOptionTest)
#include "PagesOptionTest.moc"
