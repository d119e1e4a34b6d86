#include "document/DocumentScheme.h"
#include "platform/DocumentController.h"

#include <QApplication>
#include <QEvent>
#include <QStringList>

int main(int argc, char *argv[])
{
    // The web engine needs its schemes before the application exists.
    tessaly::DocumentScheme::registerScheme();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessaly"));

    auto *documents = tessaly::DocumentController::sharedDocumentController();
    const QStringList files = QApplication::arguments().mid(1);
    if (files.isEmpty())
        documents->openDocument();
    else
        documents->openFiles(files);

    const int status = QApplication::exec();
    // Documents delete their temporary bitmaps when they go; let them go
    // while the application still exists.
    documents->closeAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
