#pragma once

// A home folder of a test's own for a viewer started as a program: its
// settings, and a runtime folder that is private (0700) so the viewer
// listens for hand-overs there, as on a desktop.

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace tessaly::test {

class ViewerHome
{
public:
    ViewerHome();

    bool isValid() const { return m_valid; }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }
    // The system's environment with HOME, XDG_RUNTIME_DIR and
    // XDG_CONFIG_HOME in this folder.
    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_folder;
    bool m_valid = false;
};

} // namespace tessaly::test
