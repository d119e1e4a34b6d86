/*
 * Reads and writes the remembered settings through QSettings, converting each by the type its
 * SettingsTable row gives. The named accessors go through the versions taking a key, which look up
 * the row and pass it to the versions taking a Setting. A completed write is then announced
 * through the one PreferenceChanges object.
 */
#include "platform/Preferences.h"

#include "conversion/LocalFileName.h"
#include "platform/Log.h"
#include "platform/PreferenceChanges.h"
#include "platform/SettingsTable.h"

#include <QSettings>

namespace tessaly {

namespace {

// Each must equal the key of a SettingsTable row; a mismatch makes its getter return an empty or
// false value and its setter write nothing.
const char DocumentWindowSizeKey[] = "documentWindow/size";
const char ThumbnailsShownKey[] = "documentWindow/thumbnailsShown";
const char LastExportFolderKey[] = "export/lastFolder";
const char BatchFormatKey[] = "batch/format";
const char BatchOutputFolderKey[] = "batch/outputFolder";

const Setting *rowFor(QAnyStringView key)
{
    const Setting *row = SettingsTable::find(key);
    if (!row)
        logError(QStringLiteral("No setting is named %1").arg(key.toString()));
    return row;
}

// QSettings may hand back plain text, as its INI files do: a flag then arrives as "false", which
// toBool() turns into false.
QVariant stored(const Setting &setting, const QVariant &value)
{
    switch (setting.type) {
    case Setting::Type::Flag:
        return value.toBool();
    case Setting::Type::Text:
        return value.toString();
    case Setting::Type::Path:
        return Preferences::pathFromBytes(value.toByteArray());
    case Setting::Type::Size:
        return value.toSize();
    }
    return value;
}

} // namespace

QVariant Preferences::value(const Setting &setting)
{
    const QVariant value = QSettings().value(QLatin1StringView(setting.key));
    // Only a missing key gives the default. A stored empty text is still valid and comes back
    // empty.
    return value.isValid() ? stored(setting, value) : setting.defaultValue;
}

void Preferences::setValue(const Setting &setting, const QVariant &value)
{
    QSettings settings;
    const QString key = QLatin1StringView(setting.key);
    switch (setting.type) {
    case Setting::Type::Flag:
        settings.setValue(key, value.toBool());
        break;
    case Setting::Type::Text:
        settings.setValue(key, value.toString());
        break;
    case Setting::Type::Path:
        // An empty path is stored as no key at all, so the next read falls back to the row's
        // default.
        if (value.toString().isEmpty())
            settings.remove(key);
        else
            settings.setValue(key, pathBytes(value.toString()));
        break;
    case Setting::Type::Size:
        // A window not yet laid out has no size worth keeping.
        if (!value.toSize().isValid())
            return;
        settings.setValue(key, value.toSize());
        break;
    }
    // Comes after the write, so a slot that calls value() gets the new one. It is sent even if the
    // value is the same as before, but not for a rejected size.
    emit changes()->changed(key);
}

QVariant Preferences::value(QAnyStringView key)
{
    const Setting *row = rowFor(key);
    return row ? value(*row) : QVariant();
}

void Preferences::setValue(QAnyStringView key, const QVariant &value)
{
    if (const Setting *row = rowFor(key))
        setValue(*row, value);
}

PreferenceChanges *Preferences::changes()
{
    // Never deleted, so it outlives the widgets connected to it, even during shutdown.
    static PreferenceChanges *const notifier = new PreferenceChanges;
    return notifier;
}

QSize Preferences::documentWindowSize()
{
    return value(DocumentWindowSizeKey).toSize();
}

void Preferences::setDocumentWindowSize(const QSize &size)
{
    setValue(DocumentWindowSizeKey, size);
}

bool Preferences::thumbnailsShown()
{
    return value(ThumbnailsShownKey).toBool();
}

void Preferences::setThumbnailsShown(bool shown)
{
    setValue(ThumbnailsShownKey, shown);
}

QString Preferences::lastExportFolder()
{
    return value(LastExportFolderKey).toString();
}

void Preferences::setLastExportFolder(const QString &folder)
{
    setValue(LastExportFolderKey, folder);
}

QString Preferences::batchFormatName()
{
    return value(BatchFormatKey).toString();
}

void Preferences::setBatchFormatName(const QString &name)
{
    setValue(BatchFormatKey, name);
}

QString Preferences::batchOutputFolder()
{
    return value(BatchOutputFolderKey).toString();
}

void Preferences::setBatchOutputFolder(const QString &folder)
{
    setValue(BatchOutputFolderKey, folder);
}

QByteArray Preferences::pathBytes(const QString &path)
{
    return LocalFileName::encode(path);
}

QString Preferences::pathFromBytes(const QByteArray &bytes)
{
    // An empty value gives a null QString without going through LocalFileName.
    return bytes.isEmpty() ? QString() : LocalFileName::decode(bytes);
}

} // namespace tessaly
