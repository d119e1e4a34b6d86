#pragma once

#include "tools/cdrgen/CdrDrawing.h"
#include "tools/cdrgen/PathBuilder.h"

#include <string>
#include <vector>

namespace tessaly::cdrgen {

// Builds a Drawing the way one draws: pick a fill and an outline, then add
// shapes, which take the current fill and outline. Shapes go to the current
// layer of the current page, or into the innermost open group.
class DrawingBuilder
{
public:
    // Starts a page with one layer; shapes added before any page start one of A4 size.
    void addPage(double widthMm, double heightMm);
    void addLayer(const std::string &name);
    void beginGroup();
    // Returns false when no group is open.
    bool endGroup();

    void setFill(const Fill &fill) { m_fill = fill; }
    void setNoFill() { m_fill = Fill{}; }
    void setSolidFill(Rgb color, double opacity = 1.0);
    void setLinearFill(double angleDegrees, const std::vector<GradientStop> &stops);
    void setRadialFill(const std::vector<GradientStop> &stops, int centreXPercent = 0, int centreYPercent = 0);
    void setBitmapFill(int imageIndex, double tileWidthMm, double tileHeightMm);
    void setOutline(const Outline &outline) { m_outline = outline; }
    void setOutline(double widthMm, Rgb color);
    void setNoOutline() { m_outline = Outline{}; }
    const Fill &fill() const { return m_fill; }
    const Outline &outline() const { return m_outline; }

    int addImage(Image image);

    // The returned reference is valid until the next shape is added.
    Shape &rectangle(double x, double y, double width, double height, double cornerRadius = 0.0);
    Shape &ellipse(double centreX, double centreY, double radiusX, double radiusY);
    Shape &curve(const PathBuilder &path);
    Shape &text(double x, double y, const std::vector<TextRun> &runs, double frameWidth = 0.0);
    // A frame of paragraph text: the lines wrap at its width.
    Shape &paragraphText(double x, double y, double width, double height, const std::vector<TextParagraph> &paragraphs);
    Shape &bitmap(int imageIndex, double x, double y, double width, double height);

    int openGroupCount() const { return int(m_groupStack.size()); }
    Drawing takeDrawing();

private:
    Shape &append(Shape shape);
    std::vector<Shape> &target();

    Drawing m_drawing;
    Fill m_fill;
    Outline m_outline;
    std::vector<std::vector<Shape> *> m_groupStack;
};

// Estimated frame of a text, so the reader places it where it was meant.
double estimatedTextWidthMm(const std::vector<TextRun> &runs);
double estimatedTextHeightMm(const std::vector<TextRun> &runs);

} // namespace tessaly::cdrgen
