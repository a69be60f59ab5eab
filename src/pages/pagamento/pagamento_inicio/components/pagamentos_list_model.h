#pragma once

#include "backend/schema/enums/enums.h"
#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/venda_structs.h"
#include "core/venda/enums/tipo_venda.h"
#include "pages/pagamento/pagamento_inicio/table_operation_guard.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <functional>
#include <memory>
#include <optional>

namespace pdv {

class AppDatabaseSource;
class Clock;
class DialogHost;
class Notifier;
class PasswordPrompter;
class UserPolicyAuthorizer;

/// What the payments list reaches beyond the screen: the table-operation guard, the checks of who may
/// cancel a payment, and the cancel action.
struct PagamentosListCalls {
    std::function<QCoro::Task<std::optional<bool>>(TipoVenda)> guard;
    /// The cancel use case's checks, built where table sharing keeps the sales.
    std::function<std::shared_ptr<const UserPolicyAuthorizer>()> authorizer;
    std::function<QCoro::Task<TryModifyVendaOutputStruct>(VendaEntityStruct, UsuarioPdvEntityStruct, QString)> cancel;
};

/// The real calls; the dialogs, databases and clock must outlive what is returned. `mesas` is what the
/// table-operation guard reads.
[[nodiscard]] PagamentosListCalls pagamentosListCalls(DialogHost &dialogs,
                                                      std::shared_ptr<const AppDatabaseSource> databases,
                                                      const Clock &clock, TableOperationState mesas);

/// "Valor: " of a payment's details, money as the cashier reads it everywhere else ("R$ 1.234,50").
[[nodiscard]] QString pagamentoValorPlainText(double valor);
/// A tile's amount: "1.234,50".
[[nodiscard]] QString pagamentoValorTileText(double valor);
/// The tile's icon (SVG text for TovraIcon, empty for none) and its size by the fiscal form's name.
struct PagamentoIcon {
    QString svg;
    int size = 0;
};
[[nodiscard]] PagamentoIcon pagamentoIconFor(const QString &formaFiscalNome);

/// The strip of the sale's valid payments on the payment screens: details on a tap, cancellation on a long
/// press. The embedding screen owns the sale and takes back what a cancellation returns.
class PagamentosListModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the embedding screen's model")
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY tilesChanged)
    Q_PROPERTY(bool hasPagamentos READ hasPagamentos NOTIFY tilesChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    PagamentosListModel(PagamentosListCalls calls, DialogHost &dialogs, Notifier &notifier, PasswordPrompter &prompter,
                        const Clock &clock, QObject *parent = nullptr);

    void setVenda(std::optional<VendaEntityStruct> venda);
    void setTipoVenda(TipoVenda tipoVenda) { m_tipoVenda = tipoVenda; }
    void setOnVendaChanged(std::function<void(VendaEntityStruct)> callback) { m_onVendaChanged = std::move(callback); }
    void setOnRemoveConfirmed(std::function<void(std::optional<bool>)> callback) {
        m_onRemoveConfirmed = std::move(callback);
    }
    void setOnRemoveResult(std::function<void(TryModifyVendaOutputStruct)> callback) {
        m_onRemoveResult = std::move(callback);
    }

    [[nodiscard]] QVariantList tiles() const { return m_tiles; }
    [[nodiscard]] bool hasPagamentos() const { return !m_validos.empty(); }
    [[nodiscard]] bool busy() const { return m_busy; }

    /// 45 below 387 wide, 60 below 767, else 70.
    Q_INVOKABLE static double stripHeight(double screenWidth);

    Q_INVOKABLE QCoro::QmlTask showPaymentInfo(int index);
    Q_INVOKABLE QCoro::QmlTask removePagamento(int index);
    [[nodiscard]] QCoro::Task<> showPaymentInfoAsync(int index);
    /// Ignored while a cancellation runs: a second one would hand back the sale from before the first.
    [[nodiscard]] QCoro::Task<> removePagamentoAsync(int index);

signals:
    void tilesChanged();
    void busyChanged();

private:
    [[nodiscard]] QCoro::Task<std::optional<bool>> confirmRemoval(bool tef);
    [[nodiscard]] QCoro::Task<std::optional<UsuarioPdvEntityStruct>> authorizeRemoval(VendaEntityStruct venda);
    void setBusy(bool busy);

    PagamentosListCalls m_calls;
    DialogHost &m_dialogs;
    Notifier &m_notifier;
    PasswordPrompter &m_prompter;
    const Clock &m_clock;
    std::optional<VendaEntityStruct> m_venda;
    std::vector<PagamentoEntityStruct> m_validos;
    QVariantList m_tiles;
    TipoVenda m_tipoVenda = TipoVenda::balcao;
    bool m_busy = false;
    std::function<void(VendaEntityStruct)> m_onVendaChanged;
    std::function<void(std::optional<bool>)> m_onRemoveConfirmed;
    std::function<void(TryModifyVendaOutputStruct)> m_onRemoveResult;
};

} // namespace pdv
