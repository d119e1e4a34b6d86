#include "conversion/LocalFileName.h"
#include "conversion/ProcessFolder.h"
#include "document/DocumentScheme.h"
#include "document/DocumentController.h"
#include "document/SceneGraphChoice.h"
#include "document/WebEngineProcesses.h"
#include "platform/Bundle.h"
#include "shell/AppDelegate.h"
#include "shell/HeadlessConversion.h"
#include "shell/SingleInstance.h"
#include "export/UnixSignalWatcher.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include "platform/Log.h"

#include <csignal>
#include <cstdio>

namespace {

// "tessaly --convert-to pdf|svg [--outdir DIR] [--force] FILE..." converts
// without any window, so it needs no display and no web engine.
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
        err << problem << Qt::endl << "Usage: " << tessaly::headlessUsageLine() << " (see --help)" << Qt::endl;
        return 2;
    }
    return tessaly::runHeadlessConversion(*options, out);
}

// The first option the viewer does not know, before any "--" that ends
// the options; empty when there is none. Qt's own options (-platform,
// -style, ...) take a single dash and are left to QApplication.
QString unknownViewerOption(const QStringList &arguments)
{
    for (const QString &argument : arguments.mid(1)) {
        if (argument == QLatin1String("--"))
            return QString();
        if (argument.startsWith(QLatin1String("--")) && argument != QLatin1String("--verbose"))
            return argument;
    }
    return QString();
}

} // namespace

int main(int argc, char *argv[])
{
    // Help, version and command-line mistakes are answered before any
    // application exists, so they need no display.
    // Not QCoreApplication::arguments(): that loses names that are not UTF-8.
    const QStringList arguments = tessaly::LocalFileName::arguments(argc, argv);
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        std::fputs(qUtf8Printable(tessaly::headlessHelpText()), stdout);
        return 0;
    }
    if (arguments.contains(QStringLiteral("--version"))) {
        std::fputs(qUtf8Printable(QStringLiteral("tessaly %1\n").arg(tessaly::Bundle::shortVersionString())), stdout);
        return 0;
    }
    // What a viewer or converter killed outright left in the temporary folder.
    tessaly::ProcessFolder::removeAbandoned();
    if (tessaly::isHeadlessConversionRequest(arguments))
        return runHeadless(argc, argv);
    if (const QString unknown = unknownViewerOption(arguments); !unknown.isEmpty()) {
        std::fputs(qUtf8Printable(QStringLiteral("tessaly: unknown option %1 (see tessaly --help)\n").arg(unknown)),
                   stderr);
        return 2;
    }

    // The web engine needs its schemes before the application exists.
    tessaly::DocumentScheme::registerScheme();
    tessaly::WebEngineProcesses::configure();
    tessaly::SceneGraphChoice::configure();
    QApplication app(argc, argv);
    // Also where QSettings keeps what the viewer remembers:
    // ~/.config/tessaly/Tessaly.conf, beside links.conf.
    QApplication::setOrganizationName(QStringLiteral("tessaly"));
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessaly"));
    // Docks and window lists find the icon and name through the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("tessaly"));

    // Logging out or a terminal's ^C quits like the Quit command does.
    tessaly::UnixSignalWatcher terminationSignals({SIGTERM, SIGINT, SIGHUP});
    QObject::connect(&terminationSignals, &tessaly::UnixSignalWatcher::received, &app, &QCoreApplication::quit);

    QStringList files = tessaly::LocalFileName::arguments(argc, argv).mid(1);
    // --verbose (before any "--") shows the diagnostic lines.
    const qsizetype endOfOptions = files.indexOf(QStringLiteral("--"));
    const qsizetype verbose = files.indexOf(QStringLiteral("--verbose"));
    if (verbose >= 0 && (endOfOptions < 0 || verbose < endOfOptions)) {
        tessaly::showDiagnostics();
        files.removeAt(verbose);
    }
    files.removeOne(QStringLiteral("--"));

    // A viewer already running for this user takes the files and this one ends.
    tessaly::SingleInstance instance;
    const tessaly::SingleInstance::Role role = instance.start(files);
    if (role == tessaly::SingleInstance::Role::HandedOver)
        return 0;
    if (role == tessaly::SingleInstance::Role::Alone)
        std::fputs(qUtf8Printable(QStringLiteral("tessaly: running on its own: %1\n").arg(instance.errorString())),
                   stderr);

    int status = 0;
    {
        tessaly::AppDelegate delegate;
        QObject::connect(&instance, &tessaly::SingleInstance::filesReceived, &delegate,
                         &tessaly::AppDelegate::openFilesFromAnotherViewer);
        delegate.applicationDidFinishLaunching(files);

        auto *documents = tessaly::DocumentController::sharedDocumentController();
        if (!files.isEmpty())
            documents->openFiles(files);

        status = QApplication::exec();
        delegate.applicationWillTerminate();
    }
    return status;
}
