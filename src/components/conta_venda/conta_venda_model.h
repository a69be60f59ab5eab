#pragma once

#include "app_kit/page_model.h"
#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/terminal_config_structs.h"
#include "backend/schema/structs/venda_structs.h"
#include "components/select_printer_from_list/select_printer_from_list_model.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace pdv {

class AppDatabaseSource;
class Clock;
class DialogHost;
class Notifier;
struct ScreenServices;
struct ProdutoLancadoAgrupadoDto;

/// "R$ " and the amount with two decimals and a comma, without thousands grouping: "R$ 1234,50", "R$ -5,00".
[[nodiscard]] QString contaMoneyText(double valor);
/// 2 → "2x", 1.5 → "1,5x", 2.125 → "2,125x"; beyond three decimals it is cut (2.0004 → "2x").
[[nodiscard]] QString formatQuantidadeProduto(double quantidade);
/// Rounded to whole units, halves away from zero: 1.5 → "2x".
[[nodiscard]] QString formatQuantidadeComplemento(double quantidade);
/// Ten per character of the longest quantity text, kept between 30 and 80.
[[nodiscard]] int larguraColunaQuantidade(const QStringList &quantidades);

/// A line under a product row: a complement (quantity, name, unit value, total) or a note (its text alone).
struct ContaLinhaDetalhe {
    QString quantidade;
    QString descricao;
    QString valorUnitario;
    QString valorTotal;
};

/// One product row of the bill and the lines under it, as texts.
struct ContaGrupo {
    QString quantidade;
    QString nome;
    QString valorUnitario;
    QString valorTotal;
    bool lancadoPreviamente = false;
    std::vector<ContaLinhaDetalhe> detalhes;
};
[[nodiscard]] std::vector<ContaGrupo> contaGrupos(const std::vector<ProdutoLancadoAgrupadoDto> &grupos);

/// What the bill needs: the clock the sale's mapping reads, the sheets, the printers for the picker and
/// the print of the sale's receipt (printerPrintCheckoutFromVendaContext in the app).
struct ContaVendaServices {
    using Imprimir = std::function<QCoro::Task<TryBaseOutputStruct>(VendaEntityStruct venda,
                                                                    ImpressoraEntityStruct impressora, bool detalhada)>;
    const Clock &clock;
    Notifier &notifier;
    const AppDatabaseSource &databases;
    Imprimir imprimir;
};
/// The print over the terminal's databases and the receipt use case, as the app prints a bill. Both must
/// outlive the function.
[[nodiscard]] ContaVendaServices::Imprimir contaVendaImpressao(const AppDatabaseSource &databases, const Clock &clock);
/// The bill's services from the app's, with the real print.
[[nodiscard]] ContaVendaServices contaVendaServices(const ScreenServices &services);

/// State of ContaVendaWidget.qml: the bill of one sale as the customer reads it, read once when it opens,
/// and its print on a printer the operator picks. It changes nothing in the sale.
class ContaVendaModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by openContaVenda")
    Q_PROPERTY(QVariantList grupos READ grupos CONSTANT)
    Q_PROPERTY(bool vazia READ vazia CONSTANT)
    Q_PROPERTY(int larguraQuantidade READ larguraQuantidade CONSTANT)
    Q_PROPERTY(QString acrescimosTexto READ acrescimosTexto CONSTANT)
    Q_PROPERTY(QString taxasTexto READ taxasTexto CONSTANT)
    Q_PROPERTY(QString descontosTexto READ descontosTexto CONSTANT)
    Q_PROPERTY(QString totalTexto READ totalTexto CONSTANT)
    Q_PROPERTY(QVariantList pagamentos READ pagamentos CONSTANT)
    Q_PROPERTY(bool pagamentosRolam READ pagamentosRolam CONSTANT)
    Q_PROPERTY(QString totalPagoTexto READ totalPagoTexto CONSTANT)
    Q_PROPERTY(QString totalRestanteTexto READ totalRestanteTexto CONSTANT)
    Q_PROPERTY(bool temRestante READ temRestante CONSTANT)
    Q_PROPERTY(pdv::SelectPrinterFromListModel *picker READ picker NOTIFY pickerChanged)
public:
    static constexpr std::size_t pagamentosSemRolagem = 4;

    ContaVendaModel(ContaVendaServices services, VendaEntityStruct venda, QObject *parent = nullptr);
    ~ContaVendaModel() override;

    [[nodiscard]] QVariantList grupos() const;
    [[nodiscard]] const std::vector<ContaGrupo> &gruposConta() const { return m_grupos; }
    [[nodiscard]] bool vazia() const { return m_grupos.empty(); }
    [[nodiscard]] int larguraQuantidade() const { return m_larguraQuantidade; }
    [[nodiscard]] QString acrescimosTexto() const { return contaMoneyText(m_venda.totalAcrescimo()); }
    [[nodiscard]] QString taxasTexto() const { return contaMoneyText(m_venda.totalTaxas()); }
    [[nodiscard]] QString descontosTexto() const { return contaMoneyText(m_venda.totalDesconto()); }
    [[nodiscard]] QString totalTexto() const { return contaMoneyText(m_venda.valorFinal()); }
    /// Each {nome, valor}: the valid payments only, the means' name upper-cased.
    [[nodiscard]] QVariantList pagamentos() const;
    /// From the fifth payment on, the list scrolls, four whole rows high: a row cut through its middle read as
    /// a payment of a different value.
    [[nodiscard]] bool pagamentosRolam() const { return m_venda.pagamentosValidos().size() > pagamentosSemRolagem; }
    [[nodiscard]] QString totalPagoTexto() const { return contaMoneyText(m_venda.totalPago()); }
    [[nodiscard]] QString totalRestanteTexto() const { return contaMoneyText(m_venda.totalNaoPago()); }
    [[nodiscard]] bool temRestante() const { return m_venda.totalNaoPago() > 0; }
    [[nodiscard]] SelectPrinterFromListModel *picker() const { return m_picker; }
    [[nodiscard]] const std::optional<TryBaseOutputStruct> &printResult() const { return m_printResult; }

    /// "Imprimir": the printer picker, with the layouts "Detalhada" and "Resumida".
    Q_INVOKABLE void imprimir();
    /// The picker's close control, "Cancelar" or a tap outside it.
    Q_INVOKABLE void fecharPicker();
    /// Each rebuild of the view.
    Q_INVOKABLE void rebuilt() { onUpdate(); }

    /// The picker's choice: prints and tells the result in a sheet. A failure keeps the picker for another
    /// attempt; a success closes it once its sheet is closed. The bill stays open either way.
    [[nodiscard]] QCoro::Task<> imprimirEm(ImpressoraEntityStruct impressora, bool detalhada);

signals:
    void pickerChanged();

private:
    ContaVendaServices m_services;
    VendaEntityStruct m_venda;
    std::vector<ContaGrupo> m_grupos;
    int m_larguraQuantidade = 30;
    QPointer<SelectPrinterFromListModel> m_picker;
    std::optional<TryBaseOutputStruct> m_printResult;
};

/// Shows the bill of the sale as a centred sheet over the window and completes when it is closed.
[[nodiscard]] QCoro::Task<> openContaVenda(DialogHost &dialogs, ContaVendaServices services, VendaEntityStruct venda);

} // namespace pdv
