#pragma once

#include <QByteArray>
#include <QString>

namespace tessaly {

// Which renderer Qt Quick, under the web view, draws the viewer's window
// with. On a machine without a GPU (no DRM render node, as on a virtual
// desktop or a server) OpenGL would be Mesa's software rasterizer, which
// loads and runs a whole compiler (LLVM) in the viewer's process: about 60 MB
// resident for nothing Qt's own software renderer does not draw as well.
// There the software renderer is chosen; with a GPU, or when the user has
// chosen (QT_QUICK_BACKEND, QSG_RHI_BACKEND), nothing changes. Measured by
// bench/viewer-memory.
//
// Must run before the QApplication exists, like WebEngineProcesses.
class SceneGraphChoice
{
public:
    // Sets QT_QUICK_BACKEND=software when softwareWanted() says so.
    static void configure();

    // True when neither variable is set and there is no GPU device.
    static bool softwareWanted(const QByteArray &quickBackend, const QByteArray &rhiBackend, bool hasGpuDevice);

    // Whether the folder (normally /dev/dri) holds a DRM device: a card
    // (card*) or a render node (renderD*).
    static bool hasGpuDevice(const QString &driFolder = QStringLiteral("/dev/dri"));
};

} // namespace tessaly
