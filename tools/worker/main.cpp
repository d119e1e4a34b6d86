// tessaly-convert-worker: converts CorelDRAW drawings in a process of its
// own and reports on standard output (see WorkerProtocol). Every program that
// reads drawings starts it through ConversionWorker ("--serve": one path a
// line on standard input; the viewer asks for the pages one by one as they
// are written), for one drawing or for many. A drawing that crashes, hangs
// or exhausts the parser takes only this process down. It also paints the PNG and PDF pages of the drawings it
// read (PagePainting), with the renderer loaded from tessaly-rendering.so
// on the first page, so a worker that only reads never maps it.
// Not meant to be run by people.

#include "conversion/ProcessFolder.h"
#include "worker/WorkerProtocol.h"
#include "worker/WorkerService.h"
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
    if (arguments.size() != 2 || arguments[1] != WorkerProtocol::serveArgument()) {
        QTextStream(stderr) << "usage: tessaly-convert-worker --serve (one drawing's path a line on standard input,\n"
                               "       its bytes percent-encoded)\n";
        return WorkerService::Usage;
    }

    // What a reader or its caller killed outright left in the temporary folder.
    tessaly::ProcessFolder::removeAbandoned();
    WorkerService::setPainter(&tessaly::PagePainting::answer);
    WorkerService service;
    if (!service.start(STDOUT_FILENO))
        return WorkerService::CannotReport;
    return service.serve(STDIN_FILENO);
}
