// Runs one group of document tests, named by the first argument (the
// registered groups: DocumentTestGroups.h), inside an
// application whose web engine knows the document scheme (it must be
// registered before the application exists, so QTEST_MAIN cannot be used).

#include "DocumentTestGroups.h"

#include "document/DocumentScheme.h"
#include "document/SceneGraphChoice.h"
#include "document/WebEngineProcesses.h"
#include "tests/support/SettingsSandbox.h"

#include <QApplication>
#include <QEvent>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace tessaly::test {

namespace {

std::map<std::string, DocumentTestFactory> &groupTable()
{
    static std::map<std::string, DocumentTestFactory> groups;
    return groups;
}

} // namespace

bool registerDocumentTestGroup(const char *name, DocumentTestFactory factory)
{
    return groupTable().emplace(name, factory).second;
}

const std::map<std::string, DocumentTestFactory> &documentTestGroups()
{
    return groupTable();
}

} // namespace tessaly::test

int main(int argc, char *argv[])
{
    const auto &groups = tessaly::test::documentTestGroups();
    // CTest's discovery: one group a line, before any window system is needed.
    if (argc == 2 && std::strcmp(argv[1], "--groups") == 0) {
        for (const auto &group : groups)
            std::printf("%s\n", group.first.c_str());
        return 0;
    }
    tessaly::DocumentScheme::registerScheme();
    // The viewer's own process model, so every document test runs in it.
    tessaly::WebEngineProcesses::configure();
    tessaly::SceneGraphChoice::configure();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Nothing the documents remember reaches the user's own settings.
    const tessaly::test::SettingsSandbox settings;

    QStringList arguments = QApplication::arguments();
    const auto group = arguments.size() > 1 ? groups.find(arguments.at(1).toStdString()) : groups.end();
    if (group == groups.end()) {
        qWarning("usage: %s GROUP [QtTest options], GROUP being one that %s --groups lists", argv[0], argv[0]);
        return 2;
    }
    arguments.removeAt(1);
    const std::unique_ptr<QObject> test(group->second());
    const int status = QTest::qExec(test.get(), arguments);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
