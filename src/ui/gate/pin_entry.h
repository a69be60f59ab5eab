#pragma once

#include "shared/async/scheduler.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include <chrono>
#include <memory>
#include <set>

namespace pdv {

/// The text and the key feedback behind a four-position PIN field, on the prompt's scheduler.
/// Completion is reported 300 ms after each change that leaves four or more characters, and the field
/// gives up the keyboard focus at that moment; what the keypad appends is not capped, typing is.
class PinEntry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the password prompt's model")
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(int positions READ positions CONSTANT)
    Q_PROPERTY(QString obscuringCharacter READ obscuringCharacter CONSTANT)
    Q_PROPERTY(QString pressedKey READ pressedKey NOTIFY pressedKeyChanged)
    Q_PROPERTY(bool focused READ focused NOTIFY focusedChanged)
public:
    static constexpr int kPositions = 4;
    static constexpr std::chrono::milliseconds kCompletionDelay{300};
    static constexpr std::chrono::milliseconds kHighlightDelay{60};

    explicit PinEntry(Scheduler &scheduler, QObject *parent = nullptr);
    ~PinEntry() override;

    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] int positions() const { return kPositions; }
    [[nodiscard]] QString obscuringCharacter() const { return QStringLiteral("●"); }
    [[nodiscard]] QString pressedKey() const { return m_pressedKey; }
    [[nodiscard]] bool focused() const { return m_focused; }

    /// The keypad: the digit goes in whatever the length.
    Q_INVOKABLE void append(const QString &digit);
    /// The physical keyboard: digits only, and only up to the positions.
    Q_INVOKABLE void type(const QString &typed);
    Q_INVOKABLE void backspace();
    Q_INVOKABLE void clear();
    /// What the view reports of the field's keyboard focus.
    Q_INVOKABLE void setFocused(bool focused);

    Q_INVOKABLE void pressKey(const QString &key);
    /// The finger lifted: the highlight stays a moment so that a quick tap is still seen.
    Q_INVOKABLE void releaseKey();
    Q_INVOKABLE void cancelKey();

signals:
    void textChanged();
    void pressedKeyChanged();
    void focusedChanged();
    /// The view takes the keyboard focus away from the field.
    void focusReleased();
    /// The text reached the positions; the prompt reads text() rather than a copy taken earlier.
    void completed();

private:
    void setText(const QString &text);
    void setPressedKey(const QString &key);
    void cancelTimer(Scheduler::TimerId &id);

    Scheduler &m_scheduler;
    QString m_text;
    QString m_pressedKey;
    bool m_focused = false;
    Scheduler::TimerId m_highlightTimer = 0;
    std::set<Scheduler::TimerId> m_completionTimers;
};

/// The timers of the prompts the app shows outside any screen services.
[[nodiscard]] Scheduler &promptScheduler();

} // namespace pdv
