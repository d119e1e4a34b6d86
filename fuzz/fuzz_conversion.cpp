// The whole conversion as the viewer runs it: bytes become a file, the file
// goes through CDR2SVG, and the XHTML text that comes out must be well-formed
// and hold no markup the writer did not write. Bitmap files the conversion
// announced are deleted after every input, as a document does when it
// closes; one that stays behind, or a bitmap file nobody was told of, is a
// fault too.

#include "conversion/CDR2SVG.h"
#include "conversion/BitmapRecorder.h"
#include "tests/support/ConversionOutputCheck.h"
#include "tests/support/SeedDrawings.h"
#include "tools/cdrgen/CdrWriter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct FuzzState
{
    std::unique_ptr<QTemporaryDir> inputFolder;
    QString inputPath;
    std::unique_ptr<tessaly::ConversionOutputCheck> check;
};

// Destroyed at exit, which takes the input folder with it.
std::unique_ptr<FuzzState> state;

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "fuzz_conversion: %s\n", qPrintable(why));
    std::abort();
}

bool writeInput(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

struct Outcome
{
    bool converted = false;
    tessaly::ConversionError error;
    QByteArray xhtml;
    QList<tessaly::CDR2SVG::PageRange> pages;
    QList<QUrl> bitmaps;
};

Outcome convert(const QString &path)
{
    Outcome outcome;
    tessaly::BitmapRecorder recorder;
    {
        tessaly::CDR2SVG converter(path, recorder);
        outcome.converted = converter.convertToSVG(&outcome.error);
        outcome.xhtml = converter.svgData();
        outcome.pages = converter.pageRanges();
    }
    outcome.bitmaps = recorder.files();
    return outcome;
}

void removeBitmaps(const Outcome &outcome)
{
    for (const QUrl &bitmap : outcome.bitmaps) {
        if (!QFile::remove(bitmap.toLocalFile()))
            fail(QStringLiteral("announced bitmap %1 could not be removed").arg(bitmap.toString()));
    }
}

// The writer's script, taken from the conversion of a harmless drawing made
// by our own writer, so the check needs no copy of it.
QByteArray writerScript(const QString &folder)
{
    const QString path = folder + QStringLiteral("/reference.cdr");
    QString error;
    if (!tessaly::cdrgen::CdrWriter::writeFile(tessaly::fuzz::seedDrawings().front().drawing, path, &error))
        fail(QStringLiteral("cannot write the reference drawing: %1").arg(error));
    const Outcome outcome = convert(path);
    removeBitmaps(outcome);
    QFile::remove(path);
    const QByteArray script = tessaly::ConversionOutputCheck::scriptText(outcome.xhtml);
    if (!outcome.converted || script.isNull())
        fail(QStringLiteral("the reference drawing did not convert"));
    return script;
}

void checkOutcome(const Outcome &outcome)
{
    if (!outcome.converted) {
        const bool unsupported = outcome.error.code == tessaly::CDR2SVG::UnsupportedFormatCode
            && outcome.error.description == QLatin1String(tessaly::CDR2SVG::UnsupportedFormatText);
        const bool unreadable = outcome.error.code == tessaly::CDR2SVG::UnreadableDrawingCode
            && outcome.error.description.startsWith(QLatin1String("A CorelDRAW file this reader cannot read ("));
        if (!unsupported && !unreadable)
            fail(
                QStringLiteral("failure reported as %1 \"%2\"").arg(outcome.error.code).arg(outcome.error.description));
        if (!outcome.xhtml.isNull())
            fail(QStringLiteral("a failed conversion left XHTML behind"));
        return;
    }
    if (outcome.pages.isEmpty())
        fail(QStringLiteral("a successful conversion without pages"));
    for (const tessaly::CDR2SVG::PageRange &page : outcome.pages) {
        if (page.offset < 0 || page.length < 0 || page.offset + page.length > outcome.xhtml.size())
            fail(QStringLiteral("page range %1+%2 outside the text").arg(page.offset).arg(page.length));
    }
    const QString problem = state->check->problemIn(outcome.xhtml);
    if (!problem.isEmpty())
        fail(problem);
}

void checkNoStrayBitmaps()
{
    const QStringList stray = QDir(QDir::tempPath()).entryList({QStringLiteral("*.bmp")}, QDir::Files);
    if (!stray.isEmpty())
        fail(QStringLiteral("bitmap files left in %1: %2").arg(QDir::tempPath(), stray.join(u' ')));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    state = std::make_unique<FuzzState>();
    state->inputFolder = std::make_unique<QTemporaryDir>();
    if (!state->inputFolder->isValid())
        fail(QStringLiteral("no temporary folder"));
    state->inputPath = state->inputFolder->filePath(QStringLiteral("input.cdr"));
    state->check = std::make_unique<tessaly::ConversionOutputCheck>(writerScript(state->inputFolder->path()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (!writeInput(state->inputPath, QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size))))
        fail(QStringLiteral("cannot write %1").arg(state->inputPath));
    const Outcome outcome = convert(state->inputPath);
    removeBitmaps(outcome);
    checkOutcome(outcome);
    checkNoStrayBitmaps();
    return 0;
}
