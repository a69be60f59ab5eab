/*
 * Keeps the cached table list in step with MesaClosed events. listen subscribes once, and each
 * event starts a detached coroutine that removes the table by id. The factory and the cache it
 * makes live in a shared State, which both the subscription and the running coroutines hold.
 */
#include "core/mesa/application/listeners/cleanup_closed_mesa_cache_listener.h"

#include "core/mesa/application/cache/get_cached_mesas_resumidas.h"
#include "core/mesa/domain/events/mesa_events.h"
#include "shared/async/detach.h"
#include "shared/events/app_event_bus.h"
#include "shared/log/log_service.h"

namespace pdv {

struct CleanupClosedMesaCacheListener::State {
    Factory make;
    std::shared_ptr<GetCachedMesasResumidas> cache;
};

namespace {

const QString kCleanupCacheTag = QStringLiteral("(CleanupClosedMesaCacheListener)");

// Both parameters are taken by value: the coroutine may still be suspended after the event is
// gone, so references could dangle.
QCoro::Task<> removeClosed(std::shared_ptr<CleanupClosedMesaCacheListener::State> state, QString mesaId) {
    std::exception_ptr failure;
    try {
        // The cache is stored only once make has returned; if make throws, the pointer stays null
        // and the next event tries again.
        if (!state->cache) state->cache = state->make();
        const std::shared_ptr<GetCachedMesasResumidas> cache = state->cache;
        co_await cache->removeMesaById(mesaId);
        LogService::i(kCleanupCacheTag + QStringLiteral(" Mesa ") + mesaId + QStringLiteral(" removida do cache de mesas resumidas"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        LogService::e(kCleanupCacheTag + QStringLiteral(" Erro ao remover mesa ") + mesaId +
                          QStringLiteral(" do cache de mesas resumidas"),
                      failure);
    }
}

} // namespace

CleanupClosedMesaCacheListener::CleanupClosedMesaCacheListener(Factory make)
    : m_state(std::make_shared<State>(State{std::move(make), {}})) {}

void CleanupClosedMesaCacheListener::listen() {
    if (m_subscription.active()) return;
    // The lambda captures the state and not this, so it stays valid without the listener object.
    m_subscription = AppEventBus::on<MesaClosed>().listen([state = m_state](const std::shared_ptr<const MesaClosed> &event) {
        detach(removeClosed(state, event->mesaId), kCleanupCacheTag);
    });
}

} // namespace pdv
