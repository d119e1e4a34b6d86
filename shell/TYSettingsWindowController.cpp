/*
 * Builds the gallery window on demand and swaps its category panels by reparenting them between
 * the main view and a hidden shelf widget. window() triggers loadWindow, which lays out the form,
 * wires the buttons, sets the preview icons and attaches the first panel. From then on a category
 * button's click ends in showPanel and a sample button's click in loadCDR, which hands the number
 * as text to the opener. The form pointers in m_ui can be used only once loading has begun, and
 * the panel getters return null before that.
 */
#include "shell/TYSettingsWindowController.h"

#include "platform/Bundle.h"
#include "platform/MainMenu.h"
#include "shell/TYBatchWindow.h"
#include "ui_TYSettingsWindowController.h"

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QPalette>

namespace tessaly {

namespace {
const QColor chosenCategoryColor = Qt::white;
const QColor otherCategoryColor = QColor(170, 170, 170);
} // namespace

TYSettingsWindowController::TYSettingsWindowController(SampleOpener openSample, QObject *parent)
    : QObject(parent)
    , m_openSample(std::move(openSample))
{
}

// Defined here, where the form and window types are complete, as their unique_ptr members need.
// The shelf goes first and deletes the panels parked on it; the window then deletes the attached
// one.
TYSettingsWindowController::~TYSettingsWindowController() = default;

TYBatchWindow *TYSettingsWindowController::window()
{
    if (!m_window)
        loadWindow();
    return m_window.get();
}

void TYSettingsWindowController::loadWindow()
{
    // The window is stored first because steps below call window() again, which would otherwise
    // start another load. The shelf must exist before awakeFromNib, since a panel given a null
    // parent would become a window of its own.
    m_window = std::make_unique<TYBatchWindow>();
    m_ui = std::make_unique<Ui::TYSettingsWindowController>();
    m_ui->setupUi(m_window.get());
    MainMenu::install(m_window.get());
    m_shelf = std::make_unique<QWidget>();
    connectButtons();
    showSamplePreviews();
    awakeFromNib();
    windowDidLoad();
}

void TYSettingsWindowController::awakeFromNib()
{
    showPanel(m_ui->autoView);
}

void TYSettingsWindowController::showSamplePreviews()
{
    // Previews are made at build time from the samples; a sample without one
    // keeps its plain button.
    for (int number = 1; number <= sampleCount; ++number) {
        const QString picture =
            Bundle::pathForResource(QStringLiteral("thumbnails/%1").arg(number), QStringLiteral("png"));
        if (!picture.isEmpty())
            setSampleIcon(number, QIcon(picture));
    }
}

void TYSettingsWindowController::windowDidLoad()
{
    m_window->setWindowTitle(QStringLiteral("CorelDRAW files Gallery"));
    // Sizing comes before centring, since a later change of size would leave the window off
    // centre.
    m_window->adjustSize();
    m_window->center();
}

void TYSettingsWindowController::connectButtons()
{
    connect(m_ui->autoButton, &QAbstractButton::clicked, this, &TYSettingsWindowController::showAutoView);
    connect(m_ui->creativeButton, &QAbstractButton::clicked, this, &TYSettingsWindowController::showCreativeView);
    connect(m_ui->fashionButton, &QAbstractButton::clicked, this, &TYSettingsWindowController::showFashionView);
    connect(m_ui->flowersButton, &QAbstractButton::clicked, this, &TYSettingsWindowController::showFlowersView);
    connect(m_ui->othersButton, &QAbstractButton::clicked, this, &TYSettingsWindowController::showOthersView);
    for (int number = 1; number <= sampleCount; ++number) {
        // The number is captured by value, so each button keeps its own; a number without a button
        // is skipped.
        if (QAbstractButton *button = sampleButton(number))
            connect(button, &QAbstractButton::clicked, this, [this, number] { loadCDR(number); });
    }
}

void TYSettingsWindowController::showWindow()
{
    TYBatchWindow *shown = window();
    shown->show();
    shown->raise();
    shown->activateWindow();
}

QWidget *TYSettingsWindowController::mainView() const
{
    return m_ui ? m_ui->mainView : nullptr;
}
QWidget *TYSettingsWindowController::autoView() const
{
    return m_ui ? m_ui->autoView : nullptr;
}
QWidget *TYSettingsWindowController::creativeView() const
{
    return m_ui ? m_ui->creativeView : nullptr;
}
QWidget *TYSettingsWindowController::flowersView() const
{
    return m_ui ? m_ui->flowersView : nullptr;
}
QWidget *TYSettingsWindowController::fashionView() const
{
    return m_ui ? m_ui->fashionView : nullptr;
}
QWidget *TYSettingsWindowController::othersView() const
{
    return m_ui ? m_ui->othersView : nullptr;
}

void TYSettingsWindowController::showAutoView()
{
    showPanel(autoView());
}
void TYSettingsWindowController::showCreativeView()
{
    showPanel(creativeView());
}
void TYSettingsWindowController::showFashionView()
{
    showPanel(fashionView());
}
void TYSettingsWindowController::showFlowersView()
{
    showPanel(flowersView());
}
void TYSettingsWindowController::showOthersView()
{
    showPanel(othersView());
}

void TYSettingsWindowController::showPanel(QWidget *panel)
{
    window();
    // Every panel leaves the main view, the chosen one too, so that exactly
    // one is attached afterwards whatever was shown before.
    for (QWidget *each : {autoView(), creativeView(), flowersView(), fashionView(), othersView()}) {
        // setParent moves a widget to (0, 0) and hides it, so the position is carried over by hand
        // and the chosen panel needs show() below.
        const QPoint position = each->pos();
        each->setParent(m_shelf.get());
        each->move(position);
        setTitleColorForButton(categoryButtonFor(each), otherCategoryColor);
    }
    const QPoint position = panel->pos();
    panel->setParent(mainView());
    panel->move(position);
    panel->raise();
    panel->show();
    setTitleColorForButton(categoryButtonFor(panel), chosenCategoryColor);
}

QAbstractButton *TYSettingsWindowController::categoryButtonFor(QWidget *panel) const
{
    // Pointers are compared, so this works whether the panel is attached or on the shelf. Anything
    // that is not one of the four tested here gets the button for othersView.
    if (panel == autoView())
        return m_ui->autoButton;
    if (panel == creativeView())
        return m_ui->creativeButton;
    if (panel == fashionView())
        return m_ui->fashionButton;
    if (panel == flowersView())
        return m_ui->flowersButton;
    return m_ui->othersButton;
}

void TYSettingsWindowController::loadCDR(int number)
{
    // 0 and 51 are dropped here, so the opener sees only "1" to "50".
    if (number < 1 || number > sampleCount)
        return;
    m_openSample(QString::number(number));
}

QAbstractButton *TYSettingsWindowController::sampleButton(int number)
{
    window();
    // Panels not shown are off the window, so look in each panel.
    const QString name = QStringLiteral("loadCDR%1Button").arg(number);
    // findChild searches a panel's whole subtree, and the first match wins. For number 7 the name
    // is loadCDR7Button.
    for (QWidget *panel : {autoView(), creativeView(), flowersView(), fashionView(), othersView()}) {
        if (auto *button = panel->findChild<QAbstractButton *>(name))
            return button;
    }
    return nullptr;
}

void TYSettingsWindowController::setSampleIcon(int number, const QIcon &icon)
{
    if (QAbstractButton *button = sampleButton(number))
        button->setIcon(icon);
}

void TYSettingsWindowController::setTitleColorForButton(QAbstractButton *button, const QColor &color)
{
    if (!button)
        return;
    // A Qt button draws its whole title in one palette colour, so setting
    // that colour recolours every part of it and leaves the font alone.
    QPalette palette = button->palette();
    // Both roles are set because some kinds of button draw their title in WindowText instead of
    // ButtonText.
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::WindowText, color);
    button->setPalette(palette);
}

} // namespace tessaly
