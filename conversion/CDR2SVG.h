#pragma once

#include "conversion/ConversionError.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace librevenge {
class RVNGInputStream;
class RVNGStringVector;
}

namespace tessaly {

// Converts one CorelDRAW drawing into one XHTML text that holds every page
// as inline SVG. One instance per document; convertToSVG() is called once,
// on a worker thread.
class CDR2SVG
{
public:
    static constexpr int UnsupportedFormatCode = 10;
    static constexpr int CannotOpenCode = 11;
    static const char *const ErrorDomain;               // "NSCocoaErrorDomain"
    static const char *const UnsupportedFormatText;     // "Unsupported file format!"
    static const char *const CannotOpenText;            // "Cannot open this file, Please contact support!"

    explicit CDR2SVG(const QString &filePath);
    ~CDR2SVG();

    CDR2SVG(const CDR2SVG &) = delete;
    CDR2SVG &operator=(const CDR2SVG &) = delete;

    const QString &filePath() const { return m_filePath; }

    // True on success: svgData() then holds the XHTML text as UTF-8.
    bool convertToSVG(ConversionError *error);
    bool parseSvg(librevenge::RVNGInputStream *input, ConversionError *error);
    static bool generateSVGPages(librevenge::RVNGInputStream *input, librevenge::RVNGStringVector &pages);

    // Empty (isNull()) until a conversion succeeds.
    const QByteArray &svgData() const { return m_svgData; }

    // Where each page's SVG text stands inside svgData(), in page order:
    // the page text is svgData().mid(range.offset, range.length).
    struct PageRange { qsizetype offset = 0; qsizetype length = 0; };
    const QList<PageRange> &pageRanges() const { return m_pageRanges; }
    int pageCount() const { return int(m_pageRanges.size()); }

private:
    void setSvgData(QByteArray data, QList<PageRange> ranges);

    QString m_filePath;
    QByteArray m_svgData;
    QList<PageRange> m_pageRanges;
};

} // namespace tessaly
