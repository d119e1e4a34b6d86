/*
 * Starts the measuring children and turns what they leave behind into figures. A native run gives
 * each file its own child and reads the tab-separated report on its standard output. A callgrind
 * run hands all files to one child and finds each file's count through the name stored in its
 * dump. Both wait in the same helper, and one failed child empties the whole result.
 */
#include "bench/CaseProcess.h"

#include "bench/CallgrindTotal.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

namespace tessaly::bench {

namespace {

constexpr int NoTimeout = -1;

// The output is filled only on success. The child's standard error goes straight through to ours,
// so its messages never mix with the report.
bool runChild(const QString &program, const QStringList &arguments, QByteArray *output, QString *error)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    // A program that could not be started also ends up here, because waitForFinished() then
    // returns false.
    if (!child.waitForFinished(NoTimeout) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("%1 %2 failed: %3").arg(program, arguments.join(u' '), child.errorString());
        return false;
    }
    *output = child.readAllStandardOutput();
    return true;
}

// "result <tab> ok <tab> processor ns <tab> output bytes" for each file, then
// "peak <tab> kilobytes".
void readChildReport(const QByteArray &output, FileMeasurement *measurement)
{
    // "result", "1", "5000", "300" reads as ok, 5000 ns and 300 bytes. Lines of another shape are
    // skipped, and a second result line would overwrite the first, so the report should hold one
    // drawing.
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 4 && fields[0] == "result") {
            measurement->ok = fields[1] == "1";
            measurement->cpuNanoseconds = fields[2].toLongLong();
            measurement->outputBytes = fields[3].toLongLong();
        } else if (fields.size() == 2 && fields[0] == "peak") {
            measurement->peakKilobytes = fields[1].toLongLong();
        }
    }
}

// Must match the names the case child passes to runCase: "file" and the drawing's position,
// counted from 0.
QString dumpName(int index)
{
    return QStringLiteral("file%1").arg(index);
}

} // namespace

QStringList CaseProcess::caseArguments(const QString &kind, const QStringList &files)
{
    return QStringList{QStringLiteral("case"), kind} + files;
}

QList<FileMeasurement> CaseProcess::runNative(const QString &kind, const QStringList &files, QString *error) const
{
    QList<FileMeasurement> measurements;
    for (const QString &file : files) {
        QByteArray output;
        if (!runChild(m_program, caseArguments(kind, {file}), &output, error))
            return {};
        FileMeasurement measurement;
        measurement.path = file;
        readChildReport(output, &measurement);
        measurements.append(measurement);
    }
    return measurements;
}

QList<qint64> CaseProcess::countInstructions(const QString &kind, const QStringList &files, QString *error) const
{
    // The folder and its dumps vanish when this function returns, so the totals are read before
    // that.
    QTemporaryDir dumps;
    if (!dumps.isValid()) {
        if (error)
            *error = QStringLiteral("no temporary folder for callgrind: %1").arg(dumps.errorString());
        return {};
    }
    const QString base = dumps.filePath(QStringLiteral("callgrind.out"));
    const QStringList arguments = QStringList{QStringLiteral("--tool=callgrind"), QStringLiteral("--quiet"),
                                              QStringLiteral("--callgrind-out-file=") + base, m_program}
        + caseArguments(kind, files);
    QByteArray output;
    if (!runChild(QStringLiteral("valgrind"), arguments, &output, error))
        return {};

    QHash<QString, qint64> byTrigger;
    const QStringList dumpFiles = QDir(dumps.path()).entryList({QStringLiteral("callgrind.out*")}, QDir::Files);
    for (const QString &dumpFile : dumpFiles) {
        QString trigger;
        const qint64 total = callgrindTotal(dumps.filePath(dumpFile), &trigger);
        // A dump that no client request caused lands under an empty name, which the lookup below
        // never asks for.
        byTrigger.insert(trigger, total);
    }
    // Counts keep the order of the files; a file without a dump gets -1 and does not shift the
    // others.
    QList<qint64> counts;
    for (int index = 0; index < files.size(); ++index)
        counts.append(byTrigger.value(dumpName(index), -1));
    return counts;
}

} // namespace tessaly::bench
