/*
 * Asks for a save path without blocking the caller. The dialog is set up, opened and left to the
 * event loop, and the answer arrives later through the completion: the chosen path, or a null
 * string after a cancel.
 */
#include "platform/FileDialogSavePanel.h"

#include <QFileDialog>
#include <QFileInfo>

#include <memory>

namespace tessaly {

void FileDialogSavePanel::beginSheet(QWidget *window, const QString &nameFilter, const QString &defaultSuffix,
                                     const QString &suggestedPath, Completion completion)
{
    auto *dialog = new QFileDialog(window);
    // No pointer to the dialog is kept after this method returns, so it deletes itself once
    // closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(nameFilter);
    dialog->setDefaultSuffix(defaultSuffix);
    if (!suggestedPath.isEmpty()) {
        const QFileInfo suggested(suggestedPath);
        dialog->setDirectory(suggested.absolutePath());
        dialog->selectFile(suggested.fileName());
    }

    // finished() follows accept and reject alike; the completion runs once.
    auto pending = std::make_shared<Completion>(std::move(completion));
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, pending](int result) {
        if (!*pending)
            return;
        // Emptied before the call, so a repeated finished() finds nothing left to run.
        const Completion callback = std::exchange(*pending, Completion());
        const QStringList chosen = dialog->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty())
            callback(chosen.first());
        else
            callback(QString());
    });
    dialog->open();
}

} // namespace tessaly
