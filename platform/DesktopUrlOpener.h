/*
 * A UrlOpener that goes through the desktop's own handlers.
 */
#pragma once

#include "platform/UrlOpener.h"

namespace tessaly {

class DesktopUrlOpener : public UrlOpener
{
public:
    void openUrl(const QUrl &url) override;
};

} // namespace tessaly
