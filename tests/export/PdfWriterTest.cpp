// Turning the converter's pages into a PDF: cutting a page's svg element out
// of the XHTML text, and writing one vector page per SVG at its own size.
#include "tests/shell/PdfInfo.h"

#include "export/PageSvg.h"
#include "export/PdfWriter.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace tessaly;

// Qt Test runs each private slot as a test and first calls the slot of the same name ending in
// _data, if there is one, to fill its table. The last two tests have no table and run once.
class PdfWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void standalonePage_data();
    void standalonePage();

    void pageSizes_data();
    void pageSizes();
    void unreadablePageWritesNothing_data();
    void unreadablePageWritesNothing();
    void existingFileUntouchedOnFailure();
    void fullDiskWritesNothing();
};

void PdfWriterTest::standalonePage_data()
{
    QTest::addColumn<QByteArray>("page");
    // An empty value here marks a row whose result must be empty. standalonePage() then returns
    // early and doesn't look at the remaining columns.
    QTest::addColumn<QByteArray>("startsWith");
    QTest::addColumn<QByteArray>("endsWith");
    QTest::addColumn<QByteArrayList>("contains");
    QTest::addColumn<QByteArrayList>("lacks");

    // The script holds a closing svg tag inside a string. Cutting at the last such tag in the text
    // would take part of the script along.
    QTest::newRow("trailing script is dropped") << QByteArray(
        "<svg width=\"10pt\" height=\"20pt\" xmlns=\"http://www.w3.org/2000/svg\"><g/></svg>\n"
        "<script type=\"text/javascript\">var x = '</svg>';</script>")
                                                << QByteArray("<svg width=\"10pt\"") << QByteArray("<g/></svg>")
                                                << QByteArrayList{} << QByteArrayList{"<script"};
    // Only the last of the four closing tags ends the root. The one in the comment and the one in
    // the CDATA section are plain text, the third closes the nested svg, and the self-closing svg
    // opens nothing that needs closing.
    QTest::newRow("nested svg and a commented closing tag")
        << QByteArray(
               "<svg xmlns=\"http://www.w3.org/2000/svg\"><!-- </svg> --><svg x=\"1\"><g/></svg><svg/>"
               "<text><![CDATA[</svg>]]></text></svg><script>x</script>")
        << QByteArray("<svg") << QByteArray("</text></svg>") << QByteArrayList{"<svg x=\"1\"><g/></svg><svg/>"}
        << QByteArrayList{"<script>"};
    QTest::newRow("root never closed") << QByteArray("<svg width=\"1\"><g></g>") << QByteArray() << QByteArray()
                                       << QByteArrayList{} << QByteArrayList{"<svg"};
    // The expected start shows where the declaration goes: directly after the tag name, ahead of
    // the attributes already there.
    QTest::newRow("default namespace added") << QByteArray("<svg width=\"10\" height=\"20\"><rect/></svg>")
                                             << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"")
                                             << QByteArray("</svg>") << QByteArrayList{} << QByteArrayList{};
    // A prefixed root gets xmlns:svg and not the default namespace, since its elements carry the
    // prefix. The surrounding div is cut away on both sides.
    QTest::newRow("prefixed root gets its prefix declared")
        << QByteArray("<div><svg:svg width=\"1in\" height=\"1in\"><svg:rect/></svg:svg></div>")
        << QByteArray("<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\"") << QByteArray("</svg:svg>")
        << QByteArrayList{} << QByteArrayList{"<div>", "</div>"};
    QTest::newRow("xlink declared when used")
        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><image xlink:href=\"file:///t/a.bmp\"/></svg>")
        << QByteArray("<svg") << QByteArray("</svg>") << QByteArrayList{"xmlns:xlink=\"http://www.w3.org/1999/xlink\""}
        << QByteArrayList{};
    // The root is unprefixed and declares the default namespace, but its child svg:g still needs
    // xmlns:svg. The XML declaration and DOCTYPE sit inside a comment before the root and go with
    // it.
    QTest::newRow("converter page: svg: children under an unprefixed root")
        << QByteArray(
               "<!-- \n<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"x\">\n -->\n"
               "<svg id=\"svgRoot\" xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
               " width=\"283.4646\" height=\"141.7323\" >\n<svg:g id=\"rootGroup\">\n<path d=\"M0,0 L1,1\"/>\n"
               "</svg:g>\n</svg>\n<svg:script><![CDATA[ var b = 1; ]]></svg:script>\n<hr/>\n")
        << QByteArray("<svg xmlns:svg=\"http://www.w3.org/2000/svg\" id=\"svgRoot\"") << QByteArray("</svg:g>\n</svg>")
        << QByteArrayList{} << QByteArrayList{"<svg:script", "<hr/>", "<!--"};
    // The expected start is the page's own, so nothing may be inserted when the namespaces in use
    // are already declared.
    QTest::newRow("declared namespaces not repeated") << QByteArray(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
        "<use xlink:href=\"#a\"/></svg>") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink")
                                                      << QByteArray("</svg>") << QByteArrayList{} << QByteArrayList{};
}

void PdfWriterTest::standalonePage()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, startsWith);
    QFETCH(QByteArray, endsWith);
    QFETCH(QByteArrayList, contains);
    QFETCH(QByteArrayList, lacks);
    const QByteArray svg = PageSvg::standalone(page);
    if (startsWith.isEmpty()) {
        // The message prints the text that came back, which shows what was wrongly accepted.
        QVERIFY2(svg.isEmpty(), svg.constData());
        return;
    }
    QVERIFY2(svg.startsWith(startsWith), svg.constData());
    QVERIFY2(svg.endsWith(endsWith), svg.constData());
    QVERIFY(svg.count("xmlns=\"http://www.w3.org/2000/svg\"") <= 1);
    QVERIFY(svg.count("xmlns:svg=") <= 1);
    // Together with the two checks above: each declaration at most once, and at least one of them
    // present. Which of the two it is depends on the root's prefix and its children.
    QVERIFY(svg.count("xmlns=\"http://www.w3.org/2000/svg\"") + svg.count("xmlns:svg=") >= 1);
    QVERIFY(svg.count("xmlns:xlink=") <= 1);
    for (const QByteArray &part : contains)
        QVERIFY2(svg.contains(part), part.constData());
    for (const QByteArray &part : lacks)
        QVERIFY2(!svg.contains(part), part.constData());
}

namespace {
// Puts width and height into the page as they are written, units included, so that the unit
// handling under test sees them unchanged.
QByteArray svgOfSize(const QString &width, const QString &height)
{
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
               "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>")
        .arg(width, height)
        .toUtf8();
}
} // namespace

void PdfWriterTest::pageSizes_data()
{
    QTest::addColumn<QStringList>("sizes"); // "width height" per page, as written in the SVG
    QTest::addColumn<QList<QSizeF>>("points");
    QTest::newRow("one page in points") << QStringList{"595.2756pt 841.8898pt"} << QList<QSizeF>{{595.2756, 841.8898}};
    QTest::newRow("pages of different sizes")
        << QStringList{"200pt 100pt", "300pt 400pt", "72pt 72pt"} << QList<QSizeF>{{200, 100}, {300, 400}, {72, 72}};
    // An inch is 72 points, so "2in 1in" becomes 144 by 72. A plain number counts as one point:
    // "144 36" stays 144 by 36.
    QTest::newRow("inches and plain numbers")
        << QStringList{"2in 1in", "144 36"} << QList<QSizeF>{{144, 72}, {144, 36}};
}

void PdfWriterTest::pageSizes()
{
    QFETCH(QStringList, sizes);
    QFETCH(QList<QSizeF>, points);
    // The sizes are read back with an outside program. Where it is not installed the test is
    // skipped and not failed.
    if (test::pdfinfoProgram().isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QList<QByteArray> pages;
    // Splits "200pt 100pt" at the blank: section 0 is the width and section 1 the height.
    for (const QString &size : sizes)
        pages.append(svgOfSize(size.section(QLatin1Char(' '), 0, 0), size.section(QLatin1Char(' '), 1, 1)));
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QString error;
    QVERIFY2(PdfWriter::write(pages, pdf, dir.path(), &error), qPrintable(error));
    const std::optional<QList<QSizeF>> read = test::pdfPageSizes(pdf);
    QVERIFY(read.has_value());
    // Has to come before the loop, which indexes both lists by the same number. With fewer pages
    // read than expected, at() would go past the end.
    QCOMPARE(read->size(), points.size());
    for (int i = 0; i < points.size(); ++i) {
        // The sizes go through text and floating point on the way, so they are compared within
        // 0.01 point. The message on failure is the index of the page, counted from 0.
        QVERIFY2(qAbs(read->at(i).width() - points.at(i).width()) < 0.01, qPrintable(QString::number(i)));
        QVERIFY2(qAbs(read->at(i).height() - points.at(i).height()) < 0.01, qPrintable(QString::number(i)));
    }
    QFile written(pdf);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.read(5) == "%PDF-");
}

void PdfWriterTest::unreadablePageWritesNothing_data()
{
    QTest::addColumn<QList<QByteArray>>("pages");
    QTest::newRow("no pages") << QList<QByteArray>{};
    // The first page is good and the second is not. A failure after a page has already been
    // accepted must still leave no PDF behind.
    QTest::newRow("broken markup") << QList<QByteArray>{svgOfSize("10pt", "10pt"), QByteArray("<svg><g></svg")};
    // This page is well formed and has its namespace, so the missing size is the only reason to
    // refuse it.
    QTest::newRow("page without size") << QList<QByteArray>{QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>")};
    QTest::newRow("empty text") << QList<QByteArray>{QByteArray()};
}

void PdfWriterTest::unreadablePageWritesNothing()
{
    QFETCH(QList<QByteArray>, pages);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QString error;
    QVERIFY(!PdfWriter::write(pages, pdf, dir.path(), &error));
    // A refusal must come with a reason, as callers have nothing else to show to the user.
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(pdf));
    // Goes further than the check above: no visible file under another name may stay in the folder
    // either.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

void PdfWriterTest::existingFileUntouchedOnFailure()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    {
        // The block closes the file before write() runs. Otherwise "earlier" could still sit in
        // the buffer and reach the disk only later.
        QFile earlier(pdf);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    QString error;
    // The page is cut off inside its root tag, so the write has to fail while a file already
    // stands at the output name.
    QVERIFY(!PdfWriter::write({QByteArray("<svg")}, pdf, dir.path(), &error));
    QFile earlier(pdf);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    // Comparing the content shows more than that the file exists: it was neither emptied nor
    // partly overwritten.
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
}

void PdfWriterTest::fullDiskWritesNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    // A page with a size and valid markup, so that the file size limit is the only thing that can
    // make the write fail.
    const QByteArray page(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\">"
        "<rect width=\"60\" height=\"30\" fill=\"#c03\"/></svg>");
    QString error;
    bool written = true;
    {
        // The limit object lives only in this block, around the write. The checks after it run
        // once the object is gone.
        test::FileSizeLimit full(64);
        written = PdfWriter::write({page}, pdf, dir.path(), &error);
    }
    QVERIFY(!written);
    // The system's reason and the file, not cairo's "error while writing".
    QVERIFY2(error.contains(pdf), qPrintable(error));
    // EFBIG is the system's error for a file that grows past the allowed size. Its wording depends
    // on the system and the locale, so the expected text is asked for here and not written out.
    QVERIFY2(error.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(error));
    // Hidden is included so that a partly written file with a leading dot is found as well.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(PdfWriterTest)
#include "PdfWriterTest.moc"
