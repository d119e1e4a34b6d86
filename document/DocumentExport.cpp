#include "document/DocumentExport.h"

#include "export/OutputFile.h"

#include <QMarginsF>
#include <QPageSize>

namespace tessaly {

namespace DocumentExport {

namespace {

constexpr double PointsPerCSSPixel = 72.0 / 96.0;
constexpr double PageSlackPoints = 2.0;
// A page for a document that has not been measured: A4 portrait in points.
constexpr QSizeF FallbackPage(595.0, 842.0);

} // namespace

bool writeFile(const QString &path, const QByteArray &data, QString *failure)
{
    // The user chose the name in a save panel, which asked before replacing.
    return OutputFile::writeFile(path, data, ExistingOutput::Replace, nullptr, failure);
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
