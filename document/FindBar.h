#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QWebEngineFindTextResult;
class QWebEnginePage;

namespace tessaly {

// The small bar that finds text in the drawing with the web engine's own
// search: Enter finds the next match, Shift+Enter the previous one, Escape
// closes the bar and clears the highlight. Shows "2 of 5" or "Not found".
// Main thread only.
class FindBar : public QWidget
{
    Q_OBJECT
public:
    FindBar(QWebEnginePage *page, QWidget *parent = nullptr);

    // Shows the bar with the text field focused and its text selected.
    void open();
    // Hides the bar and clears the highlight.
    void dismiss();
    void findNext();
    void findPrevious();

    QLineEdit *field() const { return m_field; }
    QString statusText() const;
    // The last search's result: matches found, and which one is active (from 1).
    int matchCount() const { return m_matchCount; }
    int activeMatch() const { return m_activeMatch; }

signals:
    // A search finished (also when nothing was found).
    void searched();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void find(bool backward);
    void showResult(const QWebEngineFindTextResult &result);

    QWebEnginePage *m_page;
    QLineEdit *m_field;
    QLabel *m_status;
    int m_matchCount = 0;
    int m_activeMatch = 0;
};

} // namespace tessaly
