/*
 * Turns page lists such as "1,3-5" into ranges and back. parse() checks only the form of the text,
 * since the drawing's page count is not known yet; pagesOf() later applies the ranges to a count
 * and refuses pages beyond it. In between, a range whose last is 0 stands for one that runs to the
 * drawing's end.
 */
#include "export/PageList.h"

#include <QStringList>

#include <algorithm>
#include <climits>

namespace tessaly {

namespace {

// A page number: digits only, from 1.
std::optional<int> pageNumber(const QString &text, QString *errorText)
{
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    // toLongLong() alone would accept a sign or surrounding spaces, as in "+3". The limit is
    // tested on the wide number, before the cast to int could cut it: 3000000000 is refused here,
    // while 0 passes on to the next check.
    const bool digitsOnly =
        !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    if (!ok || !digitsOnly || number > INT_MAX) {
        *errorText = QStringLiteral("\"%1\" is not a page number").arg(text);
        return std::nullopt;
    }
    if (number < 1) {
        *errorText = QStringLiteral("pages are numbered from 1");
        return std::nullopt;
    }
    return int(number);
}

} // namespace

std::optional<PageList> PageList::parse(const QString &text, QString *errorText)
{
    // Blank text is an error here, although an empty PageList means every page.
    if (text.trimmed().isEmpty()) {
        *errorText = QStringLiteral("give page numbers such as 1,3-5");
        return std::nullopt;
    }
    PageList list;
    for (const QString &rawItem : text.split(QLatin1Char(','))) {
        const QString item = rawItem.trimmed();
        // split() keeps empty parts, so "1,,3" and "1," both end here.
        if (item.isEmpty()) {
            *errorText = QStringLiteral("\"%1\" has an empty item between commas").arg(text);
            return std::nullopt;
        }
        Range range;
        // The first dash divides the item: "1-3-5" becomes "1" and "3-5", and the second part is
        // refused as a number. "-5" fails on its empty first part.
        const qsizetype dash = item.indexOf(QLatin1Char('-'));
        if (dash < 0) {
            const std::optional<int> page = pageNumber(item, errorText);
            if (!page)
                return std::nullopt;
            range.first = range.last = *page;
        } else {
            const std::optional<int> first = pageNumber(item.left(dash).trimmed(), errorText);
            if (!first)
                return std::nullopt;
            range.first = *first;
            const QString lastText = item.mid(dash + 1).trimmed();
            // With nothing after the dash, as in "7-", last keeps its default 0, the open end.
            if (!lastText.isEmpty()) {
                const std::optional<int> last = pageNumber(lastText, errorText);
                if (!last)
                    return std::nullopt;
                if (*last < *first) {
                    *errorText = QStringLiteral("\"%1\" runs backwards; write %2-%3").arg(item).arg(*last).arg(*first);
                    return std::nullopt;
                }
                range.last = *last;
            }
        }
        list.m_ranges.append(range);
    }
    return list;
}

// The numbers are not checked. They must be from 1, because a 0 stored as last would be read as an
// open end.
PageList PageList::of(const QList<int> &pages)
{
    PageList list;
    for (int page : pages)
        list.m_ranges.append(Range{page, page});
    return list;
}

std::optional<QList<int>> PageList::pagesOf(int pageCount, QString *errorText) const
{
    QList<int> pages;
    if (isEveryPage()) {
        for (int page = 1; page <= pageCount; ++page)
            pages.append(page);
        return pages;
    }
    for (const Range &range : m_ranges) {
        const int last = range.last == 0 ? pageCount : range.last;
        // Checked before the loop, so "1-2000000000" is refused without building a list. For "7-"
        // and 5 pages, last becomes 5 but first is beyond the count, and the message names page 7.
        if (range.first > pageCount || last > pageCount) {
            *errorText = pageCount == 1
                ? QStringLiteral("the drawing has 1 page, not page %1").arg(std::max(range.first, last))
                : QStringLiteral("the drawing has %1 pages, not page %2")
                      .arg(pageCount)
                      .arg(std::max(range.first, last));
            return std::nullopt;
        }
        for (int page = range.first; page <= last; ++page)
            pages.append(page);
    }
    // unique() drops only neighbouring duplicates, hence the sort first: "3-5,1,4" gives 3, 4, 5,
    // 1, 4 and ends as 1, 3, 4, 5.
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

// Ranges are written in their stored order, neither sorted nor merged. "3-3" comes out as "3".
QString PageList::text() const
{
    QStringList items;
    for (const Range &range : m_ranges) {
        if (range.first == range.last)
            items.append(QString::number(range.first));
        else if (range.last == 0)
            items.append(QStringLiteral("%1-").arg(range.first));
        else
            items.append(QStringLiteral("%1-%2").arg(range.first).arg(range.last));
    }
    return items.join(QLatin1Char(','));
}

} // namespace tessaly
