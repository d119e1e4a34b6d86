/*
 * Shows a blocking message box and turns the clicked button back into its index in the caller's
 * list.
 */
#include "platform/MessageBoxAlertPresenter.h"

#include <QList>
#include <QMessageBox>
#include <QPushButton>

namespace tessaly {

int MessageBoxAlertPresenter::runModal(const QString &message, const QString &informative, const QStringList &buttons,
                                       QWidget *parent)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setText(message);
    box.setInformativeText(informative);
    const QStringList titles = buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : buttons;
    // The box may arrange buttons by role, so the index comes from this list and not from the
    // layout.
    QList<QAbstractButton *> added;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        // The first button is the default one, as in the platform's alerts.
        const auto role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        added.append(box.addButton(titles.at(i), role));
    }
    // There is at least one button, because an empty request was replaced by "OK" above.
    box.setDefaultButton(qobject_cast<QPushButton *>(added.first()));
    box.exec();
    const int chosen = int(added.indexOf(box.clickedButton()));
    // A null or unlisted button counts as the first.
    return chosen < 0 ? 0 : chosen;
}

} // namespace tessaly
