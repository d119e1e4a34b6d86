/*
 * Plays the user's part in a save dialog: the completion runs inside the begin call, before it
 * returns, with whatever answer was set beforehand. Each request is recorded before its completion
 * runs, so code in the completion already finds it in the list.
 */
#include "tests/support/ScriptedSavePanel.h"

namespace tessaly {

void ScriptedSavePanel::beginSheet(QWidget *, const QString &nameFilter, const QString &defaultSuffix,
                                   const QString &suggestedPath, Completion completion)
{
    m_requests.append({nameFilter, defaultSuffix, suggestedPath});
    // A null path stands for cancelling; an empty string that is not null would count as an
    // answer.
    completion(m_answer);
}

void ScriptedSavePanel::beginPagedSheet(QWidget *, const PagedRequest &request, PagedCompletion completion)
{
    Request recorded{request.nameFilter, request.defaultSuffix, request.suggestedPath, request.pageCount,
                     request.currentPage};
    // The note needs both a path and the caller's function for naming page files; otherwise it
    // stays empty.
    if (!m_answer.isNull() && request.pageFilesFor)
        recorded.filesNote = filesNote(m_answer, request.pageFilesFor(m_answer, m_pages));
    m_requests.append(recorded);
    // A cancelled request passes on no page list, even when one was set.
    completion(m_answer, m_answer.isNull() ? QString() : m_pages);
}

bool ScriptedSavePanel::confirmReplacing(QWidget *, const QStringList &existingFiles)
{
    m_replaceQuestions.append(existingFiles);
    return m_replace;
}

} // namespace tessaly
