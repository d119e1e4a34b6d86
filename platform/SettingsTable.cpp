/*
 * Builds the list of remembered settings and looks rows up by key. rows makes the list once, on
 * first use, and find returns a pointer into it, so that pointer stays good for the rest of the
 * run.
 */
#include "platform/SettingsTable.h"

#include <QSize>

namespace tessaly {

const QList<Setting> &SettingsTable::rows()
{
    // The keys are those of earlier versions: what users saved stays theirs.
    static const QList<Setting> table{
        {"documentWindow/size", Setting::Type::Size, QSize(), Setting::Place::Use,
         "closing a document window: the next one opens at its size"},
        {"documentWindow/thumbnailsShown", Setting::Type::Flag, false, Setting::Place::Use,
         "View > Page Thumbnails (F9, a reading command of the document window): the next window shows the sidebar or not"},
        {"export/lastFolder", Setting::Type::Path, QString(), Setting::Place::Use,
         "an export written: the next export is offered in its folder"},
        {"batch/format", Setting::Type::Text, QString(), Setting::Place::Use,
         "the batch window's format choice (the format's name, \"pdf\", \"svg\")"},
        {"batch/outputFolder", Setting::Type::Path, QString(), Setting::Place::Use,
         "the batch window's output folder (empty: beside each drawing)"},
    };
    return table;
}

const Setting *SettingsTable::find(QAnyStringView key)
{
    for (const Setting &row : rows()) {
        // The whole key must match, case included: "batch/format" finds its row, while "batch" or
        // "Batch/format" ends in null.
        if (QAnyStringView::equal(QLatin1StringView(row.key), key))
            return &row;
    }
    return nullptr;
}

} // namespace tessaly
