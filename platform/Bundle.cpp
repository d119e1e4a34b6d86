/*
 * Finds resource files under a single folder and hands out version strings fixed at compile time.
 * The folder is worked out again at each call, so a changed environment variable counts from the
 * next lookup.
 */
#include "platform/Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tessaly {

QString Bundle::resourceDirectory()
{
    const QString fromEnvironment = qEnvironmentVariable("TESSALY_RESOURCE_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tessaly"));
}

QString Bundle::pathForResource(const QString &name, const QString &type)
{
    if (name.isEmpty())
        return QString();
    QString fileName = name;
    if (!type.isEmpty())
        fileName += QLatin1Char('.') + type;
    // The name may contain subfolders. A directory of that name fails isFile() and gives null too.
    const QFileInfo file(QDir(resourceDirectory()), fileName);
    if (!file.isFile())
        return QString();
    return file.absoluteFilePath();
}

QString Bundle::shortVersionString()
{
    return QStringLiteral(TESSALY_SHORT_VERSION);
}

QString Bundle::bundleVersion()
{
    return QStringLiteral(TESSALY_BUNDLE_VERSION);
}

} // namespace tessaly
