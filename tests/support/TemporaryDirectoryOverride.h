#pragma once

#include <QByteArray>
#include <QString>

namespace tessaly::test {

// Points TMPDIR (and so QDir::tempPath() and the temporary bitmap store)
// at a folder of the test's choosing for as long as it lives, then puts
// back what was there.
class TemporaryDirectoryOverride
{
public:
    explicit TemporaryDirectoryOverride(const QString &folder);
    ~TemporaryDirectoryOverride();
    TemporaryDirectoryOverride(const TemporaryDirectoryOverride &) = delete;
    TemporaryDirectoryOverride &operator=(const TemporaryDirectoryOverride &) = delete;

private:
    bool m_wasSet;
    QByteArray m_previous;
};

} // namespace tessaly::test
