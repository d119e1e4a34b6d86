#pragma once

// The groups of the document tests: each test file registers its QtTest
// object under the name CTest runs it by (document_<name>), and the test
// program lists them (--groups), so a new file is run without a list to keep.

#include <QObject>

#include <map>
#include <string>

namespace tessaly::test {

using DocumentTestFactory = QObject *(*)();

// Registers a group; returns true so it can initialise a static.
bool registerDocumentTestGroup(const char *name, DocumentTestFactory factory);
// Every registered group, by name.
const std::map<std::string, DocumentTestFactory> &documentTestGroups();

} // namespace tessaly::test

// At the end of a test file: TESSALY_DOCUMENT_TEST_GROUP("open", OpenTest)
#define TESSALY_DOCUMENT_TEST_GROUP(name, Class) \
    static const bool Class##Registered = \
        tessaly::test::registerDocumentTestGroup(name, []() -> QObject * { return new Class; });
