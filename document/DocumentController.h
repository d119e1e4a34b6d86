#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace tessaly {

class Document;
class DocumentWindow;
struct ConversionError;

// Keeps the open documents of the process: opens files as documents (from
// the Open dialog, File > Open Recent, the command line, another viewer
// started later, the shell's samples), makes the window that shows each
// (DocumentWindow), records each drawing shown in the recent files and
// each export's folder, answers which document shows a file, and lets
// documents go when they close. One per process, main thread only.
//
// A document stays alive while it is open or while its conversion still
// holds it; it is destroyed on the main thread afterwards, and its window
// with it.
class DocumentController : public QObject
{
    Q_OBJECT
public:
    // document is null exactly when error is set. alreadyOpen tells that the
    // file was open before and that document was brought to the front.
    using OpenCompletion = std::function<void(Document *document, bool alreadyOpen, const ConversionError *error)>;

    static DocumentController *sharedDocumentController();

    // The Open dialog's filter: CorelDRAW drawings and exchange files
    // (DrawingFileTypes: .cdr, .cmx) in any letter case.
    static QString openDialogNameFilter();

    // Shows the Open dialog and opens every chosen file; failures to open are
    // presented in the standard alert.
    void openDocument(QWidget *parent = nullptr);

    // Opens the file as a document and, with display, shows its loading
    // panel (and its window once converted). The completion runs on the main
    // thread before this returns. Conversion failures are not errors here:
    // the document reports them itself, later.
    void openDocumentWithContentsOfURL(const QUrl &url, bool display, OpenCompletion completion = {});

    // Opens files named by the user (command line, Open dialog), presenting
    // any error in the standard alert.
    void openFiles(const QStringList &paths);

    Document *documentForURL(const QUrl &url) const;
    QList<Document *> documents() const;
    // What shows the document, from its opening until it is destroyed (also
    // when closed meanwhile); null for a document this controller did not open.
    DocumentWindow *windowFor(const Document *document) const;
    // Shows the document in its window (DocumentWindow::showDocument).
    void showDocument(Document *document);

    // Closes every open document (at quit).
    void closeAllDocuments();

signals:
    void documentAdded(tessaly::Document *document);
    void documentRemoved(tessaly::Document *document);

private:
    DocumentController();
    // Records what the document does for next time: the recent files, the
    // last export folder.
    void rememberUse(Document *document, DocumentWindow *window);
    // Makes the document's window, which goes when the document does.
    DocumentWindow *makeWindow(Document *document);
    // The document has closed: the controller lets it go.
    void removeDocument(Document *document);

    std::vector<std::shared_ptr<Document>> m_documents;
};

} // namespace tessaly
