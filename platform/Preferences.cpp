#include "platform/Preferences.h"

#include "conversion/LocalFileName.h"

#include <QSettings>

namespace tessaly {

namespace {
const QString documentWindowSizeKey = QStringLiteral("documentWindow/size");
const QString thumbnailsShownKey = QStringLiteral("documentWindow/thumbnailsShown");
const QString lastExportFolderKey = QStringLiteral("export/lastFolder");
const QString batchFormatKey = QStringLiteral("batch/format");
const QString batchOutputFolderKey = QStringLiteral("batch/outputFolder");

QString storedPath(const QString &key)
{
    return Preferences::pathFromBytes(QSettings().value(key).toByteArray());
}

void storePath(const QString &key, const QString &path)
{
    QSettings settings;
    if (path.isEmpty())
        settings.remove(key);
    else
        settings.setValue(key, Preferences::pathBytes(path));
}
} // namespace

QSize Preferences::documentWindowSize()
{
    return QSettings().value(documentWindowSizeKey).toSize();
}

void Preferences::setDocumentWindowSize(const QSize &size)
{
    if (size.isValid())
        QSettings().setValue(documentWindowSizeKey, size);
}

bool Preferences::thumbnailsShown()
{
    return QSettings().value(thumbnailsShownKey, false).toBool();
}

void Preferences::setThumbnailsShown(bool shown)
{
    QSettings().setValue(thumbnailsShownKey, shown);
}

QString Preferences::lastExportFolder()
{
    return storedPath(lastExportFolderKey);
}

void Preferences::setLastExportFolder(const QString &folder)
{
    storePath(lastExportFolderKey, folder);
}

QString Preferences::batchFormatName()
{
    return QSettings().value(batchFormatKey).toString();
}

void Preferences::setBatchFormatName(const QString &name)
{
    QSettings().setValue(batchFormatKey, name);
}

QString Preferences::batchOutputFolder()
{
    return storedPath(batchOutputFolderKey);
}

void Preferences::setBatchOutputFolder(const QString &folder)
{
    storePath(batchOutputFolderKey, folder);
}

QByteArray Preferences::pathBytes(const QString &path)
{
    return LocalFileName::encode(path);
}

QString Preferences::pathFromBytes(const QByteArray &bytes)
{
    return bytes.isEmpty() ? QString() : LocalFileName::decode(bytes);
}

} // namespace tessaly
