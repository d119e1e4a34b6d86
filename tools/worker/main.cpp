// tessaly-convert-worker: converts CorelDRAW drawings in a process of its
// own and reports on standard output (see WorkerProtocol), page by page. The viewer and
// the batch converter start it through IsolatedConversion for one drawing
// (its path is the argument); tessaly-convert keeps it for many through
// ConversionWorker ("--serve": one path a line on standard input). A drawing
// that crashes, hangs or exhausts the parser takes only this process down.
// A serving worker also paints the PNG and PDF pages of the drawings it
// read (PagePainting), with the renderer loaded from tessaly-rendering.so
// on the first page, so a worker that only reads never maps it.
// Not meant to be run by people.

#include "conversion/ProcessFolder.h"
#include "conversion/WorkerProtocol.h"
#include "conversion/WorkerService.h"
#include "export/PagePainting.h"

#include <QCoreApplication>
#include <QTextStream>

#include <unistd.h>

using tessaly::WorkerProtocol;
using tessaly::WorkerService;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: tessaly-convert-worker FILE.cdr (the path's bytes percent-encoded)\n"
                               "       tessaly-convert-worker --serve (one such path a line on standard input)\n";
        return WorkerService::Usage;
    }

    // What a reader or its caller killed outright left in the temporary folder.
    tessaly::ProcessFolder::removeAbandoned();
    WorkerService::setPainter(&tessaly::PagePainting::answer);
    WorkerService service;
    if (!service.start(STDOUT_FILENO))
        return WorkerService::CannotReport;
    if (arguments[1] == WorkerProtocol::serveArgument())
        return service.serve(STDIN_FILENO);
    const QString path = WorkerProtocol::pathFromArgument(arguments[1]);
    return service.convertAndReport(path, WorkerService::Pages::Sent) ? WorkerService::Reported
                                                                      : WorkerService::CannotReport;
}
