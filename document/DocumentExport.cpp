#include "document/DocumentExport.h"

#include <QFile>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageSize>
#include <QSaveFile>

#include <sys/stat.h>

namespace tessaly {

namespace DocumentExport {

namespace {

constexpr double PointsPerCSSPixel = 72.0 / 96.0;
constexpr double PageSlackPoints = 2.0;
// A page for a document that has not been measured: A4 portrait in points.
constexpr QSizeF FallbackPage(595.0, 842.0);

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

bool writeFile(const QString &path, const QByteArray &data, QString *failure)
{
    const bool existed = QFileInfo::exists(path);
    QSaveFile file(path);
    // Unbuffered: a full disk must show as a short write, not as a commit()
    // that succeeds with a truncated file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(data) != data.size()
        || !file.commit()) {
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

QString measureDrawingScript()
{
    return QStringLiteral(
        "(function() {"
        " var body = document.body || document.documentElement;"
        " var style = getComputedStyle(body);"
        " var right = 0;"
        " document.querySelectorAll('svg, img').forEach(function(e) {"
        "  right = Math.max(right, e.getBoundingClientRect().right + window.scrollX); });"
        " if (right == 0) right = body.scrollWidth;"
        " var bottom = body.getBoundingClientRect().bottom + window.scrollY;"
        " return [Math.ceil(right + parseFloat(style.marginRight || 0)),"
        "         Math.ceil(bottom + parseFloat(style.marginBottom || 0))];"
        "})()");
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
