#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace tessaly::bench {

// The fidelity check against CorelDRAW's own pictures: every drawing of a
// folder that is a ZIP package with page pictures (previews/pageN.png or
// metadata/thumbnails/pageN.bmp) is converted to PNG by tessaly-convert at
// about twice the first picture's size (its page size from --info), and
// each page with a picture is scored by PreviewDistance.
class FidelityBench
{
public:
    struct Options
    {
        QString corpus;
        QString convertProgram;
        // The tessaly-convert whose --info tells the page sizes, when
        // convertProgram is one from before --info; empty: convertProgram.
        QString infoProgram;
        QString workFolder;
        QString dumpFolder; // side-by-side pictures of the pages at or above the threshold
        double threshold = 0.7;
    };
    struct PageScore
    {
        QString drawing;
        int page = 0;
        double score = 0; // negative: blank preview; 1 and more: no page of ours
    };

    explicit FidelityBench(Options options);
    // Prints the table, the median of the first pages and those at or above
    // the threshold, and the drawings the reader refused (not scored); false
    // when nothing could be measured.
    bool run();

private:
    struct Drawing
    {
        QString path;
        std::vector<QImage> previews; // by page, index 0 is page 1; null when missing
        // Why tessaly-convert wrote no page of it (its message); empty when
        // it converted. A refused drawing is listed, never scored.
        QString refusal;
    };
    std::vector<Drawing> drawingsWithPreviews() const;
    // About RenderingScale times the first picture's size.
    static double dpiFor(const Drawing &drawing, const QHash<QString, double> &longSides);
    bool convertAll(std::vector<Drawing> &drawings) const;
    QImage oursOf(const Drawing &drawing, int page) const;
    static void printRefused(const std::vector<const Drawing *> &refused);
    void dump(const PageScore &score, const QImage &preview, const QImage &ours) const;

    Options m_options;
};

} // namespace tessaly::bench
