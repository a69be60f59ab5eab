/*
 * Takes a table off the pending-deletion list when MesaClosed arrives, whether the event came from
 * the socket or from DeleteRemoteMesaHandler after a 404. Each event runs in its own detached
 * coroutine, and all of them share one State that holds the factory and the store it made.
 */
#include "core/mesa/application/listeners/cleanup_pending_remote_mesa_deletion_listener.h"

#include "core/mesa/application/cache/pending_remote_mesa_deletion_store.h"
#include "core/mesa/domain/events/mesa_events.h"
#include "shared/async/detach.h"
#include "shared/events/app_event_bus.h"
#include "shared/log/log_service.h"

namespace pdv {

struct CleanupPendingRemoteMesaDeletionListener::State {
    Factory make;
    std::shared_ptr<PendingRemoteMesaDeletionStore> store;
};

namespace {

const QString kCleanupPendingTag = QStringLiteral("(CleanupPendingRemoteMesaDeletionListener)");

QCoro::Task<> unmarkClosed(std::shared_ptr<CleanupPendingRemoteMesaDeletionListener::State> state, QString mesaId) {
    std::exception_ptr failure;
    try {
        // A successful make is kept for later events; one that throws leaves store null, so the
        // next event calls make again.
        if (!state->store) state->store = state->make();
        const std::shared_ptr<PendingRemoteMesaDeletionStore> store = state->store;
        co_await store->unmarkPendingDeletion(mesaId);
        LogService::i(kCleanupPendingTag + QStringLiteral(" Mesa ") + mesaId +
                      QStringLiteral(" removida da lista de pendentes de exclusao"));
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure ends here in the log: the coroutine is detached, so no caller awaits it.
    if (failure) {
        LogService::e(kCleanupPendingTag + QStringLiteral(" Erro ao remover mesa ") + mesaId +
                          QStringLiteral(" da lista de pendentes"),
                      failure);
    }
}

} // namespace

CleanupPendingRemoteMesaDeletionListener::CleanupPendingRemoteMesaDeletionListener(Factory make)
    : m_state(std::make_shared<State>(State{std::move(make), {}})) {}

void CleanupPendingRemoteMesaDeletionListener::listen() {
    // Without this check a second call would replace the subscription already held.
    if (m_subscription.active()) return;
    // Capturing a copy of m_state keeps the store and factory alive for as long as the handler
    // exists.
    m_subscription = AppEventBus::on<MesaClosed>().listen(
        [state = m_state](const std::shared_ptr<const MesaClosed> &event) {
            detach(unmarkClosed(state, event->mesaId), kCleanupPendingTag);
        });
}

} // namespace pdv
