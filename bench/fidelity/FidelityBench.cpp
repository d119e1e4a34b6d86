/*
 * Scores how closely converted drawings match the page pictures stored inside them, and prints the
 * result as tables. FidelityBench::run drives the work in a fixed order: collect the drawings with
 * pictures, convert them in child processes into workFolder, then read the PNG files back and let
 * PreviewDistance compare them. The steps share one vector of Drawing records. convertAll writes
 * each outcome into refusal, and run reads it to decide whether a drawing is scored or listed as
 * refused.
 */
#include "FidelityBench.h"

#include "PreviewDistance.h"

#include "conversion/ZipDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>

#include <algorithm>
#include <memory>
#include <cstdio>

namespace tessaly::bench {

namespace {

// The limit handed to ZipDirectory::readEntry for one page picture, 16 MiB.
constexpr qint64 MaximumPreviewBytes = 16 * 1024 * 1024;
constexpr int MaximumPages = 64;
// Ours is painted at about this many times the picture's size and reduced
// to it, as the first look at these pictures did.
constexpr double RenderingScale = 2.0;
constexpr int ConversionsAtOnce = 4;

// Tries the PNG preview first, then the BMP thumbnail. An entry that is absent, unreadable or does
// not decode moves on to the next name, so a broken PNG still leaves the BMP. A null image means
// neither gave a picture.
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

// Sorts its own copy, so the caller's order is kept. An even count averages the two middle values:
// 0.1, 0.4, 0.2, 0.3 gives middle = 2 and (0.2 + 0.3) / 2 = 0.25. An empty list gives 0, as there
// is no element to index.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The long side of each drawing's first page in inches, by path, from
// tessaly-convert --info (one JSON object a line).
QHash<QString, double> firstPageLongSides(const QString &convertProgram, const QStringList &paths)
{
    QProcess info;
    info.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    info.start(convertProgram, QStringList{QStringLiteral("--info")} + paths);
    QHash<QString, double> sides;
    // Waits without a time limit. It is also false when the program could not be started, and the
    // empty result then makes convertAll give up.
    if (!info.waitForFinished(-1))
        return sides;
    // The empty piece after the last line break, like any line that is not JSON, parses to an
    // object without pages and is skipped.
    for (const QByteArray &line : info.readAllStandardOutput().split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        const QJsonArray pages = object.value(QStringLiteral("pages")).toArray();
        if (pages.isEmpty())
            continue;
        const QJsonObject first = pages.first().toObject();
        const double points = std::max(first.value(QStringLiteral("widthPt")).toDouble(),
                                       first.value(QStringLiteral("heightPt")).toDouble());
        // A point is 1/72 inch, so 842 points become about 11.69 inches. dpiFor looks the entry up
        // by the drawing's path, so the printed file name has to match that path exactly.
        if (points > 0)
            sides.insert(object.value(QStringLiteral("file")).toString(), points / 72.0);
    }
    return sides;
}

// What a conversion of one drawing that failed said: its line on the
// standard error without the file name ("NAME: A CorelDRAW file this reader
// cannot read in full ..."), else how the program ended.
QString refusalOf(QProcess &convert, const QString &drawingPath)
{
    const QString errors = QString::fromUtf8(convert.readAllStandardError());
    // Checked before the exit code, which means nothing after a crash.
    if (convert.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("tessaly-convert crashed");
    // Empty text stands for success: run scores a drawing only when its refusal is empty.
    if (convert.exitCode() == 0)
        return QString();
    const QString prefix = QFileInfo(drawingPath).fileName() + QStringLiteral(": ");
    for (const QString &line : errors.split(QLatin1Char('\n'))) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    // No line began with the file name, so the whole error output is quoted, its line breaks
    // folded into spaces to keep the refusal on one line.
    const QString said = errors.simplified();
    return QStringLiteral("tessaly-convert exited with %1%2")
        .arg(convert.exitCode())
        .arg(said.isEmpty() ? QString() : QStringLiteral(": ") + said);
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
        Drawing drawing{file.fileName(), {}, {}};
        // Ends at the first page without a picture, so the list has no gaps and index i is page i
        // + 1, which run relies on. With pictures for pages 1, 2 and 4, only the first two are
        // kept.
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

// NAME.png is taken as the result of a one-page drawing, so later pages then have no picture.
// Otherwise page 2 is looked up as NAME-2.png. A null image tells run that the page is missing.
QImage FidelityBench::oursOf(const Drawing &drawing, int page) const
{
    const QString base = QDir(m_options.workFolder).filePath(QFileInfo(drawing.path).completeBaseName());
    QImage single(base + QStringLiteral(".png"));
    if (!single.isNull())
        return page == 1 ? single : QImage();
    return QImage(base + QStringLiteral("-%1.png").arg(page));
}

// Puts the preview on the left and ours on the right, stretched to the preview's size, with a
// 4-pixel gray gap. Both halves start out white, so transparent parts show as they are scored, and
// a missing page of ours stays white.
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
    // The score leads the name, as in 0.812-NAME-page1.png, so sorting the folder by name also
    // sorts it by score.
    const QString name = QStringLiteral("%1-%2-page%3.png")
                             .arg(score.score, 0, 'f', 3)
                             .arg(QFileInfo(score.drawing).completeBaseName())
                             .arg(score.page);
    side.save(QDir(m_options.dumpFolder).filePath(name));
}

// Drawings tessaly-convert wrote no page of are not scored (a score would
// count the reader's refusal as a page that looks wrong, or, left out
// silently, as none): each is named with the reason it was given.
void FidelityBench::printRefused(const std::vector<const Drawing *> &refused)
{
    std::printf("refused by the reader, not scored: %zu\n", refused.size());
    for (const Drawing *drawing : refused)
        std::printf("  %s: refused by the reader: %s\n", qPrintable(QFileInfo(drawing->path).completeBaseName()),
                    qPrintable(drawing->refusal));
}

// The first picture sets the resolution for all pages. One of 512 pixels on its long side, for a
// page 8 inches long, gives 2 × 512 / 8 = 128 dpi. A drawing without a known page size gets 72.
double FidelityBench::dpiFor(const Drawing &drawing, const QHash<QString, double> &longSides)
{
    const QImage &preview = drawing.previews.front();
    const double inches = longSides.value(drawing.path, 0);
    if (inches <= 0)
        return 72;
    const double dpi = RenderingScale * std::max(preview.width(), preview.height()) / inches;
    return std::clamp(dpi, 1.0, 2400.0);
}

// Each drawing at its own resolution, a few conversions at a time.
bool FidelityBench::convertAll(std::vector<Drawing> &drawings) const
{
    QStringList paths;
    for (const Drawing &drawing : drawings)
        paths << drawing.path;
    const QString infoProgram = m_options.infoProgram.isEmpty() ? m_options.convertProgram : m_options.infoProgram;
    const QHash<QString, double> longSides = firstPageLongSides(infoProgram, paths);
    if (longSides.isEmpty()) {
        std::fprintf(stderr, "%s --info told no page size\n", qPrintable(infoProgram));
        return false;
    }
    // Each conversion with the drawing it converts.
    std::vector<std::pair<std::unique_ptr<QProcess>, Drawing *>> running;
    size_t next = 0;
    // Fills the free places, then waits for the oldest child and frees its place. A younger child
    // that ends sooner simply stays in the queue until its turn. The Drawing pointers stay valid
    // because the vector is not resized meanwhile.
    while (next < drawings.size() || !running.empty()) {
        while (next < drawings.size() && running.size() < size_t(ConversionsAtOnce)) {
            Drawing &drawing = drawings[next++];
            auto convert = std::make_unique<QProcess>();
            // Only standard output is dropped; refusalOf needs the standard error.
            convert->setStandardOutputFile(QProcess::nullDevice());
            convert->start(m_options.convertProgram,
                           {QStringLiteral("--to"), QStringLiteral("png"), QStringLiteral("--dpi"),
                            QString::number(dpiFor(drawing, longSides), 'f', 2), QStringLiteral("--force"),
                            QStringLiteral("-o"), m_options.workFolder, drawing.path});
            running.emplace_back(std::move(convert), &drawing);
        }
        QProcess &first = *running.front().first;
        first.waitForFinished(-1);
        // Has to come before the erase, which destroys the process along with its captured output.
        running.front().second->refusal = refusalOf(first, running.front().second->path);
        running.erase(running.begin());
    }
    // Failed conversions do not change this result; they are recorded in their drawings' refusal.
    return true;
}

bool FidelityBench::run()
{
    std::vector<Drawing> drawings = drawingsWithPreviews();
    if (drawings.empty()) {
        std::fprintf(stderr, "no drawing with page pictures in %s\n", qPrintable(m_options.corpus));
        return false;
    }
    if (!convertAll(drawings))
        return false;
    if (!m_options.dumpFolder.isEmpty())
        QDir().mkpath(m_options.dumpFolder);

    std::vector<PageScore> scores;
    // Points into drawings, which must therefore stay unchanged until printRefused has run.
    std::vector<const Drawing *> refused;
    int bordered = 0;
    for (const Drawing &drawing : drawings) {
        if (!drawing.refusal.isEmpty()) {
            refused.push_back(&drawing);
            continue;
        }
        for (size_t i = 0; i < drawing.previews.size(); ++i) {
            const int page = int(i) + 1;
            // Adds 1 when pageArea cut a border line off the picture.
            bordered += PreviewDistance::pageArea(drawing.previews[i]).size() != drawing.previews[i].size();
            const QImage ours = oursOf(drawing, page);
            // A missing page gets 1.0, the same score an all-white rendering would get.
            const double score = ours.isNull() ? 1.0 : PreviewDistance::score(drawing.previews[i], ours);
            // A blank preview gives no scale to measure against, and its -1 would pull the medians
            // down.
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
        // Each drawing adds at most one value here, so drawings with many pages weigh no more than
        // others in this median. Later pages count only in the median of all pages.
        if (score.page == 1) {
            firstPages.push_back(score.score);
            if (score.score >= m_options.threshold)
                wrong.push_back(score);
        }
    }
    std::vector<double> all;
    for (const PageScore &score : scores)
        all.push_back(score.score);
    std::printf("\nfirst pages: %zu, median %.3f; all pages: %zu, median %.3f; pictures with a page border: %d\n",
                firstPages.size(), median(firstPages), all.size(), median(all), bordered);
    std::sort(wrong.begin(), wrong.end(), [](const PageScore &a, const PageScore &b) { return a.score > b.score; });
    std::printf("first pages at %.2f or more: %zu\n", m_options.threshold, wrong.size());
    for (const PageScore &score : wrong)
        std::printf("  %.3f  %s\n", score.score, qPrintable(QFileInfo(score.drawing).completeBaseName()));
    printRefused(refused);
    return true;
}

} // namespace tessaly::bench
