#pragma once

#include "platform/SavePanel.h"

#include <QList>
#include <QStringList>

namespace tessaly {

// For tests: answers every request at once with a preset path (null:
// cancelled) and page list, records what was asked, and answers the
// question before replacing files as set (replace unless told otherwise).
class ScriptedSavePanel : public SavePanel
{
public:
    struct Request
    {
        QString nameFilter;
        QString defaultSuffix;
        QString suggestedPath;
        int pageCount = 1;
        int currentPage = 1;
        // What the panel would say the answer becomes ("" for one file).
        QString filesNote;
    };

    void beginSheet(QWidget *window, const QString &nameFilter, const QString &defaultSuffix,
                    const QString &suggestedPath, Completion completion) override;
    void beginPagedSheet(QWidget *window, const PagedRequest &request, PagedCompletion completion) override;
    bool confirmReplacing(QWidget *window, const QStringList &existingFiles) override;

    void setAnswer(const QString &path) { m_answer = path; }
    void setCancel() { m_answer = QString(); }
    void setPagesAnswer(const QString &pages) { m_pages = pages; }
    void setReplaceAnswer(bool replace) { m_replace = replace; }
    const QList<Request> &requests() const { return m_requests; }
    // The files of every question before replacing, in order.
    const QList<QStringList> &replaceQuestions() const { return m_replaceQuestions; }

private:
    QString m_answer;
    QString m_pages;
    bool m_replace = true;
    QList<Request> m_requests;
    QList<QStringList> m_replaceQuestions;
};

} // namespace tessaly
