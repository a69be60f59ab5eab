#pragma once

#include "shared/async/scheduler.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QEvent;
class QKeyEvent;

namespace pdv {

/// Assembles the code that a keyboard-wedge scanner types as a burst of keys ended by Enter, and keeps
/// that burst from the focused control. Owned by the page model that reads barcodes; the page passes it
/// every hardware key event the window receives and stops the ones it takes.
///
/// A scanner types its keys a few milliseconds apart, a person far slower: a character key is held back
/// until the next key shows which one typed it. The main keyboard's Enter after at least 4 characters, each
/// within 80 ms of the one before, is a code: its keys and its Enter go nowhere else. Anything else (a pause
/// of 80 ms, another key, fewer characters) hands the held keys on to where they were going, in their order,
/// before the key that ended them.
class BarcodeHidInput {
public:
    /// Whether keys are to be ignored now (the owner's pause, such as its own search dialog being open).
    using Pause = std::function<bool()>;

    /// Where the reader listens while a dialog, sheet or pop-up owns the keyboard: the keys are the dialog's.
    enum class UnderDialogs { standDown, read };

    /// What the reader made of one event.
    struct Reading {
        /// The event is the reader's: held back for now, or part of a code. The owner's filter stops it.
        bool taken = false;
        /// The finished code, on the Enter that ends it.
        std::optional<QString> code;
    };

    /// `editableFocused` defaults to asking the application whether a text field or area that can be
    /// typed into has the focus. The owner whose own dialog reads codes reads under dialogs. The scheduler
    /// must outlive this object.
    explicit BarcodeHidInput(Scheduler &scheduler, Pause pause = {}, std::function<bool()> editableFocused = {},
                             UnderDialogs underDialogs = UnderDialogs::standDown);
    ~BarcodeHidInput();
    BarcodeHidInput(const BarcodeHidInput &) = delete;
    BarcodeHidInput &operator=(const BarcodeHidInput &) = delete;

    /// One event as it reaches `receiver`; only key presses and releases delivered to a window count (a key
    /// reaches the window first and then each item on its way), and a press of the mouse or a touch there
    /// hands on what is held first. Held keys that turn out to be typed are sent to their window again, and
    /// every reader lets those pass.
    [[nodiscard]] Reading read(QObject *receiver, QEvent *event);
    /// Drops what is held and cancels the pending timer; the owner calls it when it is disposed.
    void disposeBarcodeReader();

    /// The characters of the burst being read.
    [[nodiscard]] const QString &buffer() const noexcept { return m_buffer; }

    /// Whether the application's focused object is an editable text item that keeps its keys: a field that
    /// says `readsScans` (the sale's product search, which finds what the scanner finds) leaves a scanner's
    /// bursts to the reader.
    [[nodiscard]] static bool editableTextHasFocus();

private:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QKeyEvent> event;
    };

    [[nodiscard]] Reading readPress(QObject *receiver, const QKeyEvent &event);
    [[nodiscard]] Reading readRelease(QObject *receiver, const QKeyEvent &event);
    [[nodiscard]] bool listening() const;
    [[nodiscard]] bool afterAPause(const QKeyEvent &event) const;
    void hold(QObject *receiver, const QKeyEvent &event);
    void handOn();
    void restartHandOn();
    void cancelHandOn();

    Scheduler &m_scheduler;
    Pause m_pause;
    std::function<bool()> m_editableFocused;
    UnderDialogs m_underDialogs;
    QString m_buffer;
    std::vector<Held> m_held;
    // The platform's time of the last held key, in ms; 0 where events carry none.
    quint64 m_lastKeyAt = 0;
    // Keys of a code whose release is still to come: it goes nowhere either.
    QList<int> m_releasesToDrop;
    std::optional<Scheduler::TimerId> m_handOn;
};

} // namespace pdv
