/*
 * Checks CDR2SVG from both ends: what it reports for files it cannot convert, and how it wraps SVG
 * pages into one XHTML document. The rejection and wrapping tests are table driven, and the
 * wrapping test calls wrapPages directly on made-up pages, so it needs no drawing. The last test
 * takes one instance through two successful conversions and a failed one, and is skipped when the
 * public drawings are absent. Expected documents are put together here from literal pieces rather
 * than taken from CDR2SVG.
 */
#include "conversion/BitmapRecorder.h"
#include "conversion/CDR2SVG.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <librevenge/RVNGString.h>
#include <librevenge/RVNGStringVector.h>

using tessaly::BitmapRecorder;
using tessaly::CDR2SVG;
using tessaly::ConversionError;

namespace {

// The wrapper around the pages, written out piece by piece as the XHTML
// display format defines it.
const QByteArray expectedHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:svg=\"http://www.w3.org/2000/svg\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
    "<body>\n"
    "<?import namespace=\"svg\" urn=\"http://www.w3.org/2000/svg\"?>\n";
// The XML declaration and DOCTYPE are wrapped in a comment because XML allows them only at the
// start of a document, not inside the body.
const QByteArray expectedPagePrologue =
    "<!-- \n"
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
    " -->\n";
const QByteArray expectedSeparator = "<hr/>\n";
const QByteArray expectedFooter = "</body>\n</html>\n";

// The separator goes between pages only, while every page has its own prologue and a newline after
// it. Two pages give header, prologue, page, newline, separator, prologue, page, newline, footer;
// an empty list gives header and footer alone.
QByteArray expectedXHTML(const QList<QByteArray> &pages)
{
    QByteArray xhtml = expectedHeader;
    for (qsizetype index = 0; index < pages.size(); ++index) {
        if (index > 0)
            xhtml += expectedSeparator;
        xhtml += expectedPagePrologue + pages[index] + "\n";
    }
    return xhtml + expectedFooter;
}

// constData passes a C string, so a page in these tables must not contain a NUL byte.
librevenge::RVNGStringVector pageVector(const QList<QByteArray> &pages)
{
    librevenge::RVNGStringVector vector;
    for (const QByteArray &page : pages)
        vector.append(librevenge::RVNGString(page.constData()));
    return vector;
}

// The environment variable wins when it is set; otherwise the path compiled in through the macro
// of the same name is used.
QString corpusDirectory()
{
    return qEnvironmentVariable("TESSALY_CORPUS_DIR", QString::fromUtf8(TESSALY_CORPUS_DIR));
}

// A short write counts as failure too. Existing contents are truncated, and the file is closed by
// the time this returns, so a conversion can read it at once.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test runs each private slot as a test and pairs it by name with the slot ending in _data that
// fills its table, so the two must be renamed together.
class CDR2SVGTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rejectsWhatIsNotADrawing_data();
    void rejectsWhatIsNotADrawing();
    void wrapsPagesInXHTML_data();
    void wrapsPagesInXHTML();
    void laterConversionsReplaceOrKeepTheResult();

private:
    // Bitmaps of the conversions go here, so none outlives a failed check.
    QTemporaryDir m_bitmapFolder;
};

void CDR2SVGTest::initTestCase()
{
    // A failure here keeps the other tests from running.
    QVERIFY(m_bitmapFolder.isValid());
    // Set before the first conversion, so that temporary files made by way of TMPDIR land in this
    // folder and go when the test object is destroyed.
    qputenv("TMPDIR", QFile::encodeName(m_bitmapFolder.path()));
}

void CDR2SVGTest::rejectsWhatIsNotADrawing_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("kind");
    // What is no file at all is refused with its own cause; a CorelDRAW file
    // libcdr cannot read says so, with the release its header names;
    // anything else is an unsupported format.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("description");
    const QString unsupported = QStringLiteral("Unsupported file format!");

    // The expected codes fall into three groups: 10 for an unsupported format, 13 for a path that
    // holds no file, 17 for a CorelDRAW file that cannot be read. Contents matter only to rows of
    // kind "file".
    QTest::newRow("plain text file") << QStringLiteral("notes.cdr") << QByteArray("just some words\n")
                                     << QStringLiteral("file") << 10 << unsupported;
    QTest::newRow("empty file") << QStringLiteral("empty.cdr") << QByteArray() << QStringLiteral("file") << 10
                                << unsupported;
    QTest::newRow("missing path") << QStringLiteral("absent.cdr") << QByteArray() << QStringLiteral("missing") << 13
                                  << QStringLiteral("There is no such file");
    QTest::newRow("folder") << QStringLiteral("folder.cdr") << QByteArray() << QStringLiteral("folder") << 13
                            << QStringLiteral("It is a folder, not a drawing");
    // Looks like a drawing to libcdr's format check, holds nothing after
    // that: the parse fails.
    QTest::newRow("drawing signature only") << QStringLiteral("cut.cdr")
                                            << QByteArray(
                                                   "RIFF\x04\x00\x00\x00"
                                                   "CDRDvrsn",
                                                   16)
                                            << QStringLiteral("file") << 17
                                            << QStringLiteral(
                                                   "A CorelDRAW file this reader cannot read "
                                                   "(CorelDRAW X3 drawing)");
    QTest::newRow("template") << QStringLiteral("t.cdt")
                              << QByteArray(
                                     "RIFF\x04\x00\x00\x00"
                                     "CDTLvrsn",
                                     16)
                              << QStringLiteral("file") << 17
                              << QStringLiteral("A CorelDRAW file this reader cannot read (CorelDRAW 2018 template)");
    QTest::newRow("compressed exchange file")
        << QStringLiteral("c.ccx")
        << QByteArray(
               "RIFF\x04\x00\x00\x00"
               "CDRXpack",
               16)
        << QStringLiteral("file") << 17 << QStringLiteral("A CorelDRAW file this reader cannot read (form type CDRX)");
    QTest::newRow("exchange header only")
        << QStringLiteral("e.cmx")
        << QByteArray(
               "RIFF\x04\x00\x00\x00"
               "CMX1cont",
               16)
        << QStringLiteral("file") << 17
        << QStringLiteral("A CorelDRAW file this reader cannot read (Corel Presentation Exchange, form type CMX1)");
    // A RIFF container alone does not make a CorelDRAW file: the form type WAVE must lead to code
    // 10, not 17.
    QTest::newRow("sound") << QStringLiteral("s.cdr")
                           << QByteArray(
                                  "RIFF\x04\x00\x00\x00"
                                  "WAVEfmt ",
                                  16)
                           << QStringLiteral("file") << 10 << unsupported;
    // These 22 bytes are the smallest ZIP archive, an end-of-directory record with no entries.
    QTest::newRow("zip without drawing") << QStringLiteral("zip.cdr")
                                         << QByteArray("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22)
                                         << QStringLiteral("file") << 10 << unsupported;
}

void CDR2SVGTest::rejectsWhatIsNotADrawing()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contents);
    QFETCH(QString, kind);
    QFETCH(int, code);
    QFETCH(QString, description);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(fileName);
    // Kind "missing" matches neither branch, so nothing is created at the path.
    if (kind == QStringLiteral("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (kind == QStringLiteral("file"))
        QVERIFY(writeFile(path, contents));

    CDR2SVG conversion(path);
    ConversionError error;
    QVERIFY(!conversion.convertToSVG(&error));

    QCOMPARE(error.domain, QStringLiteral("NSCocoaErrorDomain"));
    QCOMPARE(error.code, code);
    QCOMPARE(error.description, description);
    // Null is stricter than empty: a failed first conversion must leave no text at all, not even a
    // header without pages.
    QVERIFY(conversion.svgData().isNull());
    QCOMPARE(conversion.pageCount(), 0);
}

void CDR2SVGTest::wrapsPagesInXHTML_data()
{
    QTest::addColumn<QList<QByteArray>>("pages");
    QTest::addColumn<QList<QByteArray>>("expectedPages");

    const QByteArray square = "<svg:svg width=\"1\"><svg:rect/></svg:svg>";
    // The "e" is written as \x65 because a plain one would be taken as a further digit of \x9f.
    const QByteArray text = "<svg:svg><svg:text>Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac</svg:text></svg:svg>";
    QTest::newRow("one page") << QList<QByteArray>{square} << QList<QByteArray>{square};
    QTest::newRow("three pages") << QList<QByteArray>{square, text, "<svg:svg/>"}
                                 << QList<QByteArray>{square, text, "<svg:svg/>"};
    // An empty page still counts: it gets its prologue and newline, and a range of length 0.
    QTest::newRow("empty page text") << QList<QByteArray>{QByteArray()} << QList<QByteArray>{QByteArray()};
    // \xff can never occur in UTF-8, and \xc3 needs a continuation byte that "<" is not. Each is
    // replaced by three bytes, so the page grows from 23 to 27; the page after it shows whether
    // the ranges count converted bytes.
    QTest::newRow("broken UTF-8 becomes U+FFFD")
        << QList<QByteArray>{"<svg:svg>a\xff" "b\xc3</svg:svg>", square}
        << QList<QByteArray>{"<svg:svg>a\xef\xbf\xbd" "b\xef\xbf\xbd</svg:svg>", square};
}

void CDR2SVGTest::wrapsPagesInXHTML()
{
    QFETCH(QList<QByteArray>, pages);
    QFETCH(QList<QByteArray>, expectedPages);

    const CDR2SVG::XHTMLText xhtml = CDR2SVG::wrapPages(pageVector(pages));

    QCOMPARE(xhtml.bytes, expectedXHTML(expectedPages));
    // This holds only while no page in the table contains the separator itself.
    QCOMPARE(xhtml.bytes.count(expectedSeparator), expectedPages.size() - 1);
    QCOMPARE(xhtml.pageRanges.size(), expectedPages.size());
    for (qsizetype index = 0; index < expectedPages.size(); ++index) {
        const CDR2SVG::PageRange range = xhtml.pageRanges[index];
        // Offset and length count bytes of the finished document and cover the page alone, without
        // its prologue or newline.
        QCOMPARE(xhtml.bytes.mid(range.offset, range.length), expectedPages[index]);
    }
}

// One instance converts the path it was made with, whatever the file holds
// at that moment: a success replaces the text, a failure keeps it.
void CDR2SVGTest::laterConversionsReplaceOrKeepTheResult()
{
    const QString corpus = corpusDirectory();
    const QString onePage = corpus + QStringLiteral("/saniainf-coreldraw__leftMark.cdr");
    const QString twoPages = corpus + QStringLiteral("/aspose-imaging__MultiPage.cdr");
    if (!QFileInfo::exists(onePage) || !QFileInfo::exists(twoPages))
        QSKIP("the public drawings are not available");

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("drawing.cdr"));
    BitmapRecorder bitmaps;
    // The recorder is declared before the conversion that uses it, so it is destroyed after it.
    CDR2SVG conversion(path, bitmaps);
    ConversionError error;

    QVERIFY(writeFile(path, readFile(onePage)));
    QVERIFY(conversion.convertToSVG(&error));
    // A copy of its own, which keeps the first text for comparison once the next conversion has
    // replaced it.
    const QByteArray first = conversion.svgData();
    const int firstPages = conversion.pageCount();

    QVERIFY(QFile::remove(path));
    QVERIFY(writeFile(path, readFile(twoPages)));
    QVERIFY(conversion.convertToSVG(&error));
    const QByteArray second = conversion.svgData();
    QVERIFY(second != first);
    // Relies on the two drawings having different page counts, so a count left over from the first
    // conversion is caught.
    QVERIFY(conversion.pageCount() != firstPages);
    QCOMPARE(second.count(expectedSeparator), conversion.pageCount() - 1);

    QVERIFY(QFile::remove(path));
    QVERIFY(writeFile(path, "no longer a drawing"));
    QVERIFY(!conversion.convertToSVG(&error));
    QCOMPARE(error.code, 10);
    // The failed attempt sets the error but leaves the text of the last success in place.
    QCOMPARE(conversion.svgData(), second);

    QCOMPARE(bitmaps.removeRecordedFiles(), 0);
}

// The test needs an application object but no display. The moc file is included below because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(CDR2SVGTest)
#include "CDR2SVGTest.moc"
