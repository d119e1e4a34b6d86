/*
 * Routes alerts through one replaceable presenter and reduces a conversion error to a one-button
 * alert.
 */
#include "platform/AlertPresenter.h"

#include "conversion/ConversionError.h"
#include "platform/MessageBoxAlertPresenter.h"

namespace tessaly {

namespace {
// Borrowed: reset it to null before the presenter it points to is destroyed.
AlertPresenter *g_presenter = nullptr;
}

AlertPresenter::~AlertPresenter() = default;

void AlertPresenter::presentError(const ConversionError &error, QWidget *parent)
{
    runModal(error.description, QString(), {QStringLiteral("OK")}, parent);
}

AlertPresenter *AlertPresenter::shared()
{
    if (g_presenter)
        return g_presenter;
    // Built on the first call that finds no presenter set.
    static MessageBoxAlertPresenter messageBoxes;
    return &messageBoxes;
}

void AlertPresenter::setShared(AlertPresenter *presenter)
{
    g_presenter = presenter;
}

} // namespace tessaly
