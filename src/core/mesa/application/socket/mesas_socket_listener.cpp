/*
 * Applies table events from the bus to a list owned by someone else, reached only through a getter
 * and a setter. Each apply function fetches the list, finds the table by id, changes its own copy
 * and hands the whole list back. An event about an unknown table is logged and changes nothing,
 * except for a creation, which adds it. listen holds one subscription per event type until dispose
 * cancels them.
 */
#include "core/mesa/application/socket/mesas_socket_listener.h"

#include "core/mesa/domain/events/mesa_events.h"
#include "shared/events/app_event_bus.h"
#include "shared/log/log_service.h"

#include <algorithm>

namespace pdv {

namespace {

const QString kListenerTag = QStringLiteral("(MesaEventListenner)");

using Mesas = std::vector<MesaResumidaResponse>;

// Linear search by id; returns end() when there is no match. The iterator points into the caller's
// vector, so it must not be used after that vector is erased from or handed on.
Mesas::iterator findMesa(Mesas &mesas, const QString &mesaId) {
    return std::find_if(mesas.begin(), mesas.end(), [&mesaId](const MesaResumidaResponse &m) { return m.id == mesaId; });
}

void applyLocked(const MesasSocketListener::Getter &getter, const MesasSocketListener::Setter &setter, const MesaLocked &event) {
    LogService::i(kListenerTag + QStringLiteral(" Processando evento MesaLocked para mesa com id ") + event.mesaId);
    // A local list: edits to it reach the owner only through setter.
    Mesas mesas = getter();
    const auto it = findMesa(mesas, event.mesaId);
    // Returns without calling setter, so an unknown table causes no update of the list.
    if (it == mesas.end()) {
        LogService::w(kListenerTag + QStringLiteral(" Mesa com id ") + event.mesaId + QStringLiteral(" não encontrada para bloquear."));
        return;
    }
    *it = it->copyWith(true, Optional<LockRegister>::present(event.bloqueioInfo));
    // Copied out before the list is moved into setter, as the log line below still needs it.
    const QString numeroMesa = it->numeroMesa;
    // The flag is true for locking, unlocking and creating; only applyClosed passes false, because
    // there another listener updates the cached list.
    setter(std::move(mesas), true);
    LogService::i(kListenerTag + QStringLiteral(" Mesa ") + numeroMesa + QStringLiteral(" bloqueada por ") +
                  event.bloqueioInfo.usuarioNome + QStringLiteral(" com sucesso"));
}

void applyUnlocked(const MesasSocketListener::Getter &getter, const MesasSocketListener::Setter &setter,
                const MesaUnlocked &event) {
    LogService::i(kListenerTag + QStringLiteral(" Processando evento MesaUnlocked para mesa com id ") + event.mesaId);
    Mesas mesas = getter();
    const auto it = findMesa(mesas, event.mesaId);
    if (it == mesas.end()) {
        LogService::w(kListenerTag + QStringLiteral(" Mesa com id ") + event.mesaId + QStringLiteral(" não encontrada para desbloquear."));
        return;
    }
    // The last holder stays on record: the screen may still show who had the table.
    *it = it->copyWith(false);
    const QString numeroMesa = it->numeroMesa;
    // Called only when the table was found, and with the whole list, not just the changed entry.
    setter(std::move(mesas), true);
    LogService::i(kListenerTag + QStringLiteral(" Mesa ") + numeroMesa + QStringLiteral(" desbloqueada com sucesso"));
}

void applyCreated(const MesasSocketListener::Getter &getter, const MesasSocketListener::Setter &setter,
               const MesaCreated &event) {
    LogService::i(kListenerTag + QStringLiteral(" Processando evento MesaCreated para mesa com id ") + event.mesa.id);
    Mesas mesas = getter();
    // The server may announce a table this screen already lists (its own fetch raced the event): the
    // newer summary takes that place, so no table is ever listed twice.
    if (const auto it = findMesa(mesas, event.mesa.id); it != mesas.end()) {
        *it = event.mesa;
    } else {
        // With tables A and B listed, a created C gives A, B, C, while a created B replaces the
        // second entry and the length stays 2.
        mesas.push_back(event.mesa);
    }
    LogService::i(kListenerTag + QStringLiteral(" Mesa ") + event.mesa.numeroMesa + QStringLiteral(" criada, atualizando lista"));
    // Runs for a replaced entry as well as for an added one, since the summary may have changed in
    // either case.
    setter(std::move(mesas), true);
}

void applyClosed(const MesasSocketListener::Getter &getter, const MesasSocketListener::Setter &setter,
              const MesaClosed &event) {
    LogService::i(kListenerTag + QStringLiteral(" Processando evento MesaClosed para mesa com id ") + event.mesaId);
    Mesas mesas = getter();
    const auto it = findMesa(mesas, event.mesaId);
    // Leaving here also protects the erase below, which is undefined for end().
    if (it == mesas.end()) {
        LogService::w(kListenerTag + QStringLiteral(" Mesa com id ") + event.mesaId +
                      QStringLiteral(" nao encontrada na UI ao processar MesaClosed."));
        return;
    }
    // Must be copied before the erase, which destroys the entry and invalidates the iterator.
    const QString numeroMesa = it->numeroMesa;
    mesas.erase(it);
    // The cache's own MesaClosed listener removes the table from the cached list.
    setter(std::move(mesas), false);
    LogService::i(kListenerTag + QStringLiteral(" Mesa ") + numeroMesa + QStringLiteral(" fechada, removida da UI local"));
}

} // namespace

// Cancels earlier subscriptions first, so calling it again swaps getter and setter instead of
// applying events twice. Each lambda keeps its own copies of the two, so whatever they refer to
// must stay alive until dispose or the next listen.
void MesasSocketListener::listen(Getter getter, Setter setter) {
    dispose();
    m_subscriptions.push_back(AppEventBus::on<MesaLocked>().listen(
        [getter, setter](const std::shared_ptr<const MesaLocked> &event) { applyLocked(getter, setter, *event); }));
    m_subscriptions.push_back(AppEventBus::on<MesaUnlocked>().listen(
        [getter, setter](const std::shared_ptr<const MesaUnlocked> &event) { applyUnlocked(getter, setter, *event); }));
    m_subscriptions.push_back(AppEventBus::on<MesaCreated>().listen(
        [getter, setter](const std::shared_ptr<const MesaCreated> &event) { applyCreated(getter, setter, *event); }));
    m_subscriptions.push_back(AppEventBus::on<MesaClosed>().listen(
        [getter, setter](const std::shared_ptr<const MesaClosed> &event) { applyClosed(getter, setter, *event); }));
}

void MesasSocketListener::dispose() {
    // Each subscription is cancelled explicitly before the vector is cleared. With nothing
    // subscribed both steps do nothing, so dispose may be called repeatedly and before the first
    // listen.
    for (Subscription &subscription : m_subscriptions) subscription.cancel();
    m_subscriptions.clear();
}

} // namespace pdv
