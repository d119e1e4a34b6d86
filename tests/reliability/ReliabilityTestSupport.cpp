/*
 * These helpers give the reliability tests their input and their verdicts. One group builds
 * drawings in memory and writes them to disk; the other judges what a conversion produced, left
 * behind or reported. The check of converted text needs a reference script block, which comes from
 * converting a harmless drawing once per process, so its first use also runs the reader.
 */
#include "tests/reliability/ReliabilityTestSupport.h"

#include "conversion/BitmapRecorder.h"
#include "conversion/CDR2SVG.h"
#include "tests/support/ConversionOutputCheck.h"
#include "tests/support/SeedDrawings.h"
#include "tools/cdrgen/CdrWriter.h"
#include "tools/cdrgen/DrawingBuilder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <unistd.h>

namespace tessaly::reliability {

QByteArray drawingBytes(const char *name)
{
    // The names are those of the seed list, compared exactly; an unknown name gives a null array,
    // not an error.
    for (const fuzz::SeedDrawing &seed : fuzz::seedDrawings()) {
        if (seed.name == name) {
            QString error;
            return cdrgen::CdrWriter::toBytes(seed.drawing, &error);
        }
    }
    return {};
}

QByteArray nestedGroupsBytes(int depth)
{
    cdrgen::DrawingBuilder builder;
    builder.addPage(100, 100);
    builder.setSolidFill(cdrgen::Rgb{200, 30, 30});
    // Both loops must run the same number of times, so that every opened group is closed; a depth
    // of 0 leaves the bare square.
    for (int level = 0; level < depth; ++level)
        builder.beginGroup();
    builder.rectangle(10, 10, 50, 50);
    for (int level = 0; level < depth; ++level)
        builder.endGroup();
    QString error;
    return cdrgen::CdrWriter::toBytes(builder.takeDrawing(), &error);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure too, so a test never goes on with a truncated drawing.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray writerScript()
{
    // The lambda runs once, on the first call, and its result is kept for the process. A failure
    // is kept as well: later calls return the same null array without trying again.
    static const QByteArray script = [] {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("shapes.cdr"));
        if (!folder.isValid() || !writeFile(path, drawingBytes("shapes")))
            return QByteArray();
        BitmapRecorder recorder;
        CDR2SVG conversion(path, recorder);
        ConversionError error;
        conversion.convertToSVG(&error);
        recorder.removeRecordedFiles();
        return ConversionOutputCheck::scriptText(conversion.svgData());
    }();
    return script;
}

QString outputProblem(const QByteArray &xhtml)
{
    const QByteArray script = writerScript();
    if (script.isNull())
        return QStringLiteral("the harmless reference drawing did not convert");
    return ConversionOutputCheck(script).problemIn(xhtml);
}

QStringList bitmapFilesIn(const QString &folder)
{
    // The pattern is anchored at the start only, so a name that goes on after ".bmp" is still
    // found.
    static const QRegularExpression uuidName(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.bmp"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    const QDir::Filters files = QDir::Files | QDir::Hidden | QDir::System;
    for (const QString &name : QDir(folder).entryList(files)) {
        if (uuidName.match(name).hasMatch())
            found.append(name);
    }
    // The bitmap store writes into a private folder of each process.
    for (const QString &processFolder : QDir(folder).entryList({QStringLiteral("tessaly-*")}, QDir::Dirs | QDir::Hidden)) {
        for (const QString &name : QDir(QDir(folder).filePath(processFolder)).entryList(files)) {
            if (uuidName.match(name).hasMatch())
                found.append(processFolder + QLatin1Char('/') + name);
        }
    }
    return found;
}

bool isUnsupportedFormat(const ConversionError &error)
{
    // Either refusal of a drawing: no CorelDRAW file at all, or a CorelDRAW
    // file (its header says so) that the reader cannot read.
    return (error.code == CDR2SVG::UnsupportedFormatCode
            && error.description == QLatin1String(CDR2SVG::UnsupportedFormatText))
        || (error.code == CDR2SVG::UnreadableDrawingCode
            && error.description.startsWith(QLatin1String("A CorelDRAW file this reader cannot read (")));
}

bool runningAsRoot()
{
    return geteuid() == 0;
}

} // namespace tessaly::reliability
