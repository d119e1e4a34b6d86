/*
 * Paints one page of a drawing description straight into an image at 72 dpi, with QPainter alone.
 * paintPage sets a scale from millimetres to pixels and hands over the shapes layer by layer;
 * paintShape turns the painter for each, builds its brush and pen from the description, and calls
 * itself for the children of a group. Geometry, gradients, tiles and pens are thus all in page
 * millimetres, while the two text painters scale back to points for their fonts. Functions that
 * change the painter's transform for a shape rely on a save and restore around them, so nothing
 * carries over to the next shape.
 */
#include "DescriptionPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextLayout>

#include <cmath>

namespace tessaly::test {

namespace {

using cdrgen::Fill;
using cdrgen::Outline;
using cdrgen::Shape;

// At 72 dpi a point is a pixel, so this is also the number of pixels in a millimetre, about 2.83.
constexpr double PointsPerMm = 72.0 / 25.4;
constexpr double DotsPerMeterAt72Dpi = 72.0 / 0.0254;

QColor colourOf(const cdrgen::Rgb &rgb, double opacity = 1.0)
{
    QColor colour(rgb.r, rgb.g, rgb.b);
    colour.setAlphaF(float(opacity));
    return colour;
}

QRectF boxOf(const Shape &shape)
{
    return QRectF(shape.x, shape.y, shape.width, shape.height);
}

// The fill's opacity goes into the alpha of every stop. Positions are clamped because QGradient
// ignores a stop outside 0 to 1.
void addStops(QGradient &gradient, const Fill &fill)
{
    for (const cdrgen::GradientStop &stop : fill.stops)
        gradient.setColorAt(std::clamp(stop.positionPercent / 100.0, 0.0, 1.0), colourOf(stop.color, fill.opacity));
}

// Linear: the ramp crosses the shape's box along the fill's angle (0 left to
// right, 90 bottom to top), the edge padding cut off both of its ends.
QBrush linearBrush(const Fill &fill, const QRectF &box)
{
    const double radians = fill.angleDegrees * M_PI / 180.0;
    const QPointF direction(std::cos(radians), -std::sin(radians));
    // Half the length of the box as seen along the direction. For a box of 100 × 50 at 90 degrees
    // it is 25, and an edge padding of 20 percent leaves 20: the ramp runs from 20 below the
    // centre to 20 above. Beyond its ends the gradient keeps the end colours.
    const double half = (std::abs(box.width() * direction.x()) + std::abs(box.height() * direction.y())) / 2.0;
    const double inner = half * (1.0 - fill.edgePercent / 100.0);
    QLinearGradient gradient(box.center() - direction * inner, box.center() + direction * inner);
    addStops(gradient, fill);
    return QBrush(gradient);
}

// Radial: from the centre (offset in percent of the box, y up) out to the
// farthest corner, less the edge padding; the first stop is the outside.
QBrush radialBrush(const Fill &fill, const QRectF &box)
{
    const QPointF centre(box.center().x() + box.width() * fill.centreXPercent / 100.0,
                         box.center().y() - box.height() * fill.centreYPercent / 100.0);
    // For a box of 80 × 60 half the diagonal is 50; an edge padding of 10 percent makes it 45.
    const double radius = std::hypot(box.width() / 2.0, box.height() / 2.0) * (1.0 - fill.edgePercent / 100.0);
    // The lower bound keeps the radius above zero for an empty box or a padding of 100 percent.
    QRadialGradient gradient(centre, std::max(radius, 0.01));
    // addStops will not do here, as QRadialGradient counts from the centre: a stop at 25 percent
    // goes to 0.75, one at 0 to the rim.
    for (const cdrgen::GradientStop &stop : fill.stops)
        gradient.setColorAt(1.0 - std::clamp(stop.positionPercent / 100.0, 0.0, 1.0),
                            colourOf(stop.color, fill.opacity));
    return QBrush(gradient);
}

QBrush bitmapBrush(const Fill &fill, const cdrgen::Drawing &drawing)
{
    if (fill.imageIndex < 0 || fill.imageIndex >= int(drawing.images.size()))
        return Qt::NoBrush;
    const cdrgen::Image &image = drawing.images[std::size_t(fill.imageIndex)];
    // The rows are packed, three bytes a pixel, so the stride is given; without it QImage expects
    // rows aligned to four bytes.
    QImage tile(image.rgb.data(), image.width, image.height, image.width * 3, QImage::Format_RGB888);
    // The image above only borrows the drawing's bytes; the copy gives the brush pixels of its
    // own.
    QBrush brush(tile.copy());
    // Untransformed, a tile pixel would cover a whole millimetre. A tile 100 pixels wide meant to
    // be 20 mm gets a scale of 0.2.
    brush.setTransform(QTransform::fromScale(fill.tileWidthMm / image.width, fill.tileHeightMm / image.height));
    return brush;
}

QBrush brushOf(const Fill &fill, const QRectF &box, const cdrgen::Drawing &drawing)
{
    switch (fill.kind) {
    case Fill::Kind::None:
        return Qt::NoBrush;
    case Fill::Kind::Solid:
        return QBrush(colourOf(fill.color, fill.opacity));
    case Fill::Kind::Linear:
        return linearBrush(fill, box);
    case Fill::Kind::Radial:
        return radialBrush(fill, box);
    case Fill::Kind::Bitmap:
        return bitmapBrush(fill, drawing);
    }
    return Qt::NoBrush;
}

// Widths in millimetres; one pixel at 72 dpi is 25.4 / 72 mm. A pen below
// that is a cosmetic one, one device pixel wide, as CorelDRAW draws it.
QPen penOf(const Outline &outline)
{
    if (!outline.visible)
        return Qt::NoPen;
    // A width of 0.35 mm is 0.99 pixels and becomes 0; 0.5 mm is 1.42 pixels and stays, in
    // millimetres, to be scaled by the painter.
    const double width = outline.widthMm * PointsPerMm < 1.0 ? 0.0 : outline.widthMm;
    QPen pen(colourOf(outline.color), width);
    pen.setCosmetic(width == 0.0);
    // Both tables are indexed by the enum's value, so their order must follow the enumerators of
    // the outline's cap and join.
    static constexpr Qt::PenCapStyle Caps[] = {Qt::FlatCap, Qt::RoundCap, Qt::SquareCap};
    static constexpr Qt::PenJoinStyle Joins[] = {Qt::MiterJoin, Qt::RoundJoin, Qt::BevelJoin};
    pen.setCapStyle(Caps[int(outline.cap)]);
    pen.setJoinStyle(Joins[int(outline.join)]);
    // Qt counts dashes in pen widths, so a pen of width 0 stays solid here.
    if (!outline.dashes.empty() && width > 0.0) {
        QList<qreal> pattern;
        for (int dash : outline.dashes)
            pattern << qreal(std::max(dash, 1));
        // Qt wants dashes and gaps in pairs: 4, 2, 1 becomes 4, 2, 1, 1.
        if (pattern.size() % 2 != 0)
            pattern << pattern.last();
        pen.setDashPattern(pattern);
    }
    return pen;
}

void rotateAboutCentre(QPainter &painter, const Shape &shape)
{
    if (shape.rotationDegrees == 0.0)
        return;
    const QPointF centre = boxOf(shape).center();
    // The centre moves to the origin, the page turns there, and the centre moves back. A curve
    // also turns about the centre of its stated box, not of its nodes.
    painter.translate(centre);
    painter.rotate(-shape.rotationDegrees); // counter-clockwise on a y-down page
    painter.translate(-centre);
}

// With closedOnly the open subpaths are left out, which is what filling needs: QPainter would
// close them implicitly and fill them too.
QPainterPath curvePath(const Shape &shape, bool closedOnly)
{
    QPainterPath all;
    QPainterPath subpath;
    // Ends the subpath under way. One with nothing but a Move counts as empty and adds nothing;
    // after a closed one the next node should be a Move, since a line on an empty QPainterPath
    // starts at the origin.
    auto finish = [&](bool closed) {
        if (subpath.isEmpty())
            return;
        if (closed)
            subpath.closeSubpath();
        if (closed || !closedOnly)
            all.addPath(subpath);
        subpath = QPainterPath();
    };
    for (const cdrgen::PathNode &node : shape.path) {
        const QPointF point(node.point.x, node.point.y);
        if (node.kind == cdrgen::PathNode::Kind::Move) {
            finish(false);
            subpath.moveTo(point);
        } else if (node.kind == cdrgen::PathNode::Kind::Line) {
            subpath.lineTo(point);
        } else {
            subpath.cubicTo(QPointF(node.control1.x, node.control1.y), QPointF(node.control2.x, node.control2.y),
                            point);
        }
        // Checked after the node's own segment is added, so that segment belongs to the closed
        // subpath.
        if (node.closesSubpath)
            finish(true);
    }
    // A last subpath left open has no later node to end it.
    finish(false);
    return all;
}

void paintText(QPainter &painter, const Shape &shape)
{
    // Each line starts at the frame's left edge; the first baseline lies an
    // ascent below its top, the next ones a line height apart.
    painter.save();
    painter.translate(shape.x, shape.y);
    painter.scale(1.0 / PointsPerMm, 1.0 / PointsPerMm); // text in points
    double lineTop = 0.0;
    double x = 0.0;
    double lineHeight = 0.0;
    double ascent = 0.0;
    for (const cdrgen::TextRun &run : shape.runs) {
        QFont font(QString::fromStdString(run.font));
        font.setPointSizeF(run.sizePoints);
        painter.setFont(font);
        painter.setPen(colourOf(run.color));
        // Measured for the painter's device, so that the image's 72 dpi applies and not the
        // screen's.
        const QFontMetricsF metrics(font, painter.device());
        // Ascent and line height only grow over the runs: lines after a large run keep its
        // spacing.
        ascent = std::max(ascent, metrics.ascent());
        lineHeight = std::max(lineHeight, metrics.height());
        const QStringList lines = QString::fromStdString(run.text).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            // The first piece of a run goes on where the previous run stopped; only a line feed
            // returns to the left edge. After a run ending at x = 30, "ab\ncd" puts "ab" at 30 and
            // "cd" at 0 one line down.
            if (i > 0) {
                lineTop += lineHeight;
                x = 0.0;
            }
            painter.drawText(QPointF(x, lineTop + ascent), lines[i]);
            x += metrics.horizontalAdvance(lines[i]);
        }
    }
    painter.restore();
}

Qt::Alignment alignmentOf(cdrgen::TextParagraph::Alignment alignment)
{
    switch (alignment) {
    case cdrgen::TextParagraph::Alignment::Centre:
        return Qt::AlignHCenter;
    case cdrgen::TextParagraph::Alignment::Right:
        return Qt::AlignRight;
    case cdrgen::TextParagraph::Alignment::Left:
    case cdrgen::TextParagraph::Alignment::Justify: // set flush left, as the page writer does
        break;
    }
    return Qt::AlignLeft;
}

// Each paragraph wrapped at the frame's width by Qt's own layout, the next
// one starting below it.
void paintParagraphText(QPainter &painter, const Shape &shape)
{
    painter.save();
    painter.translate(shape.x, shape.y);
    painter.scale(1.0 / PointsPerMm, 1.0 / PointsPerMm);
    const double width = shape.width * PointsPerMm;
    double top = 0.0;
    for (const cdrgen::TextParagraph &paragraph : shape.paragraphs) {
        QString text;
        QList<QTextLayout::FormatRange> formats;
        QFont firstFont;
        for (const cdrgen::TextRun &run : paragraph.runs) {
            QFont font(QString::fromStdString(run.font));
            font.setPointSizeF(run.sizePoints);
            // Ends up as the font of the first run that adds text, the layout's base font.
            if (text.isEmpty())
                firstFont = font;
            QTextCharFormat format;
            format.setFont(font);
            format.setForeground(colourOf(run.color));
            // QTextLayout breaks lines at the separator character, not at a line feed. One
            // character replaces one, so lengths stay as they were.
            const QString runText = QString::fromStdString(run.text).replace(QLatin1Char('\n'), QChar::LineSeparator);
            // The range starts at the length so far, so it must be recorded before the run's text
            // is appended.
            formats.append({int(text.size()), int(runText.size()), format});
            text += runText;
        }
        QTextLayout layout(text, firstFont, painter.device());
        QTextOption option(alignmentOf(paragraph.alignment));
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.setFormats(formats);
        layout.beginLayout();
        double y = 0.0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the height is read: it decides how much text the line
            // takes.
            line.setLineWidth(width);
            line.setPosition(QPointF(0.0, y));
            y += line.height();
        }
        layout.endLayout();
        layout.draw(&painter, QPointF(0.0, top));
        top += y;
    }
    painter.restore();
}

void paintShape(QPainter &painter, const Shape &shape, const cdrgen::Drawing &drawing)
{
    painter.save();
    // Applied before the kind is looked at, so a group's rotation also turns its children, each of
    // which then adds its own.
    rotateAboutCentre(painter, shape);
    const QRectF box = boxOf(shape);
    switch (shape.kind) {
    case Shape::Kind::Rectangle: {
        QPainterPath path;
        path.addRoundedRect(box, shape.cornerRadius, shape.cornerRadius);
        painter.fillPath(path, brushOf(shape.fill, box, drawing));
        painter.strokePath(path, penOf(shape.outline));
        break;
    }
    case Shape::Kind::Ellipse: {
        QPainterPath path;
        path.addEllipse(box);
        painter.fillPath(path, brushOf(shape.fill, box, drawing));
        painter.strokePath(path, penOf(shape.outline));
        break;
    }
    case Shape::Kind::Curve: {
        // Only closed subpaths are filled, and gradients span their bounding box rather than the
        // stated one; the outline below follows open subpaths as well.
        const QPainterPath closed = curvePath(shape, true);
        painter.fillPath(closed, brushOf(shape.fill, closed.boundingRect(), drawing));
        painter.strokePath(curvePath(shape, false), penOf(shape.outline));
        break;
    }
    case Shape::Kind::Text:
        paintText(painter, shape);
        break;
    case Shape::Kind::ParagraphText:
        paintParagraphText(painter, shape);
        break;
    case Shape::Kind::Bitmap:
        if (shape.imageIndex >= 0 && shape.imageIndex < int(drawing.images.size())) {
            const cdrgen::Image &image = drawing.images[std::size_t(shape.imageIndex)];
            // Borrows the drawing's bytes without a copy, which is enough as it is used only
            // within this block.
            const QImage picture(image.rgb.data(), image.width, image.height, image.width * 3, QImage::Format_RGB888);
            painter.drawImage(box, picture);
        }
        break;
    case Shape::Kind::Group:
        for (const Shape &child : shape.children)
            paintShape(painter, child, drawing);
        break;
    }
    painter.restore();
}

} // namespace

QImage DescriptionPainter::paintPage(const cdrgen::Drawing &drawing, int pageIndex)
{
    const cdrgen::Page &page = drawing.pages.at(std::size_t(pageIndex));
    // Rounded to whole pixels: a page of 120 × 60 mm gives 340 × 170.
    QImage picture(QSize(int(std::lround(page.widthMm * PointsPerMm)), int(std::lround(page.heightMm * PointsPerMm))),
                   QImage::Format_RGB32);
    // Set before any text is painted: Qt turns point sizes into pixels by the image's resolution,
    // and only at 72 dpi does a point come out as one pixel. The rounded value is 2835.
    picture.setDotsPerMeterX(int(std::lround(DotsPerMeterAt72Dpi)));
    picture.setDotsPerMeterY(int(std::lround(DotsPerMeterAt72Dpi)));
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(PointsPerMm, PointsPerMm); // the description is in millimetres
    // Layers and shapes are painted in their stored order, so later ones cover earlier ones.
    for (const cdrgen::Layer &layer : page.layers) {
        for (const Shape &shape : layer.shapes)
            paintShape(painter, shape, drawing);
    }
    return picture;
}

} // namespace tessaly::test
