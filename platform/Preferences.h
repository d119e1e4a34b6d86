#pragma once

#include <QAnyStringView>
#include <QSize>
#include <QString>
#include <QVariant>

namespace tessaly {

class PreferenceChanges;
struct Setting;

// What the viewer remembers between runs, other than the recent files: the
// settings of SettingsTable (the size of the last document window and
// whether it showed the page thumbnails, the folder of the last export, the
// batch window's output format and folder, and whatever a row adds), each read and written as its row says. Kept
// with QSettings under the organisation and application names main() sets,
// so a test points it elsewhere with QSettings::setPath(). Main thread.
class Preferences
{
public:
    // A setting by its key, in its row's type; its default while unset. A
    // key the table does not hold (a mistyped one) is logged, reads as an
    // invalid QVariant and is never written.
    static QVariant value(QAnyStringView key);
    static void setValue(QAnyStringView key, const QVariant &value);
    // The same for a row given, SettingsTable's or a test's own.
    static QVariant value(const Setting &setting);
    static void setValue(const Setting &setting, const QVariant &value);
    // Tells of every setValue, by key.
    static PreferenceChanges *changes();

    // Invalid until a document window was closed once.
    static QSize documentWindowSize();
    static void setDocumentWindowSize(const QSize &size);

    // Empty until something was exported.
    static QString lastExportFolder();
    static void setLastExportFolder(const QString &folder);

    // Whether document windows show the sidebar of page thumbnails; not
    // until the user first showed it.
    static bool thumbnailsShown();
    static void setThumbnailsShown(bool shown);

    // The batch format's name ("pdf", "svg"), empty when never chosen.
    static QString batchFormatName();
    static void setBatchFormatName(const QString &name);
    // Empty: beside each drawing.
    static QString batchOutputFolder();
    static void setBatchOutputFolder(const QString &folder);

    // A remembered path as its bytes, and back; for the recent files too.
    static QByteArray pathBytes(const QString &path);
    static QString pathFromBytes(const QByteArray &bytes);
};

} // namespace tessaly
