#include "infrastructure/services/terminal_shutdown.h"

#include "core/job/application/job_engine.h"
#include "core/shared/cache/tovra_app_services.h"
#include "infrastructure/services/db_services.h"
#include "infrastructure/services/websocket/socket_registry.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace pdv {

namespace {

const QString kTag = QStringLiteral("(SHUTDOWN) ");

// How long the end waits for background work (a file written, a query) to finish.
constexpr int kBackgroundWorkLimitMs = 2000;

template <class Step>
void runStep(const QString &name, Step step) noexcept {
    try {
        step();
        LogService::i(kTag + name);
    } catch (const std::exception &e) {
        LogService::e(kTag + name + QStringLiteral(" falhou"), e);
    } catch (...) {
        LogService::e(kTag + name + QStringLiteral(" falhou"));
    }
}

} // namespace

void shutDownTerminal(DbServices *databases) noexcept {
    runStep(QStringLiteral("fila de tarefas parada"), [] {
        try {
            TovraAppServices::jobEngine().stop();
        } catch (const StateError &) {
            // Never started: nothing to stop.
        }
    });
    runStep(QStringLiteral("sockets fechados"), [] { SocketRegistry::I().disposeAll(); });
    runStep(QStringLiteral("sincronização e bancos de dados fechados"), [databases] {
        // It never waits: the sync client and both databases are closed when it returns.
        if (databases) {
            QCoro::Task<> closing = databases->dispose();
        }
    });
    // What the steps above let go of (aborted replies, closed sockets) goes while the event loop's objects exist.
    runStep(QStringLiteral("eventos pendentes entregues"), [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThreadPool::globalInstance()->waitForDone(kBackgroundWorkLimitMs);
    });
}

} // namespace pdv
