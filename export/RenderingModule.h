#pragma once

#include <QString>

namespace tessaly {

class RenderingLibrary;

// The rendering library as a module loaded on first use, for tessaly-convert:
// its SVG output, the common case, then never maps librsvg, cairo,
// gdk-pixbuf, libpng and libdeflate (most of a small conversion's start-up
// was the loader mapping them). RenderingLibrary::instance() loads
// tessaly-rendering.so once, from where the package installs it relative to
// the program's folder (../lib/x86_64-linux-gnu/tessaly from bin/ on
// Debian), or from the build tree's mirror of it; never from the current
// folder or a path the environment names. A program links either this or BuiltInRendering, never both.
//
// Any thread.
class RenderingModule
{
public:
    // The one symbol the module exports: given RenderingLibrary::
    // InterfaceVersion, the module's implementation, or null when the
    // module was built for another one.
    static constexpr const char *EntryPoint = "tessaly_rendering_library";
    using Entry = const RenderingLibrary *(*)(int interfaceVersion);

    // The module for a program in programDirectory: the installed one when
    // it is there (relative to bin/, or to libexec/tessaly for the worker),
    // else the build tree's when that is, else the installed one's path
    // (for the error).
    static QString pathFor(const QString &programDirectory);

    // Loads the module at `path`; null, with "the PDF and PNG renderer
    // (PATH) cannot be loaded: REASON" in *errorText, on failure.
    static const RenderingLibrary *load(const QString &path, QString *errorText);

    // The module of this program, loaded by the first call; later calls
    // give the same library or the same error.
    static const RenderingLibrary *library(QString *errorText);
};

} // namespace tessaly
