#pragma once

#include "shared/async/stream.h"

#include <QString>
#include <qcorotask.h>

#include <functional>

namespace pdv {

enum class CheckoutEventType { starting, waitingCard, processing, success, error };

/// One step of a card payment's progress on the terminal, for the payment-in-progress dialog.
struct CheckoutEvent {
    CheckoutEventType type;
    QString message;
};

/// What the payment-in-progress dialog is opened with.
struct CheckoutRequest {
    QString label;   ///< the payment means' name
    QString title;   ///< the means' fiscal form as shown
    double amount = 0;
    std::function<QCoro::Task<>()> onRetry;
    std::function<QCoro::Task<>()> onCancel;
};

/// Carries a terminal payment's progress to the dialog that shows it. The events go out on one
/// process-wide broadcast stream without replay: the dialog subscribes when it opens and sees what comes
/// after.
class CheckoutOverlayController {
public:
    /// Opens the dialog over the whole app; installed by the UI layer, which owns the window.
    using Presenter = std::function<void(CheckoutRequest)>;

    static void emitEvent(CheckoutEvent event);
    /// A fresh view of the broadcast stream.
    [[nodiscard]] static Stream<CheckoutEvent> events();

    /// Opens the dialog; logged and skipped while no presenter is installed (no window yet).
    static void show(QString label, QString title, std::function<QCoro::Task<>()> onRetry,
                     std::function<QCoro::Task<>()> onCancel, double amount);
    /// Replaces the presenter; an empty one removes it.
    static void setPresenter(Presenter presenter);
};

} // namespace pdv
