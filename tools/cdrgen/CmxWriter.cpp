#include "tools/cdrgen/CmxWriter.h"

#include "tools/cdrgen/ByteWriter.h"
#include "tools/cdrgen/DrawingFile.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace tessaly::cdrgen {

namespace {

// Coordinates are signed 16-bit thousandths of an inch, so a page may be
// up to 32.767 inches (832 mm) across, centred on the origin.
constexpr double MaximumPageSideMm = 2 * 32.767 * 25.4 - 1.0;
constexpr std::uint32_t NoOffset = 0xffffffffu;

// Command codes and index types the reader looks for.
constexpr std::int16_t BeginPageCommand = 9;
constexpr std::int16_t EndPageCommand = 10;
constexpr std::int16_t RectangleCommand = 68;
constexpr std::uint16_t PageIndexTable = 2;
constexpr std::uint16_t ColorDescriptionSection = 21;
constexpr std::uint8_t RgbColorModel = 5;

std::int16_t thousandthsOfAnInch(double mm)
{
    return std::int16_t(std::lround(mm / 25.4 * 1000.0));
}

void fourcc(ByteWriter &out, const char *code)
{
    out.bytes(QByteArray(code, 4));
}

// A fixed-width text field of the header, padded with zeros.
void textField(ByteWriter &out, const char *text, int width)
{
    const QByteArray bytes(text);
    out.bytes(bytes.left(width));
    out.zeros(width - int(qMin<qsizetype>(bytes.size(), width)));
}

void s16(ByteWriter &out, std::int16_t value)
{
    out.u16(std::uint16_t(value));
}

// The colours of the drawing's fills, in order of first use; a fill refers
// to its colour by position, counted from 1.
class ColorTable
{
public:
    std::uint16_t reference(const Rgb &color)
    {
        for (std::size_t index = 0; index < m_colors.size(); ++index) {
            if (m_colors[index] == color)
                return std::uint16_t(index + 1);
        }
        m_colors.push_back(color);
        return std::uint16_t(m_colors.size());
    }
    const std::vector<Rgb> &colors() const { return m_colors; }

private:
    std::vector<Rgb> m_colors;
};

// One command: its size (itself and the code included), its code, its body.
void command(ByteWriter &out, std::int16_t code, const QByteArray &body)
{
    s16(out, std::int16_t(4 + body.size()));
    s16(out, code);
    out.bytes(body);
}

QByteArray beginPage(const Page &page)
{
    // Each side rounded once, so the page is as wide as asked to the
    // thousandth of an inch.
    const std::int16_t left = std::int16_t(-thousandthsOfAnInch(page.widthMm / 2));
    const std::int16_t bottom = std::int16_t(-thousandthsOfAnInch(page.heightMm / 2));
    ByteWriter body;
    body.u16(0); // page number, unused by readers
    body.u32(0); // flags
    s16(body, left);
    s16(body, std::int16_t(bottom + thousandthsOfAnInch(page.heightMm)));
    s16(body, std::int16_t(left + thousandthsOfAnInch(page.widthMm)));
    s16(body, bottom);
    return body.data();
}

// The drawing's shapes are placed from the page's top-left corner with y
// downwards; the exchange format centres the page on the origin, y upwards.
QByteArray rectangle(const Page &page, const Shape &shape, ColorTable &colors)
{
    ByteWriter body;
    const bool filled = shape.fill.kind == Fill::Kind::Solid;
    body.u8(filled ? 0x01 : 0x00);
    if (filled) {
        body.u16(1); // uniform fill
        body.u16(colors.reference(shape.fill.color));
        body.u16(0); // no screen
    }
    s16(body, thousandthsOfAnInch(shape.x + shape.width / 2 - page.widthMm / 2));
    s16(body, thousandthsOfAnInch(page.heightMm / 2 - (shape.y + shape.height / 2)));
    s16(body, thousandthsOfAnInch(shape.width));
    s16(body, thousandthsOfAnInch(shape.height));
    s16(body, thousandthsOfAnInch(shape.cornerRadius));
    s16(body, std::int16_t(std::lround(shape.rotationDegrees * 10.0)));
    return body.data();
}

void beginRecord(ByteWriter &out, const char *code, qsizetype *lengthOffset)
{
    fourcc(out, code);
    *lengthOffset = out.size();
    out.u32(0);
}

void endRecord(ByteWriter &out, qsizetype lengthOffset)
{
    out.patchU32(lengthOffset, std::uint32_t(out.size() - lengthOffset - 4));
    if (out.size() % 2 != 0)
        out.u8(0);
}

} // namespace

QString CmxWriter::validate(const Drawing &drawing)
{
    if (drawing.pages.empty())
        return QStringLiteral("a drawing needs at least one page");
    for (const Page &page : drawing.pages) {
        if (page.widthMm <= 0 || page.heightMm <= 0 || page.widthMm > MaximumPageSideMm
            || page.heightMm > MaximumPageSideMm)
            return QStringLiteral("a .cmx page is at most %1 mm on a side").arg(MaximumPageSideMm);
        for (const Layer &layer : page.layers) {
            for (const Shape &shape : layer.shapes) {
                if (shape.kind != Shape::Kind::Rectangle)
                    return QStringLiteral("a .cmx drawing holds only rectangles");
                if (shape.fill.kind != Fill::Kind::None && shape.fill.kind != Fill::Kind::Solid)
                    return QStringLiteral("a .cmx rectangle is filled with one colour or not at all");
                if (shape.outline.visible)
                    return QStringLiteral("a .cmx rectangle has no outline");
            }
        }
    }
    return QString();
}

QByteArray CmxWriter::toBytes(const Drawing &drawing, QString *error)
{
    const QString problem = validate(drawing);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return QByteArray();
    }
    ByteWriter out;
    fourcc(out, "RIFF");
    out.u32(0);
    fourcc(out, "CMX1");

    qsizetype length = 0;
    beginRecord(out, "cont", &length);
    textField(out, "{Corel Binary Meta File}", 32);
    textField(out, "Windows 3.1", 16);
    textField(out, "2", 4); // byte order: little-endian
    textField(out, "2", 2); // coordinate size: 16 bits
    textField(out, "1", 4); // version 1.0
    textField(out, "0", 4);
    out.u16(35);    // base unit: inches
    out.f64(0.001); // a coordinate is a thousandth of one
    out.zeros(12);
    const qsizetype indexOffsetField = out.size();
    out.u32(NoOffset); // index section, patched below
    out.u32(NoOffset); // no info section
    out.u32(NoOffset); // no thumbnail
    out.zeros(8);      // bounding box, unused by readers
    endRecord(out, length);

    ColorTable colors;
    std::vector<std::uint32_t> pageOffsets;
    for (const Page &page : drawing.pages) {
        pageOffsets.push_back(std::uint32_t(out.size()));
        beginRecord(out, "page", &length);
        command(out, BeginPageCommand, beginPage(page));
        for (const Layer &layer : page.layers) {
            for (const Shape &shape : layer.shapes)
                command(out, RectangleCommand, rectangle(page, shape, colors));
        }
        command(out, EndPageCommand, QByteArray());
        endRecord(out, length);
    }

    const auto colorSection = std::uint32_t(out.size());
    beginRecord(out, "rclr", &length);
    out.u16(std::uint16_t(colors.colors().size()));
    for (const Rgb &color : colors.colors()) {
        out.u8(RgbColorModel);
        out.u8(0); // palette
        out.u8(color.r);
        out.u8(color.g);
        out.u8(color.b);
    }
    endRecord(out, length);

    const auto pageIndex = std::uint32_t(out.size());
    beginRecord(out, "ixpg", &length);
    out.u16(std::uint16_t(pageOffsets.size()));
    for (const std::uint32_t offset : pageOffsets) {
        out.u32(offset);
        out.u32(NoOffset); // layer table
        out.u32(NoOffset); // thumbnail
        out.u32(NoOffset); // reference list
    }
    endRecord(out, length);

    out.patchU32(indexOffsetField, std::uint32_t(out.size()));
    beginRecord(out, "ixmr", &length);
    out.u16(1); // master index
    out.u16(6); // size of an entry
    out.u16(2);
    out.u16(PageIndexTable);
    out.u32(pageIndex);
    out.u16(ColorDescriptionSection);
    out.u32(colorSection);
    endRecord(out, length);

    out.patchU32(4, std::uint32_t(out.size() - 8));
    return out.data();
}

bool CmxWriter::writeFile(const Drawing &drawing, const QString &path, QString *error)
{
    return DrawingFile::write(toBytes(drawing, error), path, error);
}

} // namespace tessaly::cdrgen
