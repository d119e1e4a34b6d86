#pragma once

#include "platform/AlertPresenter.h"

namespace tessaly {

// The alerts users see: a QMessageBox per call, run modally.
class MessageBoxAlertPresenter : public AlertPresenter
{
public:
    int runModal(const QString &message, const QString &informative, const QStringList &buttons,
                 QWidget *parent = nullptr) override;
};

} // namespace tessaly
