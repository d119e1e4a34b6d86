/*
 * Turns a drawing file into one XHTML document holding its pages as SVG. A conversion checks the
 * file, opens it as a librevenge stream, reads facts from its container, asks whether the format
 * is supported and parses it into page strings, which are then joined between a fixed header and
 * footer. Bitmaps pass through two wrapping stores before the caller's own, one noting sizes and
 * the other noting failures. The facts gathered on the way also word the refusal when reading
 * fails. The stored document is replaced only after parsing, bitmap writing and joining have
 * succeeded.
 */
#include "conversion/CDR2SVG.h"

#include "conversion/BitmapStore.h"
#include "conversion/BitmapSizeRecorder.h"
#include "conversion/CorelDrawingReader.h"
#include "conversion/DrawingFactsRecorder.h"
#include "conversion/DrawingFileCheck.h"
#include "conversion/LocalFileName.h"
#include "conversion/TMPManager.h"
#include "conversion/svgwriter/RVNGSVGDrawingGenerator.h"

#include <QByteArrayView>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <librevenge-stream/librevenge-stream.h>
#include <librevenge/RVNGString.h>
#include <librevenge/RVNGStringVector.h>

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace tessaly {

const char *const CDR2SVG::ErrorDomain = "NSCocoaErrorDomain";
const char *const CDR2SVG::UnsupportedFormatText = "Unsupported file format!";
const char *const CDR2SVG::CannotOpenText = "Cannot open this file, Please contact support!";

namespace {

constexpr QByteArrayView xhtmlHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:svg=\"http://www.w3.org/2000/svg\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
    "<body>\n"
    "<?import namespace=\"svg\" urn=\"http://www.w3.org/2000/svg\"?>\n";

constexpr QByteArrayView pageSeparator = "<hr/>\n";

// Each page is preceded by the prologue of a stand-alone SVG file, kept in a
// comment so that the page can be cut out and saved as it is.
constexpr QByteArrayView pagePrologue =
    "<!-- \n"
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
    "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
    " -->\n";

constexpr QByteArrayView pageEnd = "\n";

constexpr QByteArrayView xhtmlFooter =
    "</body>\n"
    "</html>\n";

// Does nothing for a null error, so callers need no check of their own. Those whose text is a
// QString pass an empty description here and set the text afterwards.
void setError(ConversionError *error, int code, const char *description)
{
    if (!error)
        return;
    error->domain = QString::fromLatin1(CDR2SVG::ErrorDomain);
    error->code = code;
    error->description = QString::fromUtf8(description);
}

// A page as UTF-8 bytes. Valid pages are only looked at, not copied; a page
// with broken sequences is repaired into `repaired`, which must outlive the
// returned view.
QByteArrayView pageBytes(const librevenge::RVNGString &page, QByteArray &repaired)
{
    const QByteArrayView bytes(page.cstr(), qsizetype(page.size()));
    if (bytes.isValidUtf8())
        return bytes;
    // Decoding puts a replacement character in place of each broken sequence, so the page's size
    // can change; callers must use the returned view's size, not the page's.
    repaired = QString::fromUtf8(bytes).toUtf8();
    return repaired;
}

// Whatever the stream's constructor throws becomes a null result, which convertToSVG answers with
// the same refusal as an unsupported format.
std::unique_ptr<librevenge::RVNGInputStream> openFile(const QString &path)
{
    try {
        return std::make_unique<librevenge::RVNGFileStream>(LocalFileName::encode(path).constData());
    } catch (...) {
        return nullptr;
    }
}

// Passes every bitmap on to the conversion's store and remembers whether
// one could not be written.
class FailureWatchingStore : public BitmapStore
{
public:
    explicit FailureWatchingStore(BitmapStore &store)
        : m_store(store)
    {
    }

    QString saveBitmap(const unsigned char *bytes, std::size_t length) override
    {
        QString url = m_store.saveBitmap(bytes, length);
        // Only the first failure's reason is kept, since the store's own text may change with
        // later saves. The null URL is still handed back, and parseSvg looks at the flag after the
        // parse.
        if (url.isNull() && !m_failed) {
            m_failed = true;
            m_failure = m_store.lastFailure();
        }
        return url;
    }
    QString lastFailure() const override { return m_failure; }
    bool failed() const { return m_failed; }

private:
    BitmapStore &m_store;
    bool m_failed = false;
    QString m_failure;
};

CDR2SVG::XHTMLText wrapPageBytes(const std::vector<QByteArrayView> &pageTexts)
{
    // This sum mirrors the appends below, so the buffer is allocated once. A piece added to the
    // loop must be added here too.
    qsizetype size = xhtmlHeader.size() + xhtmlFooter.size();
    for (std::size_t index = 0; index < pageTexts.size(); ++index)
        size += (index ? pageSeparator.size() : 0) + pagePrologue.size() + pageTexts[index].size() + pageEnd.size();

    CDR2SVG::XHTMLText xhtml;
    xhtml.bytes.reserve(size);
    xhtml.pageRanges.reserve(qsizetype(pageTexts.size()));
    xhtml.bytes.append(xhtmlHeader);
    for (std::size_t index = 0; index < pageTexts.size(); ++index) {
        if (index)
            xhtml.bytes.append(pageSeparator);
        xhtml.bytes.append(pagePrologue);
        // Taken after the prologue and before the page itself, so the buffer's current size is the
        // offset of the page's first byte. The range leaves out the separator, the prologue and
        // the closing newline; the first page starts at the header's size plus the prologue's.
        xhtml.pageRanges.append(CDR2SVG::PageRange{xhtml.bytes.size(), pageTexts[index].size()});
        xhtml.bytes.append(pageTexts[index]);
        xhtml.bytes.append(pageEnd);
    }
    xhtml.bytes.append(xhtmlFooter);
    return xhtml;
}

} // namespace

CDR2SVG::CDR2SVG(const QString &filePath)
    : CDR2SVG(filePath, *TMPManager::instance())
{
}

CDR2SVG::CDR2SVG(const QString &filePath, BitmapStore &bitmaps)
    : m_filePath(filePath)
    , m_bitmaps(bitmaps)
{
}

CDR2SVG::~CDR2SVG() = default;

void CDR2SVG::setPageHandler(PageHandler handler)
{
    m_pageHandler = std::move(handler);
}

bool CDR2SVG::convertToSVG(ConversionError *error)
{
    // Starts from empty facts, so that a second conversion with this object does not add to the
    // findings of the first.
    m_facts = DrawingFacts();
    // Regular files only: opening a named pipe would block for good.
    const DrawingFileCheck::Problem problem = DrawingFileCheck::check(m_filePath);
    if (problem != DrawingFileCheck::Problem::None) {
        setError(error, NotADrawingFileCode, "");
        if (error)
            error->description = DrawingFileCheck::description(problem);
        return false;
    }
    const std::unique_ptr<librevenge::RVNGInputStream> input = openFile(m_filePath);
    // Read before the support check because setRefusal() needs the form type precisely when the
    // format is turned down.
    if (input)
        m_facts.readContainer(*input);
    if (!input || !CorelDrawingReader::isSupported(*input)) {
        setRefusal(error);
        return false;
    }
    // On failure parseSvg has already filled in a general error, which setRefusal() replaces with
    // one drawn from the facts. With a null error only the return value tells of the failure.
    if (parseSvg(input.get(), error))
        return true;
    // A bitmap that could not be written is the machine's fault, not the
    // drawing's: say so.
    if (!error || error->code != CannotWriteBitmapsCode)
        setRefusal(error);
    return false;
}

void CDR2SVG::setRefusal(ConversionError *error) const
{
    // Empty when the form type has no known format name; the file is then reported as an
    // unsupported format rather than as a CorelDRAW file that cannot be read.
    const QString unreadable = unreadableDrawingText(m_facts);
    if (unreadable.isEmpty()) {
        setError(error, UnsupportedFormatCode, UnsupportedFormatText);
        return;
    }
    setError(error, UnreadableDrawingCode, "");
    if (error)
        error->description = unreadable;
}

QList<int> CDR2SVG::storedPicturePages(const DrawingFacts &facts)
{
    // The name must follow a slash and end the path, in either letter case: "a/page2.PNG" gives 2,
    // while "a/page2.png.txt" gives nothing.
    static const QRegularExpression pagePicture(QStringLiteral("/page([0-9]+)\\.(png|bmp)$"),
                                                QRegularExpression::CaseInsensitiveOption);
    // A set, so that a page stored both as PNG and as BMP counts once. It has no order of its own,
    // hence the sort below.
    QSet<int> pages;
    for (const QString &picture : facts.storedPictures) {
        const QRegularExpressionMatch match = pagePicture.match(picture);
        if (match.hasMatch())
            pages.insert(match.captured(1).toInt());
    }
    QList<int> ordered(pages.cbegin(), pages.cend());
    std::sort(ordered.begin(), ordered.end());
    return ordered;
}

int CDR2SVG::storedPagePictureCount(const DrawingFacts &facts)
{
    return int(storedPicturePages(facts).size());
}

namespace {

// "page 2 reads blank, while CorelDRAW's own picture of it", "pages 1 and 3
// read blank, while CorelDRAW's own pictures of them"
QString blankPagesText(const QList<int> &pages)
{
    QStringList numbers;
    for (const int page : pages)
        numbers.append(QString::number(page));
    if (numbers.size() == 1)
        return QStringLiteral("page %1 reads blank, while CorelDRAW's own picture of it").arg(numbers.first());
    // The list must not be empty, which the caller checks. The last number is taken off to follow
    // the "and": pages 1, 2 and 5 become "1, 2" and "5".
    const QString last = numbers.takeLast();
    return QStringLiteral("pages %1 and %2 read blank, while CorelDRAW's own pictures of them")
        .arg(numbers.join(QStringLiteral(", ")), last);
}

} // namespace

// Serves two cases: without blank pages the text says the file cannot be read, with them that it
// cannot be read in full. An empty result means the form type is not a known one, and setRefusal()
// relies on that.
QString CDR2SVG::unreadableDrawingText(const DrawingFacts &facts, const QList<int> &blankPages)
{
    const QString format = DrawingFacts::formatName(facts.formType);
    if (format.isEmpty())
        return QString();
    const QString release = DrawingFacts::releaseName(facts.formType);
    // "CorelDRAW 2018 template", "CorelDRAW X7 drawing"; the form type when
    // the release is not known.
    QString what = release.isEmpty() ? QStringLiteral("form type %1").arg(facts.formType)
                                     : release + QLatin1Char(' ') + format.section(QLatin1Char(' '), -1);
    // Overrides the wording chosen above, whether or not a release name was found.
    if (facts.formType.startsWith(QLatin1String("CMX"), Qt::CaseInsensitive))
        what = QStringLiteral("Corel Presentation Exchange, form type %1").arg(facts.formType);
    // The three-argument arg() fills its places in one pass, so a percent sign inside the form
    // type is not taken for a place marker.
    QString text = blankPages.isEmpty()
        ? QStringLiteral("A CorelDRAW file this reader cannot read (%1)").arg(what)
        : QStringLiteral("A CorelDRAW file this reader cannot read in full (%1): %2 %3")
              .arg(what, blankPagesText(blankPages),
                   blankPages.size() == 1 ? QStringLiteral("shows a drawing") : QStringLiteral("show a drawing"));
    const int pictures = storedPagePictureCount(facts);
    if (pictures > 0)
        text += QStringLiteral(". It holds CorelDRAW's own picture of %1 %2")
                    .arg(pictures)
                    .arg(pictures == 1 ? QStringLiteral("page") : QStringLiteral("pages"));
    return text;
}

bool CDR2SVG::parseSvg(librevenge::RVNGInputStream *input, ConversionError *error)
{
    librevenge::RVNGStringVector pages;
    // A bitmap goes from the generator to sizedBitmaps, then to bitmaps, then to the caller's
    // store. Both wrappers hold references, so they are declared in this order and live until the
    // parse is over.
    FailureWatchingStore bitmaps(m_bitmaps);
    BitmapSizeRecorder sizedBitmaps(bitmaps, m_facts.bitmapPixels);
    std::function<void(unsigned)> pageFinished;
    if (m_pageHandler) {
        // The view given to the handler may point into `repaired`, which ends with this call, so a
        // handler that keeps the page must copy it. Pages are handed over before the outcome is
        // known: the conversion can still fail afterwards.
        pageFinished = [this, &pages](unsigned index) {
            QByteArray repaired;
            m_pageHandler(int(index), pageBytes(pages[index], repaired));
        };
    }
    // A parse that reports success but yields no page counts as a failure too.
    if (!input || !generateSVGPages(input, pages, sizedBitmaps, pageFinished, &m_facts) || pages.empty()) {
        setError(error, CannotOpenCode, CannotOpenText);
        return false;
    }
    // Checked only after a successful parse; pages that refer to a bitmap without a file are not
    // accepted as a result.
    if (bitmaps.failed()) {
        setError(error, CannotWriteBitmapsCode, "");
        if (error) {
            error->description = bitmaps.lastFailure().isEmpty()
                ? QStringLiteral("Cannot write the drawing's bitmaps into the temporary folder")
                : bitmaps.lastFailure();
        }
        return false;
    }
    // Joining builds a second copy of the pages' text while the first is still held, so a large
    // drawing can run out of memory here, outside the catch in generateSVGPages().
    try {
        XHTMLText xhtml = wrapPages(pages);
        setSvgData(std::move(xhtml.bytes), std::move(xhtml.pageRanges));
        return true;
    } catch (const std::bad_alloc &) {
        setError(error, CannotOpenCode, CannotOpenText);
        return false;
    }
}

bool CDR2SVG::generateSVGPages(librevenge::RVNGInputStream *input, librevenge::RVNGStringVector &pages,
                               BitmapStore &bitmaps, const std::function<void(unsigned index)> &pageFinished,
                               DrawingFacts *facts)
{
    // Anything thrown inside the parse (a broken record, memory running out
    // while writing a page) counts as a drawing that could not be read.
    try {
        const librevenge::RVNGString nmSpace("");
        // With facts the pages are written by a recorder that also fills them in; a null pointer
        // selects the plain generator. An empty pageFinished is passed on as it is.
        if (facts) {
            DrawingFactsRecorder recorder(pages, nmSpace, bitmaps, *facts);
            recorder.setPageListener(pageFinished);
            return CorelDrawingReader::parse(*input, recorder);
        }
        RVNGSVGDrawingGenerator generator(pages, nmSpace, bitmaps);
        generator.setPageListener(pageFinished);
        return CorelDrawingReader::parse(*input, generator);
    } catch (...) {
        return false;
    }
}

CDR2SVG::XHTMLText CDR2SVG::wrapPages(const librevenge::RVNGStringVector &pages)
{
    const unsigned pageCount = pages.size();
    // One buffer per page, because the views collected below may point into them. They have to
    // stay alive until wrapPageBytes() has copied the text.
    std::vector<QByteArray> repairedPages(pageCount);
    std::vector<QByteArrayView> pageTexts;
    pageTexts.reserve(pageCount);
    for (unsigned index = 0; index < pageCount; ++index)
        pageTexts.push_back(pageBytes(pages[index], repairedPages[index]));
    return wrapPageBytes(pageTexts);
}

// Takes the bytes as they are, without the UTF-8 repair that wrapPages() makes. An empty list
// gives the header and footer alone.
CDR2SVG::XHTMLText CDR2SVG::wrapPageTexts(const QList<QByteArray> &pages)
{
    return wrapPageBytes(std::vector<QByteArrayView>(pages.cbegin(), pages.cend()));
}

// The ranges are offsets into exactly this data, so the two are replaced together.
void CDR2SVG::setSvgData(QByteArray data, QList<PageRange> ranges)
{
    m_svgData = std::move(data);
    m_pageRanges = std::move(ranges);
}

} // namespace tessaly
