#pragma once

#include "shell/TYDragAndDropViewDelegate.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QEventLoopLocker;
class QPoint;

namespace Ui {
class TYBatchConverterWindowController;
}

namespace tessaly {

class BatchConverter;
class TYBatchWindow;
class TYCollectionView;
class TYDragAndDropView;

// The batch window: drawings dropped on it or added with Add Files... and Add
// Folder... are listed with their status (a failure with its reason) and
// converted one after another to PDF or SVG, into a chosen folder or beside
// each drawing; what is no drawing is named in a notice. A finished row
// opens its result (double-click, Open, or the row's menu); Clear Finished
// forgets the finished rows. The format and the output folder are
// remembered (Preferences). The application keeps running while the batch
// converts, even with the window closed. Owns its window (loaded on first
// use, kept when closed) and the batch converter. GUI thread only.
class TYBatchConverterWindowController : public QObject, public TYDragAndDropViewDelegate
{
    Q_OBJECT
public:
    explicit TYBatchConverterWindowController(QObject *parent = nullptr);
    ~TYBatchConverterWindowController() override;

    TYBatchWindow *window();
    bool isWindowLoaded() const { return bool(m_window); }
    void showWindow();
    // Shown, but below the windows already shown and without the keyboard:
    // the launch's drawings come up in front of it.
    void showWindowBehind();

    BatchConverter *converter() const { return m_converter.get(); }
    TYDragAndDropView *dropView();
    TYCollectionView *collectionView();

    void didSelectedFiles(const QList<BatchRecord> &records) override;
    void didLeaveOut(const QString &message) override;

    // What Add Files... and Add Folder... do with the chosen paths (files or
    // folders): the drawings are queued, the rest named in the notice.
    void addPaths(const QStringList &paths);
    // The notice naming what the last drop or addition left out; empty when
    // nothing was.
    QString notice() const;

    // Opens the file written for a finished row with the desktop's
    // application for it; nothing for other rows.
    void openResultAt(int index);
    // Forgets the finished rows.
    void clearFinished();

    // Opens the folder of the most recently written file in the file manager.
    void openOutputFolder();

private:
    void loadWindow();
    void windowDidLoad();
    void connectControls();
    void chooseOutputFolder();
    void writeBesideDrawings();
    void chooseFiles();
    void chooseFolder();
    void fillFormatChoice();
    void restoreOutputFormat();
    void showAllRecords();
    void updateRowCommands();
    void showRowMenu(int index, const QPoint &globalPosition);
    void holdApplicationWhileBusy();
    void showOutputFolder();
    void addItems(int first, int count);
    void showRecord(int index);
    void showProgress(int finished, int total);

    std::unique_ptr<BatchConverter> m_converter;
    std::unique_ptr<Ui::TYBatchConverterWindowController> m_ui;
    std::unique_ptr<TYBatchWindow> m_window;
    QString m_lastOutputPath;
    std::unique_ptr<QEventLoopLocker> m_busy;
};

} // namespace tessaly
