#pragma once

#include "platform/UrlOpener.h"

#include <QList>
#include <QUrl>

namespace tessaly {

// For tests: remembers every address it was asked to open.
class RecordingUrlOpener : public UrlOpener
{
public:
    void openUrl(const QUrl &url) override { m_opened.append(url); }
    const QList<QUrl> &opened() const { return m_opened; }

private:
    QList<QUrl> m_opened;
};

} // namespace tessaly
