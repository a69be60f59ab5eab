#pragma once

#include "infrastructure/platform/acquirer/checkout_overlay_controller.h"

#include <QPointer>

class QQmlEngine;
class QObject;

namespace pdv {

class ActionFailureReporter;
class AppRouter;
class DialogHost;

/// Opens the payment-in-progress dialog for the checkout controller while it lives: the window's part of
/// a terminal payment. One per window; it removes itself from the controller when destroyed.
class CheckoutOverlay {
public:
    CheckoutOverlay(QQmlEngine &engine, AppRouter &router, DialogHost &dialogs, ActionFailureReporter *reporter);
    ~CheckoutOverlay();
    CheckoutOverlay(const CheckoutOverlay &) = delete;
    CheckoutOverlay &operator=(const CheckoutOverlay &) = delete;

    /// The dialog over the root overlay; null (logged) without a window.
    QObject *open(CheckoutRequest request);

private:
    QQmlEngine &m_engine;
    AppRouter &m_router;
    DialogHost &m_dialogs;
    ActionFailureReporter *m_reporter;
};

} // namespace pdv
