#pragma once

#include <QUrl>

#include <array>

namespace tessaly {

// The fixed web addresses of the application: the maker's own pages and
// store pages. One table, so the menu's link actions, the About window and
// the promotional popovers all open the same addresses.
enum class Link {
    ProductWebsite,     // also given to the About window
    Feedback,
    CDRResources,       // free vector graphics resources
    Twitter,
    Facebook,
    FAQ,
    MobileViewerStore,  // the maker's mobile viewer
    ProEditionStore,    // this product's professional edition
    EarlierEditionStore,
    PDFToolStore,
    VectorToolStore,
    FontToolStore,
};

constexpr int LinkCount = 12;

struct LinkEntry
{
    Link link;
    const char *key;      // a stable name, e.g. for action object names
    const char *address;
};

const std::array<LinkEntry, LinkCount> &linkTable();
QUrl linkAddress(Link link);

} // namespace tessaly
