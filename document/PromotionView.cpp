/*
 * Builds the promotion for one edition: a wrapped text above a button that opens a store address
 * through the shared UrlOpener. The edition given to the constructor selects both the text and the
 * link, through two helpers that treat whatever is not Mobile as Pro.
 */
#include "document/PromotionView.h"

#include "platform/Links.h"
#include "platform/UrlOpener.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly {

namespace {

QString textFor(PromotionView::Edition edition)
{
    // A free function has no tr() of its own; calling the class's keeps the strings in its
    // translation context.
    if (edition == PromotionView::Edition::Mobile)
        return PromotionView::tr(
            "Tessaly Mobile opens your CorelDRAW drawings on your phone and tablet, "
            "wherever you are.");
    return PromotionView::tr(
        "Tessaly Pro converts CorelDRAW drawings to PDF, PNG and SVG in batches, "
        "with every page and bitmap.");
}

Link storeFor(PromotionView::Edition edition)
{
    return edition == PromotionView::Edition::Mobile ? Link::MobileViewerStore : Link::ProEditionStore;
}

} // namespace

PromotionView::PromotionView(Edition edition, QWidget *parent)
    : QWidget(parent)
    , m_edition(edition)
{
    m_textLabel = new QLabel(textFor(edition), this);
    m_textLabel->setObjectName(QStringLiteral("textLabel"));
    m_textLabel->setWordWrap(true);
    // Fixes where the wrapped lines break, so only the height varies with the text.
    m_textLabel->setFixedWidth(240);

    auto *button = new QPushButton(tr("Learn More..."), this);
    button->setObjectName(QStringLiteral("learnMoreButton"));
    connect(button, &QPushButton::clicked, this,
            [edition] { UrlOpener::shared()->openUrl(linkAddress(storeFor(edition))); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_textLabel);
    layout->addWidget(button, 0, Qt::AlignRight);
}

} // namespace tessaly
