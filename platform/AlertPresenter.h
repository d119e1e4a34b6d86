#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tessaly {

struct ConversionError;

// Modal alerts, behind one process-wide seam so that tests record them
// instead of blocking on a dialog. Main thread only.
class AlertPresenter
{
public:
    virtual ~AlertPresenter();

    // Shows an application-modal alert and returns the index of the button
    // the user chose (0 for the first). buttons empty means one "OK".
    virtual int runModal(const QString &message, const QString &informative, const QStringList &buttons,
                         QWidget *parent = nullptr) = 0;

    // The standard error alert: the error's description and one "OK".
    void presentError(const ConversionError &error, QWidget *parent = nullptr);

    // The presenter in use; a QMessageBox one unless another was set.
    static AlertPresenter *shared();
    // Does not take ownership; nullptr restores the default.
    static void setShared(AlertPresenter *presenter);
};

} // namespace tessaly
