#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tessaly {

// Which pages of a drawing to export, as people write it: "1,3-5" (pages
// 1, 3, 4 and 5), "7-" (7 to the last page). The one parser behind
// --pages of tessaly-convert and "tessaly --convert-to" and the viewer's
// page choice. An empty list means every page. Value type; any thread.
class PageList
{
public:
    PageList() = default;

    // The list written in text (spaces around numbers allowed); nothing,
    // with the reason for a person in *errorText, when it is not one.
    static std::optional<PageList> parse(const QString &text, QString *errorText);
    // Exactly these pages (numbers from 1); empty means every page.
    static PageList of(const QList<int> &pages);

    bool isEveryPage() const { return m_ranges.isEmpty(); }

    // The pages of a drawing of pageCount pages, ascending, each once;
    // nothing, with the reason in *errorText, when a page is beyond it.
    std::optional<QList<int>> pagesOf(int pageCount, QString *errorText) const;

    // The list as parse() reads it ("1,3-5"); empty for every page.
    QString text() const;

private:
    struct Range
    {
        int first = 1;
        int last = 0; // 0: to the drawing's last page
    };
    QList<Range> m_ranges;
};

} // namespace tessaly
