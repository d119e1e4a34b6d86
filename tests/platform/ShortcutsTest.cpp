// The one table of the viewer's keys: the menus take their shortcuts from
// it, and the help page, the manual page and the viewer's documentation page (docs/viewer.md)
// list exactly its keys with their commands (so none promises a key that
// does nothing, nor leaves one out).

#include "platform/MainMenu.h"
#include "platform/Shortcuts.h"

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using tessaly::MainMenu;
using tessaly::Shortcuts;

namespace {

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The text from the heading that starts with `start` up to the next one.
QString section(const QString &text, const QString &start, const QString &next)
{
    const qsizetype from = text.indexOf(start);
    if (from < 0)
        return QString();
    const qsizetype to = text.indexOf(next, from + start.size());
    return text.mid(from, to < 0 ? -1 : to - from);
}

QSet<QString> matches(const QString &text, const QString &pattern)
{
    QSet<QString> found;
    const QRegularExpression expression(pattern);
    for (auto it = expression.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured(1));
    return found;
}

QSet<QString> tableKeys()
{
    const QStringList keys = Shortcuts::allKeyTexts();
    return QSet<QString>(keys.begin(), keys.end());
}

} // namespace

class ShortcutsTest : public QObject
{
    Q_OBJECT

private slots:
    void theMenusTakeTheirKeysFromTheTable();
    void keysAreUniqueAndSpelledAsPeopleWriteThem();
    void theHelpPageListsTheTable();
    void theManualPageListsTheTable();
    void theViewerPageListsTheTable();
};

void ShortcutsTest::theMenusTakeTheirKeysFromTheTable()
{
    QMainWindow window;
    MainMenu::install(&window);
    for (const Shortcuts::Entry &entry : Shortcuts::table()) {
        const QString name = QLatin1String(entry.action);
        // The page keys live on the document window, not in a menu, and so
        // do the turns and presentation, which the document window adds to
        // its View menu (ReadingCommands, checked by document_rotation).
        if (name.endsWith(QStringLiteral("Page")) && !name.contains(QStringLiteral("Fit"))
            && name != QStringLiteral("actionGoToPage"))
            continue;
        if (name.startsWith(QStringLiteral("actionRotate")) || name == QStringLiteral("actionPresentation"))
            continue;
        auto *action = window.findChild<QAction *>(name);
        QVERIFY2(action, qPrintable(name));
        QCOMPARE(action->shortcuts(), entry.keys);
    }
}

void ShortcutsTest::keysAreUniqueAndSpelledAsPeopleWriteThem()
{
    const QStringList keys = Shortcuts::allKeyTexts();
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    QVERIFY(keys.contains(QStringLiteral("Ctrl+Shift+S")));
    QVERIFY(keys.contains(QStringLiteral("Page Down")));
    QVERIFY(keys.contains(QStringLiteral("Ctrl++")));
    for (const QString &key : keys)
        QVERIFY2(!key.isEmpty() && !key.contains(QStringLiteral("Pg")), qPrintable(key));
}

void ShortcutsTest::theHelpPageListsTheTable()
{
    const QString help = readText(QStringLiteral(TESSALY_SOURCE_DIR "/resources/help/index.html"));
    QVERIFY(!help.isEmpty());
    const QString keys = section(help, QStringLiteral("<h2 id=\"keys\">"), QStringLiteral("<h2"));
    QVERIFY(!keys.isEmpty());
    QCOMPARE(matches(keys, QStringLiteral("<kbd>([^<]+)</kbd>")), tableKeys());
    for (const Shortcuts::Entry &entry : Shortcuts::table())
        QVERIFY2(keys.contains(QStringLiteral("<td>%1</td>").arg(entry.command)), qPrintable(entry.command));
    // Anywhere else on the page, only keys of the table or of the find bar.
    QSet<QString> elsewhere = matches(help, QStringLiteral("<kbd>([^<]+)</kbd>"));
    elsewhere.subtract(tableKeys());
    QCOMPARE(elsewhere, (QSet<QString>{"Enter", "Shift+Enter", "Escape", "Ctrl", "Ctrl+C"}));
}

void ShortcutsTest::theManualPageListsTheTable()
{
    const QString manual = readText(QStringLiteral(TESSALY_SOURCE_DIR "/resources/man/tessaly.1.scd"));
    const QString keys = section(manual, QStringLiteral("# KEYS"), QStringLiteral("\n# "));
    QVERIFY(!keys.isEmpty());
    QCOMPARE(matches(keys, QStringLiteral("\\*([^*\\n]+)\\*")), tableKeys());
    for (const Shortcuts::Entry &entry : Shortcuts::table())
        QVERIFY2(keys.contains(QStringLiteral("\t%1.").arg(entry.command)), qPrintable(entry.command));
}

void ShortcutsTest::theViewerPageListsTheTable()
{
    const QString viewer = readText(QStringLiteral(TESSALY_SOURCE_DIR "/docs/viewer.md"));
    const QString table = section(viewer, QStringLiteral("| Command | Keys |"), QStringLiteral("\n\n"));
    QVERIFY(!table.isEmpty());
    QCOMPARE(matches(table, QStringLiteral("`([^`]+)`")), tableKeys());
    for (const Shortcuts::Entry &entry : Shortcuts::table())
        QVERIFY2(table.contains(QStringLiteral("| %1 |").arg(entry.command)), qPrintable(entry.command));
}

QTEST_MAIN(ShortcutsTest)
#include "ShortcutsTest.moc"
