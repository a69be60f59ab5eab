#pragma once

#include "app_kit/page_model.h"
#include "backend/schema/enums/enums.h"
#include "backend/schema/structs/venda_structs.h"
#include "components/desconto_acrescimo_venda/venda_ajuste_services.h"
#include "core/venda/domain/value_objects/sale_value.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <optional>

namespace pdv {

class RememberingAuthorizer;

/// A field's text as a number, "," read as "."; none for a blank or unreadable text ("7," reads as 7).
[[nodiscard]] std::optional<double> parseCampoTexto(const QString &texto);
/// The amount with exactly two decimals and a comma, no grouping: 1234.5 gives "1234,50".
[[nodiscard]] QString formatDuasCasas(double valor);
/// "R$ " and formatDuasCasas.
[[nodiscard]] QString formatMoedaVenda(double valor);

/// The keypad entry of the sale's increase and discount: two read-only fields typed through the on-screen
/// keypad, each a percentage or an amount, and the field that the keys go to.
class DescontoAcrescimoVendaModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the discount and increase dialog")
    Q_PROPERTY(QString acrescimoTexto READ acrescimoTexto NOTIFY camposChanged)
    Q_PROPERTY(QString descontoTexto READ descontoTexto NOTIFY camposChanged)
    Q_PROPERTY(bool acrescimoPercentual READ acrescimoPercentual NOTIFY camposChanged)
    Q_PROPERTY(bool descontoPercentual READ descontoPercentual NOTIFY camposChanged)
    Q_PROPERTY(bool acrescimoTemValor READ acrescimoTemValor NOTIFY camposChanged)
    Q_PROPERTY(bool descontoTemValor READ descontoTemValor NOTIFY camposChanged)
    Q_PROPERTY(int campoFoco READ campoFocoValue NOTIFY camposChanged)
public:
    enum CampoFoco { nenhum = 0, acrescimo = 1, desconto = 2 };
    Q_ENUM(CampoFoco)
    using Tipo = schema::DiscountIncreaseType;

    /// Each field filled from the sale's increase or discount when its value is above 0.
    explicit DescontoAcrescimoVendaModel(const VendaEntityStruct &venda, QObject *parent = nullptr);

    [[nodiscard]] QString acrescimoTexto() const { return m_acrescimo.texto; }
    [[nodiscard]] QString descontoTexto() const { return m_desconto.texto; }
    [[nodiscard]] Tipo tipoAcrescimo() const { return m_acrescimo.tipo; }
    [[nodiscard]] Tipo tipoDesconto() const { return m_desconto.tipo; }
    [[nodiscard]] bool acrescimoPercentual() const { return m_acrescimo.tipo == Tipo::porcentagem; }
    [[nodiscard]] bool descontoPercentual() const { return m_desconto.tipo == Tipo::porcentagem; }
    /// Whether the field's number is above 0: its clear icon shows.
    [[nodiscard]] bool acrescimoTemValor() const { return parseCampoTexto(m_acrescimo.texto).value_or(0) > 0; }
    [[nodiscard]] bool descontoTemValor() const { return parseCampoTexto(m_desconto.texto).value_or(0) > 0; }
    [[nodiscard]] CampoFoco campoFoco() const { return m_foco; }
    [[nodiscard]] int campoFocoValue() const { return int(m_foco); }
    [[nodiscard]] QString texto(CampoFoco campo) const;
    [[nodiscard]] Tipo tipo(CampoFoco campo) const;

    // The keypad's keys; each acts on the focused field and does nothing without one.
    Q_INVOKABLE void onNumeroPressionado(const QString &digito);
    Q_INVOKABLE void onVirgulaPressionado();
    Q_INVOKABLE void onDeletePressionado();

    /// A tap on a field, its label or its hand: the field left behind is tidied with its own kind.
    Q_INVOKABLE void selectCampo(int campo);
    /// The clear icon: the field back to "0,00" and focused; the field left behind is not tidied.
    Q_INVOKABLE void zeroField(int campo);
    /// The field's switch: its kind, its text back to "0,00"; the focus stays.
    Q_INVOKABLE void setTipo(int campo, bool percentual);

    /// A field's text as it is left: "0,00" when empty or zero, else the number (at most 100 for a
    /// percentage) with two decimals.
    [[nodiscard]] static QString normalizeValueAfterFieldBlur(const QString &texto, Tipo tipo);

signals:
    void camposChanged();
    /// The keypad should take the keyboard focus again, after the current frame.
    void keypadFocusRequested();

private:
    struct Campo {
        QString texto = QStringLiteral("0,00");
        Tipo tipo = Tipo::porcentagem;
    };
    [[nodiscard]] Campo *campo(CampoFoco foco);
    void capPercentualActiveField();
    void setTexto(QString texto);

    Campo m_acrescimo;
    Campo m_desconto;
    CampoFoco m_foco = nenhum;
};

/// State and actions of DescontoAcrescimoVendaWidget.qml: the entry, its summary in reais, and the
/// confirmation that settles the increase and then the discount on a copy of the sale, authorised by one
/// user shared by both. Nothing is stored here.
class DescontoAcrescimoVendaDialogModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by openDescontoAcrescimoVenda")
    Q_PROPERTY(pdv::DescontoAcrescimoVendaModel *entrada READ entrada CONSTANT)
    Q_PROPERTY(QString resumoAcrescimos READ resumoAcrescimos NOTIFY resumoChanged)
    Q_PROPERTY(QString resumoDescontos READ resumoDescontos NOTIFY resumoChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    DescontoAcrescimoVendaDialogModel(VendaAjusteServices services, VendaEntityStruct venda, QObject *parent = nullptr);
    ~DescontoAcrescimoVendaDialogModel() override;

    [[nodiscard]] DescontoAcrescimoVendaModel *entrada() const { return m_entrada; }
    [[nodiscard]] QString resumoAcrescimos() const;
    [[nodiscard]] QString resumoDescontos() const;
    [[nodiscard]] bool busy() const { return m_busy; }
    /// The sale the dialog closed with; none until a confirmation changed something.
    [[nodiscard]] const std::optional<VendaEntityStruct> &resultado() const { return m_resultado; }
    [[nodiscard]] const RememberingAuthorizer &authorizer() const { return *m_authorizer; }

    /// The keypad's "OK" and Enter.
    Q_INVOKABLE QCoro::QmlTask confirmar();
    /// The cross: closes with nothing.
    Q_INVOKABLE void fechar();

    /// Closes with the sale when the increase or the discount changed, with nothing when neither did;
    /// stays open after a failure (shown in the sheet) or a closed password prompt.
    [[nodiscard]] QCoro::Task<> confirmarAsync();

signals:
    void resumoChanged();
    void busyChanged();
    /// The dialog should close; the opener reads resultado().
    void closeRequested();

private:
    enum class Ajuste { acrescimo, desconto };
    [[nodiscard]] QCoro::Task<VendaEntityStruct> settle(Ajuste ajuste, VendaEntityStruct venda);
    [[nodiscard]] QCoro::Task<VendaEntityStruct> apply(Ajuste ajuste, VendaEntityStruct venda,
                                                       std::optional<schema::DiscountIncreaseType> tipo, double valor);
    [[nodiscard]] QString resumo(DescontoAcrescimoVendaModel::CampoFoco campo) const;
    /// The field's amount on `base` as the sale will take it; 0 without a number.
    [[nodiscard]] SaleValue previsto(DescontoAcrescimoVendaModel::CampoFoco campo, const SaleValue &base) const;
    void setBusy(bool busy);

    VendaAjusteServices m_services;
    const VendaEntityStruct m_venda;
    DescontoAcrescimoVendaModel *m_entrada;
    RememberingAuthorizer *m_authorizer;
    std::optional<VendaEntityStruct> m_resultado;
    bool m_busy = false;
};

/// Opens the dialog centred over the window for the sale: the changed sale when a confirmation changed
/// its increase or discount, none otherwise (the cross, a tap outside, or nothing changed).
[[nodiscard]] QCoro::Task<std::optional<VendaEntityStruct>> openDescontoAcrescimoVenda(VendaAjusteServices services,
                                                                                       VendaEntityStruct venda);

} // namespace pdv
