// tessaly-convert: converts CorelDRAW drawings into the export formats, as
// the viewer's Save and Export commands write them. What the command line
// says and what is printed for each drawing is ConverterCommandLine's.

#include "conversion/LocalFileName.h"
#include "conversion/ProcessFolder.h"
#include "export/ArchiveConversion.h"
#include "export/DrawingInfo.h"
#include "export/InterruptionWatcher.h"
#include "export/RunManifest.h"
#include "tools/convert/ConverterCommandLine.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTextStream>
#include <QThread>

#include <atomic>

using tessaly::ArchiveConversion;
using tessaly::ConverterCommandLine;

namespace {

// --info: one JSON object a line per drawing, in the order given; 1 when any
// drawing could not be read.
int printInfo(const QStringList &drawings)
{
    QTextStream out(stdout);
    bool allRead = true;
    for (const QString &drawing : drawings) {
        const QJsonObject info = tessaly::DrawingInfo::read(drawing);
        allRead = allRead && info.value(QStringLiteral("read")).toBool();
        out << QJsonDocument(info).toJson(QJsonDocument::Compact) << "\n";
        out.flush();
    }
    return allRead ? ConverterCommandLine::ExitAllConverted : ConverterCommandLine::ExitSomeFailed;
}

// Set by the interruption watcher's thread, read by the converting one.
std::atomic<int> interruptingSignal{0};

int convert(const ConverterCommandLine &commandLine)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    ArchiveConversion::Options options = commandLine.options;
    tessaly::RunManifest manifest;
    if (!commandLine.manifestPath.isEmpty()) {
        if (!manifest.open(commandLine.manifestPath)) {
            err << "tessaly-convert: " << manifest.errorString() << "\n";
            return ConverterCommandLine::ExitSomeFailed;
        }
        options.manifest = &manifest;
    }

    ArchiveConversion archive(options);
    // Before the interruption watcher's thread exists: forking is only safe
    // while this program has one.
    archive.forkWorkers(int(commandLine.drawings.size()));

    // ^C, SIGTERM: the conversions under way stop (their workers are killed,
    // their bitmaps deleted) and fail like any other, which removes whatever
    // they had written; no other drawing starts.
    const tessaly::InterruptionWatcher interruption([](int signalNumber) {
        interruptingSignal = signalNumber;
        tessaly::ConversionWorker::cancelAll();
    });

    const ArchiveConversion::Summary summary =
        archive.run(commandLine.drawings, [&](const ArchiveConversion::DrawingResult &drawing) {
            const ConverterCommandLine::Line line = commandLine.lineFor(drawing);
            (line.isError ? err : out) << line.text;
            out.flush();
            err.flush();
        });
    if (interruptingSignal)
        return tessaly::InterruptionWatcher::exitStatusFor(interruptingSignal);
    if (commandLine.drawings.size() > 1)
        err << ArchiveConversion::summaryText(summary) << "\n";
    if (!summary.manifestError.isEmpty())
        err << "tessaly-convert: " << summary.manifestError << "\n";
    return summary.failed == 0 && summary.manifestError.isEmpty() ? ConverterCommandLine::ExitAllConverted
                                                                  : ConverterCommandLine::ExitSomeFailed;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessaly-convert"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSALY_VERSION));
    // What a converter or viewer killed outright left in the temporary folder.
    tessaly::ProcessFolder::removeAbandoned();
    // Not QCoreApplication::arguments(): that loses names that are not UTF-8.
    const ConverterCommandLine commandLine =
        ConverterCommandLine::parse(tessaly::LocalFileName::arguments(argc, argv), QThread::idealThreadCount());
    QTextStream out(stdout);
    switch (commandLine.action) {
    case ConverterCommandLine::Action::Usage:
        QTextStream(stderr) << commandLine.usageError() << "\n";
        return ConverterCommandLine::ExitUsage;
    case ConverterCommandLine::Action::Help:
        out << commandLine.helpText;
        return ConverterCommandLine::ExitAllConverted;
    case ConverterCommandLine::Action::Version:
        out << ConverterCommandLine::versionText() << "\n";
        return ConverterCommandLine::ExitAllConverted;
    case ConverterCommandLine::Action::Info:
        return printInfo(commandLine.drawings);
    case ConverterCommandLine::Action::Convert:
        break;
    }
    return convert(commandLine);
}
