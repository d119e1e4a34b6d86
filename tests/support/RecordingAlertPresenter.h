#pragma once

#include "platform/AlertPresenter.h"

#include <QList>

namespace tessaly {

// For tests: records every alert and answers with a preset button index
// at once, without showing anything.
class RecordingAlertPresenter : public AlertPresenter
{
public:
    struct Alert
    {
        QString message;
        QString informative;
        QStringList buttons;
    };

    int runModal(const QString &message, const QString &informative, const QStringList &buttons,
                 QWidget *parent = nullptr) override;

    const QList<Alert> &alerts() const { return m_alerts; }
    // Every message so far, one a line: what a failed check shows.
    QString messages() const;
    void clear() { m_alerts.clear(); }
    void setAnswer(int buttonIndex) { m_answer = buttonIndex; }

private:
    QList<Alert> m_alerts;
    int m_answer = 0;
};

} // namespace tessaly
