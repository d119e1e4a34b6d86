/*
 * Turns a Drawing of millimetre values into the bytes of a RIFF drawing file. toBytes validates
 * first and then lets a Session write, both on a thread with a large stack, since groups are
 * walked recursively. A Session makes two passes: the first gives fills, outlines and fonts their
 * ids, the second writes those tables and then the pages that refer to them. Both passes use the
 * same lookup functions, so the second finds the ids the first gave out; a resource used only in
 * the second would have no record. writePage sets the page size that coordinate conversion needs.
 */
#include "tools/cdrgen/CdrWriter.h"

#include "tools/cdrgen/ByteWriter.h"
#include "tools/cdrgen/DrawingFile.h"
#include "tools/cdrgen/RiffWriter.h"

#include <QFileInfo>
#include <QString>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace tessaly::cdrgen {

namespace {

constexpr uint WriterStackBytes = 1024u * 1024u * 1024u;

// CorelDRAW's length unit is 1/254000 inch, i.e. a ten-thousandth of a mm.
constexpr double UnitsPerMm = 10000.0;
// A point is 1/72 inch, so about 3527.78 units; a 12-point size becomes 42333.
constexpr double UnitsPerPoint = 254000.0 / 72.0;
constexpr double MaxPageSideMm = 5000.0;
constexpr std::uint16_t FormatVersion = 1200;
constexpr std::uint32_t DrawnPageFlags = 0x90000000;
constexpr std::uint32_t MasterPageFlags = 0x90010000;
constexpr std::uint32_t LayerFlags = 0x98000000;
constexpr std::uint32_t ObjectFlags = 0x08000200;
constexpr std::uint32_t ArrowId = 1;
// outlineBody writes two bytes per entry from offset 106, so ten end at 126, ahead of the arrow
// ids at 128.
constexpr int MaxDashEntries = 10;

// loda argument kinds
constexpr std::uint32_t ArgGeometry = 0x1e;
constexpr std::uint32_t ArgFill = 0x14;
constexpr std::uint32_t ArgOutline = 0x0a;
constexpr std::uint32_t ArgOpacity = 0x1f40;
constexpr std::uint32_t ArgPageSize = 0x4aba;
constexpr std::uint32_t ArgLayerName = 0x3e8;

// loda object kinds
constexpr std::uint32_t ObjectRectangle = 1;
constexpr std::uint32_t ObjectEllipse = 2;
constexpr std::uint32_t ObjectCurve = 3;
constexpr std::uint32_t ObjectArtisticText = 4;
constexpr std::uint32_t ObjectBitmap = 5;

// curve node kinds
constexpr std::uint8_t NodeMove = 0x00;
constexpr std::uint8_t NodeLine = 0x40;
constexpr std::uint8_t NodeCurveEnd = 0x80;
constexpr std::uint8_t NodeControl = 0xC0;
// Set as an extra bit on the last node of a closed subpath: a closing line is 0x48, a closing
// curve end 0x88.
constexpr std::uint8_t NodeClose = 0x08;

// Rounds to the nearest unit instead of cutting off: 0.35 mm gives 3500. The longest page side
// allowed, 5000 mm, gives 50 000 000, well inside 32 bits.
std::int32_t units(double mm)
{
    return std::int32_t(std::lround(mm * UnitsPerMm));
}

std::int32_t angleUnits(double degrees)
{
    return std::int32_t(std::lround(degrees * 1000000.0));
}

void writeColor(ByteWriter &out, const Rgb &color)
{
    out.u16(5); // RGB model: exact round trip, no CMYK profile involved
    out.u16(0);
    out.zeros(4);
    // Blue is in the low byte, so r 255, g 128, b 0 makes 0x00ff8000 and lands in the file as 00
    // 80 ff 00.
    out.u32(std::uint32_t(color.b) | std::uint32_t(color.g) << 8 | std::uint32_t(color.r) << 16);
}

void padTo(ByteWriter &out, qsizetype length)
{
    out.zeros(int(length - out.size()));
}

// Gives the low byte first and adds no terminator; callers that need one append it. A character
// outside the basic plane becomes a surrogate pair and takes four bytes, so lengths must be taken
// from the result and not from the UTF-8 input.
QByteArray utf16(const std::string &utf8)
{
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// A local shape geometry placed on the page: CorelDRAW keeps each object's
// final placement in its own matrix (group matrices are not applied).
struct Placement
{
    // Row by row: x' = a*x + b*y + tx and y' = c*x + d*y + ty, in file units. The defaults leave a
    // point where it is.
    double a = 1.0, b = 0.0, tx = 0.0, c = 0.0, d = 1.0, ty = 0.0;
};

// Writes one drawing once. The id tables, the text counter and the RIFF buffer grow during write()
// and are not reset, so each file needs a new Session. The drawing is held by reference and must
// outlive it.
class Session
{
public:
    explicit Session(const Drawing &drawing)
        : m_drawing(drawing)
    {
    }

    QByteArray write();

private:
    // Resource tables, filled before the pages so every id exists when read.
    void collectResources();
    void collectShape(const Shape &shape);
    std::uint32_t fillId(const Fill &fill);
    std::uint32_t solidFillId(const Rgb &color);
    std::uint32_t outlineId(const Outline &outline);
    std::uint16_t fontId(const std::string &name);
    QByteArray fillBody(const Fill &fill, std::uint32_t id) const;
    QByteArray outlineBody(const Outline &outline, std::uint32_t id) const;

    void writeImages();
    void writeDocument();
    void writeMasterPage();
    void writePage(const Page &page);
    void writeLayer(const Layer &layer);
    void writeShape(const Shape &shape);
    void writeGroup(const Shape &group);
    void writeObject(const Shape &shape);
    void writeText(const Shape &shape);

    QByteArray loda(std::uint32_t objectType, const std::vector<std::pair<std::uint32_t, QByteArray>> &args) const;
    QByteArray styleArgsLoda(std::uint32_t objectType, const QByteArray &geometry, const Shape &shape);
    QByteArray geometry(const Shape &shape) const;
    QByteArray rectangleGeometry(const Shape &shape) const;
    QByteArray ellipseGeometry(const Shape &shape) const;
    QByteArray curveGeometry(const Shape &shape) const;
    QByteArray bitmapGeometry(const Shape &shape) const;
    QByteArray trfd(const Placement &placement) const;
    Placement placementOf(const Shape &shape) const;
    QByteArray textBody(const Shape &shape, std::uint32_t textId);
    QByteArray bbox(const Shape &shape) const;

    // These two move the origin from the page's top-left corner to its centre and turn y upwards:
    // on a 210 by 297 mm page, (0, 0) becomes (-105, 148.5).
    double pageX(double xMm) const { return xMm - m_pageWidth / 2.0; }
    double pageY(double yMm) const { return m_pageHeight / 2.0 - yMm; }

    const Drawing &m_drawing;
    RiffWriter m_riff;
    std::map<QByteArray, std::uint32_t> m_fillIds; // body with id 0 -> id
    std::vector<QByteArray> m_fillOrder;
    std::map<QByteArray, std::uint32_t> m_outlineIds;
    std::vector<QByteArray> m_outlineOrder;
    std::map<std::string, std::uint16_t> m_fontIds;
    std::vector<std::string> m_fontOrder;
    bool m_needsArrow = false;
    double m_pageWidth = 0.0;
    double m_pageHeight = 0.0;
    std::uint32_t m_nextTextId = 1;
};

QByteArray Session::write()
{
    collectResources();
    m_riff.beginList("RIFF", "CDRC");
    {
        ByteWriter version;
        version.u16(FormatVersion);
        m_riff.record("vrsn", version.data());
    }
    writeImages();
    writeDocument();
    writeMasterPage();
    for (const Page &page : m_drawing.pages)
        writePage(page);
    m_riff.endList();
    return m_riff.finish();
}

void Session::collectResources()
{
    for (const Page &page : m_drawing.pages)
        for (const Layer &layer : page.layers)
            for (const Shape &shape : layer.shapes)
                collectShape(shape);
}

// Has to visit whatever the write pass later looks up. A group contributes only its children, and
// a text only the font and colour of its runs, because writeGroup and writeText do not use the
// shape's own fill and outline.
void Session::collectShape(const Shape &shape)
{
    if (shape.kind == Shape::Kind::Group) {
        for (const Shape &child : shape.children)
            collectShape(child);
        return;
    }
    if (shape.kind == Shape::Kind::Text) {
        for (const TextRun &run : shape.runs) {
            fontId(run.font);
            solidFillId(run.color);
        }
        return;
    }
    fillId(shape.fill);
    outlineId(shape.outline);
    if (shape.outline.visible && (shape.outline.arrowAtStart || shape.outline.arrowAtEnd))
        m_needsArrow = true;
}

// Two fills that would be written as the same bytes share one id. Opacity is not part of the body,
// so a solid red at 0.5 and one at 1.0 use the same entry, and styleArgsLoda writes the opacity
// per shape. Ids start at 1 because 0 stands for no fill: the third distinct fill gets id 3 and
// sits at index 2 of m_fillOrder.
std::uint32_t Session::fillId(const Fill &fill)
{
    if (fill.kind == Fill::Kind::None)
        return 0;
    const QByteArray key = fillBody(fill, 0);
    auto found = m_fillIds.find(key);
    if (found != m_fillIds.end())
        return found->second;
    const auto id = std::uint32_t(m_fillOrder.size() + 1);
    m_fillIds.emplace(key, id);
    m_fillOrder.push_back(key);
    return id;
}

std::uint32_t Session::solidFillId(const Rgb &color)
{
    Fill fill;
    fill.kind = Fill::Kind::Solid;
    fill.color = color;
    return fillId(fill);
}

std::uint32_t Session::outlineId(const Outline &outline)
{
    if (!outline.visible)
        return 0;
    const QByteArray key = outlineBody(outline, 0);
    auto found = m_outlineIds.find(key);
    if (found != m_outlineIds.end())
        return found->second;
    const auto id = std::uint32_t(m_outlineOrder.size() + 1);
    m_outlineIds.emplace(key, id);
    m_outlineOrder.push_back(key);
    return id;
}

std::uint16_t Session::fontId(const std::string &name)
{
    auto found = m_fontIds.find(name);
    if (found != m_fontIds.end())
        return found->second;
    const auto id = std::uint16_t(m_fontOrder.size() + 1);
    m_fontIds.emplace(name, id);
    m_fontOrder.push_back(name);
    return id;
}

// Serves both as the lookup key, with id 0, and as the record itself. The id must stay in the
// first four bytes, since writeDocument overwrites exactly those with the real one.
QByteArray Session::fillBody(const Fill &fill, std::uint32_t id) const
{
    ByteWriter out;
    out.u32(id);
    switch (fill.kind) {
    case Fill::Kind::None:
        out.u16(0);
        break;
    case Fill::Kind::Solid:
        out.u16(1);
        out.zeros(2);
        writeColor(out, fill.color);
        break;
    case Fill::Kind::Linear:
    case Fill::Kind::Radial:
        out.u16(2);
        out.zeros(2);
        out.u8(fill.kind == Fill::Kind::Linear ? 1 : 2);
        out.zeros(19);
        out.s32(fill.edgePercent);
        out.s32(angleUnits(fill.angleDegrees));
        out.s32(fill.centreXPercent);
        out.s32(fill.centreYPercent);
        out.zeros(2);
        out.u32(0); // blend mode: straight between the stops
        out.u8(50); // midpoint
        out.zeros(1);
        out.u32(std::uint32_t(fill.stops.size()));
        for (const GradientStop &stop : fill.stops) {
            writeColor(out, stop.color);
            out.u32(std::uint32_t(stop.positionPercent));
        }
        break;
    case Fill::Kind::Bitmap:
        out.u16(9);
        out.zeros(2);
        // Image ids are one above the index, matching the ids writeImages gives its records; the
        // same id is repeated at the end of the body.
        out.u32(std::uint32_t(fill.imageIndex + 1));
        out.u32(std::uint32_t(units(fill.tileWidthMm)));
        out.u32(std::uint32_t(units(fill.tileHeightMm)));
        out.zeros(4);
        out.u16(0); // no row offset
        out.u8(0);  // tile size is absolute, not scaled with the object
        out.zeros(21);
        out.u32(std::uint32_t(fill.imageIndex + 1));
        break;
    }
    padTo(out, 36);
    return out.data();
}

QByteArray Session::outlineBody(const Outline &outline, std::uint32_t id) const
{
    ByteWriter out;
    out.u32(id);
    const bool dashed = !outline.dashes.empty();
    out.u16(dashed ? 0x06 : 0x02);
    out.u16(std::uint16_t(outline.cap));
    out.u16(std::uint16_t(outline.join));
    out.zeros(2);
    out.s32(units(outline.widthMm));
    out.u16(100); // stretch: the width multiplies by this percentage
    out.zeros(2);
    out.s32(0);
    out.zeros(52);
    writeColor(out, outline.color);
    out.zeros(16);
    out.u16(std::uint16_t(outline.dashes.size()));
    for (int dash : outline.dashes)
        out.u16(std::uint16_t(dash));
    // Unused dash slots are zeroed so that the arrow ids sit at offset 128 for any allowed number
    // of dashes: two entries end at 110 and get 18 zeros.
    padTo(out, 128);
    out.u32(outline.arrowAtStart ? ArrowId : 0);
    out.u32(outline.arrowAtEnd ? ArrowId : 0);
    padTo(out, 140);
    return out.data();
}

void Session::writeImages()
{
    if (m_drawing.images.empty())
        return;
    m_riff.beginList("LIST", "bmpt");
    for (std::size_t i = 0; i < m_drawing.images.size(); ++i) {
        const Image &image = m_drawing.images[i];
        // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and round up to 16,
        // so each such row ends with one zero.
        const int rowBytes = (image.width * 3 + 3) / 4 * 4;
        // Stays inside int because validate caps both sides at 20000: 60000 bytes times 20000 rows
        // is 1 200 000 000.
        const int dataSize = rowBytes * image.height;
        ByteWriter out;
        out.u32(std::uint32_t(i + 1));
        out.zeros(50);
        out.u32(1); // RGB
        out.zeros(4);
        out.u32(std::uint32_t(image.width));
        out.u32(std::uint32_t(image.height));
        out.zeros(4);
        out.u32(24);
        out.zeros(4);
        out.u32(std::uint32_t(dataSize));
        out.zeros(16);
        out.u32(64);
        out.zeros(12);
        // Image holds its rows top down in RGB order; the file wants the bottom row first and blue
        // before red, so both are turned round here. The reads rely on rgb holding width * height
        // * 3 bytes, which validate has checked.
        for (int row = image.height - 1; row >= 0; --row) {
            const std::uint8_t *pixel = image.rgb.data() + std::size_t(row) * std::size_t(image.width) * 3;
            for (int column = 0; column < image.width; ++column, pixel += 3) {
                out.u8(pixel[2]);
                out.u8(pixel[1]);
                out.u8(pixel[0]);
            }
            out.zeros(rowBytes - image.width * 3);
        }
        m_riff.record("bmp ", out.data());
    }
    m_riff.endList();
}

// Writes the tables the pages refer to, so it must come after collectResources and before the
// pages. Taking the first page's size needs at least one page, which validate makes sure of.
void Session::writeDocument()
{
    m_riff.beginList("LIST", "doc ");
    {
        // Must precede the pages: it is the default for every page read after it.
        const Page &first = m_drawing.pages.front();
        ByteWriter mcfg;
        mcfg.zeros(4);
        mcfg.s32(units(first.widthMm));
        mcfg.s32(units(first.heightMm));
        m_riff.record("mcfg", mcfg.data());
    }
    m_riff.beginList("LIST", "fntt");
    for (std::size_t i = 0; i < m_fontOrder.size(); ++i) {
        ByteWriter font;
        font.u16(std::uint16_t(i + 1));
        font.u16(0);
        font.zeros(14);
        font.bytes(utf16(m_fontOrder[i]));
        font.u16(0);
        // Records are at least 164 bytes long: Arial ends at 30 and gets 134 zeros. A name too
        // long for that makes the record longer, and max() keeps the padding from going negative.
        padTo(font, std::max<qsizetype>(164, font.size()));
        m_riff.record("font", font.data());
    }
    m_riff.endList();
    m_riff.beginList("LIST", "arrt");
    if (m_needsArrow) {
        // A filled triangle pointing along +x, three millimetres long.
        const std::vector<std::pair<double, double>> points = {{0.0, 0.0}, {-3.0, 1.2}, {-3.0, -1.2}, {0.0, 0.0}};
        // The first point is repeated as the last, which also carries the closing bit; the four
        // kind bytes below must match the points in number.
        ByteWriter arrow;
        arrow.u32(ArrowId);
        arrow.zeros(4);
        arrow.u16(std::uint16_t(points.size()));
        arrow.zeros(4);
        arrow.u8(NodeMove);
        arrow.u8(NodeLine);
        arrow.u8(NodeLine);
        arrow.u8(NodeLine | NodeClose);
        arrow.zeros(1);
        for (const auto &[x, y] : points) {
            arrow.s32(units(y)); // arrow points are stored y first
            arrow.s32(units(x));
        }
        m_riff.record("arrw", arrow.data());
    }
    m_riff.endList();
    m_riff.beginList("LIST", "filt");
    for (std::size_t i = 0; i < m_fillOrder.size(); ++i) {
        m_riff.beginList("LIST", "filc");
        QByteArray body = m_fillOrder[i];
        ByteWriter id;
        id.u32(std::uint32_t(i + 1));
        // Puts the real id over the 0 that served for the key; replacing four bytes with four
        // leaves every later offset as it was.
        body.replace(0, 4, id.data());
        m_riff.record("fild", body);
        m_riff.endList();
    }
    m_riff.endList();
    m_riff.beginList("LIST", "otlt");
    for (std::size_t i = 0; i < m_outlineOrder.size(); ++i) {
        QByteArray body = m_outlineOrder[i];
        ByteWriter id;
        id.u32(std::uint32_t(i + 1));
        body.replace(0, 4, id.data());
        m_riff.record("outl", body);
    }
    m_riff.endList();
    m_riff.endList();
}

// Builds the argument block used by objects, layers and pages: a 20-byte header, the offset table,
// the type table, then the data. With a 24-byte geometry and a 4-byte fill id, offsets start at
// 20, types at 32 and data at 40; the offsets are 40, 64 and a closing 68, the total length, and
// the types come out as fill, geometry.
QByteArray Session::loda(std::uint32_t objectType, const std::vector<std::pair<std::uint32_t, QByteArray>> &args) const
{
    const auto count = std::uint32_t(args.size());
    const std::uint32_t headerSize = 20;
    const std::uint32_t offsetsSize = 4 * (count + 1);
    const std::uint32_t typesSize = 4 * count;
    std::uint32_t dataStart = headerSize + offsetsSize + typesSize;
    std::uint32_t total = dataStart;
    for (const auto &arg : args)
        total += std::uint32_t(arg.second.size());

    ByteWriter out;
    out.u32(total);
    out.u32(count);
    out.u32(headerSize);
    out.u32(headerSize + offsetsSize);
    out.u32(objectType);
    std::uint32_t offset = dataStart;
    for (const auto &arg : args) {
        out.u32(offset);
        offset += std::uint32_t(arg.second.size());
    }
    out.u32(total);
    // The type table runs backwards relative to the offset table.
    for (auto arg = args.rbegin(); arg != args.rend(); ++arg)
        out.u32(arg->first);
    for (const auto &arg : args)
        out.bytes(arg.second);
    return out.data();
}

// Comes before the drawn pages and carries no size. The page size members are still 0 here, which
// does not matter because the one layer has no shapes to place.
void Session::writeMasterPage()
{
    m_riff.beginList("LIST", "page");
    ByteWriter flags;
    flags.u32(MasterPageFlags);
    m_riff.record("flgs", flags.data());
    m_riff.beginList("LIST", "gobj");
    writeLayer(Layer{"Guides", {}});
    m_riff.endList();
    m_riff.endList();
}

void Session::writePage(const Page &page)
{
    // pageX and pageY read these, so they must be set before any shape of this page is written;
    // another page's size would shift the shapes.
    m_pageWidth = page.widthMm;
    m_pageHeight = page.heightMm;
    m_riff.beginList("LIST", "page");
    ByteWriter flags;
    flags.u32(DrawnPageFlags);
    m_riff.record("flgs", flags.data());
    {
        ByteWriter size;
        size.s32(units(page.widthMm));
        size.s32(units(page.heightMm));
        m_riff.beginList("LIST", "lgob");
        m_riff.record("loda", loda(0, {{ArgPageSize, size.data()}}));
        m_riff.endList();
    }
    m_riff.beginList("LIST", "gobj");
    // The first layer in the file is the one on top.
    for (auto layer = page.layers.rbegin(); layer != page.layers.rend(); ++layer)
        writeLayer(*layer);
    m_riff.endList();
    m_riff.endList();
}

void Session::writeLayer(const Layer &layer)
{
    m_riff.beginList("LIST", "layr");
    ByteWriter flags;
    flags.u32(LayerFlags);
    m_riff.record("flgs", flags.data());
    m_riff.beginList("LIST", "lgob");
    QByteArray name = utf16(layer.name);
    name.append(2, '\0');
    m_riff.record("loda", loda(0, {{ArgLayerName, name}}));
    m_riff.endList();
    for (auto shape = layer.shapes.rbegin(); shape != layer.shapes.rend(); ++shape)
        writeShape(*shape);
    m_riff.endList();
}

void Session::writeShape(const Shape &shape)
{
    switch (shape.kind) {
    case Shape::Kind::Group:
        writeGroup(shape);
        break;
    case Shape::Kind::Text:
        writeText(shape);
        break;
    default:
        writeObject(shape);
        break;
    }
}

// Writes no transform for the group: its children carry page positions and are placed one by one.
// Nested groups come back here through writeShape, so the stack grows with each level.
void Session::writeGroup(const Shape &group)
{
    m_riff.beginList("LIST", "grp ");
    ByteWriter flags;
    flags.u32(ObjectFlags);
    m_riff.record("flgs", flags.data());
    for (auto child = group.children.rbegin(); child != group.children.rend(); ++child)
        writeShape(*child);
    m_riff.endList();
}

// An id of 0 leaves its argument out, so a shape without fill or outline has only a geometry. The
// calls to fillId and outlineId find entries made by collectShape and add none.
QByteArray Session::styleArgsLoda(std::uint32_t objectType, const QByteArray &geometryBytes, const Shape &shape)
{
    std::vector<std::pair<std::uint32_t, QByteArray>> args;
    args.emplace_back(ArgGeometry, geometryBytes);
    if (const std::uint32_t id = fillId(shape.fill)) {
        ByteWriter arg;
        arg.u32(id);
        args.emplace_back(ArgFill, arg.data());
    }
    if (const std::uint32_t id = outlineId(shape.outline)) {
        ByteWriter arg;
        arg.u32(id);
        args.emplace_back(ArgOutline, arg.data());
    }
    // Full opacity needs no argument. Otherwise the value is stored in thousandths after ten zero
    // bytes, so 0.5 becomes 500; values below 0 count as 0.
    if (shape.fill.kind != Fill::Kind::None && shape.fill.opacity < 1.0) {
        ByteWriter arg;
        arg.zeros(10);
        arg.u16(std::uint16_t(std::lround(std::clamp(shape.fill.opacity, 0.0, 1.0) * 1000.0)));
        arg.zeros(4);
        args.emplace_back(ArgOpacity, arg.data());
    }
    return loda(objectType, args);
}

// Geometry and placement belong together: rectangles, ellipses and bitmaps are described from
// their own corner, and the trfd matrix moves them to the page. Curves are the exception, with
// page units and an identity matrix.
void Session::writeObject(const Shape &shape)
{
    std::uint32_t type = ObjectRectangle;
    if (shape.kind == Shape::Kind::Ellipse)
        type = ObjectEllipse;
    else if (shape.kind == Shape::Kind::Curve)
        type = ObjectCurve;
    else if (shape.kind == Shape::Kind::Bitmap)
        type = ObjectBitmap;

    m_riff.beginList("LIST", "obj ");
    ByteWriter flags;
    flags.u32(ObjectFlags);
    m_riff.record("flgs", flags.data());
    m_riff.beginList("LIST", "lgob");
    m_riff.record("loda", styleArgsLoda(type, geometry(shape), shape));
    m_riff.beginList("LIST", "trfl");
    m_riff.record("trfd", trfd(placementOf(shape)));
    m_riff.endList();
    m_riff.endList();
    m_riff.endList();
}

QByteArray Session::geometry(const Shape &shape) const
{
    switch (shape.kind) {
    case Shape::Kind::Rectangle:
        return rectangleGeometry(shape);
    case Shape::Kind::Ellipse:
        return ellipseGeometry(shape);
    case Shape::Kind::Curve:
        return curveGeometry(shape);
    case Shape::Kind::Bitmap:
        return bitmapGeometry(shape);
    default:
        return {};
    }
}

// Rectangles, ellipses and bitmaps are drawn locally from (0,0) to
// (width, -height), y up, as CorelDRAW itself stores them.
QByteArray Session::rectangleGeometry(const Shape &shape) const
{
    ByteWriter out;
    out.s32(units(shape.width));
    out.s32(-units(shape.height));
    // The radius is held to half the shorter side, where the corner arcs meet: 15 mm on a 40 by 20
    // mm rectangle becomes 10. A negative radius becomes 0 in the loop.
    const double radius = std::min(shape.cornerRadius, std::min(shape.width, shape.height) / 2.0);
    for (int corner = 0; corner < 4; ++corner)
        out.s32(units(std::max(0.0, radius)));
    return out.data();
}

QByteArray Session::ellipseGeometry(const Shape &shape) const
{
    ByteWriter out;
    out.s32(units(shape.width));
    out.s32(-units(shape.height));
    out.s32(0); // equal start and end angles: a whole ellipse
    out.s32(0);
    out.u32(0);
    return out.data();
}

QByteArray Session::curveGeometry(const Shape &shape) const
{
    // A cubic becomes three nodes, two controls and an end, so the count written is that of nodes,
    // not of path segments. A move and one cubic give four points followed by the bytes 00 c0 c0
    // 80. The closing bit goes only on a line or curve end; on a move it is ignored.
    std::vector<std::pair<PointMm, std::uint8_t>> nodes;
    for (const PathNode &node : shape.path) {
        const std::uint8_t close = node.closesSubpath ? NodeClose : 0;
        switch (node.kind) {
        case PathNode::Kind::Move:
            nodes.emplace_back(node.point, NodeMove);
            break;
        case PathNode::Kind::Line:
            nodes.emplace_back(node.point, std::uint8_t(NodeLine | close));
            break;
        case PathNode::Kind::Cubic:
            nodes.emplace_back(node.control1, NodeControl);
            nodes.emplace_back(node.control2, NodeControl);
            nodes.emplace_back(node.point, std::uint8_t(NodeCurveEnd | close));
            break;
        }
    }
    ByteWriter out;
    out.u16(std::uint16_t(nodes.size()));
    out.u16(0);
    for (const auto &node : nodes) {
        out.s32(units(pageX(node.first.x)));
        out.s32(units(pageY(node.first.y)));
    }
    for (const auto &node : nodes)
        out.u8(node.second);
    return out.data();
}

QByteArray Session::bitmapGeometry(const Shape &shape) const
{
    const std::int32_t w = units(shape.width);
    const std::int32_t h = -units(shape.height);
    ByteWriter out;
    out.s32(0);
    out.s32(0);
    out.s32(w);
    out.s32(h);
    out.zeros(32);
    out.u32(std::uint32_t(shape.imageIndex + 1));
    out.zeros(20);
    // The frame runs down the left side, along the bottom, up the right and back to the start; its
    // five points match the five kind bytes below.
    const std::pair<std::int32_t, std::int32_t> frame[] = {{0, 0}, {0, h}, {w, h}, {w, 0}, {0, 0}};
    out.u16(5);
    out.u16(0);
    for (const auto &[x, y] : frame) {
        out.s32(x);
        out.s32(y);
    }
    out.u8(NodeMove);
    out.u8(NodeLine);
    out.u8(NodeLine);
    out.u8(NodeLine);
    out.u8(NodeLine | NodeClose);
    return out.data();
}

// Rotates about the centre by choosing the offset so that the local centre (w/2, -h/2) lands on
// the centre's page position. A 40 by 20 mm shape turned 90 degrees in the middle of the page has
// a and d about 0, b -1, c 1 and local centre (200000, -100000), so tx is -100000 and ty is
// -200000.
Placement Session::placementOf(const Shape &shape) const
{
    Placement placement;
    if (shape.kind == Shape::Kind::Curve)
        return placement; // curve points are already in page units
    const double radians = shape.rotationDegrees * M_PI / 180.0;
    placement.a = std::cos(radians);
    placement.b = -std::sin(radians);
    placement.c = std::sin(radians);
    placement.d = std::cos(radians);
    const double localCx = units(shape.width) / 2.0;
    const double localCy = -units(shape.height) / 2.0;
    const double pageCx = units(pageX(shape.x + shape.width / 2.0));
    const double pageCy = units(pageY(shape.y + shape.height / 2.0));
    placement.tx = pageCx - (placement.a * localCx + placement.b * localCy);
    placement.ty = pageCy - (placement.c * localCx + placement.d * localCy);
    return placement;
}

QByteArray Session::trfd(const Placement &placement) const
{
    ByteWriter out;
    // The first field equals the length of the whole record: 24 bytes of header, 8 for the
    // transform's type and padding, and six doubles of 8 bytes make 80. The fifth field, 24,
    // equals the offset at which the type is written.
    out.u32(80);
    out.u32(1);
    out.u32(16);
    out.u32(0xffff);
    out.u32(24);
    out.u32(80);
    out.u16(8); // matrix transform
    out.zeros(6);
    out.f64(placement.a);
    out.f64(placement.b);
    out.f64(placement.tx);
    out.f64(placement.c);
    out.f64(placement.d);
    out.f64(placement.ty);
    return out.data();
}

QByteArray Session::bbox(const Shape &shape) const
{
    ByteWriter out;
    out.s32(units(pageX(shape.x)));
    out.s32(units(pageY(shape.y)));
    out.s32(units(pageX(shape.x + shape.width)));
    out.s32(units(pageY(shape.y + shape.height)));
    return out.data();
}

// textId links the spnd record to the txsm record and must be the same in both. The object has no
// fill or outline argument, because colour is set per run inside the text body.
void Session::writeText(const Shape &shape)
{
    const std::uint32_t textId = m_nextTextId++;
    m_riff.beginList("LIST", "obj ");
    ByteWriter spnd;
    spnd.u32(textId);
    m_riff.record("spnd", spnd.data());
    ByteWriter flags;
    flags.u32(ObjectFlags);
    m_riff.record("flgs", flags.data());
    // Without a box libcdr would place the text at a zero-size frame.
    m_riff.record("bbox", bbox(shape));
    m_riff.beginList("LIST", "lgob");
    ByteWriter position;
    position.s32(units(pageX(shape.x)));
    position.s32(units(pageY(shape.y)));
    m_riff.record("loda", loda(ObjectArtisticText, {{ArgGeometry, position.data()}}));
    m_riff.beginList("LIST", "trfl");
    m_riff.record("trfd", trfd(Placement{}));
    m_riff.endList();
    m_riff.endList();
    m_riff.record("txsm", textBody(shape, textId));
    m_riff.endList();
}

// Lays out the style of each run first, then one descriptor per UTF-16 unit saying which style it
// uses, then the characters of the runs joined together.
QByteArray Session::textBody(const Shape &shape, std::uint32_t textId)
{
    ByteWriter out;
    out.u32(0xffffffff); // artistic text, not a paragraph frame
    out.zeros(32);
    out.u32(1);
    out.u32(textId);
    for (double value : {1.0, 0.0, 0.0, 0.0, 1.0, 0.0})
        out.f64(value);
    out.u32(0); // not fitted to a path
    out.u32(1); // one paragraph record; line breaks are CRs inside it
    out.u32(0); // no paragraph style
    out.zeros(1);
    out.u32(std::uint32_t(shape.runs.size()));

    QByteArray text;
    std::vector<std::uint64_t> descriptors;
    for (std::size_t index = 0; index < shape.runs.size(); ++index) {
        const TextRun &run = shape.runs[index];
        std::string content = run.text;
        // Working on single bytes is enough, since no byte of a multi-byte UTF-8 character equals
        // a newline; one character replaces one, so the unit count does not change.
        for (char &c : content)
            if (c == '\n')
                c = '\r'; // CorelDRAW's line break
        const QByteArray runText = utf16(content);
        const auto unitCount = std::uint16_t(runText.size() / 2);
        out.u16(unitCount);
        out.u8(0x01 | 0x04 | 0x40); // font, size and colour follow
        out.u8(0);
        out.u16(fontId(run.font));
        out.u16(0);
        out.s32(std::int32_t(std::lround(run.sizePoints * UnitsPerPoint)));
        out.u32(solidFillId(run.color));
        // Twice the run index goes above the low 16 bits: units of run 0 get 0x00000001, units of
        // run 1 get 0x00020001.
        for (int unit = 0; unit < unitCount; ++unit)
            descriptors.push_back((std::uint64_t(2 * index) << 16) | 1u);
        text.append(runText);
    }
    // Counts units here, but bytes for the text below: Hi has 2 descriptors and a text size of 4.
    out.u32(std::uint32_t(descriptors.size()));
    for (std::uint64_t descriptor : descriptors) {
        out.u32(std::uint32_t(descriptor & 0xffffffffu));
        out.u32(std::uint32_t(descriptor >> 32));
    }
    out.u32(std::uint32_t(text.size()));
    out.bytes(text);
    out.u8(0);
    return out.data();
}

QString validateFill(const Fill &fill, const Drawing &drawing)
{
    if ((fill.kind == Fill::Kind::Linear || fill.kind == Fill::Kind::Radial) && fill.stops.size() < 2)
        return QStringLiteral("a gradient needs at least two colour stops");
    for (const GradientStop &stop : fill.stops)
        if (stop.positionPercent < 0 || stop.positionPercent > 100)
            return QStringLiteral("gradient stop positions run from 0 to 100");
    if (fill.kind == Fill::Kind::Bitmap) {
        if (fill.imageIndex < 0 || std::size_t(fill.imageIndex) >= drawing.images.size())
            return QStringLiteral("a bitmap fill refers to an image that does not exist");
        if (fill.tileWidthMm <= 0.0 || fill.tileHeightMm <= 0.0)
            return QStringLiteral("a bitmap fill needs a positive tile size");
    }
    return {};
}

// Fill and outline are checked before the kind, so a group with a bad fill of its own is refused
// too. Groups recurse, so validate runs the nesting check first.
QString validateShape(const Shape &shape, const Drawing &drawing)
{
    if (QString problem = validateFill(shape.fill, drawing); !problem.isEmpty())
        return problem;
    if (shape.outline.visible && shape.outline.widthMm < 0.0)
        return QStringLiteral("an outline width cannot be negative");
    if (shape.outline.dashes.size() > std::size_t(MaxDashEntries))
        return QStringLiteral("a dash pattern has at most %1 entries").arg(MaxDashEntries);
    // Each length is written as 16 bits, hence the upper end of 65535.
    for (int dash : shape.outline.dashes)
        if (dash <= 0 || dash > 0xffff)
            return QStringLiteral("dash and gap lengths must be positive");
    switch (shape.kind) {
    case Shape::Kind::Rectangle:
    case Shape::Kind::Ellipse:
        if (shape.width <= 0.0 || shape.height <= 0.0)
            return QStringLiteral("rectangles and ellipses need a positive size");
        break;
    case Shape::Kind::Curve:
        if (shape.path.empty() || shape.path.front().kind != PathNode::Kind::Move)
            return QStringLiteral("a curve must start with a move");
        break;
    case Shape::Kind::Text:
        if (shape.runs.empty())
            return QStringLiteral("a text needs at least one run");
        for (const TextRun &run : shape.runs)
            if (run.text.empty() || run.sizePoints <= 0.0)
                return QStringLiteral("every text run needs text and a positive size");
        break;
    case Shape::Kind::Bitmap:
        if (shape.imageIndex < 0 || std::size_t(shape.imageIndex) >= drawing.images.size())
            return QStringLiteral("a bitmap refers to an image that does not exist");
        if (shape.width <= 0.0 || shape.height <= 0.0)
            return QStringLiteral("a bitmap needs a positive size");
        break;
    case Shape::Kind::Group:
        for (const Shape &child : shape.children)
            if (QString problem = validateShape(child, drawing); !problem.isEmpty())
                return problem;
        break;
    }
    return {};
}

// How deep groups nest in the drawing, counted without recursion so that a
// drawing built nested beyond any limit is refused instead of overflowing
// the stack.
int deepestGroupNesting(const Drawing &drawing)
{
    // Keeps its own stack of shapes still to visit, each with its depth: a group directly on a
    // layer counts 1, a group inside it 2, and a drawing without groups gives 0.
    std::vector<std::pair<const Shape *, int>> pending;
    for (const Page &page : drawing.pages)
        for (const Layer &layer : page.layers)
            for (const Shape &shape : layer.shapes)
                pending.emplace_back(&shape, 1);
    int deepest = 0;
    while (!pending.empty()) {
        // Copied out by value, since pop_back destroys the element.
        const auto [shape, depth] = pending.back();
        pending.pop_back();
        if (shape->kind != Shape::Kind::Group)
            continue;
        deepest = std::max(deepest, depth);
        for (const Shape &child : shape->children)
            pending.emplace_back(&child, depth + 1);
    }
    return deepest;
}

} // namespace

QString CdrWriter::validate(const Drawing &drawing)
{
    if (drawing.pages.empty())
        return QStringLiteral("a drawing needs at least one page");
    // Comes before validateShape is called, because that recurses into groups and relies on this
    // bound.
    if (deepestGroupNesting(drawing) > MaxGroupDepth)
        return QStringLiteral("groups nest at most %1 deep").arg(MaxGroupDepth);
    for (const Image &image : drawing.images) {
        if (image.width <= 0 || image.height <= 0 || image.width > 20000 || image.height > 20000)
            return QStringLiteral("image sizes run from 1 to 20000 pixels");
        if (image.rgb.size() != std::size_t(image.width) * std::size_t(image.height) * 3)
            return QStringLiteral("an image's pixel data does not match its size");
    }
    for (const Page &page : drawing.pages) {
        if (page.widthMm <= 0.0 || page.heightMm <= 0.0 || page.widthMm > MaxPageSideMm
            || page.heightMm > MaxPageSideMm)
            return QStringLiteral("page sides run from just above 0 to %1 mm").arg(MaxPageSideMm);
        for (const Layer &layer : page.layers)
            for (const Shape &shape : layer.shapes)
                if (QString problem = validateShape(shape, drawing); !problem.isEmpty())
                    return problem;
    }
    return {};
}

// On a problem the result is empty and the message goes to error, if given; on success error is
// left untouched.
QByteArray CdrWriter::toBytes(const Drawing &drawing, QString *error)
{
    // Checking and writing recurse once per level of nested groups, and
    // drawings may nest 10 000 deep: more than a thread's default stack
    // holds, in sanitizer builds by far. So the work runs on a thread whose
    // stack is reserved large (memory is only used as deep as it goes).
    QByteArray bytes;
    QString problem;
    std::unique_ptr<QThread> writer(QThread::create([&] {
        problem = validate(drawing);
        if (problem.isEmpty())
            bytes = Session(drawing).write();
    }));
    // Takes effect only when set before start().
    writer->setStackSize(WriterStackBytes);
    writer->start();
    // The lambda captures bytes, problem and drawing by reference, so this function must not go
    // on, or return, before the thread ends; deleting a running QThread would also abort the
    // program.
    writer->wait();
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return {};
    }
    return bytes;
}

bool CdrWriter::writeFile(const Drawing &drawing, const QString &path, QString *error)
{
    return DrawingFile::write(toBytes(drawing, error), path, error);
}

} // namespace tessaly::cdrgen
