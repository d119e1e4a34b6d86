#pragma once

#include <QRunnable>

#include <memory>

class QThread;

namespace tessaly {

class Document;
class IsolatedConversion;

// Converts one document's drawing on the conversion queue's worker thread
// (in a child process, which that thread waits for) and reports to the document on the main thread, blocking until each call
// has returned: start, then either finish or fail. Holds the document (and
// through it the conversion service) until it is destroyed, so neither can
// go away while the worker uses them. Never cancelled once started.
class CDRLoadOperation : public QRunnable
{
public:
    CDRLoadOperation(std::shared_ptr<Document> document, IsolatedConversion *convertor);
    ~CDRLoadOperation() override;

    void run() override;

    Document *document() const { return m_document.get(); }
    IsolatedConversion *convertor() const { return m_convertor; }
    // The worker thread running the conversion; null before it started.
    QThread *workerThread() const { return m_workerThread; }

private:
    std::shared_ptr<Document> m_document;
    IsolatedConversion *m_convertor;
    QThread *m_workerThread = nullptr;
};

} // namespace tessaly
