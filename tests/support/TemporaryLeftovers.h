#pragma once

#include <QString>
#include <QStringList>

namespace tessaly::test {

// What a temporary folder holds that nobody should have left there: every
// entry but this process's own private folder (ProcessFolder), which lives
// as long as the process, plus every entry inside that one but its list of
// outputs under way (ProcessFolder::UnfinishedFilesList), as "FOLDER/NAME". Empty when conversions cleaned up after themselves.
QStringList temporaryLeftovers(const QString &temporaryFolder);

} // namespace tessaly::test
