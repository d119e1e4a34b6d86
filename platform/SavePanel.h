#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace tessaly {

// Asks the user where to save, as a window-modal sheet on a window, behind a
// process-wide seam so that tests choose the answer. Main thread only.
class SavePanel
{
public:
    // Called once with the chosen absolute path, or a null QString when the
    // user cancelled.
    using Completion = std::function<void(const QString &path)>;

    virtual ~SavePanel();

    // nameFilter is one Qt name filter ("SVG files (*.svg)"); defaultSuffix
    // ("svg") is added to a name typed without it. suggestedPath is the
    // folder and name the panel opens with (empty: the panel's own choice).
    virtual void beginSheet(QWidget *window, const QString &nameFilter, const QString &defaultSuffix,
                            const QString &suggestedPath, Completion completion) = 0;

    // An export of some pages of a drawing: the panel also offers every
    // page, the current one or a list ("1,3-5"), and says which files the
    // name becomes ("plan-1.svg … plan-3.svg").
    struct PagedRequest
    {
        QString nameFilter;
        QString defaultSuffix;
        QString suggestedPath;
        int pageCount = 1;   // the drawing's; no page choice for one
        int currentPage = 1; // from 1
        // The page files a name and a page list ("" for every page) write;
        // empty when the list is wrong.
        std::function<QStringList(const QString &path, const QString &pages)> pageFilesFor;
    };
    // Called once with the chosen absolute path and page list ("" for
    // every page), or a null path when the user cancelled.
    using PagedCompletion = std::function<void(const QString &path, const QString &pages)>;
    // Unless a panel offers pages, every page is exported.
    virtual void beginPagedSheet(QWidget *window, const PagedRequest &request, PagedCompletion completion);

    // Asked once before an export writes over files (every one that exists
    // among the pages and bitmaps it writes; the panel itself does not ask
    // about the name chosen): true to replace them. Through AlertPresenter
    // unless a panel asks otherwise.
    virtual bool confirmReplacing(QWidget *window, const QStringList &existingFiles);

    // The question confirmReplacing asks: the message and the names.
    static QString replaceMessage(const QStringList &existingFiles);
    static QString replaceInformative(const QStringList &existingFiles);
    // What the panel says a name becomes: "Writes plan-1.svg … plan-3.svg
    // (3 files)"; empty for one file named as chosen.
    static QString filesNote(const QString &chosenPath, const QStringList &pageFiles);

    // The panel in use; a QFileDialog one unless another was set.
    static SavePanel *shared();
    // Does not take ownership; nullptr restores the default.
    static void setShared(SavePanel *panel);
};

} // namespace tessaly
