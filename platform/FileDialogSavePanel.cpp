/*
 * Asks where to save through window-modal QFileDialogs and hands the answer to a completion
 * callback, since open() returns at once. Both requests build their dialog with newSaveDialog and
 * deliver the result through whenFinished. The paged request also adds a page choice and a note of
 * the resulting files, which small lambdas keep in step with the widgets.
 */
#include "platform/FileDialogSavePanel.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace tessaly {

namespace {

// Returns the dialog unshown, so callers can add options, widgets and connections before open().
// It deletes itself once closed, so don't keep the pointer.
QFileDialog *newSaveDialog(QWidget *window, const QString &nameFilter, const QString &defaultSuffix,
                           const QString &suggestedPath)
{
    auto *dialog = new QFileDialog(window);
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
    return dialog;
}

// finished() follows accept and reject alike; the completion runs once.
template<typename Answer>
void whenFinished(QFileDialog *dialog, Answer answer)
{
    // A null QString stands for a cancelled dialog or an empty selection. The dialog is still
    // alive here: WA_DeleteOnClose deletes it later, from the event loop.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer](int result) {
        const QStringList chosen = dialog->selectedFiles();
        answer(result == QDialog::Accepted && !chosen.isEmpty() ? chosen.first() : QString());
    });
}

enum PageChoice { EveryPage, CurrentPage, ListedPages };

} // namespace

void FileDialogSavePanel::beginSheet(QWidget *window, const QString &nameFilter, const QString &defaultSuffix,
                                     const QString &suggestedPath, Completion completion)
{
    QFileDialog *dialog = newSaveDialog(window, nameFilter, defaultSuffix, suggestedPath);
    // Captures of this lambda are const, so a shared pointer lets it empty the completion.
    // Swapping it out before the call leaves a repeated finished() nothing to run.
    auto pending = std::make_shared<Completion>(std::move(completion));
    whenFinished(dialog, [pending](const QString &path) {
        if (*pending)
            std::exchange(*pending, Completion())(path);
    });
    dialog->open();
}

void FileDialogSavePanel::beginPagedSheet(QWidget *window, const PagedRequest &request, PagedCompletion completion)
{
    QFileDialog *dialog = newSaveDialog(window, request.nameFilter, request.defaultSuffix, request.suggestedPath);
    // Qt's own dialog: its grid takes the rows below the name. The export
    // asks once about every file it replaces, the name chosen among them.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    // Both lookups rely on Qt's own dialog chosen above. Either may yield null; the rows or the
    // tracking of the name are then left out.
    auto *grid = qobject_cast<QGridLayout *>(dialog->layout());
    auto *nameField = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));

    auto *pages = new QComboBox(dialog);
    pages->setObjectName(QStringLiteral("pageChoice"));
    pages->addItem(QFileDialog::tr("All %1 pages").arg(request.pageCount), EveryPage);
    pages->addItem(QFileDialog::tr("Current page (%1)").arg(request.currentPage), CurrentPage);
    pages->addItem(QFileDialog::tr("Pages:"), ListedPages);
    auto *list = new QLineEdit(dialog);
    list->setObjectName(QStringLiteral("pageList"));
    list->setPlaceholderText(QFileDialog::tr("e.g. 1,3-5"));
    list->setEnabled(false);
    auto *note = new QLabel(dialog);
    note->setObjectName(QStringLiteral("filesNote"));
    note->setWordWrap(true);

    // All pages is a null string, the current page its number, such as "3". A one-page request
    // keeps its hidden combo box on the first item and so yields null too.
    const auto pageText = [pages, list, request]() -> QString {
        switch (pages->currentData().toInt()) {
        case CurrentPage:
            return QString::number(request.currentPage);
        case ListedPages:
            return list->text().trimmed();
        default:
            return QString();
        }
    };
    // With the default suffix pdf, "cat" typed in /tmp gives /tmp/cat.pdf, while "cat.v2" already
    // has a suffix and stays. An absolute name ignores the folder; a blank one gives null.
    const auto chosenPath = [dialog, nameField, request]() {
        QString name = nameField ? nameField->text().trimmed() : QString();
        if (name.isEmpty())
            return QString();
        if (QFileInfo(name).suffix().isEmpty())
            name += QLatin1Char('.') + request.defaultSuffix;
        return QDir(dialog->directory()).absoluteFilePath(name);
    };
    const auto showNote = [note, pageText, chosenPath, request]() {
        const QString path = chosenPath();
        const QStringList files =
            path.isEmpty() || !request.pageFilesFor ? QStringList() : request.pageFilesFor(path, pageText());
        note->setText(SavePanel::filesNote(path, files));
    };

    if (grid) {
        // Taken before anything is added, so the page choice lands below Qt's rows and the note
        // one further down. In a three-column grid both span the last two.
        const int row = grid->rowCount();
        if (request.pageCount > 1) {
            auto *choice = new QWidget(dialog);
            auto *line = new QHBoxLayout(choice);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(pages);
            line->addWidget(list, 1);
            grid->addWidget(new QLabel(QFileDialog::tr("Export:"), dialog), row, 0);
            grid->addWidget(choice, row, 1, 1, grid->columnCount() - 1);
        } else {
            pages->hide();
            list->hide();
        }
        grid->addWidget(note, row + 1, 1, 1, grid->columnCount() - 1);
    }
    QObject::connect(pages, &QComboBox::currentIndexChanged, dialog, [pages, list, showNote]() {
        list->setEnabled(pages->currentData().toInt() == ListedPages);
        if (list->isEnabled())
            list->setFocus();
        showNote();
    });
    QObject::connect(list, &QLineEdit::textChanged, dialog, showNote);
    if (nameField)
        QObject::connect(nameField, &QLineEdit::textChanged, dialog, showNote);
    QObject::connect(dialog, &QFileDialog::directoryEntered, dialog, showNote);
    // The first item and the suggested name were set before these connections, so the note needs
    // one explicit filling.
    showNote();

    auto pending = std::make_shared<PagedCompletion>(std::move(completion));
    whenFinished(dialog, [pending, pageText](const QString &path) {
        if (*pending)
            std::exchange(*pending, PagedCompletion())(path, path.isNull() ? QString() : pageText());
    });
    dialog->open();
}

} // namespace tessaly
