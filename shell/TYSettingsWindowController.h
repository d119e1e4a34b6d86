#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAbstractButton;
class QColor;
class QIcon;
class QWidget;

namespace Ui {
class TYSettingsWindowController;
}

namespace tessaly {

class TYBatchWindow;

// The sample gallery: fifty built-in drawings in five category panels, one
// of which is shown in the main view at a time. A sample button opens its
// drawing through the opener it was given. The window is loaded on its
// first show and kept; the panels not shown are kept too. GUI thread only.
class TYSettingsWindowController : public QObject
{
    Q_OBJECT
public:
    // Opens a built-in sample by resource name ("7" for sample 7).
    using SampleOpener = std::function<void(const QString &resourceName)>;

    static constexpr int sampleCount = 50;

    explicit TYSettingsWindowController(SampleOpener openSample, QObject *parent = nullptr);
    ~TYSettingsWindowController() override;

    // Loads the window on first use.
    TYBatchWindow *window();
    bool isWindowLoaded() const { return bool(m_window); }
    // Shows the window and brings it to the front.
    void showWindow();

    QWidget *mainView() const;
    QWidget *autoView() const;
    QWidget *creativeView() const;
    QWidget *flowersView() const;
    QWidget *fashionView() const;
    QWidget *othersView() const;

    void showAutoView();
    void showCreativeView();
    void showFashionView();
    void showFlowersView();
    void showOthersView();

    // Opens sample n (1 to 50); the fifty sample buttons call this.
    void loadCDR(int number);

    // The button of sample n, and a way to give it a preview picture.
    QAbstractButton *sampleButton(int number);
    void setSampleIcon(int number, const QIcon &icon);

    // Gives the whole title of the button one colour; its font stays.
    static void setTitleColorForButton(QAbstractButton *button, const QColor &color);

private:
    void loadWindow();
    void awakeFromNib();
    void windowDidLoad();
    void connectButtons();
    void showSamplePreviews();
    void showPanel(QWidget *panel);
    QAbstractButton *categoryButtonFor(QWidget *panel) const;

    SampleOpener m_openSample;
    std::unique_ptr<Ui::TYSettingsWindowController> m_ui;
    std::unique_ptr<TYBatchWindow> m_window;
    // Panels that are not shown live here, never on screen.
    std::unique_ptr<QWidget> m_shelf;
};

} // namespace tessaly
