#include "document/DocumentExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageSize>
#include <QSaveFile>
#include <QUrl>

#include <sys/stat.h>

namespace tessaly {

namespace DocumentExport {

namespace {

constexpr double PointsPerCSSPixel = 72.0 / 96.0;
constexpr double PageSlackPoints = 2.0;
// A page for a document that has not been measured: A4 portrait in points.
constexpr QSizeF FallbackPage(595.0, 842.0);

QString tr(const char *text)
{
    return QCoreApplication::translate("DocumentExport", text);
}

QFileDevice::Permissions permissionsFromUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QFileDevice::Permissions permissions;
    const struct { mode_t bit; QFileDevice::Permissions flags; } bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {S_IRGRP, QFileDevice::ReadGroup}, {S_IWGRP, QFileDevice::WriteGroup},
        {S_IROTH, QFileDevice::ReadOther}, {S_IWOTH, QFileDevice::WriteOther},
    };
    for (const auto &bit : bits) {
        if (!(mask & bit.bit))
            permissions |= bit.flags;
    }
    return permissions;
}

} // namespace

QByteArray relativizeBitmapReferences(const QByteArray &xhtml, const QStringList &bitmapURLs)
{
    QByteArray text = xhtml;
    for (const QString &url : bitmapURLs) {
        const QByteArray urlText = url.toUtf8();
        const qsizetype slash = urlText.lastIndexOf('/');
        if (urlText.isEmpty() || slash < 0)
            continue;
        text.replace(urlText, urlText.mid(slash + 1));
    }
    return text;
}

bool writeFile(const QString &path, const QByteArray &data, QString *failure)
{
    const bool existed = QFileInfo::exists(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (failure)
            *failure = file.errorString();
        return false;
    }
    // An atomic write starts from a private temporary file; a new file gets
    // the usual permissions, a replaced one keeps its own.
    if (!existed)
        QFile::setPermissions(path, permissionsFromUmask());
    return true;
}

Result writeSVG(const QByteArray &xhtml, const QStringList &bitmapURLs, const QString &path)
{
    Result result;
    if (!writeFile(path, relativizeBitmapReferences(xhtml, bitmapURLs), &result.failure))
        return result;

    const QDir folder = QFileInfo(path).absoluteDir();
    for (const QString &url : bitmapURLs) {
        const QString source = QUrl(url).toLocalFile();
        const QString destination = folder.filePath(QFileInfo(source).fileName());
        if (QFileInfo::exists(destination)) {
            // Saved here before: the bitmap of that name is this very one.
            result.logLines.append(QStringLiteral("error: %1").arg(
                tr("Cannot copy %1 to %2: the file exists").arg(source, destination)));
            continue;
        }
        QFile bitmap(source);
        if (!bitmap.copy(destination)) {
            result.failure = tr("Cannot copy the bitmap %1 beside the drawing: %2").arg(source, bitmap.errorString());
            return result;
        }
    }
    result.ok = true;
    return result;
}

QPageLayout pageLayoutForDocument(const QSizeF &cssSize)
{
    QSizeF points = cssSize * PointsPerCSSPixel;
    if (points.isEmpty())
        points = FallbackPage;
    points += QSizeF(PageSlackPoints, PageSlackPoints);
    const QPageSize page(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
    return QPageLayout(page, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

} // namespace DocumentExport

} // namespace tessaly
