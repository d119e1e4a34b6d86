#pragma once

#include "export/FileConverter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaly {

// What the batch converter writes for each drawing.
using BatchOutputFormat = ExportFormat;

// The formats the batch writes (ExportFormats' Batch place), its default,
// PDF, first.
QList<BatchOutputFormat> batchOutputFormats();
// The format's file name suffix ("pdf").
QString batchOutputSuffix(BatchOutputFormat format);
// Reads one of their names in any letter case; nothing for any other name.
std::optional<BatchOutputFormat> batchOutputFormatFromName(const QString &name);
// What the batch window's choice shows for a format: "PDF", "PNG (150 dpi)".
QString batchOutputTitle(BatchOutputFormat format);

// The dropped paths that need a new record: a path that already waits in the
// list, or that comes twice in one drop, is queued once.
QStringList pathsToQueue(const QStringList &dropped, const QStringList &waiting);

// The batch's summary: "4 done, 1 failed", with ", 2 to go" while drawings
// wait or convert; the parts that are zero are left out ("5 done"), and an
// empty batch says nothing.
QString batchSummaryText(int done, int failed, int remaining);

} // namespace tessaly
