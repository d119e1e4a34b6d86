#include "FidelityBench.h"

#include "PreviewDistance.h"

#include "tools/thumbnailer/ZipDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>

#include <algorithm>
#include <cstdio>

namespace tessaly::bench {

namespace {

constexpr qint64 MaximumPreviewBytes = 16 * 1024 * 1024;
constexpr int MaximumPages = 64;
// A4 comes out about three times the preview's size; PreviewDistance
// reduces it in halving steps.
constexpr int RenderingDpi = 72;

QImage previewAt(const ZipDirectory &zip, int page)
{
    for (const QString &name :
         {QStringLiteral("previews/page%1.png"), QStringLiteral("metadata/thumbnails/page%1.bmp")}) {
        const QString entry = name.arg(page);
        if (!zip.contains(entry))
            continue;
        if (const auto bytes = zip.readEntry(entry, MaximumPreviewBytes)) {
            QImage image = QImage::fromData(*bytes);
            if (!image.isNull())
                return image;
        }
    }
    return QImage();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

FidelityBench::FidelityBench(Options options)
    : m_options(std::move(options))
{
}

std::vector<FidelityBench::Drawing> FidelityBench::drawingsWithPreviews() const
{
    std::vector<Drawing> drawings;
    const QDir corpus(m_options.corpus);
    for (const QString &name : corpus.entryList({QStringLiteral("*.cdr")}, QDir::Files, QDir::Name)) {
        QFile file(corpus.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        ZipDirectory zip(&file);
        if (!zip.read())
            continue;
        Drawing drawing{file.fileName(), {}};
        for (int page = 1; page <= MaximumPages; ++page) {
            QImage preview = previewAt(zip, page);
            if (preview.isNull())
                break;
            drawing.previews.push_back(std::move(preview));
        }
        if (!drawing.previews.empty())
            drawings.push_back(std::move(drawing));
    }
    return drawings;
}

QImage FidelityBench::oursOf(const Drawing &drawing, int page) const
{
    const QString base = QDir(m_options.workFolder).filePath(QFileInfo(drawing.path).completeBaseName());
    QImage single(base + QStringLiteral(".png"));
    if (!single.isNull())
        return page == 1 ? single : QImage();
    return QImage(base + QStringLiteral("-%1.png").arg(page));
}

void FidelityBench::dump(const PageScore &score, const QImage &preview, const QImage &ours) const
{
    const QSize size = preview.size();
    QImage side(size.width() * 2 + 4, size.height(), QImage::Format_RGB32);
    side.fill(Qt::gray);
    QPainter painter(&side);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    painter.drawImage(0, 0, preview);
    painter.fillRect(QRect(QPoint(size.width() + 4, 0), size), Qt::white);
    if (!ours.isNull())
        painter.drawImage(QRect(QPoint(size.width() + 4, 0), size), ours);
    painter.end();
    const QString name = QStringLiteral("%1-%2-page%3.png")
                             .arg(score.score, 0, 'f', 3)
                             .arg(QFileInfo(score.drawing).completeBaseName())
                             .arg(score.page);
    side.save(QDir(m_options.dumpFolder).filePath(name));
}

bool FidelityBench::run()
{
    const std::vector<Drawing> drawings = drawingsWithPreviews();
    if (drawings.empty()) {
        std::fprintf(stderr, "no drawing with page pictures in %s\n", qPrintable(m_options.corpus));
        return false;
    }
    QStringList arguments{QStringLiteral("--to"),        QStringLiteral("png"),     QStringLiteral("--dpi"),
                          QString::number(RenderingDpi), QStringLiteral("--force"), QStringLiteral("-o"),
                          m_options.workFolder};
    for (const Drawing &drawing : drawings)
        arguments << drawing.path;
    QProcess convert;
    convert.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    convert.setStandardOutputFile(QProcess::nullDevice());
    convert.start(m_options.convertProgram, arguments);
    if (!convert.waitForFinished(-1)) {
        std::fprintf(stderr, "%s did not run\n", qPrintable(m_options.convertProgram));
        return false;
    }
    if (!m_options.dumpFolder.isEmpty())
        QDir().mkpath(m_options.dumpFolder);

    std::vector<PageScore> scores;
    for (const Drawing &drawing : drawings) {
        for (size_t i = 0; i < drawing.previews.size(); ++i) {
            const int page = int(i) + 1;
            const QImage ours = oursOf(drawing, page);
            const double score = ours.isNull() ? 1.0 : PreviewDistance::score(drawing.previews[i], ours);
            if (score < 0)
                continue;
            scores.push_back({drawing.path, page, score});
            if (!m_options.dumpFolder.isEmpty() && score >= m_options.threshold)
                dump(scores.back(), drawing.previews[i], ours);
        }
    }

    std::printf("%-64s %4s %7s\n", "drawing", "page", "score");
    std::vector<double> firstPages;
    std::vector<PageScore> wrong;
    for (const PageScore &score : scores) {
        std::printf("%-64s %4d %7.3f\n", qPrintable(QFileInfo(score.drawing).completeBaseName()), score.page,
                    score.score);
        if (score.page == 1) {
            firstPages.push_back(score.score);
            if (score.score >= m_options.threshold)
                wrong.push_back(score);
        }
    }
    std::vector<double> all;
    for (const PageScore &score : scores)
        all.push_back(score.score);
    std::printf("\nfirst pages: %zu, median %.3f; all pages: %zu, median %.3f\n", firstPages.size(), median(firstPages),
                all.size(), median(all));
    std::sort(wrong.begin(), wrong.end(), [](const PageScore &a, const PageScore &b) { return a.score > b.score; });
    std::printf("first pages at %.2f or more: %zu\n", m_options.threshold, wrong.size());
    for (const PageScore &score : wrong)
        std::printf("  %.3f  %s\n", score.score, qPrintable(QFileInfo(score.drawing).completeBaseName()));
    return true;
}

} // namespace tessaly::bench
