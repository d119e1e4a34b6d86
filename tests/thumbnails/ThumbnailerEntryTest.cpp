// The freedesktop thumbnailer entry, as installed.
#include "tests/thumbnails/GeneratedDrawings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Written without brackets, because groupOf() strips them from a header before it compares.
const QString EntryGroup = QStringLiteral("Thumbnailer Entry");
const QString ProgramName = QStringLiteral(TESSALY_THUMBNAILER_NAME);

// Keys of one group of a desktop-entry style file.
QMap<QString, QString> groupOf(const QString &path, const QString &group)
{
    QFile file(path);
    QMap<QString, QString> keys;
    // A file that cannot be opened gives the same empty map as one without the group, so a caller
    // that cares has to check for emptiness.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    // Empty until the first header, so keys ahead of any header do not count for a named group.
    QString current;
    while (!file.atEnd()) {
        // readLine() keeps the line's newline, which would otherwise defeat the test for a closing
        // bracket.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // Drops the two brackets: "[Thumbnailer Entry]" has 19 characters, and the 17 from
            // index 1 are the name.
            current = line.mid(1, line.size() - 2);
            continue;
        }
        // Splits at the first equals sign, so a value may hold more of them. A line without one
        // gives -1 and a line with an empty key gives 0; both are passed over. If a key comes
        // twice, the later value wins.
        const qsizetype equals = line.indexOf(u'=');
        if (current == group && equals > 0)
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

// Installs the Thumbnailer component from the build folder into a fresh temporary prefix and reads
// the entry from there. GoogleTest makes a new fixture object for each test, so every test pays
// for its own install and none sees another's files.
class InstalledEntry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so the tests may rely on a
        // finished install.
        ASSERT_TRUE(m_prefix.isValid());
        QProcess install;
        install.start(QStringLiteral(CMAKE_COMMAND_PATH),
                      {QStringLiteral("--install"), QStringLiteral(TESSALY_BUILD_DIR), QStringLiteral("--component"),
                       QStringLiteral("Thumbnailer"), QStringLiteral("--prefix"), m_prefix.path()});
        // Also false when cmake could not be started at all, so the exit code below belongs to a
        // process that really ran.
        ASSERT_TRUE(install.waitForFinished(120000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().constData();
        m_entry = groupOf(m_prefix.filePath(QStringLiteral("share/thumbnailers/tessaly.thumbnailer")), EntryGroup);
    }

    QTemporaryDir m_prefix;
    QMap<QString, QString> m_entry;
};

TEST_F(InstalledEntry, NamesTheProgramThatIsInstalledBesideIt)
{
    // SetUp() does not notice an entry that is missing or unreadable; this does.
    ASSERT_FALSE(m_entry.isEmpty());
    EXPECT_EQ(m_entry.value(QStringLiteral("TryExec")), ProgramName);
    // The entry gives a bare name without a folder, so the program is looked for in bin under the
    // same prefix.
    const QFileInfo program(m_prefix.filePath(QStringLiteral("bin/") + ProgramName));
    EXPECT_TRUE(program.isFile() && program.isExecutable());
}

TEST_F(InstalledEntry, RunsTheProgramWithSizeInputAndOutput)
{
    // A plain split at spaces is enough here, as none of the expected words is quoted or holds a
    // space.
    const QStringList command = m_entry.value(QStringLiteral("Exec")).split(u' ', Qt::SkipEmptyParts);
    // Compares the whole list, so the order counts too: the size option has to come before the two
    // paths, as the program's parser demands.
    EXPECT_EQ(command,
              QStringList({ProgramName, QStringLiteral("-s"), QStringLiteral("%s"), QStringLiteral("%i"),
                           QStringLiteral("%o")}));
}

TEST_F(InstalledEntry, CoversTheTypeTheSystemGivesCorelDrawings)
{
    // Desktop-style lists may end in a semicolon, which would leave an empty last item.
    const QStringList types = m_entry.value(QStringLiteral("MimeType")).split(u';', Qt::SkipEmptyParts);
    // The extra parentheses keep the preprocessor from taking the comma inside the braces for one
    // between macro arguments.
    EXPECT_EQ(types, (QStringList{QStringLiteral("application/vnd.corel-draw"), QStringLiteral("image/x-cmx")}));

    // What the shared MIME database says of a real drawing, by name and by content.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString drawing = folder.filePath(QStringLiteral("drawing.cdr"));
    QString error;
    ASSERT_TRUE(tessaly::testing::GeneratedDrawing::write(
        tessaly::testing::GeneratedDrawing::Kind::RedRectangleOnPortraitPage, drawing, &error))
        << qPrintable(error);
    const QMimeDatabase database;
    // MatchExtension goes by the file's name alone and MatchContent by its bytes alone, so the two
    // answers are independent and may differ; the entry has to list both.
    const QString byName = database.mimeTypeForFile(drawing, QMimeDatabase::MatchExtension).name();
    const QString byContent = database.mimeTypeForFile(drawing, QMimeDatabase::MatchContent).name();
    // This is the type Qt falls back to when nothing matches. Only the answer by name decides on
    // the skip; if the name is known but the content is not, the test fails.
    if (byName == QLatin1String("application/octet-stream"))
        GTEST_SKIP() << "no shared MIME database on this machine";
    EXPECT_TRUE(types.contains(byName)) << qPrintable(byName);
    EXPECT_TRUE(types.contains(byContent)) << qPrintable(byContent);
}

// GNOME's thumbnail factory runs thumbnailers in a bubblewrap sandbox: the
// system's /usr read-only, a private /tmp holding the input and the output,
// no home, no network and no other process. These are its arguments (our
// installed prefix added read-only, as /usr/local is when installed there).
QStringList fileManagerSandbox(const QString &prefix, const QString &privateTmp, const QString &input)
{
    // bwrap carries out its mounts in the order given. The private folder has to be mounted on
    // /tmp before the input is placed inside it, or it would hide the input. The prefix comes last
    // for the same reason, since temporary folders usually lie under /tmp themselves. The "-try"
    // forms pass over a source that does not exist, and PATH is set after --clearenv so that it
    // survives.
    return {QStringLiteral("--ro-bind"),
            QStringLiteral("/usr"),
            QStringLiteral("/usr"),
            QStringLiteral("--ro-bind-try"),
            QStringLiteral("/etc/ld.so.cache"),
            QStringLiteral("/etc/ld.so.cache"),
            QStringLiteral("--symlink"),
            QStringLiteral("usr/bin"),
            QStringLiteral("/bin"),
            QStringLiteral("--symlink"),
            QStringLiteral("usr/lib64"),
            QStringLiteral("/lib64"),
            QStringLiteral("--symlink"),
            QStringLiteral("usr/lib"),
            QStringLiteral("/lib"),
            QStringLiteral("--symlink"),
            QStringLiteral("usr/sbin"),
            QStringLiteral("/sbin"),
            QStringLiteral("--ro-bind-try"),
            QStringLiteral("/var/cache/fontconfig"),
            QStringLiteral("/var/cache/fontconfig"),
            QStringLiteral("--proc"),
            QStringLiteral("/proc"),
            QStringLiteral("--dev"),
            QStringLiteral("/dev"),
            QStringLiteral("--chdir"),
            QStringLiteral("/"),
            QStringLiteral("--unshare-all"),
            QStringLiteral("--die-with-parent"),
            QStringLiteral("--clearenv"),
            QStringLiteral("--setenv"),
            QStringLiteral("PATH"),
            QStringLiteral("/usr/bin:/bin"),
            QStringLiteral("--bind"),
            privateTmp,
            QStringLiteral("/tmp"),
            QStringLiteral("--ro-bind"),
            input,
            QStringLiteral("/tmp/file-to-thumbnail.cdr"),
            QStringLiteral("--ro-bind"),
            prefix,
            prefix};
}

// Tries the same --unshare-all on a trivial command, because an installed bwrap may still be
// denied its namespaces, for example inside a container. A probe that does not start or finish
// within 30 seconds counts as not working.
bool sandboxWorks(const QString &bwrap)
{
    QProcess probe;
    probe.start(bwrap,
                {QStringLiteral("--ro-bind"), QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("--unshare-all"),
                 QStringLiteral("true")});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

TEST_F(InstalledEntry, MakesAPictureInsideAFileManagersSandbox)
{
    const QString bwrap = QStandardPaths::findExecutable(QStringLiteral("bwrap"));
    if (bwrap.isEmpty() || !sandboxWorks(bwrap))
        GTEST_SKIP() << "bubblewrap cannot make a sandbox on this machine";
    QTemporaryDir folder;
    // Becomes /tmp inside the sandbox but stays an ordinary folder outside, which is how the
    // finished picture gets out.
    QTemporaryDir privateTmp;
    ASSERT_TRUE(folder.isValid() && privateTmp.isValid());
    const QString drawing = folder.filePath(QStringLiteral("drawing.cdr"));
    QString error;
    ASSERT_TRUE(tessaly::testing::GeneratedDrawing::write(
        tessaly::testing::GeneratedDrawing::Kind::GreenBitmapOnSquarePage, drawing, &error))
        << qPrintable(error);

    QStringList arguments = fileManagerSandbox(m_prefix.path(), privateTmp.path(), drawing);
    // The program keeps its outside path, since the prefix is mounted at the same place, while
    // input and output are named as the sandbox sees them.
    arguments << m_prefix.filePath(QStringLiteral("bin/") + ProgramName) << QStringLiteral("-s")
              << QStringLiteral("128") << QStringLiteral("/tmp/file-to-thumbnail.cdr")
              << QStringLiteral("/tmp/thumbnail.png");
    QProcess sandboxed;
    sandboxed.start(bwrap, arguments);
    ASSERT_TRUE(sandboxed.waitForFinished(120000));
    ASSERT_EQ(sandboxed.exitCode(), 0) << sandboxed.readAllStandardError().constData();

    QImage picture;
    // The same file the program wrote as /tmp/thumbnail.png, now read from outside.
    ASSERT_TRUE(picture.load(QDir(privateTmp.path()).filePath(QStringLiteral("thumbnail.png")), "PNG"));
    // The page is square, so both sides reach the 128 asked for.
    EXPECT_EQ(picture.size(), QSize(128, 128));
    // The bitmap went through the tool's temporary files and still shows.
    const QColor middle = picture.pixelColor(64, 64);
    // A blank page does not pass: white has 255 in each channel, and 255 is not more than 2 * 255.
    // Comparing channels rather than an exact colour leaves room for scaling and colour
    // conversion.
    EXPECT_GT(middle.green(), 2 * std::max(middle.red(), middle.blue())) << qPrintable(middle.name());
}

} // namespace
