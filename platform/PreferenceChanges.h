#pragma once

#include <QObject>
#include <QString>

namespace tessaly {

// Tells of every setting Preferences writes, by its key, so that what shows
// a setting (a View menu entry in each window) or heeds it follows at once,
// in every window. One per process (Preferences::changes()); main thread.
class PreferenceChanges : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed(const QString &key);
};

} // namespace tessaly
