#include "conversion/svgwriter/SVGWriterState.h"

#include "conversion/svgwriter/DrawingSVGTable.h"

namespace tessaly {

SVGWriterState::SVGWriterState(librevenge::RVNGStringVector &pageList, const librevenge::RVNGString &nmSpace)
    : namespaceName(nmSpace.cstr())
    , elementPrefix(namespaceName.empty() ? std::string() : namespaceName + ':')
    , pages(pageList)
{
}

} // namespace tessaly
