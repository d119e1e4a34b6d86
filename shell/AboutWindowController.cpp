/*
 * Builds the About dialog on first use and shows it centred on the primary screen. showWindow asks
 * window for the dialog, and window runs loadWindow only while none exists, so the texts and
 * credits are read once and then stay as they are. The website address is handled differently:
 * visitWebsite reads it at each click, so it may be set before or after the dialog is built.
 */
#include "shell/AboutWindowController.h"

#include "platform/Bundle.h"
#include "platform/UrlOpener.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tessaly {

AboutWindowController::AboutWindowController(QObject *parent)
    : QObject(parent)
{
}

AboutWindowController::~AboutWindowController() = default;

QString AboutWindowController::applicationName()
{
    // The product's name, whatever the running program file is called.
    return QStringLiteral("Tessaly");
}

QString AboutWindowController::copyrightText()
{
    return QStringLiteral("Copyright \u00A9 Lanternfly. All rights reserved.");
}

QString AboutWindowController::versionText()
{
    // Both values go into a single arg call, so a percent marker inside the first value is not
    // mistaken for the place of the second.
    return QCoreApplication::translate("AboutWindowController", "Version %1 (Build %2)")
        .arg(Bundle::shortVersionString(), Bundle::bundleVersion());
}

QString AboutWindowController::websiteButtonTitle()
{
    return QCoreApplication::translate("AboutWindowController", "Visit the %1 Website").arg(applicationName());
}

QString AboutWindowController::creditsHtml()
{
    QFile credits(Bundle::pathForResource(QStringLiteral("Credits"), QStringLiteral("html")));
    // The name is tested before opening, so a resource without a path and a file that cannot be
    // read both end as an empty text.
    if (credits.fileName().isEmpty() || !credits.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(credits.readAll());
}

QDialog *AboutWindowController::window()
{
    if (!m_window)
        loadWindow();
    return m_window.get();
}

void AboutWindowController::loadWindow()
{
    // The dialog has no parent widget and belongs to m_window; the labels, browser and button
    // below are its children and are deleted with it.
    m_window = std::make_unique<QDialog>();
    m_window->setObjectName(QStringLiteral("aboutWindow"));
    m_window->setWindowTitle(tr("About %1").arg(applicationName()));

    auto *name = new QLabel(applicationName(), m_window.get());
    name->setObjectName(QStringLiteral("nameLabel"));
    QFont nameFont = name->font();
    nameFont.setPointSize(nameFont.pointSize() + 6);
    nameFont.setBold(true);
    name->setFont(nameFont);
    name->setAlignment(Qt::AlignCenter);

    auto *version = new QLabel(versionText(), m_window.get());
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setAlignment(Qt::AlignCenter);

    auto *copyright = new QLabel(copyrightText(), m_window.get());
    copyright->setObjectName(QStringLiteral("copyrightLabel"));
    copyright->setAlignment(Qt::AlignCenter);

    auto *credits = new QTextBrowser(m_window.get());
    credits->setObjectName(QStringLiteral("creditsView"));
    // Links in the credits go to the browser through the same seam as every
    // other address, never inside the dialog.
    credits->setOpenLinks(false);
    credits->setHtml(creditsHtml());
    connect(credits, &QTextBrowser::anchorClicked, this, [](const QUrl &url) { UrlOpener::shared()->openUrl(url); });

    auto *visit = new QPushButton(websiteButtonTitle(), m_window.get());
    visit->setObjectName(QStringLiteral("visitWebsiteButton"));
    connect(visit, &QPushButton::clicked, this, &AboutWindowController::visitWebsite);

    auto *layout = new QVBoxLayout(m_window.get());
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(copyright);
    // The stretch of 1 gives the credits the spare height when the dialog grows; the other rows
    // keep their own.
    layout->addWidget(credits, 1);
    layout->addWidget(visit, 0, Qt::AlignHCenter);
    m_window->resize(420, 420);
}

void AboutWindowController::showWindow()
{
    QDialog *about = window();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The rectangle is centred in the area left free by task bars and docks, and its top left
        // corner is then used because move places the frame. Without a screen the position is left
        // alone.
        QRect placed = about->frameGeometry();
        placed.moveCenter(screen->availableGeometry().center());
        about->move(placed.topLeft());
    }
    about->show();
    // On a dialog that is already visible show changes nothing, so these two calls are what bring
    // it forward.
    about->raise();
    about->activateWindow();
}

void AboutWindowController::visitWebsite()
{
    // The address starts as an invalid QUrl, so the button does nothing until one has been set.
    if (m_websiteURL.isValid())
        UrlOpener::shared()->openUrl(m_websiteURL);
}

} // namespace tessaly
