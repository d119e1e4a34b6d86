// Runs one group of document tests, named by the first argument, inside an
// application whose web engine knows the document scheme (it must be
// registered before the application exists, so QTEST_MAIN cannot be used).

#include "document/DocumentScheme.h"
#include "document/WebEngineProcesses.h"
#include "tests/support/SettingsSandbox.h"

#include <QApplication>
#include <QEvent>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

QObject *createOpenTest();
QObject *createQueueTest();
QObject *createBitmapTest();
QObject *createExportTest();
QObject *createViewTest();
QObject *createPopoverTest();
QObject *createLifetimeTest();
QObject *createSettingsTest();
QObject *createZoomTest();
QObject *createPageTest();
QObject *createProgressiveTest();
QObject *createPrintTest();
QObject *createReplaceTest();
QObject *createFirstViewTest();
QObject *createRotationTest();
QObject *createReloadTest();
QObject *createPresentationTest();

int main(int argc, char *argv[])
{
    tessaly::DocumentScheme::registerScheme();
    // The viewer's own process model, so every document test runs in it.
    tessaly::WebEngineProcesses::configure();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Nothing the documents remember reaches the user's own settings.
    const tessaly::test::SettingsSandbox settings;

    const std::map<QString, std::function<QObject *()>> groups = {
        {QStringLiteral("open"), createOpenTest},
        {QStringLiteral("queue"), createQueueTest},
        {QStringLiteral("bitmaps"), createBitmapTest},
        {QStringLiteral("export"), createExportTest},
        {QStringLiteral("view"), createViewTest},
        {QStringLiteral("popovers"), createPopoverTest},
        {QStringLiteral("lifetime"), createLifetimeTest},
        {QStringLiteral("settings"), createSettingsTest},
        {QStringLiteral("zoom"), createZoomTest},
        {QStringLiteral("pages"), createPageTest},
        {QStringLiteral("progressive"), createProgressiveTest},
        {QStringLiteral("printing"), createPrintTest},
        {QStringLiteral("replacing"), createReplaceTest},
        {QStringLiteral("firstview"), createFirstViewTest},
        {QStringLiteral("rotation"), createRotationTest},
        {QStringLiteral("reload"), createReloadTest},
        {QStringLiteral("presentation"), createPresentationTest},
    };
    QStringList arguments = QApplication::arguments();
    const auto group = arguments.size() > 1 ? groups.find(arguments.at(1)) : groups.end();
    if (group == groups.end()) {
        qWarning(
            "usage: %s open|queue|bitmaps|export|view|popovers|lifetime|settings|zoom|pages|progressive|printing "
            "[QtTest "
            "options]",
            argv[0]);
        return 2;
    }
    arguments.removeAt(1);
    const std::unique_ptr<QObject> test(group->second());
    const int status = QTest::qExec(test.get(), arguments);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
