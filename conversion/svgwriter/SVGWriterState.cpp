/*
 * Fills in a page writer's starting state; the element prefix is built from the already
 * initialised namespaceName: "svg" gives "svg:", empty stays empty.
 */
#include "conversion/svgwriter/SVGWriterState.h"

#include "conversion/svgwriter/DrawingSVGTable.h"

namespace tessaly {

SVGWriterState::SVGWriterState(librevenge::RVNGStringVector &pageList, const librevenge::RVNGString &nmSpace,
                               BitmapStore &bitmapStore)
    : namespaceName(nmSpace.cstr())
    , elementPrefix(namespaceName.empty() ? std::string() : namespaceName + ':')
    , pages(pageList)
    , bitmaps(bitmapStore)
{
}

} // namespace tessaly
