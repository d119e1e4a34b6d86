#pragma once

#include <QByteArray>

namespace tessaly {

// How many processes the web engine starts. Chromium on Linux starts,
// besides the renderer and the zygote it forks renderers from, a second
// "unsandboxed" zygote for helpers that run without the sandbox; the
// viewer never starts such a helper (the network and the GPU run inside
// the viewer's own process in Qt WebEngine), so that zygote only takes
// memory: about 50 MB resident. Renderers keep their sandbox as before
// (their zygote, namespaces and seccomp filter are untouched). Measured by
// bench/viewer-memory.
//
// Must run before the QApplication exists, like DocumentScheme:
//
//   WebEngineProcesses::configure();
//   QApplication app(argc, argv);
class WebEngineProcesses
{
public:
    // The switch that leaves the unsandboxed zygote out.
    static const char *const NoUnsandboxedZygote; // "--no-unsandboxed-zygote"

    // Adds our switches to QTWEBENGINE_CHROMIUM_FLAGS, keeping whatever
    // the environment already asks for.
    static void configure();

    // The flags with our switches added, each once: the given ones first,
    // untouched.
    static QByteArray flagsWith(const QByteArray &existing);
};

} // namespace tessaly
