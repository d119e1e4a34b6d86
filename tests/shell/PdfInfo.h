#pragma once

// Reads a PDF's page sizes with poppler's pdfinfo, for tests.

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>

#include <optional>

namespace tessaly::test {

inline QString pdfinfoProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
}

// The size in points of every page, in page order; nothing when pdfinfo
// fails or does not read the file as a PDF.
inline std::optional<QList<QSizeF>> pdfPageSizes(const QString &pdfPath)
{
    QProcess pdfinfo;
    pdfinfo.start(pdfinfoProgram(),
                  {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("100000"), pdfPath});
    if (!pdfinfo.waitForFinished(60000) || pdfinfo.exitStatus() != QProcess::NormalExit || pdfinfo.exitCode() != 0)
        return std::nullopt;
    const QString report = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    static const QRegularExpression pageCountLine(QStringLiteral("^Pages:\\s+(\\d+)"),
                                                  QRegularExpression::MultilineOption);
    static const QRegularExpression sizeLine(QStringLiteral("^Page\\s+\\d+ size:\\s+([0-9.]+) x ([0-9.]+) pts"),
                                             QRegularExpression::MultilineOption);
    const QRegularExpressionMatch count = pageCountLine.match(report);
    if (!count.hasMatch())
        return std::nullopt;
    QList<QSizeF> sizes;
    for (auto it = sizeLine.globalMatch(report); it.hasNext();) {
        const QRegularExpressionMatch size = it.next();
        sizes.append(QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble()));
    }
    if (sizes.size() != count.captured(1).toInt())
        return std::nullopt;
    return sizes;
}

} // namespace tessaly::test
