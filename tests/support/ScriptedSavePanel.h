#pragma once

#include "platform/SavePanel.h"

#include <QList>

namespace tessaly {

// For tests: answers every request at once with a preset path (or a cancel,
// for a null path) and records what was asked.
class ScriptedSavePanel : public SavePanel
{
public:
    struct Request
    {
        QString nameFilter;
        QString defaultSuffix;
        QString suggestedPath;
    };

    void beginSheet(QWidget *window, const QString &nameFilter, const QString &defaultSuffix,
                    const QString &suggestedPath, Completion completion) override;

    void setAnswer(const QString &path) { m_answer = path; }
    void setCancel() { m_answer = QString(); }
    const QList<Request> &requests() const { return m_requests; }

private:
    QString m_answer;
    QList<Request> m_requests;
};

} // namespace tessaly
