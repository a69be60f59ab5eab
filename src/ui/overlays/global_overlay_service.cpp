/*
 * Shows and removes a single offline notice, built from QML over the router's overlay item.
 * showOffline() creates the notice with its model, or waits for the overlay to appear if there is
 * none yet. The retry action refreshes connectivity, and the dismiss action comes back through
 * onDismiss(), which leaves the page and then hides the notice. m_entry is the sign that a notice
 * is up, and it clears itself if the overlay is destroyed with the notice inside.
 */
#include "ui/overlays/global_overlay_service.h"

#include "app_kit/app_router.h"
#include "app_kit/page_model.h"
#include "backend/schema/util/param_serialization.h"
#include "core/shared/application/connectivity.h"
#include "shared/log/log_service.h"
#include "ui/dialogs/dialog_host.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

namespace pdv {

namespace {

// The provider is taken by value so that it lives in the coroutine during the check. It is called
// only on a retry, so the notice can be built before the service exists. The result of the check
// is not used here.
QCoro::Task<> refreshConnectivity(std::function<Connectivity &()> connectivity) {
    Connectivity &service = connectivity();
    QCoro::Task<bool> check = service.forceRefresh();
    co_await std::move(check);
}

QCoro::Task<> dismissNotice(QPointer<GlobalOverlayService> service) {
    if (service) service->onDismiss();
    co_return;
}

} // namespace

GlobalOverlayService::GlobalOverlayService(QQmlEngine &engine, AppRouter &router, ActionFailureReporter &reporter,
                                           std::function<Connectivity &()> connectivity, QObject *parent)
    : QObject(parent), m_engine(engine), m_router(router), m_reporter(reporter),
      m_connectivity(std::move(connectivity)) {}

GlobalOverlayService::~GlobalOverlayService() {
    hideOffline();
}

void GlobalOverlayService::showOffline() {
    if (m_entry) return;
    QQuickItem *overlay = m_router.overlayOrNull();
    if (!overlay) {
        LogService::d(QStringLiteral("(OVERLAY): Overlay ainda não disponível."));
        // Repeated calls while there is no overlay share one connection, so the notice is
        // attempted once when it appears.
        if (m_retryPending) return;
        m_retryPending = true;
        connect(
            &m_router, &AppRouter::overlayChanged, this,
            [this] {
                // Cleared before the new attempt, so that showOffline() can wait again if the
                // overlay is still null. The queued connection runs this after the router has
                // finished emitting the signal.
                m_retryPending = false;
                showOffline();
            },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }

    const auto onRetry = [connectivity = m_connectivity] { return refreshConnectivity(connectivity); };
    const DialogAction onDismiss = [self = QPointer<GlobalOverlayService>(this)](DialogCloser) {
        return dismissNotice(self);
    };
    // The model has no parent until the notice exists, so both failure paths below delete it by
    // hand.
    auto *model = new CantProceedMesaOpDialogModel(onRetry, onDismiss, m_router, m_reporter, [] {});
    QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/Pdv/ui/overlays/OfflineOverlay.qml")));
    if (!component.isReady()) {
        LogService::e(QStringLiteral("(OVERLAY): o aviso offline não abriu: ") + component.errorString());
        delete model;
        return;
    }
    const QVariantMap properties{
        {QStringLiteral("parent"), QVariant::fromValue<QObject *>(overlay)},
        {QStringLiteral("model"), QVariant::fromValue<QObject *>(model)},
        {QStringLiteral("title"), QStringLiteral("Sem conexão com a internet")},
    };
    auto *entry = qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties));
    if (!entry) {
        LogService::e(QStringLiteral("(OVERLAY): o aviso offline não abriu: ") + component.errorString());
        delete model;
        return;
    }
    // The overlay now owns the notice and the notice owns its model, so deleting either one takes
    // along what is under it.
    entry->setParent(overlay);
    model->setParent(entry);
    m_entry = entry;
}

void GlobalOverlayService::hideOffline() {
    if (!m_entry) return;
    QQuickItem *entry = m_entry;
    // Cleared first, so a showOffline() right after builds a new notice. The old one is hidden and
    // detached at once because deleteLater() only acts when control returns to the event loop.
    m_entry = nullptr;
    entry->setVisible(false);
    entry->setParentItem(nullptr);
    entry->deleteLater();
}

void GlobalOverlayService::onDismiss() {
    // Taken before anything else: if it throws, the page has not been told to leave and the notice
    // is still up.
    Router &router = m_router.instance();
    // The covered screen goes without its own way out: what it holds (a table's lock) is released first.
    if (auto *page = qobject_cast<PageModel *>(router.currentPageModel())) page->leftFromOutside();
    router.replaceNamed(QStringLiteral("HomePage"), {{QStringLiteral("fromLogin"), boolToText(false)}});
    hideOffline();
}

} // namespace pdv
