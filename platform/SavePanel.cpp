/*
 * Holds the parts of the save panel that need no particular dialog: the shared instance, the
 * wording of the overwrite question and the note on page files. confirmReplacing builds its alert
 * from replaceMessage and replaceInformative. shared hands out the panel given to setShared, or
 * else a file dialog panel made on first need.
 */
#include "platform/SavePanel.h"

#include "platform/AlertPresenter.h"
#include "platform/FileDialogSavePanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tessaly {

namespace {
// Not owned: whoever sets a panel must set nullptr before destroying it.
SavePanel *g_panel = nullptr;

// Beyond this many names the question says how many more.
constexpr int MostNamesListed = 8;

QString tr(const char *text)
{
    return QCoreApplication::translate("SavePanel", text);
}
} // namespace

void SavePanel::beginPagedSheet(QWidget *window, const PagedRequest &request, PagedCompletion completion)
{
    // The page list passed on is empty, which stands for every page; a null path from a cancelled
    // panel goes through unchanged.
    beginSheet(window, request.nameFilter, request.defaultSuffix, request.suggestedPath,
               [completion](const QString &path) { completion(path, QString()); });
}

bool SavePanel::confirmReplacing(QWidget *window, const QStringList &existingFiles)
{
    // Only answer 0, the first button, counts as consent, so Replace must stay first in the list.
    return AlertPresenter::shared()->runModal(replaceMessage(existingFiles), replaceInformative(existingFiles),
                                              {tr("Replace"), tr("Cancel")}, window)
        == 0;
}

QString SavePanel::replaceMessage(const QStringList &existingFiles)
{
    if (existingFiles.size() == 1)
        return tr("\"%1\" already exists. Do you want to replace it?").arg(QFileInfo(existingFiles.first()).fileName());
    return tr("%1 files already exist. Do you want to replace them?").arg(existingFiles.size());
}

QString SavePanel::replaceInformative(const QStringList &existingFiles)
{
    if (existingFiles.isEmpty())
        return QString();
    // The first file's folder speaks for the whole list, so the files should share one.
    const QString folder = QDir::toNativeSeparators(QFileInfo(existingFiles.first()).absolutePath());
    if (existingFiles.size() == 1)
        return tr("It is in %1. Replacing it overwrites its contents.").arg(folder);
    QStringList names;
    // With 10 files this lists 8 names and then "and 2 more".
    for (qsizetype i = 0; i < existingFiles.size() && i < MostNamesListed; ++i)
        names.append(QFileInfo(existingFiles.at(i)).fileName());
    if (existingFiles.size() > MostNamesListed)
        names.append(tr("and %1 more").arg(existingFiles.size() - MostNamesListed));
    return tr("In %1:\n%2\nReplacing them overwrites their contents.").arg(folder, names.join(QLatin1Char('\n')));
}

QString SavePanel::filesNote(const QString &chosenPath, const QStringList &pageFiles)
{
    if (pageFiles.isEmpty())
        return QString();
    const QString first = QFileInfo(pageFiles.first()).fileName();
    // plan.svg chosen but plan-1.svg written gives "Writes plan-1.svg"; equal names need no note.
    if (pageFiles.size() == 1)
        return QFileInfo(chosenPath).fileName() == first ? QString() : tr("Writes %1").arg(first);
    const QString last = QFileInfo(pageFiles.last()).fileName();
    return tr("Writes %1 \u2026 %2 (%3 files)").arg(first, last).arg(pageFiles.size());
}

SavePanel::~SavePanel() = default;

SavePanel *SavePanel::shared()
{
    if (g_panel)
        return g_panel;
    static FileDialogSavePanel fileDialogs;
    return &fileDialogs;
}

void SavePanel::setShared(SavePanel *panel)
{
    g_panel = panel;
}

} // namespace tessaly
