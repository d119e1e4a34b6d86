/*
 * The constructor sets up the folder once and records whether that worked, so a caller checks
 * isValid() before starting a program with environment().
 */
#include "tests/shell/ViewerHome.h"

#include <QDir>
#include <QFile>

namespace tessaly::test {

ViewerHome::ViewerHome()
{
    const QString runtime = m_folder.filePath(QStringLiteral("runtime"));
    // The chain stops at the first failure, so permissions are only set on a runtime folder that
    // exists.
    m_valid = m_folder.isValid() && QDir(m_folder.path()).mkpath(QStringLiteral("runtime"))
        && QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QProcessEnvironment ViewerHome::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_folder.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), filePath(QStringLiteral("config")));
    return environment;
}

} // namespace tessaly::test
