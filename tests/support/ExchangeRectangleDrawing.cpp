/*
 * Builds a one-page drawing from the inside out: the shape is copied into its layer, the layer
 * into the page and the page into the drawing, so each must be complete before it is added.
 */
#include "tests/support/ExchangeRectangleDrawing.h"

namespace tessaly::test {

cdrgen::Drawing exchangeRectangleDrawing()
{
    using namespace cdrgen;
    Drawing drawing;
    Page page;
    page.widthMm = 100;
    page.heightMm = 60;
    Shape rectangle;
    rectangle.fill.kind = Fill::Kind::Solid;
    rectangle.fill.color = Rgb{255, 0, 0};
    rectangle.x = 10;
    rectangle.y = 10;
    rectangle.width = 30;
    rectangle.height = 20;
    page.layers.push_back(Layer{"Layer 1", {rectangle}});
    drawing.pages.push_back(page);
    return drawing;
}

} // namespace tessaly::test
