#pragma once

class QUrl;

namespace tessaly {

// Opens web addresses with the user's default handler, behind a
// process-wide seam so that tests record instead of starting a browser.
class UrlOpener
{
public:
    virtual ~UrlOpener();
    // The result of the request is not reported: nothing can be done about it.
    virtual void openUrl(const QUrl &url) = 0;

    static UrlOpener *shared();
    // Does not take ownership; nullptr restores the default.
    static void setShared(UrlOpener *opener);
};

} // namespace tessaly
