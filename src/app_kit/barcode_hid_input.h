#pragma once

#include "shared/async/scheduler.h"

#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;

namespace pdv {

/// Assembles the code that a keyboard-wedge scanner types as a burst of keys ended by Enter. Owned by
/// the page model that reads barcodes; the page passes it every hardware key event and never has the
/// event consumed by it.
class BarcodeHidInput {
public:
    /// Whether keys are to be ignored now (the owner's pause, such as its own search dialog being open).
    using Pause = std::function<bool()>;

    /// Where the reader listens while a dialog, sheet or pop-up owns the keyboard: the keys are the dialog's.
    enum class UnderDialogs { standDown, read };

    /// `editableFocused` defaults to asking the application whether a text field or area that can be
    /// typed into has the focus. The owner whose own dialog reads codes reads under dialogs. The scheduler
    /// must outlive this object.
    explicit BarcodeHidInput(Scheduler &scheduler, Pause pause = {}, std::function<bool()> editableFocused = {},
                             UnderDialogs underDialogs = UnderDialogs::standDown);
    ~BarcodeHidInput();
    BarcodeHidInput(const BarcodeHidInput &) = delete;
    BarcodeHidInput &operator=(const BarcodeHidInput &) = delete;

    /// The finished code on the main keyboard's Enter after at least 4 characters; nothing while a code is
    /// being typed or when the event doesn't count.
    [[nodiscard]] std::optional<QString> processKeyEvent(const QKeyEvent &event);
    /// Cancels the pending reset; the owner calls it when it is disposed.
    void disposeBarcodeReader();

    [[nodiscard]] const QString &buffer() const noexcept { return m_buffer; }

    /// Whether the application's focused object is an editable text item.
    [[nodiscard]] static bool editableTextHasFocus();

private:
    void restartReset();
    void cancelReset();

    Scheduler &m_scheduler;
    Pause m_pause;
    std::function<bool()> m_editableFocused;
    UnderDialogs m_underDialogs;
    QString m_buffer;
    std::optional<Scheduler::TimerId> m_reset;
};

} // namespace pdv
