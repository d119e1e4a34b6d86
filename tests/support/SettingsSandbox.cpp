/*
 * Redirects QSettings to a temporary folder and empties the store at both ends of the object's
 * life.
 */
#include "tests/support/SettingsSandbox.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

namespace tessaly::test {

SettingsSandbox::SettingsSandbox()
{
    QCoreApplication::setOrganizationName(QStringLiteral("tessaly"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaly"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
    clear();
}

SettingsSandbox::~SettingsSandbox()
{
    // This must come before the path is switched back, or clear() would wipe settings in the
    // user's own folder.
    clear();
    // Whatever comes after does not write into a removed folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

void SettingsSandbox::clear()
{
    QSettings settings;
    settings.clear();
    settings.sync();
}

} // namespace tessaly::test
