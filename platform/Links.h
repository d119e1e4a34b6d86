#pragma once

#include <QStringList>
#include <QUrl>

#include <array>

namespace tessaly {

// The web addresses of the application: the maker's own pages and store
// pages. One table, so the menu's link actions, the About window and the
// promotional popovers all open the same addresses.
enum class Link {
    ProductWebsite, // also given to the About window
    Feedback,
    CDRResources, // free vector graphics resources
    Twitter,
    Facebook,
    FAQ,
    MobileViewerStore, // the maker's mobile viewer
    ProEditionStore,   // this product's professional edition
    EarlierEditionStore,
    PDFToolStore,
    VectorToolStore,
    FontToolStore,
};

constexpr int LinkCount = 12;

struct LinkEntry
{
    Link link;
    const char *key;            // the key in links.conf, also used for action object names
    const char *defaultAddress; // on the reserved .example domain: a distributor sets the real ones
};

const std::array<LinkEntry, LinkCount> &linkTable();

// The address of a link, read when asked from the [Links] group of
// links.conf: the user's own ($XDG_CONFIG_HOME/tessaly/links.conf) first,
// then the installed one beside the other resources. A key that neither
// file sets to an http or https address keeps its default; a file that sets
// something else is reported in the log.
QUrl linkAddress(Link link);

// The files linkAddress() reads, the one that wins first.
QStringList linkConfigurationFiles();

} // namespace tessaly
