#include "platform/Links.h"

namespace tessaly {

const std::array<LinkEntry, LinkCount> &linkTable()
{
    static const std::array<LinkEntry, LinkCount> table = {{
        {Link::ProductWebsite, "productWebsite", "https://www.lanternfly.example/tessaly/"},
        {Link::Feedback, "feedback", "https://www.lanternfly.example/feedback/"},
        {Link::CDRResources, "cdrResources", "https://www.lanternfly.example/resources/vector-graphics/"},
        {Link::Twitter, "twitter", "https://twitter.com/lanternflyapps"},
        {Link::Facebook, "facebook", "https://www.facebook.com/lanternflyapps"},
        {Link::FAQ, "faq", "https://www.lanternfly.example/support/faq/"},
        {Link::MobileViewerStore, "mobileViewerStore", "https://www.lanternfly.example/store/tessaly-mobile/"},
        {Link::ProEditionStore, "proEditionStore", "https://www.lanternfly.example/store/tessaly-pro/"},
        {Link::EarlierEditionStore, "earlierEditionStore", "https://www.lanternfly.example/store/tessaly-classic/"},
        {Link::PDFToolStore, "pdfToolStore", "https://www.lanternfly.example/store/pdf-studio/"},
        {Link::VectorToolStore, "vectorToolStore", "https://www.lanternfly.example/store/vector-studio/"},
        {Link::FontToolStore, "fontToolStore", "https://www.lanternfly.example/store/font-studio/"},
    }};
    return table;
}

QUrl linkAddress(Link link)
{
    for (const LinkEntry &entry : linkTable()) {
        if (entry.link == link)
            return QUrl(QString::fromLatin1(entry.address));
    }
    return QUrl();
}

} // namespace tessaly
