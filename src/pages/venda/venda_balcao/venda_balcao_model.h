#pragma once

#include "app_kit/nav/route_pages.h"
#include "backend/schema/structs/action_result_structs.h"
#include "components/nav_bar_sales/nav_bar_sales_model.h"
#include "pages/venda/venda_shared/components/venda_screen_model.h"
#include "pages/venda/venda_shared/helpers/venda_cancel_flow.h"

#include <QtQmlIntegration>
#include <qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace pdv {

class DialogHost;
class Notifier;
class PasswordPrompter;
class Router;
struct ScreenServices;

/// What the counter screen reaches storage and its dialogs through; the app's are made by
/// makeVendaBalcaoModel.
struct VendaBalcaoCalls {
    /// One of the unsaved-items dialog's ways out.
    using DialogChoice = std::function<QCoro::Task<>()>;

    /// The active product groups that hold products, in their order.
    std::function<QCoro::Task<ReadList<GrupoProdutoEntityStruct>>()> grupoProdutosList;
    /// The terminal's newest counter sale neither finalized nor cancelled.
    std::function<QCoro::Task<TryModifyVendaOutputStruct>()> recuperaVendaNaoFinalizada;
    /// A new counter sale of the user, in memory only.
    std::function<QCoro::Task<TryModifyVendaOutputStruct>(UsuarioPdvEntityStruct)> createNewVenda;
    std::function<QCoro::Task<bool>(VendaEntityStruct)> hasNewItemsToSave;
    std::function<QCoro::Task<TryBaseOutputStruct>(VendaEntityStruct)> upsertVenda;
    VendaCancelCalls cancel;
    /// The unsaved-items dialog with its two ways out; completes when it is gone.
    std::function<QCoro::Task<>(DialogChoice salvarESair, DialogChoice sairSemSalvar)> openHasNewItemsToSaveDialog;
};

/// What the counter screen shows and does besides its calls; each must outlive the model.
struct VendaBalcaoServices {
    VendaScreenServices screen;
    DialogHost &dialogs;
    Notifier &notifier;
    PasswordPrompter &prompter;
    Router &router;
    VendaBalcaoCalls calls;
    FloatingSalesMenuServices menu;
    NavBarSalesModel::OpenConta openConta;
};

/// The counter-sale screen: takes up the sale handed to it, else the terminal's unfinished one, else a new
/// one held in memory; saves, pays, cancels and leaves. Counter sales are always local: nothing to wait for
/// before editing.
class VendaBalcaoModel : public pdv::VendaScreenModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(pdv::NavBarSalesModel *navBarSales READ navBarSales CONSTANT)
public:
    static constexpr std::chrono::milliseconds paymentDelay{100};

    VendaBalcaoModel(VendaBalcaoServices services, VendaBalcaoParams params, QObject *parent = nullptr);
    ~VendaBalcaoModel() override;

    [[nodiscard]] NavBarSalesModel *navBarSales() const { return m_navBar; }

    /// After the first frame: the groups and the sale start side by side.
    Q_INVOKABLE void start();
    [[nodiscard]] QCoro::Task<> startAsync();
    [[nodiscard]] QCoro::Task<> loadGrupos();
    [[nodiscard]] QCoro::Task<> startVenda();
    /// A new sale for the route's user; a refusal leaves for the home page once its sheet closes.
    [[nodiscard]] QCoro::Task<> createNewVenda();

    void setVendaContext(std::optional<VendaEntityStruct> venda) override;
    void showCameraScannerError(const QString &error) override;
    void onNavigateBack() override;

    [[nodiscard]] QCoro::Task<> onSaveVenda();
    [[nodiscard]] QCoro::Task<> onPaymentClicked();
    [[nodiscard]] QCoro::Task<> onCancelVenda();
    [[nodiscard]] QCoro::Task<> onNavigateBackAsync();

private:
    /// Stores the sale; false after telling why it was not stored.
    [[nodiscard]] QCoro::Task<bool> salvar(VendaEntityStruct venda);
    void goHome(bool withFromLogin);

    VendaBalcaoServices m_services;
    VendaBalcaoParams m_params;
    NavBarSalesModel *m_navBar;
    bool m_started = false;
};

/// The counter screen over the app's services, for the route.
[[nodiscard]] std::unique_ptr<VendaBalcaoModel> makeVendaBalcaoModel(Router &router, const ScreenServices &services,
                                                                     VendaBalcaoParams params);

} // namespace pdv
