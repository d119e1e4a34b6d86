// The freedesktop thumbnailer entry, as installed.
#include "tests/thumbnails/GeneratedDrawings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString EntryGroup = QStringLiteral("Thumbnailer Entry");
const QString ProgramName = QStringLiteral(TESSALY_THUMBNAILER_NAME);

// Keys of one group of a desktop-entry style file.
QMap<QString, QString> groupOf(const QString &path, const QString &group)
{
    QFile file(path);
    QMap<QString, QString> keys;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    QString current;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (current == group && equals > 0)
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

class InstalledEntry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.isValid());
        QProcess install;
        install.start(QStringLiteral(CMAKE_COMMAND_PATH),
            {QStringLiteral("--install"), QStringLiteral(TESSALY_BUILD_DIR), QStringLiteral("--component"),
             QStringLiteral("Thumbnailer"), QStringLiteral("--prefix"), m_prefix.path()});
        ASSERT_TRUE(install.waitForFinished(120000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().constData();
        m_entry = groupOf(m_prefix.filePath(QStringLiteral("share/thumbnailers/tessaly.thumbnailer")), EntryGroup);
    }

    QTemporaryDir m_prefix;
    QMap<QString, QString> m_entry;
};

TEST_F(InstalledEntry, NamesTheProgramThatIsInstalledBesideIt)
{
    ASSERT_FALSE(m_entry.isEmpty());
    EXPECT_EQ(m_entry.value(QStringLiteral("TryExec")), ProgramName);
    const QFileInfo program(m_prefix.filePath(QStringLiteral("bin/") + ProgramName));
    EXPECT_TRUE(program.isFile() && program.isExecutable());
}

TEST_F(InstalledEntry, RunsTheProgramWithSizeInputAndOutput)
{
    const QStringList command = m_entry.value(QStringLiteral("Exec")).split(u' ', Qt::SkipEmptyParts);
    EXPECT_EQ(command, QStringList({ProgramName, QStringLiteral("-s"), QStringLiteral("%s"), QStringLiteral("%i"), QStringLiteral("%o")}));
}

TEST_F(InstalledEntry, CoversTheTypeTheSystemGivesCorelDrawings)
{
    const QStringList types = m_entry.value(QStringLiteral("MimeType")).split(u';', Qt::SkipEmptyParts);
    EXPECT_EQ(types, QStringList{QStringLiteral("application/vnd.corel-draw")});

    // What the shared MIME database says of a real drawing, by name and by content.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString drawing = folder.filePath(QStringLiteral("drawing.cdr"));
    QString error;
    ASSERT_TRUE(tessaly::testing::GeneratedDrawing::write(
        tessaly::testing::GeneratedDrawing::Kind::RedRectangleOnPortraitPage, drawing, &error)) << qPrintable(error);
    const QMimeDatabase database;
    const QString byName = database.mimeTypeForFile(drawing, QMimeDatabase::MatchExtension).name();
    const QString byContent = database.mimeTypeForFile(drawing, QMimeDatabase::MatchContent).name();
    if (byName == QLatin1String("application/octet-stream"))
        GTEST_SKIP() << "no shared MIME database on this machine";
    EXPECT_TRUE(types.contains(byName)) << qPrintable(byName);
    EXPECT_TRUE(types.contains(byContent)) << qPrintable(byContent);
}

} // namespace
