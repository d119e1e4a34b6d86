#include "tests/support/ScriptedSavePanel.h"

namespace tessaly {

void ScriptedSavePanel::beginSheet(QWidget *, const QString &nameFilter, const QString &defaultSuffix,
                                   Completion completion)
{
    m_requests.append({nameFilter, defaultSuffix});
    completion(m_answer);
}

} // namespace tessaly
