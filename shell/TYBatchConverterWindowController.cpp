#include "shell/TYBatchConverterWindowController.h"

#include "platform/MainMenu.h"
#include "platform/UrlOpener.h"
#include "shell/BatchConverter.h"
#include "shell/TYBatchWindow.h"
#include "shell/TYCollectionView.h"
#include "shell/TYCollectionViewItem.h"
#include "shell/TYDragAndDropView.h"
#include "ui_TYBatchConverterWindowController.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace tessaly {

TYBatchConverterWindowController::TYBatchConverterWindowController(QObject *parent)
    : QObject(parent)
    , m_converter(std::make_unique<BatchConverter>())
{
    connect(m_converter.get(), &BatchConverter::recordsAdded, this, &TYBatchConverterWindowController::addItems);
    connect(m_converter.get(), &BatchConverter::recordChanged, this, &TYBatchConverterWindowController::showRecord);
    connect(m_converter.get(), &BatchConverter::progressChanged, this, &TYBatchConverterWindowController::showProgress);
}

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
    connect(m_ui->formatComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        // The items are batchOutputFormats() in order: PDF, SVG, PNG.
        m_converter->setOutputFormat(batchOutputFormats().value(index, BatchOutputFormat::Pdf));
    });
    connect(m_ui->chooseFolderButton, &QAbstractButton::clicked, this,
            &TYBatchConverterWindowController::chooseOutputFolder);
    connect(m_ui->besideDrawingsButton, &QAbstractButton::clicked, this,
            &TYBatchConverterWindowController::writeBesideDrawings);
    connect(m_ui->openOutputFolderButton, &QAbstractButton::clicked, this,
            &TYBatchConverterWindowController::openOutputFolder);
    showOutputFolder();
    showProgress(m_converter->finishedCount(), m_converter->count());
}

void TYBatchConverterWindowController::showWindow()
{
    TYBatchWindow *shown = window();
    shown->show();
    shown->raise();
    shown->activateWindow();
}

TYDragAndDropView *TYBatchConverterWindowController::dropView()
{
    window();
    return m_ui->dropView;
}

TYCollectionView *TYBatchConverterWindowController::collectionView()
{
    window();
    return m_ui->collectionView;
}

void TYBatchConverterWindowController::didSelectedFiles(const QList<BatchRecord> &records)
{
    m_converter->addRecords(records);
}

void TYBatchConverterWindowController::chooseOutputFolder()
{
    const QString folder =
        QFileDialog::getExistingDirectory(m_window.get(), tr("Choose Output Folder"), m_converter->outputFolder());
    if (folder.isEmpty())
        return;
    m_converter->setOutputFolder(folder);
    showOutputFolder();
}

void TYBatchConverterWindowController::writeBesideDrawings()
{
    m_converter->setOutputFolder(QString());
    showOutputFolder();
}

void TYBatchConverterWindowController::showOutputFolder()
{
    const QString folder = m_converter->outputFolder();
    m_ui->outputFolderLabel->setText(folder.isEmpty() ? tr("Beside each drawing") : QDir::toNativeSeparators(folder));
    m_ui->besideDrawingsButton->setEnabled(!folder.isEmpty());
}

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
        m_lastOutputPath = m_converter->outputPathAt(index);
        item->setDetail(QDir::toNativeSeparators(m_lastOutputPath));
        m_ui->openOutputFolderButton->setEnabled(true);
        break;
    case BatchStatusError:
        item->setDetail(m_converter->errorTextAt(index));
        break;
    default:
        item->setDetail(QString());
        break;
    }
}

void TYBatchConverterWindowController::showProgress(int finished, int total)
{
    window();
    m_ui->progressBar->setMaximum(qMax(total, 1));
    m_ui->progressBar->setValue(finished);
    m_ui->progressLabel->setText(total > 0 ? batchProgressText(finished, total) : QString());
}

void TYBatchConverterWindowController::openOutputFolder()
{
    if (m_lastOutputPath.isEmpty())
        return;
    UrlOpener::shared()->openUrl(QUrl::fromLocalFile(QFileInfo(m_lastOutputPath).absolutePath()));
}

} // namespace tessaly
