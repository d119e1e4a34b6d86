#pragma once

#include "bench/CaseRunner.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly::bench {

// One drawing measured by a child process of this program.
struct FileMeasurement
{
    QString path;
    bool ok = false;
    qint64 instructions = -1; // callgrind's Ir for the measured work; -1 when not counted
    qint64 cpuNanoseconds = 0;
    qint64 peakKilobytes = 0; // the whole child process, which measured this file alone
    qint64 outputBytes = 0;
};

// Runs the measuring cases in child processes of this same program, so each
// peak memory and each instruction count belongs to one case only.
class CaseProcess
{
public:
    explicit CaseProcess(QString program)
        : m_program(std::move(program))
    {
    }

    // One native child per file: processor time, output size and peak memory.
    QList<FileMeasurement> runNative(const QString &kind, const QStringList &files, QString *error) const;

    // One child under callgrind for all files: the instructions of each.
    QList<qint64> countInstructions(const QString &kind, const QStringList &files, QString *error) const;

    // The argument list of the child that measures: "case <kind> <files…>".
    static QStringList caseArguments(const QString &kind, const QStringList &files);

private:
    QString m_program;
};

} // namespace tessaly::bench
