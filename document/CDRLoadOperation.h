#pragma once

#include <QRunnable>
#include <QString>

#include <memory>

namespace tessaly {

class Document;
class ConversionWorker;

// Converts one document's drawing on the conversion queue's worker thread
// (in a child process, which that thread waits for) and reports to the
// document on the main thread with queued calls that block nobody: first
// that it started, then each page as the reader finishes it, then the
// conversion's result. Each call holds the
// document, so a document closed meanwhile still gets its result and can
// delete the bitmaps it lists. Never cancelled once started.
class CDRLoadOperation : public QRunnable
{
public:
    CDRLoadOperation(std::shared_ptr<Document> document, ConversionWorker *worker, QString drawingPath);
    ~CDRLoadOperation() override;

    void run() override;

private:
    std::shared_ptr<Document> m_document;
    ConversionWorker *m_worker;
    QString m_drawingPath;
};

} // namespace tessaly
