#pragma once

#include <QDialog>

class QSpinBox;

namespace tessaly {

// View > Go to Page's question: a page number from 1 to the drawing's
// count, the current page offered; as wide as its title needs
// (TitleBarWidth), which a bare input dialog, sized to its one row, is not.
class GoToPageDialog : public QDialog
{
    Q_OBJECT
public:
    GoToPageDialog(int pageCount, int currentPage, QWidget *parent = nullptr);

    int page() const;

    // Asks window-modally; the page chosen (from 1), or 0 when cancelled.
    static int ask(QWidget *window, int pageCount, int currentPage);

private:
    QSpinBox *m_page = nullptr;
};

} // namespace tessaly
