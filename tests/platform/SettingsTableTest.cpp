// The table of settings: the keys and defaults users' saved settings rely
// on, how each type is written and read, mistyped keys, and the View menu's
// entries that a row places there.

#include "conversion/LocalFileName.h"
#include "platform/MainMenu.h"
#include "platform/PreferenceChanges.h"
#include "platform/Preferences.h"
#include "platform/SettingsTable.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SettingsSandbox.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace tessaly;

namespace {

// A name that is not UTF-8 ("caf\xe9" in Latin-1), as a folder may be called.
QString latin1Folder()
{
    // The escape ends at the slash, which is no hex digit, so a single byte 0xe9 follows "caf".
    return LocalFileName::decode(QByteArray("/srv/caf\xe9/exports"));
}

} // namespace

// Qt Test runs the private slots in order and pairs a test with the slot of the same name plus
// "_data", which supplies its rows.
class SettingsTableTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row. The "never saved" rows and the check for
    // an empty store depend on nothing being left from the row before.
    void init() { m_settings.clear(); }

    void savedSettingsOfEarlierVersionsReadTheSame_data();
    void savedSettingsOfEarlierVersionsReadTheSame();
    void settingsAreWrittenAsEarlierVersionsWroteThem();
    void everyRowIsWellFormed();
    void aMistypedKeyIsLoggedAndNeverWritten();
    void viewMenuEntriesFollowTheirSettingInEveryWindow();

private:
    // Created with the test object, so it is in place before the first init() and stays until the
    // last test is done.
    test::SettingsSandbox m_settings;
};

void SettingsTableTest::savedSettingsOfEarlierVersionsReadTheSame_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("saved"); // as QSettings held it; invalid: never saved
    QTest::addColumn<QVariant>("read");

    const QByteArray folderBytes("/srv/caf\xe9/exports");
    QTest::newRow("window size") << "documentWindow/size" << QVariant(QSize(900, 700)) << QVariant(QSize(900, 700));
    // The expected variant holds an invalid QSize but is itself valid: a known key with nothing
    // saved still reads as its own type.
    QTest::newRow("window size never saved") << "documentWindow/size" << QVariant() << QVariant(QSize());
    // Saved as bytes, read as text. A plain UTF-8 decoding would turn 0xe9 into U+FFFD and lose
    // the folder's real name.
    QTest::newRow("export folder, not UTF-8")
        << "export/lastFolder" << QVariant(folderBytes) << QVariant(latin1Folder());
    QTest::newRow("export folder never saved") << "export/lastFolder" << QVariant() << QVariant(QString());
    QTest::newRow("batch format") << "batch/format" << QVariant(QStringLiteral("pdf"))
                                  << QVariant(QStringLiteral("pdf"));
    QTest::newRow("batch format never chosen") << "batch/format" << QVariant() << QVariant(QString());
    QTest::newRow("batch folder") << "batch/outputFolder" << QVariant(QByteArray("/home/u/out"))
                                  << QVariant(QStringLiteral("/home/u/out"));
    QTest::newRow("batch folder beside each drawing") << "batch/outputFolder" << QVariant() << QVariant(QString());
}

void SettingsTableTest::savedSettingsOfEarlierVersionsReadTheSame()
{
    QFETCH(QString, key);
    QFETCH(QVariant, saved);
    QFETCH(QVariant, read);

    // With an invalid `saved` the key stays absent, which is a different case from a key stored
    // with an empty value.
    if (saved.isValid())
        QSettings().setValue(key, saved);
    QCOMPARE(Preferences::value(key), read);
    // The named getters read the same rows.
    const QHash<QString, std::function<QVariant()>> getters{
        {QStringLiteral("documentWindow/size"), [] { return QVariant(Preferences::documentWindowSize()); }},
        {QStringLiteral("export/lastFolder"), [] { return QVariant(Preferences::lastExportFolder()); }},
        {QStringLiteral("batch/format"), [] { return QVariant(Preferences::batchFormatName()); }},
        {QStringLiteral("batch/outputFolder"), [] { return QVariant(Preferences::batchOutputFolder()); }},
    };
    // A key without a getter would yield an empty std::function, and calling that throws. A new
    // key in the data therefore needs an entry above.
    QVERIFY(getters.contains(key));
    QCOMPARE(getters.value(key)(), read);
}

void SettingsTableTest::settingsAreWrittenAsEarlierVersionsWroteThem()
{
    // The spy records only what is emitted after it is made, so it comes before the first setter.
    QSignalSpy changed(Preferences::changes(), &PreferenceChanges::changed);

    Preferences::setLastExportFolder(latin1Folder());
    // Had the folder been stored as a string, toByteArray() would give UTF-8, in which a lone 0xe9
    // cannot occur. The match shows that the raw bytes were stored.
    QCOMPARE(QSettings().value(QStringLiteral("export/lastFolder")).toByteArray(), QByteArray("/srv/caf\xe9/exports"));
    // An empty folder is forgotten, not kept empty.
    Preferences::setLastExportFolder(QString());
    QVERIFY(!QSettings().contains(QStringLiteral("export/lastFolder")));

    Preferences::setDocumentWindowSize(QSize(640, 480));
    // A window not laid out yet keeps the size remembered before.
    Preferences::setDocumentWindowSize(QSize());
    QCOMPARE(QSettings().value(QStringLiteral("documentWindow/size")).toSize(), QSize(640, 480));

    Preferences::setBatchFormatName(QStringLiteral("svg"));
    QCOMPARE(QSettings().value(QStringLiteral("batch/format")).toString(), QStringLiteral("svg"));

    QStringList keys;
    for (const QList<QVariant> &signal : std::as_const(changed))
        keys.append(signal.at(0).toString());
    // Five setter calls give four signals: storing and forgetting the folder both count as
    // changes, while the invalid QSize writes nothing and so announces nothing.
    QCOMPARE(keys,
             (QStringList{QStringLiteral("export/lastFolder"), QStringLiteral("export/lastFolder"),
                          QStringLiteral("documentWindow/size"), QStringLiteral("batch/format")}));
}

void SettingsTableTest::everyRowIsWellFormed()
{
    // Text and Path share QString as their value type. A Setting::Type missing here looks up as an
    // invalid QMetaType, so a row with a default of that type fails until it is added.
    const QMap<Setting::Type, QMetaType> types{
        {Setting::Type::Flag, QMetaType::fromType<bool>()},
        {Setting::Type::Text, QMetaType::fromType<QString>()},
        {Setting::Type::Path, QMetaType::fromType<QString>()},
        {Setting::Type::Size, QMetaType::fromType<QSize>()},
    };
    QSet<QString> keys;
    for (const Setting &row : SettingsTable::rows()) {
        const QString key = QLatin1String(row.key);
        QVERIFY2(!keys.contains(key), qPrintable(key));
        keys.insert(key);
        // QSettings takes the slash as the separator between group and name.
        QVERIFY2(key.contains(QLatin1Char('/')), qPrintable(key));
        QCOMPARE(row.defaultValue.metaType(), types.value(row.type));
        QVERIFY2(row.text && *row.text, qPrintable(key));
        // Compares addresses, not contents: find() must point into the table itself, which is also
        // why the loop takes each row by reference.
        QCOMPARE(SettingsTable::find(key), &row);
        if (row.place == Setting::Place::ViewMenu) {
            // Only a flag can be a checkable entry, and it needs a name.
            QCOMPARE(row.type, Setting::Type::Flag);
            QVERIFY2(row.action && QByteArray(row.action).startsWith("action"), qPrintable(key));
        }
    }
    QVERIFY(!SettingsTable::find("documentWindow/Size")); // keys are exact
}

void SettingsTableTest::aMistypedKeyIsLoggedAndNeverWritten()
{
    test::LogCapture log;
    QSignalSpy changed(Preferences::changes(), &PreferenceChanges::changed);
    // One letter more than the real key "batch/format".
    Preferences::setValue("batch/formats", QStringLiteral("pdf"));
    // An invalid variant tells an unknown key from a known one never saved, which reads as a typed
    // default.
    QVERIFY(!Preferences::value("batch/formats").isValid());
    QVERIFY(QSettings().allKeys().isEmpty());
    QCOMPARE(changed.count(), 0);
    // The count covers both calls above, the refused write and the read.
    QCOMPARE(log.lines().size(), 2);
    for (const QString &line : log.lines())
        QVERIFY2(line.contains(QLatin1String("batch/formats")), qPrintable(line));
}

// Two menus stand for two windows. The setting is changed first through one entry, then from
// outside both, and each time the entries must agree with it.
void SettingsTableTest::viewMenuEntriesFollowTheirSettingInEveryWindow()
{
    // Rows of the test's own: a flag on by default in the View menu, and a
    // row kept by use, which gets no entry.
    const QList<Setting> rows{
        {"test/statusBar", Setting::Type::Flag, true, Setting::Place::ViewMenu, "&Status Bar", "actionStatusBar"},
        {"test/lastSize", Setting::Type::Size, QSize(), Setting::Place::Use, "closing a window"},
    };
    QMenu first;
    QMenu second;
    MainMenu::addSettingEntries(&first, rows);
    MainMenu::addSettingEntries(&second, rows);
    // Entries are found by object name, which comes from the row's `action`. The search stays
    // within the given menu, so each menu yields its own entry.
    auto entryOf = [](QMenu &menu) { return menu.findChild<QAction *>(QStringLiteral("actionStatusBar")); };
    QAction *firstEntry = entryOf(first);
    QAction *secondEntry = entryOf(second);
    // Stops the test here if an entry is missing, since both pointers are dereferenced below.
    QVERIFY(firstEntry && secondEntry);
    QCOMPARE(first.actions().size(), 2); // a separator, then the one entry
    QVERIFY(first.actions().first()->isSeparator());
    QCOMPARE(firstEntry->text(), QStringLiteral("&Status Bar"));
    QVERIFY(firstEntry->isCheckable());
    QVERIFY(firstEntry->isChecked()); // the default, never saved

    // Triggering a checkable action toggles it, here from the default true to false, and the new
    // state must be saved at once.
    firstEntry->trigger();
    QCOMPARE(QSettings().value(QStringLiteral("test/statusBar")), QVariant(false));
    QVERIFY(!secondEntry->isChecked());

    // Passes the row rather than its key, because these rows are not taken from
    // SettingsTable::rows().
    Preferences::setValue(rows.first(), true);
    QVERIFY(firstEntry->isChecked());
    QVERIFY(secondEntry->isChecked());

    // A menu made later starts as the setting is now.
    Preferences::setValue(rows.first(), false);
    // No change follows once this menu exists, so its entry can only be right by reading the saved
    // value when it is made. The default is true, so an unchecked entry proves that it did.
    QMenu third;
    MainMenu::addSettingEntries(&third, rows);
    QVERIFY(!entryOf(third)->isChecked());
}

// QMenu is a widget and needs the application object this macro creates; QTEST_GUILESS_MAIN would
// not do.
QTEST_MAIN(SettingsTableTest)
#include "SettingsTableTest.moc"
