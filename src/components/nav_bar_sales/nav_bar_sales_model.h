#pragma once

#include "app_kit/page_model.h"
#include "backend/schema/structs/venda_structs.h"
#include "components/floating_sales_menu/floating_sales_menu_model.h"

#include <QVariant>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <functional>
#include <optional>

namespace pdv {

/// What the sale screen gives its navigation bar: the sale's actions live with the screen.
struct NavBarSalesHost {
    /// Takes the sale the identification dialog handed back, with the sale it was opened on.
    std::function<void(const VendaEntityStruct &antes, VendaEntityStruct venda)> onVendaIdentificada;
    std::function<QCoro::Task<>()> onPayment;
    std::function<QCoro::Task<>()> onCancel;
    std::function<QCoro::Task<>()> onSave;
    /// What every control does while the screen says its sale is not ready; may be empty.
    std::function<void()> onNotReady;
};

/// The state of NavBarSalesWidget.qml: the saving flag, kept by the sale screen so that it survives the
/// bar's rebuilds, and the not-ready flag the view sets. The bar never changes the sale itself.
class NavBarSalesModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sale screen's model")
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool notReady READ notReady WRITE setNotReady NOTIFY notReadyChanged)
public:
    using OpenConta = std::function<QCoro::Task<>(VendaEntityStruct venda)>;

    NavBarSalesModel(FloatingSalesMenuServices menu, OpenConta openConta, QObject *parent = nullptr);

    void setHost(NavBarSalesHost host) { m_host = std::move(host); }
    void setVenda(std::optional<VendaEntityStruct> venda) { m_venda = std::move(venda); }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] bool notReady() const { return m_notReady; }
    void setNotReady(bool notReady);

    /// "Conta": the bill of the sale.
    Q_INVOKABLE QCoro::QmlTask conta();
    /// The centre button: the screen's payment.
    Q_INVOKABLE QCoro::QmlTask pagar();
    /// "Salvar": the screen's save, with the progress shown meanwhile.
    Q_INVOKABLE QCoro::QmlTask salvar();
    /// The menu's choice by its index; anything else does nothing.
    Q_INVOKABLE QCoro::QmlTask handleFloatingMenuIntent(const QVariant &intent);
    /// "Ações" and the centre button while not ready.
    Q_INVOKABLE void notReadyTapped();

    [[nodiscard]] QCoro::Task<> contaAsync();
    [[nodiscard]] QCoro::Task<> pagarAsync();
    /// A failing save clears the flag and goes on to the caller.
    [[nodiscard]] QCoro::Task<> salvarAsync();
    [[nodiscard]] QCoro::Task<> handleFloatingMenuIntentAsync(FloatingSalesMenuIntent intent);

signals:
    void savingChanged();
    void notReadyChanged();

private:
    void setSaving(bool saving);

    FloatingSalesMenuServices m_menu;
    OpenConta m_openConta;
    NavBarSalesHost m_host;
    std::optional<VendaEntityStruct> m_venda;
    bool m_saving = false;
    bool m_notReady = false;
};

} // namespace pdv
