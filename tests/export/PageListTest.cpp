// The one reader of page lists ("1,3-5") behind --pages and the viewer's
// page choice: what it accepts, what it refuses and why, and which pages
// of a drawing a list names.

#include "export/PageList.h"

#include <QtTest>

using tessaly::PageList;

// Feeds list texts to PageList::parse and the parsed lists to pagesOf, and compares pages, written
// form and error texts word for word. The work falls into two stages: parse judges the text alone,
// and pagesOf is the first to hear the page count, so "4-" parses and fails only against a drawing
// of three pages. Each slot ending in _data fills the table for the slot of the same name, which
// Qt Test runs once a row. The last test covers lists that were not made from text.
class PageListTest : public QObject
{
    Q_OBJECT

private slots:
    void listsNameTheirPages_data();
    void listsNameTheirPages();
    void wrongListsAreRefusedWithTheReason_data();
    void wrongListsAreRefusedWithTheReason();
    void pagesBeyondTheDrawingAreRefused_data();
    void pagesBeyondTheDrawingAreRefused();
    void everyPageUnlessGiven();
};

void PageListTest::listsNameTheirPages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QString>("written");
    QTest::newRow("one page") << "3" << 9 << QList<int>{3} << "3";
    QTest::newRow("a list and a range") << "1,3-5" << 9 << QList<int>{1, 3, 4, 5} << "1,3-5";
    // Blanks vanish from the written form, even those around the dash.
    QTest::newRow("spaces") << " 1 , 3 - 5 " << 9 << QList<int>{1, 3, 4, 5} << "1,3-5";
    // text() must keep the range open: parse is not told that there are 9 pages, so it could not
    // write "7-9".
    QTest::newRow("to the last page") << "7-" << 9 << QList<int>{7, 8, 9} << "7-";
    QTest::newRow("a one-page range") << "4-4" << 9 << QList<int>{4} << "4";
    // Only pagesOf sorts and drops repeats: 5, 2 and 2-3 become 2, 3, 5, while text() keeps the
    // items in the order given.
    QTest::newRow("out of order and repeated, ascending once") << "5,2,2-3" << 9 << QList<int>{2, 3, 5} << "5,2,2-3";
    QTest::newRow("the last page exactly") << "9" << 9 << QList<int>{9} << "9";
}

void PageListTest::listsNameTheirPages()
{
    QFETCH(QString, text);
    QFETCH(int, pageCount);
    QFETCH(QList<int>, pages);
    QFETCH(QString, written);
    QString error;
    const std::optional<PageList> list = PageList::parse(text, &error);
    QVERIFY2(list, qPrintable(error));
    QVERIFY(!list->isEveryPage());
    const std::optional<QList<int>> named = list->pagesOf(pageCount, &error);
    QVERIFY2(named, qPrintable(error));
    QCOMPARE(*named, pages);
    QCOMPARE(list->text(), written);
}

void PageListTest::wrongListsAreRefusedWithTheReason_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    // Empty text is an error and does not mean every page; that meaning belongs to a
    // default-constructed PageList.
    QTest::newRow("nothing") << ""
                             << "give page numbers such as 1,3-5";
    QTest::newRow("blanks") << "  "
                            << "give page numbers such as 1,3-5";
    QTest::newRow("page 0") << "0"
                            << "pages are numbered from 1";
    QTest::newRow("a range from 0") << "0-3"
                                    << "pages are numbered from 1";
    // The dash is taken as the range separator, so what stands before it is empty, and that empty
    // text is what the message quotes.
    QTest::newRow("negative") << "-2"
                              << "\"\" is not a page number";
    QTest::newRow("backwards") << "5-3"
                               << "\"5-3\" runs backwards; write 3-5";
    QTest::newRow("a word") << "first"
                            << "\"first\" is not a page number";
    // QString::toInt would take a leading plus, so a conversion that succeeds is not proof enough
    // of a page number.
    QTest::newRow("a sign") << "+2"
                            << "\"+2\" is not a page number";
    QTest::newRow("a fraction") << "1.5"
                                << "\"1.5\" is not a page number";
    // The split is at the first dash: "1" is a number, and the rest, "2-3", is refused as the
    // range's end.
    QTest::newRow("two dashes") << "1-2-3"
                                << "\"2-3\" is not a page number";
    QTest::newRow("an empty item") << "1,,3"
                                   << "\"1,,3\" has an empty item between commas";
    QTest::newRow("a trailing comma") << "1,"
                                      << "\"1,\" has an empty item between commas";
    // The number does not fit a 32-bit int and must be refused, not wrapped into some other page.
    QTest::newRow("too large") << "99999999999"
                               << "\"99999999999\" is not a page number";
}

void PageListTest::wrongListsAreRefusedWithTheReason()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QString said;
    QVERIFY(!PageList::parse(text, &said));
    QCOMPARE(said, error);
}

void PageListTest::pagesBeyondTheDrawingAreRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QString>("error");
    QTest::newRow("a page") << "4" << 3 << "the drawing has 3 pages, not page 4";
    // Pages 4 and 5 are both missing; the message names the range's end. An open range has no end
    // to name, so the next row gets its start.
    QTest::newRow("a range's end") << "2-5" << 3 << "the drawing has 3 pages, not page 5";
    QTest::newRow("an open range") << "4-" << 3 << "the drawing has 3 pages, not page 4";
    QTest::newRow("one page") << "2" << 1 << "the drawing has 1 page, not page 2";
}

void PageListTest::pagesBeyondTheDrawingAreRefused()
{
    QFETCH(QString, text);
    QFETCH(int, pageCount);
    QFETCH(QString, error);
    QString said;
    const std::optional<PageList> list = PageList::parse(text, &said);
    QVERIFY2(list, qPrintable(said));
    QVERIFY(!list->pagesOf(pageCount, &said));
    QCOMPARE(said, error);
}

void PageListTest::everyPageUnlessGiven()
{
    const PageList every;
    QVERIFY(every.isEveryPage());
    QString error;
    // The parentheses keep the preprocessor from splitting the braced list at its commas into
    // further macro arguments.
    QCOMPARE(*every.pagesOf(3, &error), (QList<int>{1, 2, 3}));
    QCOMPARE(every.text(), QString());
    QCOMPARE(*PageList::of({2}).pagesOf(3, &error), QList<int>{2});
}

QTEST_GUILESS_MAIN(PageListTest)
#include "PageListTest.moc"
