/*
 * Weighs two environment variables and the DRM device folder, and puts QT_QUICK_BACKEND=software
 * in the process's own environment only when none of the three yields anything.
 */
#include "document/SceneGraphChoice.h"

#include <QDir>

namespace tessaly {

void SceneGraphChoice::configure()
{
    if (softwareWanted(qgetenv("QT_QUICK_BACKEND"), qgetenv("QSG_RHI_BACKEND"), hasGpuDevice()))
        qputenv("QT_QUICK_BACKEND", "software");
}

bool SceneGraphChoice::softwareWanted(const QByteArray &quickBackend, const QByteArray &rhiBackend,
                                      bool hasGpuDevice)
{
    return quickBackend.isEmpty() && rhiBackend.isEmpty() && !hasGpuDevice;
}

bool SceneGraphChoice::hasGpuDevice(const QString &driFolder)
{
    const QStringList devices{QStringLiteral("card*"), QStringLiteral("renderD*")};
    // QDir::System is needed to list device nodes, which QDir::Files alone leaves out.
    return !QDir(driFolder).entryList(devices, QDir::System | QDir::Files).isEmpty();
}

} // namespace tessaly
