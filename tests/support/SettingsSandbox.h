#pragma once

#include <QTemporaryDir>

namespace tessaly::test {

// Points QSettings (user scope, native format) at a folder of its own for
// as long as it lives, so tests never read or change the user's settings,
// and names the application as the viewer does. Make it before anything
// reads a setting; every QSettings made afterwards uses the folder.
class SettingsSandbox
{
public:
    SettingsSandbox();
    ~SettingsSandbox();
    SettingsSandbox(const SettingsSandbox &) = delete;
    SettingsSandbox &operator=(const SettingsSandbox &) = delete;

    QString folder() const { return m_folder.path(); }
    // Forgets everything stored so far.
    void clear();

private:
    QTemporaryDir m_folder;
};

} // namespace tessaly::test
