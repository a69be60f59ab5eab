#pragma once

// A password check the test answers, and what the app logged meanwhile.
#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "app_kit/nav/route_pages.h"

#include <QFuture>
#include <QPromise>
#include <QStringList>
#include <QtGlobal>
#include <qcorotask.h>
#include <QCoro/QCoroFuture>

#include <functional>
#include <memory>

namespace pdv::test {

/// Answers with `answer` (which may throw); while `hold` is set each check waits for its release.
class FakePinCheck {
public:
    QStringList typed;
    std::function<UsuarioPdvEntity(const QString &)> answer = [](const QString &) {
        return UsuarioPdvEntity{.id = QStringLiteral("u1"), .nome = QStringLiteral("Rita")};
    };
    bool hold = false;

    [[nodiscard]] AuthorizeByPassword authorize() {
        return [this](QString password) { return run(std::move(password)); };
    }
    /// Lets every held check go on; their outcome arrives when the event loop turns.
    void release() {
        for (const auto &gate : m_gates) {
            gate->start();
            gate->finish();
        }
        m_gates.clear();
    }

private:
    QCoro::Task<UsuarioPdvEntity> run(QString password) {
        typed << password;
        if (hold) {
            auto gate = std::make_shared<QPromise<void>>();
            m_gates.push_back(gate);
            QFuture<void> released = gate->future();
            co_await released;
        }
        UsuarioPdvEntity user = answer(password);
        co_return user;
    }

    std::vector<std::shared_ptr<QPromise<void>>> m_gates;
};

/// The lines logged while it lives, from Qt's message handler.
class PinLogCapture {
public:
    PinLogCapture() {
        lines().clear();
        m_previous = qInstallMessageHandler(&PinLogCapture::handler);
    }
    ~PinLogCapture() { qInstallMessageHandler(m_previous); }
    PinLogCapture(const PinLogCapture &) = delete;
    PinLogCapture &operator=(const PinLogCapture &) = delete;

    [[nodiscard]] static QStringList &lines() {
        static QStringList all;
        return all;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message) { lines() << message; }
    QtMessageHandler m_previous = nullptr;
};

} // namespace pdv::test
