#include "document/DocumentScheme.h"
#include "document/DocumentController.h"
#include "platform/Bundle.h"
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

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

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
        tessaly::parseHeadlessArguments(QCoreApplication::arguments(), &problem);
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
    const QStringList arguments = argumentsOf(argc, argv);
    // Answered without a display, like the conversion below.
    if (arguments.contains(QStringLiteral("--version"))) {
        std::printf("tessaly %s\n", qUtf8Printable(tessaly::Bundle::shortVersionString()));
        return 0;
    }
    if (tessaly::isHeadlessConversionRequest(arguments))
        return runHeadless(argc, argv);

    // The web engine needs its schemes before the application exists.
    tessaly::DocumentScheme::registerScheme();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessaly"));
    // Docks and window lists find the icon and name through the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("tessaly"));

    // Logging out or a terminal's ^C quits like the Quit command does.
    tessaly::UnixSignalWatcher terminationSignals({SIGTERM, SIGINT, SIGHUP});
    QObject::connect(&terminationSignals, &tessaly::UnixSignalWatcher::received, &app, &QCoreApplication::quit);

    int status = 0;
    {
        tessaly::AppDelegate delegate;
        delegate.applicationDidFinishLaunching();

        auto *documents = tessaly::DocumentController::sharedDocumentController();
        const QStringList files = QApplication::arguments().mid(1);
        if (!files.isEmpty())
            documents->openFiles(files);

        status = QApplication::exec();
        delegate.applicationWillTerminate();
    }
    return status;
}
