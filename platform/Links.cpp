/*
 * Resolves a link to an address by looking up its key in the configuration files in order, falling
 * back to a built-in default. The table ties each enum value to its key and default. The files are
 * consulted at each request, so nothing resolved here is kept between calls.
 */
#include "platform/Links.h"

#include "platform/Bundle.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace tessaly {

namespace {

// Each Link value needs a row in the table: one without a row reaches Q_UNREACHABLE(), which is
// undefined behaviour in a release build.
const LinkEntry &entryFor(Link link)
{
    for (const LinkEntry &entry : linkTable()) {
        if (entry.link == link)
            return entry;
    }
    Q_UNREACHABLE();
}

// QSettings splits an unquoted value at its commas.
QString textOf(const QVariant &value)
{
    // A value written as a,b arrives as the list "a" and "b"; joining with a comma gives a,b back.
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// Comparing with lower-case names is enough, because QUrl lower-cases the scheme when it parses.
bool isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

} // namespace

const std::array<LinkEntry, LinkCount> &linkTable()
{
    // LinkCount must match the rows. Too many do not compile, but too few leave zeroed entries
    // that read as ProductWebsite with null strings.
    static const std::array<LinkEntry, LinkCount> table = {{
        {Link::ProductWebsite, "productWebsite", "https://www.lanternfly.example/tessaly/"},
        {Link::Feedback, "feedback", "https://www.lanternfly.example/feedback/"},
        {Link::CDRResources, "cdrResources", "https://www.lanternfly.example/resources/vector-graphics/"},
        {Link::Twitter, "twitter", "https://twitter.example/lanternflyapps"},
        {Link::Facebook, "facebook", "https://facebook.example/lanternflyapps"},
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

QStringList linkConfigurationFiles()
{
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return {QDir(userFolder).filePath(QStringLiteral("tessaly/links.conf")),
            QDir(Bundle::resourceDirectory()).filePath(QStringLiteral("links.conf"))};
}

QUrl linkAddress(Link link)
{
    const LinkEntry &entry = entryFor(link);
    const QString key = QStringLiteral("Links/") + QLatin1String(entry.key);
    for (const QString &file : linkConfigurationFiles()) {
        const QSettings settings(file, QSettings::IniFormat);
        // A file that does not exist holds no keys, so it is passed over here as well.
        if (!settings.contains(key))
            continue;
        const QString text = textOf(settings.value(key)).trimmed();
        const QUrl url(text, QUrl::StrictMode);
        if (isWebAddress(url))
            return url;
        // A bad value does not end the search: the next file may still give a usable address.
        qWarning("%s: %s is not a web address: \"%s\"", qPrintable(file), entry.key, qPrintable(text));
    }
    return QUrl(QString::fromLatin1(entry.defaultAddress));
}

} // namespace tessaly
