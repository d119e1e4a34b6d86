#include "document/DocumentController.h"

#include "conversion/ConversionError.h"
#include "conversion/DrawingFileCheck.h"
#include "conversion/DrawingFileTypes.h"
#include "conversion/LocalFileName.h"
#include "document/Document.h"
#include "document/DocumentWindow.h"
#include "document/ExportCommands.h"
#include "document/ExportLocation.h"
#include "platform/AlertPresenter.h"
#include "platform/MainMenu.h"
#include "platform/RecentDocuments.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QThread>

namespace tessaly {

namespace {

// Both sides compared as canonical paths, so "a/../x.cdr" and a symbolic
// link find the document already showing the file.
QString comparablePath(const QUrl &url)
{
    const QString local = url.toLocalFile();
    const QString canonical = QFileInfo(local).canonicalFilePath();
    // Qt finds no file by a name that is not UTF-8: such a path is kept as
    // it was given.
    return canonical.isEmpty() ? LocalFileName::absolutePath(local) : canonical;
}

// Why the URL names nothing a drawing can be read from; None when it does.
DrawingFileCheck::Problem fileProblem(const QUrl &url)
{
    return url.isLocalFile() ? DrawingFileCheck::check(url.toLocalFile()) : DrawingFileCheck::Problem::Missing;
}

ConversionError notADrawingFileError(const QUrl &url, DrawingFileCheck::Problem problem)
{
    const QString name = url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.toDisplayString();
    return ConversionError{
        QStringLiteral("NSCocoaErrorDomain"), 260,
        QCoreApplication::translate("DocumentController", "The file \u201c%1\u201d couldn\u2019t be opened because %2.")
            .arg(name, DrawingFileCheck::because(problem))};
}

// Documents are QObjects with windows: whoever drops the last reference (the
// conversion worker, or a document closing itself), the object is deleted by
// the main thread's event loop.
void deleteOnMainThread(Document *document)
{
    document->deleteLater();
}

} // namespace

DocumentController::DocumentController()
{
    // Every window's File > Open shows this controller's Open dialog.
    MainMenu::setOpenCommand([this](QWidget *window) { openDocument(window); });
    MainMenu::setOpenRecentCommand([this](const QString &path) { openFiles({path}); });
}

void DocumentController::rememberUse(Document *document, DocumentWindow *window)
{
    // A drawing shown is worth opening again; one that failed is not.
    connect(document, &Document::stateChanged, this, [document](Document::State state) {
        if (state == Document::State::Shown)
            RecentDocuments::add(document->fileURL().toLocalFile());
    });
    connect(window->exports(), &ExportCommands::exportFinished, this, [](const QString &path, bool written) {
        if (written)
            ExportLocation::rememberWritten(path);
    });
}

DocumentWindow *DocumentController::makeWindow(Document *document)
{
    // A child of the document, so that it lives as long as the document
    // (what is queued for a closed document still finds it) and goes only
    // once nothing can call the document any more.
    auto *window = new DocumentWindow(document);
    window->setParent(document);
    // Connected after the window, so that a closing document's window hides
    // before the controller announces that it lets the document go.
    connect(document, &Document::stateChanged, this, [this, document](Document::State state) {
        if (state == Document::State::Closed)
            removeDocument(document);
    });
    return window;
}

DocumentWindow *DocumentController::windowFor(const Document *document) const
{
    return document ? document->findChild<DocumentWindow *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void DocumentController::showDocument(Document *document)
{
    if (DocumentWindow *window = windowFor(document))
        window->showDocument();
}

DocumentController *DocumentController::sharedDocumentController()
{
    static DocumentController *const controller = new DocumentController;
    return controller;
}

QString DocumentController::openDialogNameFilter()
{
    return QCoreApplication::translate("DocumentController", "CorelDRAW drawings (%1)")
        .arg(DrawingFileTypes::dialogPatterns());
}

void DocumentController::openDocument(QWidget *parent)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(openDialogNameFilter());
    connect(dialog, &QFileDialog::filesSelected, this, &DocumentController::openFiles);
    dialog->open();
}

void DocumentController::openFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        const QUrl url = QUrl::fromLocalFile(LocalFileName::absolutePath(path));
        openDocumentWithContentsOfURL(url, true, [](Document *, bool, const ConversionError *error) {
            if (error)
                AlertPresenter::shared()->presentError(*error);
        });
    }
}

void DocumentController::openDocumentWithContentsOfURL(const QUrl &url, bool display, OpenCompletion completion)
{
    if (!completion)
        completion = [](Document *, bool, const ConversionError *) {};

    if (Document *open = documentForURL(url)) {
        if (display)
            showDocument(open);
        completion(open, true, nullptr);
        return;
    }
    if (const DrawingFileCheck::Problem problem = fileProblem(url); problem != DrawingFileCheck::Problem::None) {
        const ConversionError error = notADrawingFileError(url, problem);
        completion(nullptr, false, &error);
        return;
    }

    std::shared_ptr<Document> document(new Document, &deleteOnMainThread);
    rememberUse(document.get(), makeWindow(document.get()));
    document->readFromURL(QUrl::fromLocalFile(comparablePath(url)));
    m_documents.push_back(document);
    emit documentAdded(document.get());
    if (display)
        showDocument(document.get());
    completion(document.get(), false, nullptr);
}

Document *DocumentController::documentForURL(const QUrl &url) const
{
    if (!url.isLocalFile())
        return nullptr;
    const QString wanted = comparablePath(url);
    for (const auto &document : m_documents) {
        if (comparablePath(document->fileURL()) == wanted)
            return document.get();
    }
    return nullptr;
}

QList<Document *> DocumentController::documents() const
{
    QList<Document *> open;
    for (const auto &document : m_documents)
        open.append(document.get());
    return open;
}

void DocumentController::closeAllDocuments()
{
    // close() removes each document from the list, so work on a copy.
    const auto open = m_documents;
    for (const auto &document : open)
        document->close();
}

void DocumentController::removeDocument(Document *document)
{
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
        if (it->get() != document)
            continue;
        // Keep the reference until the signal has been delivered.
        const std::shared_ptr<Document> leaving = *it;
        m_documents.erase(it);
        emit documentRemoved(document);
        return;
    }
}

} // namespace tessaly
