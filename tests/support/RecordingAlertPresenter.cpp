/*
 * Stands in for a modal alert: a call is stored with its texts and buttons and the preset answer
 * is returned at once, so the caller runs on without a user.
 */
#include "tests/support/RecordingAlertPresenter.h"

namespace tessaly {

int RecordingAlertPresenter::runModal(const QString &message, const QString &informative, const QStringList &buttons,
                                      QWidget *)
{
    // A call without buttons is recorded as having a single "OK", so a test compares against that
    // and not against an empty list.
    m_alerts.append({message, informative, buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : buttons});
    return m_answer;
}

QString RecordingAlertPresenter::messages() const
{
    QStringList lines;
    for (const Alert &alert : m_alerts)
        lines.append(alert.informative.isEmpty() ? alert.message
                                                 : alert.message + QStringLiteral(" / ") + alert.informative);
    return lines.join(u'\n');
}

} // namespace tessaly
