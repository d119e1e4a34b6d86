#pragma once

#include "shell/TYDragAndDropViewDelegate.h"

#include <QObject>

#include <memory>

namespace Ui {
class TYBatchConverterWindowController;
}

namespace tessaly {

class BatchConverter;
class TYBatchWindow;
class TYCollectionView;
class TYDragAndDropView;

// The batch window: drawings dropped on it are listed with their status and
// converted one after another to PDF or SVG, into a chosen folder or beside
// each drawing. Owns its window (loaded on first use, kept when closed) and
// the batch converter. GUI thread only.
class TYBatchConverterWindowController : public QObject, public TYDragAndDropViewDelegate
{
    Q_OBJECT
public:
    explicit TYBatchConverterWindowController(QObject *parent = nullptr);
    ~TYBatchConverterWindowController() override;

    TYBatchWindow *window();
    bool isWindowLoaded() const { return bool(m_window); }
    void showWindow();

    BatchConverter *converter() const { return m_converter.get(); }
    TYDragAndDropView *dropView();
    TYCollectionView *collectionView();

    void didSelectedFiles(const QList<BatchRecord> &records) override;

    // Opens the folder of the most recently written file in the file manager.
    void openOutputFolder();

private:
    void loadWindow();
    void windowDidLoad();
    void connectControls();
    void chooseOutputFolder();
    void writeBesideDrawings();
    void showOutputFolder();
    void addItems(int first, int count);
    void showRecord(int index);
    void showProgress(int finished, int total);

    std::unique_ptr<BatchConverter> m_converter;
    std::unique_ptr<Ui::TYBatchConverterWindowController> m_ui;
    std::unique_ptr<TYBatchWindow> m_window;
    QString m_lastOutputPath;
};

} // namespace tessaly
