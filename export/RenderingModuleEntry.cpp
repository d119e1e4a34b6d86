// The entry point of tessaly-rendering.so, the module RenderingModule loads:
// the only symbol the module exports (see RenderingModule.map).

#include "export/CairoRendering.h"

extern "C" __attribute__((visibility("default"))) const tessaly::RenderingLibrary *
tessaly_rendering_library(int interfaceVersion)
{
    if (interfaceVersion != tessaly::RenderingLibrary::InterfaceVersion)
        return nullptr;
    static const tessaly::CairoRendering rendering;
    return &rendering;
}
