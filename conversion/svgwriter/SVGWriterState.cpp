/*
 * Creates and destroys the page writer's state where SVGTextFrame is a complete type, which
 * deleting it through the unique_ptr needs.
 */
#include "conversion/svgwriter/SVGWriterState.h"

#include "conversion/svgwriter/DrawingSVGTable.h"
#include "conversion/svgwriter/SVGTextFrame.h"

namespace tessaly {

// elementPrefix reads namespaceName, so that member must stay declared before it: "svg" gives
// "svg:", an empty name no prefix.
SVGWriterState::SVGWriterState(librevenge::RVNGStringVector &pageList, const librevenge::RVNGString &nmSpace,
                               BitmapStore &bitmapStore)
    : textFrame(std::make_unique<SVGTextFrame>())
    , namespaceName(nmSpace.cstr())
    , elementPrefix(namespaceName.empty() ? std::string() : namespaceName + ':')
    , pages(pageList)
    , bitmaps(bitmapStore)
{
}

SVGWriterState::~SVGWriterState() = default;

} // namespace tessaly
