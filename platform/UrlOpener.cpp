/*
 * Hands out one address opener for the whole process: the one last set, otherwise a desktop opener
 * built when needed.
 */
#include "platform/UrlOpener.h"

#include "platform/DesktopUrlOpener.h"

namespace tessaly {

namespace {
UrlOpener *g_opener = nullptr;
}

UrlOpener::~UrlOpener() = default;

UrlOpener *UrlOpener::shared()
{
    if (g_opener)
        return g_opener;
    static DesktopUrlOpener desktop;
    return &desktop;
}

void UrlOpener::setShared(UrlOpener *opener)
{
    g_opener = opener;
}

} // namespace tessaly
