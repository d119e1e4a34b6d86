#include "document/LoadingPanel.h"

#include "controls/WhiteIntermProgIndicator.h"

#include <QCloseEvent>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWindow>

namespace tessaly {

namespace {

constexpr int SpinnerSide = 32;

// The control that hosts the spinner: it only gives it a frame to draw in.
class SpinnerControl : public QWidget
{
public:
    SpinnerControl(WhiteIntermProgIndicator *spinner, QWidget *parent)
        : QWidget(parent)
        , m_spinner(spinner)
    {
        setFixedSize(SpinnerSide, SpinnerSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_spinner->drawWithFrame(painter, QRectF(rect()));
    }

private:
    WhiteIntermProgIndicator *m_spinner;
};

} // namespace

LoadingPanel::LoadingPanel(QWidget *parent)
    // Not on top of everything: another application's window may cover a
    // drawing that takes long to read.
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("loadingPanel"));
    setWindowTitle(tr("Loading"));
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, Qt::white);
    setPalette(dark);

    m_spinner = new WhiteIntermProgIndicator(this);
    auto *control = new SpinnerControl(m_spinner, this);
    control->setObjectName(QStringLiteral("loadingControl"));
    m_spinner->setParentControl(control);

    m_nameLabel = new QLabel(this);
    m_nameLabel->setObjectName(QStringLiteral("loadingDocumentName"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(control);
    layout->addWidget(m_nameLabel, 1);

    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("loadingCancelButton"));
    connect(m_cancelButton, &QPushButton::clicked, this, &LoadingPanel::cancelRequested);
    layout->addWidget(m_cancelButton);
}

LoadingPanel::~LoadingPanel() = default;

void LoadingPanel::setDocumentName(const QString &name)
{
    m_nameLabel->setText(name);
}

QString LoadingPanel::documentName() const
{
    return m_nameLabel->text();
}

namespace {

// The application's window the panel belongs to: the active one, else any
// shown main window (the batch window at launch).
QWindow *applicationWindow(const QWidget *panel)
{
    if (QWidget *active = QApplication::activeWindow(); active && active != panel)
        return active->windowHandle();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != panel && widget->isVisible() && widget->windowType() == Qt::Window)
            return widget->windowHandle();
    }
    return nullptr;
}

} // namespace

void LoadingPanel::present()
{
    // Transient for the application's window, so that window managers keep
    // it above that window (and only that one) without an on-top hint.
    winId();
    if (QWindow *owner = applicationWindow(this); owner && windowHandle())
        windowHandle()->setTransientParent(owner);
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
    show();
    raise();
}

void LoadingPanel::dismiss()
{
    m_dismissing = true;
    close();
    m_dismissing = false;
}

void LoadingPanel::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (!m_dismissing)
        emit cancelRequested();
}

} // namespace tessaly
