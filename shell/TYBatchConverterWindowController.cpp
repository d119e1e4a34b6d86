/*
 * Connects a queue of drawing conversions to the window that shows it. User actions change the
 * converter, and its signals come back to redraw rows, progress and buttons, so the converter
 * holds the state and the widgets mirror it. Row numbers are record numbers, which is why rows are
 * appended in record order and rebuilt when the records are reset. The form is loaded on first
 * need: slots that touch widgets go through window() or collectionView() first. Format and output
 * folder are read from Preferences at construction and written back on each change.
 */
#include "shell/TYBatchConverterWindowController.h"

#include "document/DocumentController.h"
#include "platform/MainMenu.h"
#include "platform/Preferences.h"
#include "platform/UrlOpener.h"
#include "shell/BatchConverter.h"
#include "shell/BatchIntake.h"
#include "shell/TYBatchWindow.h"
#include "shell/TYCollectionView.h"
#include "shell/TYCollectionViewItem.h"
#include "shell/TYDragAndDropView.h"
#include "ui_TYBatchConverterWindowController.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEventLoopLocker>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

namespace tessaly {

// The stored format and folder go into the converter before any window exists; connectControls()
// later reads them back from there to set up the form. A stored name that matches no format leaves
// the converter's own default in place.
TYBatchConverterWindowController::TYBatchConverterWindowController(QObject *parent)
    : QObject(parent)
    , m_converter(std::make_unique<BatchConverter>())
{
    connect(m_converter.get(), &BatchConverter::recordsAdded, this, &TYBatchConverterWindowController::addItems);
    connect(m_converter.get(), &BatchConverter::recordChanged, this, &TYBatchConverterWindowController::showRecord);
    connect(m_converter.get(), &BatchConverter::progressChanged, this, &TYBatchConverterWindowController::showProgress);
    connect(m_converter.get(), &BatchConverter::recordsReset, this, &TYBatchConverterWindowController::showAllRecords);
    // Second slot on recordChanged: Qt calls slots in the order they were connected, so the row is
    // redrawn before the busy state is looked at.
    connect(m_converter.get(), &BatchConverter::recordChanged, this,
            &TYBatchConverterWindowController::holdApplicationWhileBusy);
    connect(m_converter.get(), &BatchConverter::allFinished, this,
            &TYBatchConverterWindowController::holdApplicationWhileBusy);

    // Where the last batch went, the next one goes.
    if (const auto format = batchOutputFormatFromName(Preferences::batchFormatName()))
        m_converter->setOutputFormat(*format);
    m_converter->setOutputFolder(Preferences::batchOutputFolder());
}

// m_converter is the first of the owned members, so it is destroyed last, after the window and the
// form. A signal arriving then would reach slots that use both, hence the disconnect before any
// member goes.
TYBatchConverterWindowController::~TYBatchConverterWindowController()
{
    // The converter may still report a finished drawing while it goes.
    m_converter->disconnect(this);
}

TYBatchWindow *TYBatchConverterWindowController::window()
{
    if (!m_window)
        loadWindow();
    return m_window.get();
}

void TYBatchConverterWindowController::loadWindow()
{
    // Set before the controls are connected: showProgress() and updateRowCommands() call window()
    // during that setup, and would start loading a second time if m_window were still null.
    m_window = std::make_unique<TYBatchWindow>();
    m_ui = std::make_unique<Ui::TYBatchConverterWindowController>();
    m_ui->setupUi(m_window.get());
    MainMenu::install(m_window.get());
    m_ui->dropView->setDelegate(this);
    connectControls();
    windowDidLoad();
}

void TYBatchConverterWindowController::windowDidLoad()
{
    m_window->center();
}

void TYBatchConverterWindowController::connectControls()
{
    // Filled and restored before the signal is connected. Adding the first entry to an empty combo
    // box already changes its current index, and with the slot in place that would store the first
    // format over the remembered one.
    fillFormatChoice();
    restoreOutputFormat();
    connect(m_ui->formatComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        const std::optional<BatchOutputFormat> format =
            batchOutputFormatFromName(m_ui->formatComboBox->itemData(index).toString());
        if (!format)
            return;
        m_converter->setOutputFormat(*format);
        Preferences::setBatchFormatName(ExportFormats::name(*format));
    });
    connect(m_ui->addFilesButton, &QAbstractButton::clicked, this, &TYBatchConverterWindowController::chooseFiles);
    connect(m_ui->addFolderButton, &QAbstractButton::clicked, this, &TYBatchConverterWindowController::chooseFolder);
    connect(m_ui->openResultButton, &QAbstractButton::clicked, this,
            [this] { openResultAt(m_ui->collectionView->currentIndex()); });
    connect(m_ui->clearFinishedButton, &QAbstractButton::clicked, this,
            &TYBatchConverterWindowController::clearFinished);
    connect(m_ui->collectionView, &TYCollectionView::currentIndexChanged, this,
            &TYBatchConverterWindowController::updateRowCommands);
    connect(m_ui->collectionView, &TYCollectionView::itemActivated, this,
            &TYBatchConverterWindowController::openResultAt);
    connect(m_ui->collectionView, &TYCollectionView::itemMenuRequested, this,
            &TYBatchConverterWindowController::showRowMenu);
    m_ui->noticeLabel->hide();
    connect(m_ui->chooseFolderButton, &QAbstractButton::clicked, this,
            &TYBatchConverterWindowController::chooseOutputFolder);
    connect(m_ui->besideDrawingsButton, &QAbstractButton::clicked, this,
            &TYBatchConverterWindowController::writeBesideDrawings);
    connect(m_ui->openOutputFolderButton, &QAbstractButton::clicked, this,
            &TYBatchConverterWindowController::openOutputFolder);
    // Brings the fresh form in line with the converter, which may have been given a folder before
    // the window was loaded. showProgress() also sets the row buttons.
    showOutputFolder();
    showProgress(m_converter->finishedCount(), m_converter->count());
}

void TYBatchConverterWindowController::fillFormatChoice()
{
    // Each entry carries its format's name: the list is the table's, not the form's.
    m_ui->formatComboBox->clear();
    for (const BatchOutputFormat format : batchOutputFormats())
        m_ui->formatComboBox->addItem(batchOutputTitle(format), ExportFormats::name(format));
}

void TYBatchConverterWindowController::restoreOutputFormat()
{
    // findData() gives -1 for a format that is not in the list; the combo box then keeps its
    // current entry.
    const int index = m_ui->formatComboBox->findData(ExportFormats::name(m_converter->outputFormat()));
    if (index >= 0)
        m_ui->formatComboBox->setCurrentIndex(index);
}

void TYBatchConverterWindowController::showWindow()
{
    TYBatchWindow *shown = window();
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void TYBatchConverterWindowController::showWindowBehind()
{
    TYBatchWindow *shown = window();
    if (shown->isVisible())
        return;
    // Mapped with a user time of 0, which tells the window manager not to
    // focus it; only this first show, so that later ones activate again.
    shown->setAttribute(Qt::WA_ShowWithoutActivating, true);
    shown->show();
    shown->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

TYDragAndDropView *TYBatchConverterWindowController::dropView()
{
    // Called for its effect: m_ui is null until the window has been loaded.
    window();
    return m_ui->dropView;
}

TYCollectionView *TYBatchConverterWindowController::collectionView()
{
    window();
    return m_ui->collectionView;
}

// Rows are not added here: the converter announces the new records and addItems() appends them, as
// it does for addPaths().
void TYBatchConverterWindowController::didSelectedFiles(const QList<BatchRecord> &records)
{
    m_converter->addRecords(records);
}

void TYBatchConverterWindowController::didLeaveOut(const QString &message)
{
    window();
    m_ui->noticeLabel->setText(message);
    // An empty message hides the label, so a drop with nothing left out also clears the notice of
    // the one before.
    m_ui->noticeLabel->setVisible(!message.isEmpty());
}

QString TYBatchConverterWindowController::notice() const
{
    // Asking for the notice does not load the window; before that there is none to report.
    return m_ui ? m_ui->noticeLabel->text() : QString();
}

void TYBatchConverterWindowController::addPaths(const QStringList &paths)
{
    const BatchIntake::Sorted sorted = BatchIntake::sort(paths);
    QList<BatchRecord> records;
    for (const QString &path : sorted.drawings)
        records.append(makeBatchRecord(path));
    if (!records.isEmpty())
        m_converter->addRecords(records);
    // Also called when every path was a drawing, to remove an older notice.
    didLeaveOut(BatchIntake::leftOutMessage(sorted));
}

void TYBatchConverterWindowController::chooseFiles()
{
    const QStringList files = QFileDialog::getOpenFileNames(m_window.get(), tr("Add Drawings"), QString(),
                                                            DocumentController::openDialogNameFilter());
    // A cancelled dialog returns an empty list; skipping addPaths() keeps the present notice.
    if (!files.isEmpty())
        addPaths(files);
}

void TYBatchConverterWindowController::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(m_window.get(), tr("Add the Drawings of a Folder"));
    if (!folder.isEmpty())
        addPaths({folder});
}

void TYBatchConverterWindowController::openResultAt(int index)
{
    // The Open button passes the list's current index, which is negative when no row is current.
    if (index < 0 || index >= m_converter->count())
        return;
    if (batchRecordStatus(m_converter->recordAt(index)) != BatchStatusDone)
        return;
    UrlOpener::shared()->openUrl(QUrl::fromLocalFile(m_converter->outputPathAt(index)));
}

void TYBatchConverterWindowController::clearFinished()
{
    m_converter->removeFinished();
}

// Removing records shifts the numbers of those behind them, so the rows are built anew. If records
// 0 and 2 of three go, the former record 1 is now 0, count() is 1, and addItems(0, 1) makes its
// row.
void TYBatchConverterWindowController::showAllRecords()
{
    TYCollectionView *list = collectionView();
    list->removeAllItems();
    addItems(0, m_converter->count());
    updateRowCommands();
}

void TYBatchConverterWindowController::updateRowCommands()
{
    window();
    const int current = m_ui->collectionView->currentIndex();
    const bool done = current >= 0 && current < m_converter->count()
        && batchRecordStatus(m_converter->recordAt(current)) == BatchStatusDone;
    m_ui->openResultButton->setEnabled(done);
    m_ui->clearFinishedButton->setEnabled(m_converter->finishedCount() > 0);
}

// The index must be that of an existing record, as it is used here without a range check. exec()
// returns only once the menu is closed, so the menu can live on the stack.
void TYBatchConverterWindowController::showRowMenu(int index, const QPoint &globalPosition)
{
    QMenu menu(m_window.get());
    QAction *open = menu.addAction(tr("Open"));
    open->setEnabled(batchRecordStatus(m_converter->recordAt(index)) == BatchStatusDone);
    connect(open, &QAction::triggered, this, [this, index] { openResultAt(index); });
    QAction *clear = menu.addAction(tr("Clear Finished"));
    clear->setEnabled(m_converter->finishedCount() > 0);
    connect(clear, &QAction::triggered, this, &TYBatchConverterWindowController::clearFinished);
    menu.exec(globalPosition);
}

// Runs on each record change and at the end of the batch. The first call that finds work takes the
// lock, further calls keep that same one, and the call that finds the converter idle releases it.
void TYBatchConverterWindowController::holdApplicationWhileBusy()
{
    // Closing the window does not end the application while drawings wait
    // or convert: they are finished first.
    if (m_converter->isIdle())
        m_busy.reset();
    else if (!m_busy)
        m_busy = std::make_unique<QEventLoopLocker>();
}

void TYBatchConverterWindowController::chooseOutputFolder()
{
    const QString folder =
        QFileDialog::getExistingDirectory(m_window.get(), tr("Choose Output Folder"), m_converter->outputFolder());
    // Cancelling gives an empty path, and an empty output folder means "beside each drawing":
    // passing it on would silently drop the chosen folder.
    if (folder.isEmpty())
        return;
    m_converter->setOutputFolder(folder);
    Preferences::setBatchOutputFolder(folder);
    showOutputFolder();
}

void TYBatchConverterWindowController::writeBesideDrawings()
{
    m_converter->setOutputFolder(QString());
    Preferences::setBatchOutputFolder(QString());
    showOutputFolder();
}

void TYBatchConverterWindowController::showOutputFolder()
{
    const QString folder = m_converter->outputFolder();
    m_ui->outputFolderLabel->setText(folder.isEmpty() ? tr("Beside each drawing") : QDir::toNativeSeparators(folder));
    m_ui->besideDrawingsButton->setEnabled(!folder.isEmpty());
}

// Rows can only be appended, so `first` must equal the number of rows present: with three rows,
// first 3 and count 2 make rows 3 and 4. Each row has to exist before showRecord() looks it up.
void TYBatchConverterWindowController::addItems(int first, int count)
{
    TYCollectionView *list = collectionView();
    for (int index = first; index < first + count; ++index) {
        list->appendItem();
        showRecord(index);
    }
}

void TYBatchConverterWindowController::showRecord(int index)
{
    TYCollectionViewItem *item = collectionView()->itemAt(index);
    if (!item)
        return;
    const BatchRecord &record = m_converter->recordAt(index);
    item->setRepresentedObject(&record);
    switch (batchRecordStatus(record)) {
    case BatchStatusDone:
        // Kept apart from the records, so the output folder can still be opened after the finished
        // rows are cleared.
        m_lastOutputPath = m_converter->outputPathAt(index);
        item->setDetail(QDir::toNativeSeparators(m_lastOutputPath));
        m_ui->openOutputFolderButton->setEnabled(true);
        break;
    case BatchStatusError:
        item->setFailure(m_converter->errorTextAt(index));
        // The detail line is emptied in every state but done, so no output path from an earlier
        // state stays on the row.
        item->setDetail(QString());
        break;
    default:
        item->setDetail(QString());
        break;
    }
}

void TYBatchConverterWindowController::showProgress(int finished, int total)
{
    window();
    // A QProgressBar whose range is 0 to 0 shows a busy animation, so an empty batch gets a
    // maximum of 1 and stands at 0. The maximum goes first because setValue() ignores values
    // outside the range. With 2 of 5 finished the bar is at 2 of 5 and the summary gets 3 as
    // remaining.
    m_ui->progressBar->setMaximum(qMax(total, 1));
    m_ui->progressBar->setValue(finished);
    m_ui->progressLabel->setText(
        batchSummaryText(m_converter->doneCount(), m_converter->failedCount(), total - finished));
    // A finished conversion can make the current row openable and give Clear Finished something to
    // clear, without the selection changing.
    updateRowCommands();
}

void TYBatchConverterWindowController::openOutputFolder()
{
    if (m_lastOutputPath.isEmpty())
        return;
    // The containing folder, not the file: for /a/b/plan.pdf this opens /a/b.
    UrlOpener::shared()->openUrl(QUrl::fromLocalFile(QFileInfo(m_lastOutputPath).absolutePath()));
}

} // namespace tessaly
