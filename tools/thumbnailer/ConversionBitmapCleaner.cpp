#include "tools/thumbnailer/ConversionBitmapCleaner.h"

#include "conversion/TMPManager.h"

#include <QFile>
#include <QThread>
#include <QUrl>

namespace tessaly {

ConversionBitmapCleaner::ConversionBitmapCleaner()
    : m_thread(QThread::currentThread())
{
    // Direct connection: the store emits on the converting thread while the
    // conversion waits, so the path is recorded before the page refers to it.
    m_connection = QObject::connect(TMPManager::instance(), &TMPManager::didSaveFile, TMPManager::instance(),
        [this](const QUrl &fileUrl) {
            if (QThread::currentThread() == m_thread)
                m_paths.append(fileUrl.toLocalFile());
        },
        Qt::DirectConnection);
}

ConversionBitmapCleaner::~ConversionBitmapCleaner()
{
    QObject::disconnect(m_connection);
    removeRecordedFiles();
}

void ConversionBitmapCleaner::removeRecordedFiles()
{
    for (const QString &path : std::as_const(m_paths))
        QFile::remove(path);
    m_paths.clear();
}

} // namespace tessaly
