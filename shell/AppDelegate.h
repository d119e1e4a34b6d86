#pragma once

#include "platform/Links.h"
#include "shell/WindowOrder.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QMenu;
class QMenuBar;
class QWidget;

namespace tessaly {

class AboutWindowController;
class TYBatchConverterWindowController;
class TYSettingsWindowController;

// The application's shell: the launch sequence and every command of the
// Window and Help menus (batch converter, gallery, help page, About window,
// the web links, the two sample drawings). Opens drawings only through the document
// controller. One per process, created before launch finishes; the About,
// batch and gallery controllers are made on first use and kept. GUI thread
// only.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    // Shows the batch window: in front with the keyboard when the launch
    // opens no drawing, else behind the drawings' windows to come
    // (WindowOrder).
    void applicationDidFinishLaunching(const QStringList &files = {});

    // Once the event loop has ended: stops every conversion still running
    // or waiting, closes the documents and lets them delete their temporary
    // bitmaps, so that quitting leaves nothing behind.
    void applicationWillTerminate();

    AboutWindowController *aboutWindowController();
    void setAboutWindowController(std::unique_ptr<AboutWindowController> controller);

    // Null until first shown.
    TYBatchConverterWindowController *batchConverterController() const { return m_batchController.get(); }
    TYSettingsWindowController *galleryController() const { return m_galleryController.get(); }

    // Another viewer was started with these files (absolute paths): they
    // open here, a file already open comes to the front as it is; without
    // files the batch window comes to the front.
    void openFilesFromAnotherViewer(const QStringList &paths);

    // Opens the built-in sample "name" of type "cdr" ("Images/48", "7"), first
    // closing the document that shows it; a missing sample is reported.
    void openSample(const QString &name);

public slots:
    // Help > Tessaly Help: the local help page installed with the
    // resources, in the user's browser; its absence is reported.
    void showHelp();
    void showAboutWindow();
    void loadMazda();
    void loadGul();
    void OnOpenBatchConverter();
    void OnShowPreferences();

    void visitFeedback() { openLink(Link::Feedback); }
    void visitCDRResources() { openLink(Link::CDRResources); }
    void goTwitter() { openLink(Link::Twitter); }
    void goFacebook() { openLink(Link::Facebook); }
    void goFAQ() { openLink(Link::FAQ); }
    void visitWebsite() { openLink(Link::ProductWebsite); }
    void goMobileViewer() { openLink(Link::MobileViewerStore); }
    void goProEdition() { openLink(Link::ProEditionStore); }
    void goEarlierEdition() { openLink(Link::EarlierEditionStore); }
    void goPDFTool() { openLink(Link::PDFToolStore); }
    void goVectorTool() { openLink(Link::VectorToolStore); }
    void goFontTool() { openLink(Link::FontToolStore); }

    void openLink(tessaly::Link link);

    // Lists every shown document in a Window menu (after its own commands),
    // checking the one whose window carries the menu; choosing one brings
    // it to the front.
    static void listOpenDocuments(QMenu *menu);

private:
    void addShellMenus(QMenuBar *menuBar);
    void presentBatchWindow(WindowOrder::BatchWindow order);

    std::unique_ptr<AboutWindowController> m_aboutWindowController;
    std::unique_ptr<TYBatchConverterWindowController> m_batchController;
    std::unique_ptr<TYSettingsWindowController> m_galleryController;
};

} // namespace tessaly
