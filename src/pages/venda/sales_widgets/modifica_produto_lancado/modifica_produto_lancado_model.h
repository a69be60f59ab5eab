#pragma once

#include "app_kit/keyed_debouncer.h"
#include "app_kit/page_model.h"
#include "backend/schema/enums/enums.h"
#include "backend/schema/structs/produto_lancado_structs.h"
#include "backend/schema/structs/venda_structs.h"
#include "pages/venda/sales_widgets/switch_acrescimo_desconto/switch_acrescimo_desconto_model.h"
#include "pages/venda/sales_widgets/switch_tipo_desconto_acrescimo/switch_tipo_desconto_acrescimo_model.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <chrono>
#include <optional>

namespace pdv {

class AppDatabaseSource;
class Clock;
class DialogHost;
class Notifier;
class PasswordPrompter;
class RememberingAuthorizer;
class Scheduler;
class UsuarioPdvReader;

/// What the launched-item dialog works with; each must outlive the dialog.
struct ModificaProdutoLancadoServices {
    const Clock &clock;
    Scheduler &scheduler;
    DialogHost &dialogs;
    Notifier &notifier;
    PasswordPrompter &prompter;
    UsuarioPdvReader &usuarios;
    const AppDatabaseSource &databases;
};

/// The text of a quantity: none gives "1", a whole number its digits, any other its shortest decimal text
/// with a comma (1.5 gives "1,5").
[[nodiscard]] QString formatQuantidade(std::optional<double> quantidade);
/// The text of a discount or increase value: its shortest decimal text with a point and at least one
/// decimal (10 gives "10.0").
[[nodiscard]] QString formatValorAlteracao(double valor);
/// A launched item's final value as "R$ 1.234,50".
[[nodiscard]] QString formatValorFinalProduto(double valor);

/// The dialog's card for a window of that size less the system insets and the keyboard: landscape (wider
/// than high) min(W − 40, 520) × clamp(H − 24, 252, 280); portrait min(W − 32, 360) wide, its content's
/// height up to H − 24. The body stands side by side when landscape and the card is at least 460 wide.
struct ModificaProdutoLancadoCard {
    double width = 0;
    std::optional<double> height;   // none: the content's, up to maxHeight
    double maxHeight = 0;
    bool wideBody = false;
};
[[nodiscard]] ModificaProdutoLancadoCard modificaProdutoLancadoCard(double width, double height, double insets,
                                                                    double keyboard);

/// State and actions of ModificaProdutoLancadoWidget.qml: one launched item of an open sale, its quantity,
/// its discount or increase, and its removal. Works on its own copies of the sale and the item and hands
/// the changed sale back; nothing is stored here.
class ModificaProdutoLancadoModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by openModificaProdutoLancado")
    Q_PROPERTY(QString nomeProduto READ nomeProduto NOTIFY itemChanged)
    Q_PROPERTY(QString valorFinalTexto READ valorFinalTexto NOTIFY itemChanged)
    Q_PROPERTY(QString quantidadeTexto READ quantidadeTexto NOTIFY quantidadeTextoChanged)
    Q_PROPERTY(QString valorTexto READ valorTexto NOTIFY valorTextoChanged)
    Q_PROPERTY(QString tipoAlteracaoTexto READ tipoAlteracaoTexto NOTIFY switchesChanged)
    Q_PROPERTY(QString tipoValorTexto READ tipoValorTexto NOTIFY switchesChanged)
    Q_PROPERTY(bool excluindo READ excluindo NOTIFY busyChanged)
    Q_PROPERTY(bool confirmando READ confirmando NOTIFY busyChanged)
    Q_PROPERTY(pdv::SwitchAcrescimoDescontoModel *switchAcrescimoDesconto READ switchAcrescimoDescontoItem CONSTANT)
    Q_PROPERTY(pdv::SwitchTipoDescontoAcrescimoModel *switchTipoDescontoAcrescimo READ switchTipoDescontoAcrescimoItem
                   CONSTANT)
public:
    static constexpr std::chrono::milliseconds fieldDebounce{500};
    static const QString quantidadeKey;   // "_model.quantidadeProdutoTextController"
    static const QString valorKey;        // "_model.valorAcrescimoDescontoTextController"

    ModificaProdutoLancadoModel(ModificaProdutoLancadoServices services, VendaEntityStruct venda,
                                ProdutoLancadoEntityStruct produto, QObject *parent = nullptr);
    ~ModificaProdutoLancadoModel() override;

    [[nodiscard]] QString nomeProduto() const;
    [[nodiscard]] QString valorFinalTexto() const;
    [[nodiscard]] QString quantidadeTexto() const { return m_quantidadeTexto; }
    [[nodiscard]] QString valorTexto() const { return m_valorTexto; }
    [[nodiscard]] QString tipoAlteracaoTexto() const;
    [[nodiscard]] QString tipoValorTexto() const;
    [[nodiscard]] bool excluindo() const { return m_excluindo; }
    [[nodiscard]] bool confirmando() const { return m_confirmando; }

    [[nodiscard]] const VendaEntityStruct &venda() const { return m_venda; }
    [[nodiscard]] const ProdutoLancadoEntityStruct &produto() const { return m_produto; }
    /// The sale the dialog closed with; none until it closes by its cross, "Confirmar" or a removal.
    [[nodiscard]] const std::optional<VendaEntityStruct> &resultado() const { return m_resultado; }
    [[nodiscard]] SwitchAcrescimoDescontoModel &switchAcrescimoDesconto() { return *m_switchAcrescimoDesconto; }
    [[nodiscard]] SwitchTipoDescontoAcrescimoModel &switchTipoDescontoAcrescimo() {
        return *m_switchTipoDescontoAcrescimo;
    }
    [[nodiscard]] SwitchAcrescimoDescontoModel *switchAcrescimoDescontoItem() const { return m_switchAcrescimoDesconto; }
    [[nodiscard]] SwitchTipoDescontoAcrescimoModel *switchTipoDescontoAcrescimoItem() const {
        return m_switchTipoDescontoAcrescimo;
    }
    [[nodiscard]] const RememberingAuthorizer &authorizer() const { return *m_authorizer; }

    /// After the first frame: the switches take the item's kind and type.
    Q_INVOKABLE void start();
    /// The card for the window (modificaProdutoLancadoCard): width, height (-1: the content's), maxHeight,
    /// wideBody.
    Q_INVOKABLE static QVariantMap card(double width, double height, double keyboard = 0);

    // The controls. Each handler catches what fails at its boundary, logs it and shows it.
    Q_INVOKABLE void diminuir();
    Q_INVOKABLE void aumentar();
    /// The operator typed in the quantity field: only digits are kept; a quiet 500 ms applies it.
    Q_INVOKABLE void editarQuantidade(const QString &texto);
    /// The operator typed in the value field; a quiet 500 ms applies it.
    Q_INVOKABLE void editarValor(const QString &texto);
    Q_INVOKABLE void excluir();
    Q_INVOKABLE void confirmar();
    Q_INVOKABLE void fechar();

    [[nodiscard]] QCoro::Task<> changeQuantidadeAsync(double requested);
    /// The quantity now, or none when it was refused (after the sheet has closed).
    [[nodiscard]] QCoro::Task<std::optional<double>> modifyProdutoQuantity(double quantidade);
    [[nodiscard]] QCoro::Task<> excluirAsync();
    /// Applies what the fields still wait to apply, then closes with the sale, unless one of them was not
    /// applied: its sheet or dialog has shown why, and the dialog stays open.
    [[nodiscard]] QCoro::Task<> confirmarAsync();
    /// The discount's removal through its action; false when not authorised or refused.
    [[nodiscard]] QCoro::Task<bool> removeDiscount();
    [[nodiscard]] QCoro::Task<bool> removeIncrease();
    /// The kind switch's and the type switch's question before they change: yes once the item's current
    /// change of the kind shown is gone (the field emptied), no otherwise (the field shows it again).
    [[nodiscard]] QCoro::Task<std::optional<bool>> onSwitchTipoAlteracaoPreco();
    [[nodiscard]] QCoro::Task<std::optional<bool>> onSwitchTipoDescontoAcrescimo();
    /// What the value field's debounce runs.
    [[nodiscard]] QCoro::Task<> changeValorAsync();

signals:
    void itemChanged();
    void quantidadeTextoChanged();
    void valorTextoChanged();
    void switchesChanged();
    void busyChanged();
    /// The dialog closes with resultado().
    void popRequested();

private:
    using Tipo = schema::TipoAlteracaoPreco;

    [[nodiscard]] QCoro::Task<bool> ensureCanModify();
    [[nodiscard]] QCoro::Task<> changeQuantidadeDebounced();
    [[nodiscard]] QCoro::Task<> handleAlteracao(Tipo tipo);
    [[nodiscard]] QCoro::Task<bool> applyAlteracao(Tipo tipo, double valor);
    [[nodiscard]] QCoro::Task<bool> removeAlteracao(Tipo tipo);
    [[nodiscard]] QCoro::Task<std::optional<bool>> clearAlteracaoByTipo();
    [[nodiscard]] QCoro::Task<> showErrorSheet(QString title, QString message);
    [[nodiscard]] QString fieldValue(Tipo tipo) const;
    [[nodiscard]] double quantidadeAtual() const;
    void setQuantidadeTexto(const QString &texto);
    void setValorTexto(const QString &texto);
    void setCopies(VendaEntityStruct venda, ProdutoLancadoEntityStruct produto);
    void pop(VendaEntityStruct venda);
    void setExcluindo(bool busy);
    void setConfirmando(bool busy);

    ModificaProdutoLancadoServices m_services;
    VendaEntityStruct m_venda;
    ProdutoLancadoEntityStruct m_produto;
    const ProdutoLancadoEntityStruct m_produtoRecebido;
    std::optional<VendaEntityStruct> m_resultado;
    QString m_quantidadeTexto;
    QString m_valorTexto;
    bool m_excluindo = false;
    bool m_confirmando = false;
    bool m_started = false;
    // Set when a change ends without being applied; "Confirmar" reads it after applying what waited.
    bool m_changeNotApplied = false;
    SwitchAcrescimoDescontoModel *m_switchAcrescimoDesconto;
    SwitchTipoDescontoAcrescimoModel *m_switchTipoDescontoAcrescimo;
    RememberingAuthorizer *m_authorizer;
    KeyedDebouncer m_debouncer;
};

/// Opens the dialog centred over the window for one item of the sale: the changed sale when it closes by
/// its cross, "Confirmar" or a removal; none after a tap outside it (every change in it is then lost).
[[nodiscard]] QCoro::Task<std::optional<VendaEntityStruct>>
openModificaProdutoLancado(ModificaProdutoLancadoServices services, VendaEntityStruct venda,
                           ProdutoLancadoEntityStruct produto);

} // namespace pdv
