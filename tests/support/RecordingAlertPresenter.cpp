/*
 * Records each alert and returns the preset answer at once; an empty button list is recorded as a
 * single "OK".
 */
#include "tests/support/RecordingAlertPresenter.h"

namespace tessaly {

int RecordingAlertPresenter::runModal(const QString &message, const QString &informative, const QStringList &buttons,
                                      QWidget *)
{
    m_alerts.append({message, informative, buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : buttons});
    return m_answer;
}

} // namespace tessaly
