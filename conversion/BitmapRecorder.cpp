/*
 * Saves bitmaps through a target store and keeps two records of a successful save: its URL in a
 * list, for export and deletion, and a hash entry, for finding repeats. A save first looks for an
 * entry whose stored copy matches the bytes, and only then writes. Deleting the recorded files
 * clears both records together, so a later save cannot be answered with the URL of a deleted file.
 */
#include "conversion/BitmapRecorder.h"

#include "conversion/TMPManager.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <string_view>

namespace tessaly {

namespace {

// libstdc++'s hash of a byte string: a few instructions a byte, next to
// the hundreds a bitmap costs to write, decode and compress.
std::size_t hashOf(const unsigned char *bytes, std::size_t length)
{
    return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char *>(bytes), length));
}

} // namespace

BitmapRecorder::BitmapRecorder()
    : BitmapRecorder(*TMPManager::instance())
{
}

BitmapRecorder::BitmapRecorder(BitmapStore &target)
    : m_target(target)
{
}

bool BitmapRecorder::holds(const QString &url, const unsigned char *bytes, std::size_t length) const
{
    return m_target.holds(url, bytes, length);
}

QString BitmapRecorder::saveBitmap(const unsigned char *bytes, std::size_t length)
{
    if (!bytes && length > 0)
        return QString();
    const std::size_t key = hashOf(bytes, length);
    const QString earlier = savedCopyOf(bytes, length, key);
    if (!earlier.isNull())
        return earlier;
    QString url = m_target.saveBitmap(bytes, length);
    if (!url.isNull()) {
        m_files.append(QUrl(url));
        m_saved.insert(key, Saved{url, length});
    }
    return url;
}

QString BitmapRecorder::savedCopyOf(const unsigned char *bytes, std::size_t length, std::size_t key) const
{
    // Equal keys sit next to each other in a QMultiHash, so the walk may stop at the first
    // different key. The length is compared first because holds() can cost a whole file read.
    for (auto it = m_saved.constFind(key); it != m_saved.cend() && it.key() == key; ++it) {
        if (it->length == length && m_target.holds(it->url, bytes, length))
            return it->url;
    }
    return QString();
}

QString BitmapRecorder::lastFailure() const
{
    return m_target.lastFailure();
}

int BitmapRecorder::removeRecordedFiles()
{
    const int failures = removeFiles(m_files);
    m_files.clear();
    m_saved.clear();
    return failures;
}

int BitmapRecorder::removeFiles(const QList<QUrl> &files)
{
    int failures = 0;
    for (const QUrl &file : files) {
        const QString path = file.toLocalFile();
        if (!QFile::remove(path) && QFileInfo::exists(path))
            ++failures;
    }
    return failures;
}

} // namespace tessaly
