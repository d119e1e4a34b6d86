/*
 * Lists what is left in a temporary folder, in name order, looking one level into the folders that
 * belong to this process. A folder that does not exist gives an empty list, the same as a tidy
 * one.
 */
#include "tests/support/TemporaryLeftovers.h"

#include "conversion/ProcessFolder.h"

#include <QDir>

#include <unistd.h>

namespace tessaly::test {

QStringList temporaryLeftovers(const QString &temporaryFolder)
{
    // Hidden and System also bring in dot files, sockets and broken links, which a plain listing
    // would leave out.
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    quint64 startTime = 0;
    ProcessFolder::startTimeOf(::getpid(), &startTime);
    // The prefix is built from the start time as well as the process number, so a folder left by
    // an earlier process with the same number still counts as a leftover.
    const QString ownPrefix = ProcessFolder::namePrefix(::getpid(), startTime);
    QStringList left;
    for (const QString &name : QDir(temporaryFolder).entryList(everything, QDir::Name)) {
        if (!name.startsWith(ownPrefix)) {
            left.append(name);
            continue;
        }
        // Not recursive: a subfolder in here is reported as one entry, without its contents.
        for (const QString &inside : QDir(QDir(temporaryFolder).filePath(name)).entryList(everything, QDir::Name)) {
            // The folder's own list of outputs under way, not a leftover.
            if (inside != QLatin1String(ProcessFolder::UnfinishedFilesList))
                left.append(name + QLatin1Char('/') + inside);
        }
    }
    return left;
}

} // namespace tessaly::test
