#pragma once

#include "app_kit/page_model.h"
#include "backend/schema/structs/venda_structs.h"

#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <functional>
#include <optional>

namespace pdv {

class ActionFailureReporter;

/// The entries of the floating payment menu, by their index.
enum class FloatingPaymentMenuIntent { taxas = 0, descontoAcrescimo = 1, cpfCnpjNoCupom = 2 };
/// "FloatingPaymentMenuIntent.taxas"
[[nodiscard]] QString toString(FloatingPaymentMenuIntent intent);

/// The sale's bill, fee sheet and discount dialog as the payment bar opens them. A sheet or dialog that
/// closes without saving answers none.
class VendaDialogOpeners {
public:
    virtual ~VendaDialogOpeners() = default;
    [[nodiscard]] virtual QCoro::Task<> openConta(VendaEntityStruct venda) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<VendaEntityStruct>> openTaxas(VendaEntityStruct venda) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<VendaEntityStruct>> openDescontoAcrescimo(VendaEntityStruct venda) = 0;
};

/// Until the bill view, the fee sheet and the discount dialog exist: each closes at once with nothing.
class PlaceholderVendaDialogOpeners final : public VendaDialogOpeners {
public:
    [[nodiscard]] QCoro::Task<> openConta(VendaEntityStruct venda) override;
    [[nodiscard]] QCoro::Task<std::optional<VendaEntityStruct>> openTaxas(VendaEntityStruct venda) override;
    [[nodiscard]] QCoro::Task<std::optional<VendaEntityStruct>> openDescontoAcrescimo(VendaEntityStruct venda) override;
};

/// The state of the payment screens' bottom bar: the sale it shows and the embedding screen's callbacks.
/// The embedding screen's model makes it and hands it down with wrapWithModel; the bar never changes the
/// sale itself.
class NavBarPaymentModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the embedding screen's model")
    Q_PROPERTY(bool hasVenda READ hasVenda NOTIFY vendaChanged)
public:
    NavBarPaymentModel(VendaDialogOpeners &openers, ActionFailureReporter &reporter, QObject *parent = nullptr);

    void setVenda(std::optional<VendaEntityStruct> venda);
    [[nodiscard]] bool hasVenda() const { return m_venda.has_value(); }
    void setOnFinalizar(std::function<QCoro::Task<>()> callback) { m_onFinalizar = std::move(callback); }
    void setOnVendaChanged(std::function<void(VendaEntityStruct)> callback) { m_onVendaChanged = std::move(callback); }
    void setOnCpfCnpjNoCupom(std::function<QCoro::Task<>()> callback) { m_onCpfCnpjNoCupom = std::move(callback); }

    Q_INVOKABLE QCoro::QmlTask conta();
    Q_INVOKABLE QCoro::QmlTask finalizar();
    /// The menu's choice by its index; anything else (a tap beside the entries) does nothing.
    Q_INVOKABLE QCoro::QmlTask handleFloatingMenuIntent(const QVariant &intent);

    /// The bill of the sale, of an empty sale without one.
    [[nodiscard]] QCoro::Task<> contaAsync();
    /// Never blocked: whether the sale can be finished is the callback's to say.
    [[nodiscard]] QCoro::Task<> finalizarAsync();
    /// Without a sale the fee sheet and the discount dialog do nothing.
    [[nodiscard]] QCoro::Task<> handleFloatingMenuIntentAsync(FloatingPaymentMenuIntent intent);

signals:
    void vendaChanged();

private:
    void handOver(const std::optional<VendaEntityStruct> &changed);

    VendaDialogOpeners &m_openers;
    ActionFailureReporter &m_reporter;
    std::optional<VendaEntityStruct> m_venda;
    std::function<QCoro::Task<>()> m_onFinalizar;
    std::function<void(VendaEntityStruct)> m_onVendaChanged;
    std::function<QCoro::Task<>()> m_onCpfCnpjNoCupom;
};

} // namespace pdv
