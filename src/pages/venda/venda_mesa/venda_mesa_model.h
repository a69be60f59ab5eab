#pragma once

#include "app_kit/nav/route_pages.h"
#include "backend/schema/structs/action_result_structs.h"
#include "components/nav_bar_sales/nav_bar_sales_model.h"
#include "pages/venda/venda_shared/components/venda_screen_model.h"
#include "shared/async/scheduler.h"
#include "shared/cache/cached_query.h"

#include <QtQmlIntegration>
#include <qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;

namespace pdv {

class DialogHost;
class Notifier;
class PasswordPrompter;
class Router;
struct ScreenServices;

/// What the table screen reaches storage and its dialogs through; the app's are made by
/// makeVendaMesaModel.
struct VendaMesaCalls {
    using Listener = std::function<void(const CachedQueryResult<VendaEntityStruct> &)>;
    /// A started watch of one table: its results go to the listener, its own failure is thrown.
    using MesaWatch = std::function<QCoro::Task<>(Listener)>;
    /// One of the unsaved-items dialog's ways out.
    using DialogChoice = std::function<QCoro::Task<>()>;

    /// The active product groups that hold products, in their order.
    std::function<QCoro::Task<ReadList<GrupoProdutoEntityStruct>>()> grupoProdutosList;
    /// Decides where the table lives and readies its watch; throws when that cannot be done.
    std::function<MesaWatch(QString mesaId)> watchMesa;
    std::function<QCoro::Task<>(VendaEntityStruct)> mesaOnSaveMesa;
    std::function<QCoro::Task<bool>(VendaEntityStruct)> mesaHasNewItemsToSave;
    std::function<QCoro::Task<>(VendaEntityStruct)> mesaOnBackToMesasWithoutSave;
    /// Saves, then goes back to the table list for the user.
    std::function<QCoro::Task<>(VendaEntityStruct, UsuarioPdvEntityStruct)> saveMesaBlock;
    /// Whether the user may cancel a sale without typing a password.
    std::function<bool(const UsuarioPdvEntity &)> authorize;
    AuthorizeByPassword authorizeByPassword;
    std::function<QCoro::Task<TryBaseOutputStruct>(VendaEntityStruct, UsuarioPdvEntityStruct, std::optional<QString>)>
        vendaCancelVenda;
    /// The unsaved-items dialog with its two ways out; completes when it is gone.
    std::function<QCoro::Task<>(DialogChoice salvarESair, DialogChoice sairSemSalvar)> openHasNewItemsToSaveDialog;
    /// Lets go of this terminal's lock of a table it leaves without saving; a release the server can't take
    /// now is retried.
    std::function<QCoro::Task<>(QString mesaId)> releaseMesaLock;
};

/// What the table screen shows and does besides its calls; each must outlive the model.
struct VendaMesaServices {
    VendaScreenServices screen;
    DialogHost &dialogs;
    Notifier &notifier;
    PasswordPrompter &prompter;
    Router &router;
    VendaMesaCalls calls;
    /// The sales bar's menu handler and bill.
    FloatingSalesMenuServices menu;
    NavBarSalesModel::OpenConta openConta;
};

/// The table-sale screen: loads the groups and the table side by side, shows a shared table's cached copy
/// at once and lets nothing change or leave the table before the server's copy is in; saves, pays,
/// cancels and leaves.
class VendaMesaModel : public pdv::VendaScreenModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(bool syncingHint READ syncingHint NOTIFY syncingHintChanged)
    Q_PROPERTY(pdv::NavBarSalesModel *navBarSales READ navBarSales CONSTANT)
public:
    static constexpr std::chrono::milliseconds syncingHintTime{1500};
    static constexpr std::chrono::milliseconds scrollDelay{200};

    VendaMesaModel(VendaMesaServices services, VendaMesaParams params, QObject *parent = nullptr);
    ~VendaMesaModel() override;

    [[nodiscard]] bool isMesa() const override { return true; }
    [[nodiscard]] bool syncingHint() const { return m_syncingHint; }
    [[nodiscard]] NavBarSalesModel *navBarSales() const { return m_navBar; }
    [[nodiscard]] const VendaMesaParams &params() const { return m_params; }

    /// After the first frame: the groups and the table load side by side.
    Q_INVOKABLE void start();
    [[nodiscard]] QCoro::Task<> startAsync();

    /// The ready gate: a refusal shows the syncing hint.
    [[nodiscard]] bool ensureReady() override;
    void showMesaSyncingMessage() override;
    void onNavigateBack() override;
    void onActionFinished(const VendaEntityStruct &venda) override;
    /// The offline notice's "Sair": the table's lock is released.
    void leftFromOutside() override;

    /// The sale on the screen; the route's user becomes its last responsible.
    void setVendaContext(std::optional<VendaEntityStruct> venda) override;
    void showCameraScannerError(const QString &error) override;

    [[nodiscard]] QCoro::Task<> loadGrupos();
    [[nodiscard]] QCoro::Task<> loadMesaWithCache();
    [[nodiscard]] QCoro::Task<> onSaveVenda();
    [[nodiscard]] QCoro::Task<> onPaymentClicked();
    [[nodiscard]] QCoro::Task<> onCancelVenda();
    [[nodiscard]] QCoro::Task<> onNavigateBackAsync();

signals:
    void syncingHintChanged();

private:
    void recomputeLoading();
    void setSyncingHint(bool shown);
    void handleMesaResult(const CachedQueryResult<VendaEntityStruct> &result);
    /// Loading off and the error dialog, whose "Ok" alone goes back to the table list.
    void handleMesaAuthoritativeFailure(const QString &message);
    [[nodiscard]] QCoro::Task<> showMesaFailure(QString message);
    [[nodiscard]] QCoro::Task<> runWatch(VendaMesaCalls::MesaWatch watch, quint64 generation);
    void backToMesas();
    /// Once: the lock this screen holds goes (the screen leaves the table unsaved).
    void releaseHeldLock();
    void cancelWatch();
    void cancelTimers();

    VendaMesaServices m_services;
    VendaMesaParams m_params;
    NavBarSalesModel *m_navBar;
    bool m_vendaShown = false;
    bool m_syncingHint = false;
    bool m_started = false;
    quint64 m_watchGeneration = 0;
    std::optional<QString> m_lockHeld;   // the shared table this terminal locked to open here
    std::optional<Scheduler::TimerId> m_hintTimer;
    std::optional<Scheduler::TimerId> m_scrollTimer;
};

/// The table screen over the app's services, for the route.
[[nodiscard]] std::unique_ptr<VendaMesaModel> makeVendaMesaModel(Router &router, const ScreenServices &services,
                                                                 VendaMesaParams params);

} // namespace pdv
