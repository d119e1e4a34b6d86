/*
 * Forwards each bitmap to TMPManager and lists the URLs of those that were written, for later
 * deletion.
 */
#include "conversion/BitmapRecorder.h"

#include "conversion/TMPManager.h"

#include <QFile>
#include <QFileInfo>

namespace tessaly {

QString BitmapRecorder::saveBitmap(const unsigned char *bytes, std::size_t length)
{
    QString url = TMPManager::instance()->saveBitmap(bytes, length);
    if (!url.isNull())
        m_files.append(QUrl(url));
    return url;
}

QString BitmapRecorder::lastFailure() const
{
    return TMPManager::instance()->lastFailure();
}

int BitmapRecorder::removeRecordedFiles()
{
    // The list is cleared even when some deletions fail, so a second call does not retry them.
    const int failures = removeFiles(m_files);
    m_files.clear();
    return failures;
}

int BitmapRecorder::removeFiles(const QList<QUrl> &files)
{
    int failures = 0;
    for (const QUrl &file : files) {
        const QString path = file.toLocalFile();
        // A failed removal counts only if the file is still there.
        if (!QFile::remove(path) && QFileInfo::exists(path))
            ++failures;
    }
    return failures;
}

} // namespace tessaly
