/*
 * Shows or hides the offline notice as the route or the stable connectivity changes. init() hangs
 * one listener on the router, and both signals lead to handleChange(), which works the answer out
 * afresh from the current route, connectivity and sharing preference, so the order of the signals
 * does not matter.
 */
#include "ui/guards/route_block_guard.h"

#include "app_kit/app_router.h"
#include "core/shared/application/connectivity.h"
#include "core/shared/cache/tovra_app_state.h"
#include "shared/async/subscription.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/overlays/global_overlay_service.h"

#include <QPointer>
#include <QSet>

namespace pdv {

namespace {

const QSet<QString> kBlockingPages{QStringLiteral("/vendaMesa")};

class RouteBlockListener final : public QObject {
public:
    RouteBlockListener(AppRouter &router, std::function<Connectivity &()> connectivity,
                       GlobalOverlayService &overlay)
        : QObject(&router), m_router(router), m_connectivity(std::move(connectivity)), m_overlay(&overlay) {}

    void handleChange() {
        // This runs as a Qt slot, and an exception must not escape into the signal's emission; a
        // failed decision is logged and the notice stays as it was.
        try {
            decide();
        } catch (const std::exception &e) {
            LogService::e(QStringLiteral("(ROUTE_GUARD): "), e);
        }
    }

    Subscription stable;

private:
    void decide() {
        // Before login there is no preference to read; the notice stays as it is.
        if (!TovraAppState::isInitialized()) return;
        const bool covered = kBlockingPages.contains(m_router.getCurrentBaseRoute());
        const bool offline = m_connectivity().isStableOffline();
        const bool sharing = TovraAppState::compartilharMesas();
        if (!m_overlay) return;
        // All three must hold: on "/vendaMesa" while offline but with sharing off, the notice is
        // hidden.
        if (covered && offline && sharing) m_overlay->showOffline();
        else m_overlay->hideOffline();
    }

    AppRouter &m_router;
    std::function<Connectivity &()> m_connectivity;
    QPointer<GlobalOverlayService> m_overlay;
};

} // namespace

void RouteBlockGuard::init(AppRouter &router, const std::function<Connectivity &()> &connectivity,
                           GlobalOverlayService &overlay) {
    // The router and the service are fetched before the listener is made, so a throw from either
    // leaves nothing connected.
    Router &current = router.instance();
    if (!connectivity) throw StateError(QStringLiteral("ConnectivityService is not initialized"));
    Connectivity &service = connectivity();
    auto *listener = new RouteBlockListener(router, connectivity, overlay);
    QObject::connect(&current, &Router::locationChanged, listener, &RouteBlockListener::handleChange);
    listener->stable = service.stableOnline().changes().listen([listener](bool) { listener->handleChange(); });
}

} // namespace pdv
