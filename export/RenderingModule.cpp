#include "export/RenderingModule.h"

#include "export/RenderingLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace tessaly {

namespace {

const QString moduleName = QStringLiteral("tessaly-rendering.so");

// This program's folder, absolute; never the current one.
QString programDirectory()
{
    // applicationDirPath() needs an application object; without one, the kernel's link to the
    // running executable is resolved and its target's folder taken.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

struct Loaded
{
    const RenderingLibrary *library = nullptr;
    QString error;
};

} // namespace

QString RenderingModule::pathFor(const QString &programDirectory)
{
    const QDir programs(programDirectory);
    const QString installed =
        QDir::cleanPath(programs.filePath(QStringLiteral(TESSALY_RENDERING_FROM_PROGRAMS "/") + moduleName));
    const QString besideWorker =
        QDir::cleanPath(programs.filePath(QStringLiteral(TESSALY_RENDERING_FROM_WORKER "/") + moduleName));
    const QString inBuildTree =
        QDir::cleanPath(programs.filePath(QStringLiteral(TESSALY_RENDERING_IN_BUILD_TREE "/") + moduleName));
    // The worker (libexec/tessaly) finds it as the programs in bin/ do.
    for (const QString &candidate : {installed, besideWorker, inBuildTree}) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    // When none is there, errors name where the package puts it.
    return installed;
}

const RenderingLibrary *RenderingModule::load(const QString &path, QString *errorText)
{
    const auto cannot = [&path, errorText](const QString &reason) {
        *errorText = QStringLiteral("the PDF and PNG renderer (%1) cannot be loaded: %2").arg(path, reason);
        return nullptr;
    };
    // Local: the module's symbols stay its own; it exports only the entry.
    void *handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror() starts with the path, which the text names already.
        QString reason = QString::fromLocal8Bit(::dlerror());
        const QString prefix = path + QStringLiteral(": ");
        if (reason.startsWith(prefix))
            reason.remove(0, prefix.size());
        return cannot(reason);
    }
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, EntryPoint));
    if (!entry) {
        ::dlclose(handle);
        return cannot(QStringLiteral("it has no %1").arg(QString::fromLatin1(EntryPoint)));
    }
    // The version is compared inside the module before any virtual call, because both sides must
    // agree on the order of the virtual functions.
    const RenderingLibrary *library = entry(RenderingLibrary::InterfaceVersion);
    if (!library) {
        ::dlclose(handle);
        return cannot(QStringLiteral("it was built for another version of Tessaly"));
    }
    // Kept loaded until the program ends.
    return library;
}

const RenderingLibrary *RenderingModule::library(QString *errorText)
{
    // Concurrent first callers wait here until the one load is done, so the module is opened once.
    static const Loaded loaded = [] {
        Loaded result;
        result.library = load(pathFor(programDirectory()), &result.error);
        return result;
    }();
    if (!loaded.library)
        *errorText = loaded.error;
    return loaded.library;
}

const RenderingLibrary *RenderingLibrary::instance(QString *errorText)
{
    return RenderingModule::library(errorText);
}

} // namespace tessaly
