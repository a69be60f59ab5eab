#pragma once

#include "backend/schema/enums/enums.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace pdv {

class Clock;

/// The sheet that tells how many back presses are left.
struct BackPressNotice {
    QString message;
    QString title;
    schema::TiposDeNotificacao kind = schema::TiposDeNotificacao::info;
    std::chrono::milliseconds duration{0};
    double height = 0;
};

/// "Pressione mais 4 vezes para sair"; "vez" for one.
[[nodiscard]] QString backPressMessage(int remaining);

/// The back action of one page: it never leaves the page; five presses, each at most 2 s after the one
/// before, close the application.
class BackPressPolicy : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router for each page")
public:
    static constexpr int kPressesToExit = 5;
    static constexpr std::chrono::milliseconds kWindow{2000};

    using Notify = std::function<void(const BackPressNotice &)>;
    using Exit = std::function<QCoro::Task<>()>;

    BackPressPolicy(const Clock &clock, Notify notify, Exit exit, QObject *parent = nullptr);

    /// A back request from the page (a key, the mouse's back button).
    Q_INVOKABLE void press();
    [[nodiscard]] QCoro::Task<> pressAsync();
    [[nodiscard]] int count() const { return m_count; }

private:
    const Clock &m_clock;
    Notify m_notify;
    Exit m_exit;
    int m_count = 0;
    std::optional<QDateTime> m_lastPress;
};

} // namespace pdv
