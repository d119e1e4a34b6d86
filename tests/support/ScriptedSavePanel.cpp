/*
 * Records the request, then runs the completion before beginSheet() returns, so the callback
 * already finds the request recorded.
 */
#include "tests/support/ScriptedSavePanel.h"

namespace tessaly {

void ScriptedSavePanel::beginSheet(QWidget *, const QString &nameFilter, const QString &defaultSuffix,
                                   const QString &suggestedPath, Completion completion)
{
    m_requests.append({nameFilter, defaultSuffix, suggestedPath});
    completion(m_answer);
}

} // namespace tessaly
