#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace tessaly {

class WhiteIntermProgIndicator;

// The small dark panel shown while a document converts: the document's name,
// a spinner and a Cancel button. Owns the spinner, whose parent control is
// the panel's spinner area. A tool window transient for the application's
// window (kept above it by the window manager), never above other
// applications' windows.
//
// Cancel, and closing the panel from the window manager, ask for the
// conversion to stop (cancelRequested); the document decides. dismiss()
// hides it once the conversion has ended, without asking anything.
class LoadingPanel : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingPanel(QWidget *parent = nullptr);
    ~LoadingPanel() override;

    void setDocumentName(const QString &name);
    QString documentName() const;
    WhiteIntermProgIndicator *spinner() const { return m_spinner; }

    QPushButton *cancelButton() const { return m_cancelButton; }

    // Centres the panel on the screen and brings it to the front.
    void present();
    // Hides the panel without a cancellation request.
    void dismiss();

signals:
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_nameLabel = nullptr;
    WhiteIntermProgIndicator *m_spinner = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_dismissing = false;
};

} // namespace tessaly
