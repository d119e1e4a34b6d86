/*
 * Passes addresses on to the desktop's handler for their scheme.
 */
#include "platform/DesktopUrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace tessaly {

void DesktopUrlOpener::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

} // namespace tessaly
