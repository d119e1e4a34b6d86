#pragma once

#include "tests/support/TemporaryDirectoryOverride.h"

#include "conversion/ConversionError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace tessaly::reliability {

// A drawing written by our own CorelDRAW writer, by name: "shapes",
// "bitmaps", "text", "hostile-text", ... (the fuzzers' seed drawings).
QByteArray drawingBytes(const char *name);

// A drawing of one square inside `depth` nested groups. libcdr's cost grows
// with the square of the depth: 6000 levels take it seconds of processor
// time and hundreds of megabytes, enough to meet lowered limits quickly.
QByteArray nestedGroupsBytes(int depth);

bool writeFile(const QString &path, const QByteArray &bytes);

// The writer's own script block, from the conversion of a harmless drawing,
// for ConversionOutputCheck.
QByteArray writerScript();

// Empty when the text passes ConversionOutputCheck, else the problem.
QString outputProblem(const QByteArray &xhtml);

// The UUID-named bitmap files in the folder and in the private folders of
// processes in it ("tessaly-PID-START-NS-XXXXXX/NAME.bmp").
QStringList bitmapFilesIn(const QString &folder);

// True when the error is one of the two a drawing that cannot be read
// reports: "Unsupported file format!", or, for a file whose header is
// CorelDRAW's, "A CorelDRAW file this reader cannot read (…)".
bool isUnsupportedFormat(const ConversionError &error);

bool runningAsRoot();

using test::TemporaryDirectoryOverride;

} // namespace tessaly::reliability
