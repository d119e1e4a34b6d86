/*
 * Gives callers of RenderingLibrary::instance() one shared CairoRendering, built on first use; the
 * result is never null.
 */
#include "export/BuiltInRendering.h"

#include "export/CairoRendering.h"

namespace tessaly {

const RenderingLibrary &BuiltInRendering::library()
{
    static const CairoRendering rendering;
    return rendering;
}

const RenderingLibrary *RenderingLibrary::instance(QString *)
{
    return &BuiltInRendering::library();
}

} // namespace tessaly
