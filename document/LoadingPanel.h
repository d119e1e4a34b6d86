#pragma once

#include <QWidget>

class QLabel;

namespace tessaly {

class WhiteIntermProgIndicator;

// The small dark panel shown while a document converts: the document's name
// and a spinner. Owns the spinner, whose parent control is the panel's
// spinner area.
class LoadingPanel : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingPanel(QWidget *parent = nullptr);
    ~LoadingPanel() override;

    void setDocumentName(const QString &name);
    QString documentName() const;
    WhiteIntermProgIndicator *spinner() const { return m_spinner; }

    // Centres the panel on the screen and brings it to the front.
    void present();

private:
    QLabel *m_nameLabel = nullptr;
    WhiteIntermProgIndicator *m_spinner = nullptr;
};

} // namespace tessaly
