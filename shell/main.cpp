#include "conversion/LocalFileName.h"
#include "document/DocumentScheme.h"
#include "document/DocumentController.h"
#include "shell/AppDelegate.h"
#include "shell/HeadlessConversion.h"
#include "shell/UnixSignalWatcher.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <csignal>
#include <cstdio>

namespace {

// "tessaly --convert-to pdf|svg [--outdir DIR] FILE..." converts without any
// window, so it needs no display and no web engine.
int runHeadless(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tessaly"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString problem;
    const std::optional<tessaly::HeadlessOptions> options =
        tessaly::parseHeadlessArguments(tessaly::LocalFileName::arguments(argc, argv), &problem);
    if (!options) {
        err << problem << Qt::endl
            << "Usage: tessaly --convert-to pdf|svg [--outdir DIR] FILE.cdr..." << Qt::endl;
        return 2;
    }
    return tessaly::runHeadlessConversion(*options, out);
}

} // namespace

int main(int argc, char *argv[])
{
    // Not QCoreApplication::arguments(): that loses names that are not UTF-8.
    if (tessaly::isHeadlessConversionRequest(tessaly::LocalFileName::arguments(argc, argv)))
        return runHeadless(argc, argv);

    // The web engine needs its schemes before the application exists.
    tessaly::DocumentScheme::registerScheme();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessaly"));

    // Logging out or a terminal's ^C quits like the Quit command does.
    tessaly::UnixSignalWatcher terminationSignals({SIGTERM, SIGINT, SIGHUP});
    QObject::connect(&terminationSignals, &tessaly::UnixSignalWatcher::received, &app, &QCoreApplication::quit);

    int status = 0;
    {
        tessaly::AppDelegate delegate;
        delegate.applicationDidFinishLaunching();

        auto *documents = tessaly::DocumentController::sharedDocumentController();
        const QStringList files = tessaly::LocalFileName::arguments(argc, argv).mid(1);
        if (!files.isEmpty())
            documents->openFiles(files);

        status = QApplication::exec();
        delegate.applicationWillTerminate();
    }
    return status;
}
