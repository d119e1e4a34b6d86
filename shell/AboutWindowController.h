#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QDialog;

namespace tessaly {

// The About window: the application's name, version text, copyright line,
// credits and a button that opens the product's website. Created once and
// reused; the window is built on first show. GUI thread only.
class AboutWindowController : public QObject
{
    Q_OBJECT
public:
    explicit AboutWindowController(QObject *parent = nullptr);
    ~AboutWindowController() override;

    QUrl websiteURL() const { return m_websiteURL; }
    void setWebsiteURL(const QUrl &url) { m_websiteURL = url; }

    // Brings the application to the front and shows the window centred.
    void showWindow();
    QDialog *window();

    static QString applicationName();
    static QString copyrightText();
    // "Version %@ (Build %@)" with the bundle's short version and build number.
    static QString versionText();
    static QString websiteButtonTitle();
    // The credits as rich text, or an empty text when the resource is missing.
    static QString creditsHtml();

private:
    void loadWindow();
    void visitWebsite();

    QUrl m_websiteURL;
    std::unique_ptr<QDialog> m_window;
};

} // namespace tessaly
