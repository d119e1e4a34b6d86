#include "document/LoadingPanel.h"

#include "controls/WhiteIntermProgIndicator.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>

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
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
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

void LoadingPanel::present()
{
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
    show();
    raise();
}

} // namespace tessaly
