/*
 * Swaps the TMPDIR environment variable in the constructor and restores it in the destructor.
 */
#include "tests/support/TemporaryDirectoryOverride.h"

#include <QFile>

namespace tessaly::test {

TemporaryDirectoryOverride::TemporaryDirectoryOverride(const QString &folder)
    : m_wasSet(qEnvironmentVariableIsSet("TMPDIR"))
    , m_previous(qgetenv("TMPDIR"))
{
    qputenv("TMPDIR", QFile::encodeName(folder));
}

TemporaryDirectoryOverride::~TemporaryDirectoryOverride()
{
    // qgetenv() gives an empty value for both unset and empty, so the flag tells them apart.
    if (m_wasSet)
        qputenv("TMPDIR", m_previous);
    else
        qunsetenv("TMPDIR");
}

} // namespace tessaly::test
