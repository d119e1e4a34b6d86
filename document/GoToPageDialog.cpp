/*
 * Asks for a page number in a small modal dialog. ask() builds the dialog, runs it and turns the
 * outcome into one number; the spin box's range keeps the answer valid, so callers need not check
 * it again.
 */
#include "document/GoToPageDialog.h"

#include "controls/TitleBarWidth.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tessaly {

GoToPageDialog::GoToPageDialog(int pageCount, int currentPage, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("goToPageDialog"));
    setWindowTitle(tr("Go to Page"));

    m_page = new QSpinBox(this);
    m_page->setObjectName(QStringLiteral("page"));
    // The range must come before the value: a spin box starts with 0 to 99 and would cut page 150
    // down to 99.
    m_page->setRange(1, pageCount);
    m_page->setValue(currentPage);
    // Typing then replaces the offered number.
    m_page->selectAll();

    auto *form = new QFormLayout;
    form->addRow(tr("Page (1 to %1):").arg(pageCount), m_page);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    TitleBarWidth::holdTitle(this);
}

int GoToPageDialog::page() const
{
    return m_page->value();
}

int GoToPageDialog::ask(QWidget *window, int pageCount, int currentPage)
{
    GoToPageDialog dialog(pageCount, currentPage, window);
    // 0 cannot be mistaken for a page, as the range starts at 1.
    return dialog.exec() == QDialog::Accepted ? dialog.page() : 0;
}

} // namespace tessaly
