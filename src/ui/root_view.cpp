/*
 * Brings up the main window and what its pages depend on. setUp makes the router and the route
 * guard, provideScreens builds the database-backed services and two models that follow database
 * tables, and show loads the QML window and attaches the router to its page stack. The router and
 * the screen services may be made in either order, since whichever comes second is connected to
 * the first. show dereferences the router, so setUpRouter has to run before it. The two models
 * belong to the QML engine and are held here through guarded pointers.
 */
#include "ui/root_view.h"

#include "app_kit/app_router.h"
#include "app_kit/load_tovra_app_state.h"
#include "app_kit/nav/back_press_policy.h"
#include "app_kit/nav/screen_services.h"
#include "backend/api_requests/api_calls.h"
#include "core/pdv_application/actions/check_internet.h"
#include "shared/helpers/persisted_app_state.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "ui/gate/protected_gate.h"
#include "ui/guards/route_block_guard.h"
#include "core/print/factories/make_reprint_use_cases.h"
#include "core/shared/application/app_database_source.h"
#include "database/local_db/app_database.h"
#include "ui/overlays/envio_pendente_model.h"
#include "ui/overlays/falhas_impressao_model.h"
#include "ui/overlays/global_overlay_service.h"
#include "ui/overlays/notifier.h"
#include "ui/theme/app_pictures.h"

#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QUrl>

namespace pdv {

void showMaximizedOnItsScreen(QWindow &window) {
    if (const QScreen *screen = window.screen()) {
        const QRect area = screen->availableGeometry();
        // Width and height are capped separately: a minimum of 1280x700 on a free area of 1024x728
        // becomes 1024x700. Left larger than the area, the minimum would conflict with the
        // geometry set next.
        window.setMinimumSize(window.minimumSize().boundedTo(area.size()));
        // Where no window manager runs, nobody answers the request to maximise: the window takes the
        // screen's free area itself.
        window.setGeometry(area);
    }
    window.showMaximized();
}

// The parameter has been moved from by the time the body runs, so the engine is taken from
// m_services. The picture provider is thus in place before show loads any QML.
RootView::RootView(Services services) : m_services(std::move(services)) { addAppPictures(m_services.engine); }

RootView::~RootView() {
    // The engine keeps the models for its pages; what they reached through this view goes with it.
    if (m_falhasImpressao) m_falhasImpressao->release();
    // The pointer is null when provideScreens never ran or when the engine has already deleted the
    // model.
    if (m_envioPendente) m_envioPendente->release();
}

void RootView::setUp() {
    setUpRouter();
    guardRoutes();
}

void RootView::setUpRouter() {
    // An existing router marks the set-up as done, so a second call neither starts the sockets
    // again nor replaces the router that other objects point to.
    if (m_router) return;
    m_sockets.start();
    // The app speaks Portuguese whatever the machine is set to.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The screens go in before the first navigation: "/" built without them stays a placeholder for good.
    m_router = createRouter(m_services.routes, m_screens.get());
    m_services.appRouter.init(m_router.get());
}

void RootView::guardRoutes() {
    // m_offline doubles as the done flag: later calls leave the first overlay and its guard as
    // they are.
    if (m_offline) return;
    m_offline = std::make_unique<GlobalOverlayService>(m_services.engine, m_services.appRouter, m_services.notifier,
                                                       m_services.connectivity);
    // The guard is handed the overlay by reference, so the overlay has to be built first.
    RouteBlockGuard::init(m_services.appRouter, m_services.connectivity, *m_offline);
}

void RootView::provideScreens(Scheduler &scheduler, std::shared_ptr<const AppDatabaseSource> databases,
                              std::shared_ptr<const SessionServices> session) {
    m_databases = std::move(databases);
    m_usuarios = std::make_unique<DbUsuarioPdvReader>(*m_databases);
    m_prompter = std::make_unique<QmlPasswordPrompter>(m_services.engine, m_services.appRouter, &scheduler);
    m_dialogs = std::make_unique<DialogHost>(m_services.engine, m_services.appRouter, m_services.notifier);
    // The bundle refers to the reader, prompter, dialog host and database source made just above,
    // so those have to exist first and stay alive as long as it is used.
    m_screens = std::make_unique<ScreenServices>(ScreenServices{
        .clock = m_services.clock,
        .scheduler = scheduler,
        .notifier = m_services.notifier,
        .prompter = *m_prompter,
        .usuarios = *m_usuarios,
        .databases = *m_databases,
        .terminal = loadedTerminalContext(),
        .checkInternet = &checkInternet,
        .connectivity = m_services.connectivity,
        .authToken = &getAuthToken,
        .backOfficeUrl = std::nullopt,
        .gruposComplementos = &GrupoDeComplementosGroup::instance,
        .gruposProdutos = &GrupoDeProdutosGroup::instance,
        .produtos = &ProdutosGroup::instance,
        .preferencias = &PreferenciaisGroup::instance,
        .clientes = &ClientesGroup::instance,
        .complementos = &ComplementoProdutoGroup::instance,
        .usuariosPdv = &UsuarioPdvGroup::instance,
        .localidades = &ApiManager::instance,
        .impressoras = &ImpressorasGroup::instance,
        .dialogs = m_dialogs.get(),
        .databaseSource = m_databases,
        .session = std::move(session)});
    // Covers the case where the router was built first. If it doesn't exist yet, setUpRouter
    // passes m_screens to createRouter instead.
    if (m_router) m_router->setScreenServices(m_screens.get());

    // The callbacks below capture these plain pointers rather than this view. The source stays
    // alive through m_databases, which is why the destructor releases the models before the
    // members go.
    const AppDatabaseSource *source = m_databases.get();
    const Clock *clock = &m_services.clock;
    FalhasImpressaoServices falhas;
    falhas.service = [source, clock] { return makeFalhasImpressaoService(*source, clock); };
    falhas.watch = [source]() -> Stream<std::vector<FalhaImpressaoPendente>> {
        // Without an initialised database there is nothing to watch, so the caller gets a
        // default-constructed stream instead of a call on a missing database.
        if (!source->isInitialized()) return {};
        const std::shared_ptr<AppDatabase> db = source->appDb();
        // The query captures a plain pointer, so the callback itself holds no share in the
        // database's ownership.
        AppDatabase *raw = db.get();
        return db->watch<std::vector<FalhaImpressaoPendente>>(
            {QStringLiteral("falha_impressao"), QStringLiteral("order_printing_job"), QStringLiteral("impressao_recusada")},
            [raw](sql::Connection &c) { return OrderPrintingJobDbRepository::pendingFailures(*raw, c, std::nullopt); });
    };
    falhas.notifier = &m_services.notifier;
    falhas.prompter = m_prompter.get();
    // On a repeated call the earlier model lets go of its services before the new one takes its
    // place.
    if (m_falhasImpressao) m_falhasImpressao->release();
    m_falhasImpressao = new FalhasImpressaoModel(std::move(falhas));
    FalhasImpressaoModel::installFor(m_services.engine, m_falhasImpressao);
    m_falhasImpressao->acompanhar();

    EnvioPendenteServices envio;
    envio.watchPendentes = [source]() -> Stream<qint64> {
        if (!source->isInitialized()) return {};
        return source->appDb()->watch<qint64>({QStringLiteral("sync_crud")}, [](sql::Connection &c) -> qint64 {
            const auto row = c.selectFirst(QStringLiteral("SELECT count(*) FROM sync_crud"));
            return row ? row->at(0).toInt() : 0;
        });
    };
    if (m_envioPendente) m_envioPendente->release();
    m_envioPendente = new EnvioPendenteModel(std::move(envio));
    EnvioPendenteModel::installFor(m_services.engine, m_envioPendente);
    m_envioPendente->acompanhar();
}

bool RootView::show() {
    QQmlApplicationEngine &engine = m_services.engine;
    engine.load(QUrl(QStringLiteral("qrc:/Pdv/ui/AppWindow.qml")));
    // A failed load is seen here as an empty list of root objects.
    if (engine.rootObjects().isEmpty()) return false;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constLast());
    auto *stack = window ? window->findChild<QQuickItem *>(QStringLiteral("rootStack")) : nullptr;
    // One check covers both failures: the root object is no QQuickWindow, or it has no child item
    // named rootStack.
    if (!stack) return false;
    showMaximizedOnItsScreen(*window);
    const Clock &clock = m_services.clock;
    Notifier &notifier = m_services.notifier;
    const auto exitApp = m_services.exitApp;
    // The router receives a factory, not a finished policy. The clock and notifier are captured by
    // reference and must outlive it, while exitApp is copied into it.
    m_router->attachView(engine, stack, [&clock, &notifier, exitApp] {
        return new BackPressPolicy(
            clock,
            [&notifier](const BackPressNotice &n) {
                notifier.notifyPassingBack(n.message, n.title, n.kind, n.duration, n.height);
            },
            exitApp);
    });
    return true;
}

} // namespace pdv
