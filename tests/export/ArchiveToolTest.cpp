// tessaly-convert on a whole folder of drawings, as a user runs it: several
// jobs, lines in the order given and a count at the end, a rerun with
// --skip-existing that converts only what is missing, the manifest, and the
// docs/converter.md's recipe for spreading an archive with GNU parallel, run here on
// this machine alone. Drawings are made by our own writer.

#include "tests/shell/TestDrawings.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The exit code stays at -1, with both texts empty, when the program could not be started or
// crashed. That matches none of the codes the tests expect.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// One JSON record per line; the empty piece after the last newline is dropped so that the size is
// the number of records. A file that cannot be opened gives an empty list, which fails the counts
// below.
QStringList jsonLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// A line that is not valid JSON, or has no status, gives an empty string, so it shows up as a
// mismatch in the comparisons.
QString statusOf(const QString &line)
{
    return QJsonDocument::fromJson(line.toUtf8()).object().value(QStringLiteral("status")).toString();
}

} // namespace

class ArchiveToolTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void commandLine_data();
    void commandLine();
    void convertsInOrderThenSkipsOnRerun();
    void parallelRecipe();

private:
    QString path(const QString &relative) const { return m_root->filePath(relative); }
    Run run(const QString &program, const QStringList &arguments) const;
    // Four drawings (one with two pages) and one file that is not a drawing.
    QStringList writeArchive() const;

    // Made anew by init() for each test and each data row, and released by cleanup(). path()
    // dereferences it without a check, so it may only be called between the two.
    std::unique_ptr<QTemporaryDir> m_root;
};

void ArchiveToolTest::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // The folder "out" is not made here, so the converter has to create it.
    for (const char *folder : {"in", "tmp"})
        QVERIFY(QDir().mkpath(path(QString::fromLatin1(folder))));
}

void ArchiveToolTest::cleanup()
{
    // run() points TMPDIR at this folder, so a temporary file the converter leaves behind fails
    // the test, hidden ones included. On a failure QCOMPARE returns before the reset; the next
    // init() then replaces the folder.
    QCOMPARE(QDir(path(QStringLiteral("tmp"))).entryList(QDir::Files | QDir::Hidden), QStringList());
    m_root.reset();
}

Run ArchiveToolTest::run(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
    process.setProcessEnvironment(environment);
    // The relative paths in the arguments, the manifest's among them, resolve inside the temporary
    // folder, and the expected output can name out/a.svg without knowing where that folder lies.
    process.setWorkingDirectory(m_root->path());
    process.start(program, arguments);
    Run result;
    // -1 waits without a time limit; a program that hangs is left to Qt Test's own timeout.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QStringList ArchiveToolTest::writeArchive() const
{
    QStringList drawings;
    for (const char *name : {"a", "b", "c", "d"}) {
        drawings.append(QStringLiteral("in/%1.cdr").arg(QLatin1String(name)));
        // The name has been appended already, so the size counts from 1: at 2 it is "b" that gets
        // two pages, and the odd sizes, "a" and "c", pass true as the last argument below.
        const QList<QSizeF> pages =
            drawings.size() == 2 ? QList<QSizeF>{QSizeF(90, 60), QSizeF(60, 90)} : QList<QSizeF>{QSizeF(90, 60)};
        if (!tessaly::test::writeDrawing(path(drawings.last()), pages, drawings.size() % 2 == 1))
            return {};
    }
    // The file that is no drawing goes between "b" and "c", so the tests also show that a failure
    // does not stop the drawings after it. An empty list means that writing failed, and callers
    // check for it.
    drawings.insert(2, QStringLiteral("in/notes.cdr"));
    return tessaly::test::writeBytes(path(drawings[2]), "not a drawing\n") ? drawings : QStringList();
}

void ArchiveToolTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("mentioned");

    QTest::newRow("help names the options") << QStringList{"--help"} << 0 << "--skip-existing";
    // Wrong use of the options ends with 2, while the manifest that cannot be opened ends with 1,
    // like a failed conversion. The file in/x.cdr does not exist, so these messages have to come
    // before a complaint about it.
    QTest::newRow("no jobs") << QStringList{"--jobs", "0", "in/x.cdr"} << 2 << "--jobs takes a whole number";
    QTest::newRow("jobs not a number") << QStringList{"-j", "many", "in/x.cdr"} << 2 << "not \"many\"";
    QTest::newRow("force and skip") << QStringList{"--force", "--skip-existing", "in/x.cdr"} << 2
                                    << "contradict each other";
    QTest::newRow("manifest in a missing folder")
        << QStringList{"--manifest", "absent/m.jsonl", "in/x.cdr"} << 1 << "cannot open the manifest absent/m.jsonl";
}

void ArchiveToolTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, mentioned);
    const Run result = run(QStringLiteral(TESSALY_CONVERT_PATH), arguments);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2((result.out + result.err).contains(mentioned), qPrintable(result.out + result.err));
}

void ArchiveToolTest::convertsInOrderThenSkipsOnRerun()
{
    const QStringList drawings = writeArchive();
    QVERIFY(!drawings.isEmpty());
    const QStringList arguments =
        QStringList{"--jobs", "2", "--skip-existing", "--manifest", "run.jsonl", "-o", "out"} + drawings;

    const Run first = run(QStringLiteral(TESSALY_CONVERT_PATH), arguments);
    // One failure among five files is enough for an exit code of 1, though the other four are
    // converted.
    QCOMPARE(first.exitCode, 1);
    // Two jobs may finish in a different order, yet the lines must follow the order of the
    // arguments. The failure and the totals go to the error stream, so this text holds results
    // only.
    QCOMPARE(first.out,
             QStringLiteral("a.cdr -> out/a.svg (1 page)\n"
                            "b.cdr -> out/b-1.svg \u2026 out/b-2.svg (2 pages)\n"
                            "c.cdr -> out/c.svg (1 page)\n"
                            "d.cdr -> out/d.svg (1 page)\n"));
    QCOMPARE(first.err, QStringLiteral("notes.cdr: Unsupported file format!\n4 converted, 1 failed\n"));
    // One record for each input file, the failed one included; the two pages of "b" share a
    // record.
    QCOMPARE(jsonLines(path(QStringLiteral("run.jsonl"))).size(), 5);

    // One result lost: the rerun converts it alone and leaves the rest.
    const QFileInfo kept(path(QStringLiteral("out/a.svg")));
    // QFileInfo keeps what it has read, so the time is saved here and compared below through a new
    // object. Asking this one again could return the old time even if the file had been rewritten.
    const QDateTime keptTime = kept.lastModified();
    // Every file of it: the page and its bitmaps, taken together.
    const QDir out(path(QStringLiteral("out")));
    const QStringList lost = out.entryList({QStringLiteral("c.svg"), QStringLiteral("c-image-*.png")}, QDir::Files);
    QVERIFY(lost.contains(QStringLiteral("c.svg")));
    for (const QString &name : lost)
        QVERIFY(QFile::remove(out.filePath(name)));
    const Run second = run(QStringLiteral(TESSALY_CONVERT_PATH), arguments);
    // The failed file left no result that could be skipped, so it is tried again and fails again.
    QCOMPARE(second.exitCode, 1);
    QCOMPARE(second.out,
             QStringLiteral("a.cdr: skipped, out/a.svg exists\n"
                            "b.cdr: skipped, out/b-1.svg exists\n"
                            "c.cdr -> out/c.svg (1 page)\n"
                            "d.cdr: skipped, out/d.svg exists\n"));
    QCOMPARE(second.err, QStringLiteral("notes.cdr: Unsupported file format!\n1 converted, 1 failed, 3 skipped\n"));
    QCOMPARE(QFileInfo(path(QStringLiteral("out/a.svg"))).lastModified(), keptTime);

    const QStringList lines = jsonLines(path(QStringLiteral("run.jsonl")));
    // The second run appends to the manifest: 5 + 5 records, of which mid(5) picks the new ones.
    QCOMPARE(lines.size(), 10);
    QStringList secondStatuses;
    for (const QString &line : lines.mid(5))
        secondStatuses.append(statusOf(line));
    // Sorted because two jobs may write their records in either order; only the statuses are
    // compared, not their places.
    secondStatuses.sort();
    QCOMPARE(secondStatuses, (QStringList{"converted", "failed", "skipped", "skipped", "skipped"}));
}

// docs/converter.md's recipe, on one machine: GNU parallel hands the drawings out,
// tessaly-convert skips what is done and appends to the manifest.
void ArchiveToolTest::parallelRecipe()
{
    const QString parallel = QStandardPaths::findExecutable(QStringLiteral("parallel"));
    if (parallel.isEmpty())
        QSKIP("GNU parallel is not installed (scripts/install-deps installs it)");
    const QStringList drawings = writeArchive();
    QVERIFY(!drawings.isEmpty());
    // As docs/converter.md runs it: --xargs packs many drawings into each call.
    const QStringList arguments =
        QStringList{"--will-cite",     "-j2",        "--xargs", "-n", "2",   TESSALY_CONVERT_PATH,
                    "--skip-existing", "--manifest", "m.jsonl", "-o", "out", ":::"}
        + drawings;

    const Run first = run(parallel, arguments);
    // The file that is no drawing lands in exactly one call, so one call fails however the five
    // files are shared out.
    QCOMPARE(first.exitCode, 1); // parallel's count of failed calls
    for (const char *name : {"a", "b-1", "b-2", "c", "d"})
        QVERIFY(QFile::exists(path(QStringLiteral("out/%1.svg").arg(QLatin1String(name)))));
    QVERIFY(first.err.contains(QStringLiteral("notes.cdr: Unsupported file format!")));
    // One line for each drawing, so 4, although "b" makes two of the five SVG files.
    QCOMPARE(first.out.count(QStringLiteral(" -> out/")), 4);
    // Separate converter processes append to the same manifest, perhaps at the same time; five
    // records show that none replaced what another had written.
    QCOMPARE(jsonLines(path(QStringLiteral("m.jsonl"))).size(), 5);

    const Run second = run(parallel, arguments);
    QCOMPARE(second.exitCode, 1);
    QCOMPARE(second.out.count(QStringLiteral(": skipped, out/")), 4);
    // The calls share nothing but the output folder and the manifest, so a rerun has to find the
    // finished work from the files alone and convert nothing.
    QVERIFY(!second.out.contains(QStringLiteral(" -> ")));
    const QStringList lines = jsonLines(path(QStringLiteral("m.jsonl")));
    QCOMPARE(lines.size(), 10);
    int skipped = 0;
    for (const QString &line : lines.mid(5))
        skipped += statusOf(line) == QLatin1String("skipped") ? 1 : 0;
    QCOMPARE(skipped, 4);
}

QTEST_GUILESS_MAIN(ArchiveToolTest)
#include "ArchiveToolTest.moc"
