#pragma once

#include <QString>

namespace tessaly {

// Where the application's run-time resources live and which version it is.
// Resources are plain files on disk because libcdr reads drawings by path:
// <program folder>/../share/tessaly in both the build tree and an
// installation, unless TESSALY_RESOURCE_DIR names another folder.
class Bundle
{
public:
    static QString resourceDirectory();

    // "Images/48" + "cdr" names <resources>/Images/48.cdr. Null when no such
    // file exists.
    static QString pathForResource(const QString &name, const QString &type);

    // The user-facing version ("1.0.0") and the build number ("1"),
    // compiled in from the project's version and TESSALY_BUILD_NUMBER.
    static QString shortVersionString();
    static QString bundleVersion();
};

} // namespace tessaly
