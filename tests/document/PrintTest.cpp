/*
 * Checks printing from the job's settings down to the sheets that come out. The first tests need
 * no drawing: they hold the argument list for lp, the order of sheets when copies are made, and
 * the way a QPrinter's settings turn into a PrintJob. The rest open a drawing whose pages differ
 * in size and word, give a job to the window controller's printJob, and look at the PDF or the
 * error text it leaves. Where a printer is meant, a script named lp stands first on PATH, so it
 * must be in place before printJob is called.
 */
#include "DocumentTestGroups.h"
#include "DocumentTestSupport.h"

#include "document/DocumentWindow.h"
#include "document/PdfPrint.h"
#include "document/PrintJob.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Gives the program's standard output, or an empty string when it cannot start, runs longer than a
// minute or ends with a code other than 0. Callers see a failure only as missing text, and what
// the program wrote to standard error is dropped.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Reads the sizes from pdfinfo's line for each page, in points and in page order. A failed run
// gives no text and so an empty list, which verifyPdfPages reports as a wrong number of sheets.
QList<QSizeF> pdfPageSizes(const QString &pdf)
{
    QList<QSizeF> sizes;
    // A line such as "Page    1 size: 419.53 x 595.28 pts" gives 419.53 and 595.28.
    static const QRegularExpression line(QStringLiteral("Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"));
    auto matches = line.globalMatch(
        run(QStringLiteral("pdfinfo"),
            {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1000"), pdf}));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        sizes.append(QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()));
    }
    return sizes;
}

// The page counts from 1 and is both first and last of the range, so the text of other sheets
// cannot slip in. The closing "-" sends the text to standard output, where run() picks it up.
QString pdfPageText(const QString &pdf, int page)
{
    const QString number = QString::number(page);
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf, QStringLiteral("-")});
}

// An inch is 72 points or 25.4 mm, so a width of 148 mm comes to about 419.53 points.
constexpr double PointsPerMm = 72.0 / 25.4;

// The two lists go together by index: page 1 is 148 x 210 mm and carries ALPHA. No two pages share
// a size or a word, so a sheet from the wrong page is noticed. A page added to one list needs its
// word in the other.
const QList<QSizeF> PagesMm{QSizeF(148, 210), QSizeF(297, 210), QSizeF(100, 100)};
const QStringList Words{QStringLiteral("ALPHA"), QStringLiteral("BRAVO"), QStringLiteral("CHARLIE")};

// The tests that read a PDF back ask this first and skip when either tool is missing, since run()
// would otherwise give empty text and look like a printing failure.
bool popplerInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// Each page of the PDF is the drawing's page `expected[i]`: its size and its word.
void verifyPdfPages(const QString &pdf, const QList<int> &expected)
{
    const QList<QSizeF> sizes = pdfPageSizes(pdf);
    // The count is settled before the loop because sizes.at(i) must stay in range. A failed check
    // marks the test as failed but returns only from this function, so the calling test goes on to
    // its next line.
    QCOMPARE(sizes.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Pages in the expected list count from 1, the lists from 0. With {3, 1} the first sheet
        // must be page 3, 100 x 100 mm or about 283.46 points square. Less than one point of
        // difference on each side is let through as rounding.
        const QSizeF wanted = PagesMm.at(expected.at(i) - 1) * PointsPerMm;
        QVERIFY2(
            qAbs(sizes.at(i).width() - wanted.width()) < 1 && qAbs(sizes.at(i).height() - wanted.height()) < 1,
            qPrintable(
                QStringLiteral("sheet %1 is %2 x %3").arg(i + 1).arg(sizes.at(i).width()).arg(sizes.at(i).height())));
        // Finding the word this way also shows that the sheet holds real text, as pdftotext reads
        // none out of a picture.
        const QString text = pdfPageText(pdf, int(i + 1));
        QVERIFY2(text.contains(Words.at(expected.at(i) - 1)), qPrintable(text));
    }
}

// An lp that records its arguments and keeps a copy of the file it is given,
// or fails as CUPS's lp does when the printer is unknown; first on PATH for
// as long as it lives.
class FakeSpooler
{
public:
    enum Behaviour { Prints, Refuses };

    explicit FakeSpooler(Behaviour behaviour)
        : m_oldPath(qgetenv("PATH"))
        , m_ready(writeScript(behaviour))
    {
        // The old PATH stays behind the folder, so the script still finds dirname and cp, and the
        // tests still find pdfinfo and pdftotext. The change holds for the whole process until the
        // destructor puts the old value back.
        qputenv("PATH", QFile::encodeName(m_folder.path()) + ':' + m_oldPath);
    }
    ~FakeSpooler() { qputenv("PATH", m_oldPath); }

    // To be checked before printing: without a working script, the search along PATH could go on
    // to a real lp.
    bool isReady() const { return m_ready; }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

private:
    bool writeScript(Behaviour behaviour)
    {
        QFile script(m_folder.filePath(QStringLiteral("lp")));
        if (!m_folder.isValid() || !script.open(QIODevice::WriteOnly))
            return false;
        QByteArray text = "#!/bin/sh\n";
        if (behaviour == Refuses) {
            // aRefusedJobSaysWhy expects this very message as the job's error, so the two texts
            // must change together.
            text += "echo 'lp: The printer or class does not exist.' >&2\nexit 1\n";
        } else {
            // Writes each argument on a line of its own beside the script. The second loop does
            // nothing but leave the last argument, the PDF's path, in $last; the copy is needed
            // because the file itself is gone after printing.
            text +=
                "for argument; do printf '%s\\n' \"$argument\"; done > \"$(dirname \"$0\")/arguments\"\n"
                "for last; do :; done\ncp \"$last\" \"$(dirname \"$0\")/spooled.pdf\"\n";
        }
        script.write(text);
        script.close();
        // Closing first writes out the buffered text; without the execute permission lp could not
        // be started as a program.
        return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Declared before m_ready because members are set up in this order and writeScript already
    // needs the folder.
    QTemporaryDir m_folder;
    QByteArray m_oldPath;
    bool m_ready;
};

// The test drawing of pages and words, written into the folder and shown.
Document *openWordsDrawing(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("print.cdr"));
    return writeTextDrawing(path, PagesMm, Words) ? openShown(path) : nullptr;
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds, and
// once when there is no such slot.
class PrintTest : public QObject
{
    Q_OBJECT

private slots:
    void lpIsToldWhatTheDialogSaid_data();
    void lpIsToldWhatTheDialogSaid();
    void copiesComeOutAsThePrinterGivesThem_data();
    void copiesComeOutAsThePrinterGivesThem();
    void theDialogsPrinterBecomesTheJob_data();
    void theDialogsPrinterBecomesTheJob();
    void duplexBecomesSides();
    void printingToAFileWritesTheChosenPagesAsVectors_data();
    void printingToAFileWritesTheChosenPagesAsVectors();
    void printingHandsTheChosenPagesToCups();
    void aRefusedJobSaysWhy();
};

void PrintTest::lpIsToldWhatTheDialogSaid_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QPageSize>("paper");
    QTest::addColumn<int>("sides");
    QTest::addColumn<int>("scaling");
    QTest::addColumn<QStringList>("arguments");

    const int fit = int(PrintLayout::Scaling::FitToPaper);
    const int trueSize = int(PrintLayout::Scaling::TrueSize);
    const int oneSided = int(PrintJob::Sides::OneSided);
    // An empty printer name leaves out -d, and a single copy leaves out the collate option even
    // though collate is true. The "--" ends the options, so the path after it is taken as a file.
    QTest::newRow("default printer, one copy, fitted")
        << QString() << 1 << true << QPageSize(QPageSize::A4) << oneSided << fit
        << QStringList{"-t", "plan.cdr",          "-n", "1",         "-o", "media=A4", "-o", "sides=one-sided",
                       "-o", "print-scaling=fit", "--", "/tmp/p.pdf"};
    QTest::newRow("named printer, collated copies, long edge")
        << QStringLiteral("Office") << 3 << true << QPageSize(QPageSize::Letter) << int(PrintJob::Sides::LongEdge)
        << fit << QStringList{"-d", "Office",
                              "-t", "plan.cdr",
                              "-n", "3",
                              "-o", "collate=true",
                              "-o", "media=Letter",
                              "-o", "sides=two-sided-long-edge",
                              "-o", "print-scaling=fit",
                              "--", "/tmp/p.pdf"};
    // True size becomes print-scaling=none, and collate=false is spelled out because there is more
    // than one copy.
    QTest::newRow("uncollated, short edge, true size")
        << QStringLiteral("Office") << 2 << false << QPageSize(QPageSize::A3) << int(PrintJob::Sides::ShortEdge)
        << trueSize << QStringList{"-d", "Office",
                                   "-t", "plan.cdr",
                                   "-n", "2",
                                   "-o", "collate=false",
                                   "-o", "media=A3",
                                   "-o", "sides=two-sided-short-edge",
                                   "-o", "print-scaling=none",
                                   "--", "/tmp/p.pdf"};
    // A size given in millimetres goes into the media name itself, with one decimal: 100 x 150
    // becomes Custom.100.0x150.0mm.
    QTest::newRow("custom paper") << QString() << 1 << true << QPageSize(QSizeF(100, 150), QPageSize::Millimeter)
                                  << oneSided << fit << QStringList{"-t", "plan.cdr",
                                                                    "-n", "1",
                                                                    "-o", "media=Custom.100.0x150.0mm",
                                                                    "-o", "sides=one-sided",
                                                                    "-o", "print-scaling=fit",
                                                                    "--", "/tmp/p.pdf"};
}

void PrintTest::lpIsToldWhatTheDialogSaid()
{
    QFETCH(QString, printer);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QPageSize, paper);
    QFETCH(int, sides);
    QFETCH(int, scaling);
    QFETCH(QStringList, arguments);
    PrintJob job;
    job.printerName = printer;
    job.title = QStringLiteral("plan.cdr");
    job.copies = copies;
    job.collate = collate;
    job.paper = paper;
    job.sides = PrintJob::Sides(sides);
    job.scaling = PrintLayout::Scaling(scaling);
    // None of the expected lists mentions these pages: the choice is made in the PDF, not by lp.
    job.pages = {1, 2};
    QCOMPARE(job.lpArguments(QStringLiteral("/tmp/p.pdf")), arguments);
}

void PrintTest::copiesComeOutAsThePrinterGivesThem_data()
{
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QList<int>>("sheets");
    QTest::newRow("one copy") << QList<int>{2, 3} << 1 << true << QList<int>{2, 3};
    // Collated copies repeat the whole run, 2, 3 and again 2, 3; uncollated ones repeat each page
    // before the next, so three copies give 2, 2, 2, 3, 3, 3.
    QTest::newRow("collated") << QList<int>{2, 3} << 2 << true << QList<int>{2, 3, 2, 3};
    QTest::newRow("uncollated") << QList<int>{2, 3} << 3 << false << QList<int>{2, 2, 2, 3, 3, 3};
    QTest::newRow("one page, uncollated") << QList<int>{4} << 2 << false << QList<int>{4, 4};
}

void PrintTest::copiesComeOutAsThePrinterGivesThem()
{
    QFETCH(QList<int>, pages);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QList<int>, sheets);
    PrintJob job;
    job.pages = pages;
    job.copies = copies;
    job.collate = collate;
    QCOMPARE(job.sheetPages(), sheets);
}

void PrintTest::theDialogsPrinterBecomesTheJob_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QList<int>>("pages");
    QTest::newRow("all pages") << int(QPrinter::AllPages) << 0 << 0 << false << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("2 to 3") << int(QPrinter::PageRange) << 2 << 3 << false << QList<int>{2, 3};
    QTest::newRow("2 to 4, reversed") << int(QPrinter::PageRange) << 2 << 4 << true << QList<int>{4, 3, 2};
    // The test's drawing has 5 pages, so a range of 4 to 9 is cut to 4 and 5, and one of 7 to 9
    // leaves an empty list rather than the nearest page.
    QTest::newRow("beyond the drawing") << int(QPrinter::PageRange) << 4 << 9 << false << QList<int>{4, 5};
    QTest::newRow("wholly beyond") << int(QPrinter::PageRange) << 7 << 9 << false << QList<int>{};
    QTest::newRow("current page") << int(QPrinter::CurrentPage) << 0 << 0 << false << QList<int>{3};
}

void PrintTest::theDialogsPrinterBecomesTheJob()
{
    QFETCH(int, range);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, reverse);
    QFETCH(QList<int>, pages);
    QPrinter printer;
    printer.setPageOrder(reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    printer.setDocName(QStringLiteral("plan.cdr"));
    printer.setCopyCount(2);
    printer.setCollateCopies(false);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setFromTo(from, to);
    printer.setPrintRange(QPrinter::PrintRange(range));
    // The drawing has 5 pages and page 3 is the current one, which is where the "current page" row
    // gets its 3.
    const PrintJob job = PrintJob::fromPrinter(printer, 5, 3, PrintLayout::Scaling::TrueSize);
    QCOMPARE(job.pages, pages);
    QCOMPARE(job.title, QStringLiteral("plan.cdr"));
    QCOMPARE(job.copies, 2);
    QCOMPARE(job.collate, false);
    QCOMPARE(PrintJob::mediaName(job.paper), QStringLiteral("Letter"));
    QCOMPARE(int(job.scaling), int(PrintLayout::Scaling::TrueSize));
}

void PrintTest::duplexBecomesSides()
{
    // A printer without duplex (a machine without CUPS) keeps none, so the
    // mapping is held on its own.
    QCOMPARE(int(PrintJob::sidesFor(QPrinter::DuplexNone)), int(PrintJob::Sides::OneSided));
    // The automatic choice is settled as the long edge, so the job has no fourth kind of sides.
    QCOMPARE(int(PrintJob::sidesFor(QPrinter::DuplexAuto)), int(PrintJob::Sides::LongEdge));
    QCOMPARE(int(PrintJob::sidesFor(QPrinter::DuplexLongSide)), int(PrintJob::Sides::LongEdge));
    QCOMPARE(int(PrintJob::sidesFor(QPrinter::DuplexShortSide)), int(PrintJob::Sides::ShortEdge));
}

void PrintTest::printingToAFileWritesTheChosenPagesAsVectors_data()
{
    QTest::addColumn<bool>("collate");
    // No spooler makes the copies here, so the file must hold them: pages 2 and 3 twice give four
    // sheets.
    QTest::addColumn<QList<int>>("sheets");
    QTest::newRow("collated") << true << QList<int>{2, 3, 2, 3};
    QTest::newRow("uncollated") << false << QList<int>{2, 2, 3, 3};
}

void PrintTest::printingToAFileWritesTheChosenPagesAsVectors()
{
    QFETCH(bool, collate);
    QFETCH(QList<int>, sheets);
    if (!popplerInstalled())
        QSKIP("pdfinfo and pdftotext are not installed");
    Seams seams;
    QTemporaryDir folder;
    Document *document = openWordsDrawing(folder);
    QVERIFY(document);

    // What the dialog gives for "Pages from 2 to 3", two copies, print to file.
    QPrinter printer;
    printer.setDocName(document->displayName());
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = folder.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(pdf);
    printer.setCopyCount(2);
    printer.setCollateCopies(collate);
    printer.setFromTo(2, 3);
    printer.setPrintRange(QPrinter::PageRange);
    const PrintJob job = PrintJob::fromPrinter(printer, 3, 1, PrintLayout::Scaling::FitToPaper);
    QString error;
    // The job is all that printJob gets, so the output file's name has to come across from the
    // printer with the other settings.
    QVERIFY2(document->windowController()->printJob(job, &error), qPrintable(error));
    verifyPdfPages(pdf, sheets);
    document->close();
}

void PrintTest::printingHandsTheChosenPagesToCups()
{
    if (!popplerInstalled())
        QSKIP("pdfinfo and pdftotext are not installed");
    Seams seams;
    QTemporaryDir folder;
    Document *document = openWordsDrawing(folder);
    QVERIFY(document);
    // Made once the drawing is shown, so the changed PATH covers the printing and the checks after
    // it.
    const FakeSpooler spooler(FakeSpooler::Prints);
    QVERIFY(spooler.isReady());

    PrintJob job;
    job.printerName = QStringLiteral("Office");
    job.title = document->displayName();
    job.copies = 2;
    // Out of order on purpose: the PDF must keep the job's order, with page 3 as its first sheet.
    job.pages = {3, 1};
    QString error;
    QVERIFY2(document->windowController()->printJob(job, &error), qPrintable(error));
    // CUPS makes the copies: the PDF holds each page once.
    verifyPdfPages(spooler.filePath(QStringLiteral("spooled.pdf")), {3, 1});
    QFile arguments(spooler.filePath(QStringLiteral("arguments")));
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    // The script ends each argument with a newline, which leaves an empty last part for
    // SkipEmptyParts to drop.
    QStringList given = QString::fromUtf8(arguments.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!given.isEmpty());
    // The test cannot know the path beforehand, so it takes it from what lp was given and builds
    // the expected list with it. That list ends with the path too, and mid() cuts it off again.
    const QString spooled = given.takeLast();
    QCOMPARE(given, job.lpArguments(spooled).mid(0, given.size()));
    // The PDF handed over is gone once lp has it.
    QVERIFY(!QFile::exists(spooled));
    document->close();
}

void PrintTest::aRefusedJobSaysWhy()
{
    Seams seams;
    QTemporaryDir folder;
    Document *document = openWordsDrawing(folder);
    QVERIFY(document);
    const FakeSpooler spooler(FakeSpooler::Refuses);
    QVERIFY(spooler.isReady());

    PrintJob job;
    job.printerName = QStringLiteral("Nowhere");
    job.pages = {1};
    QString error;
    QVERIFY(!document->windowController()->printJob(job, &error));
    // The script's echo adds a newline that the error must not carry.
    QCOMPARE(error, QStringLiteral("lp: The printer or class does not exist."));
    // A job without pages is refused with a message of its own, which must replace the text left
    // in error by the refusal before.
    job.pages = {};
    QVERIFY(!document->windowController()->printJob(job, &error));
    QCOMPARE(error, QStringLiteral("The drawing has no page to print."));
    document->close();
}

TESSALY_DOCUMENT_TEST_GROUP("printing", PrintTest)

#include "PrintTest.moc"
