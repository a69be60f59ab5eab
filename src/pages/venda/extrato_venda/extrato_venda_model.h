#pragma once

#include "app_kit/nav/route_pages.h"
#include "app_kit/page_model.h"
#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/terminal_config_structs.h"
#include "backend/schema/structs/venda_structs.h"
#include "components/cancelar_nota_modal/cancelar_nota_modal_model.h"
#include "components/cliente_card/cliente_escolha_model.h"
#include "components/corrigir_nota_modal/corrigir_nota_modal_model.h"
#include "components/fiscal_actions_modal/fiscal_action.h"
#include "components/fiscal_actions_modal/fiscal_actions_modal_model.h"
#include "components/select_printer_from_list/select_printer_from_list_model.h"
#include "core/fiscal/application/ports/fiscal_repository.h"
#include "core/fiscal/application/use_cases/reemite_nota_fiscal_from_venda_use_case.h"
#include "core/fiscal/enums/status_nota_fiscal.h"
#include "core/fiscal/factories/make_fiscal_use_cases.h"
#include "shared/async/subscription.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pdv {

class AppDatabaseSource;
class Clock;
class Notifier;
class Router;

/// The prints and fiscal requests the statement starts, so that the screen can be driven with stand-ins.
struct ExtratoVendaActions {
    /// The receipt reprint; never throws (its failure is the result record).
    std::function<QCoro::Task<TryBaseOutputStruct>(QString vendaId, ImpressoraEntityStruct impressora,
                                                   bool detalhada)>
        printExtrato;
    std::function<QCoro::Task<>(QString vendaId, ImpressoraEntityStruct impressora)> printNfce;
    std::function<QCoro::Task<>(QString vendaId, std::optional<QString> clienteId, std::optional<int> numero)>
        emiteOuReemite;
    std::function<QCoro::Task<ResultadoSolicitacaoFiscal>(QString vendaId, QString justificativa)> cancela;
};

/// The real prints and requests over the local database and the back office; the database source and the
/// clock must outlive what is returned. Each call builds its use case then, with the session of that moment.
[[nodiscard]] ExtratoVendaActions extratoVendaActions(const AppDatabaseSource &databases, const Clock &clock,
                                                      FiscalHttpClientFactory plain = {});

/// What the statement works with; each must outlive the screen.
struct ExtratoVendaServices {
    const Clock &clock;
    Router &router;
    Notifier &notifier;
    const AppDatabaseSource &databases;
    ExtratoVendaActions actions;
    /// The client picker and form of the correction dialog.
    ClienteEscolhaServices clientes{};
    /// The terminal's fiscal mode and code, read at each redraw; a context not loaded reads as off and empty.
    std::function<bool()> isFiscalAtivo{};
    std::function<QString()> codigoTerminal{};
};

struct ScreenServices;
/// The statement's services in the app: the real actions over the screens' database and the terminal's
/// fiscal mode and code from the loaded context.
[[nodiscard]] ExtratoVendaServices extratoVendaServices(Router &router, const ScreenServices &screens);

/// A label and its value in a cancellation box.
struct ExtratoInfoLinha {
    QString icone;   // glyph name of the icon font
    QString rotulo;
    QString valor;
    friend bool operator==(const ExtratoInfoLinha &, const ExtratoInfoLinha &) = default;
};

/// The seven columns of a complement row, as drawn.
struct ExtratoComplementoRow {
    QString produto;   // sign, blank, name
    QString quantidade;
    QString valorUnitario;
    QString total;
    friend bool operator==(const ExtratoComplementoRow &, const ExtratoComplementoRow &) = default;
};

/// One launched item's block, texts formatted once.
struct ExtratoItemRow {
    QString posicao;
    QString codigo;
    QString nome;
    QString quantidade;
    QString unidade;
    QString valorUnitario;
    QString total;
    std::vector<ExtratoComplementoRow> complementos;
    QStringList observacoes;   // "* " and the note
    bool removido = false;
    std::vector<ExtratoInfoLinha> remocao;   // the removal box's lines; empty unless removed
};

/// "2", "0,5": the shortest text that reads back as the same number, with the decimal comma.
[[nodiscard]] QString extratoDecimal(std::optional<double> value);
/// "1.234,50"; a missing value counts as 0.
[[nodiscard]] QString extratoMoney(std::optional<double> value);
/// "CPF do consumidor: 123.456.789-09" for one stored text, typed by its form; none when blank or unreadable.
[[nodiscard]] std::optional<QString> extratoDocumentoLabel(const QString &text);
/// The sale's document, else its client's cnpj, else the client's cpf: the first that gives a label.
[[nodiscard]] std::optional<QString> extratoDocumentoConsumidorLabel(const VendaEntityStruct &venda);
[[nodiscard]] ExtratoItemRow extratoItemRow(const ProdutoLancadoEntityStruct &item, int posicao, const Clock &clock);

/// The launched items of the statement.
class ExtratoItemListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by ExtratoVendaModel")
public:
    enum Role {
        PosicaoRole = Qt::UserRole + 1,
        CodigoRole,
        NomeRole,
        QuantidadeRole,
        UnidadeRole,
        ValorUnitarioRole,
        TotalRole,
        ComplementosRole,
        ObservacoesRole,
        RemovidoRole,
        RemocaoRole,
    };

    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void reset(std::vector<ExtratoItemRow> rows);
    [[nodiscard]] const std::vector<ExtratoItemRow> &rows() const { return m_rows; }

private:
    std::vector<ExtratoItemRow> m_rows;
};

/// State and actions of ExtratoVendaWidget.qml: one closed sale laid out like its receipt, as the history
/// handed it over, with the live state of its fiscal note, the receipt reprint and the note's actions.
class ExtratoVendaModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the route ExtratoVenda")
    Q_PROPERTY(bool temVenda READ temVenda CONSTANT)
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    Q_PROPERTY(QString tipoTexto READ tipoTexto CONSTANT)
    Q_PROPERTY(QString documentoLabel READ documentoLabelText NOTIFY vendaChanged)
    Q_PROPERTY(QString fiscalStatus READ fiscalStatusName NOTIFY vendaChanged)
    Q_PROPERTY(QList<QString> fiscalLinhas READ fiscalLinhas NOTIFY vendaChanged)
    Q_PROPERTY(QString sefazRetorno READ sefazRetorno NOTIFY vendaChanged)
    Q_PROPERTY(QString sefazCodigo READ sefazCodigo NOTIFY vendaChanged)
    Q_PROPERTY(bool vendaCancelada READ vendaCancelada NOTIFY vendaChanged)
    Q_PROPERTY(QVariantList cancelamentoLinhas READ cancelamentoLinhasQml NOTIFY vendaChanged)
    Q_PROPERTY(pdv::ExtratoItemListModel *itens READ itens CONSTANT)
    Q_PROPERTY(QString descontoTexto READ descontoTexto CONSTANT)
    Q_PROPERTY(QString acrescimoTexto READ acrescimoTexto CONSTANT)
    Q_PROPERTY(QString taxasTexto READ taxasTexto CONSTANT)
    Q_PROPERTY(QString totalTexto READ totalTexto CONSTANT)
    Q_PROPERTY(QVariantList pagamentos READ pagamentosQml CONSTANT)
    Q_PROPERTY(QString trocoTexto READ trocoTexto CONSTANT)
    Q_PROPERTY(QString clienteLabel READ clienteLabel NOTIFY vendaChanged)
    Q_PROPERTY(QString operadorTexto READ operadorTexto CONSTANT)
    Q_PROPERTY(QString numeroVendaTexto READ numeroVendaTexto CONSTANT)
    Q_PROPERTY(QString dataTexto READ dataTexto CONSTANT)
    Q_PROPERTY(QString horaTexto READ horaTexto CONSTANT)
    Q_PROPERTY(QString terminalTexto READ terminalTexto NOTIFY redrawn)
    Q_PROPERTY(bool fiscalAtivo READ fiscalAtivo NOTIFY redrawn)
    Q_PROPERTY(pdv::SelectPrinterFromListModel *picker READ picker NOTIFY dialogChanged)
    Q_PROPERTY(pdv::FiscalActionsModalModel *fiscalActions READ fiscalActions NOTIFY dialogChanged)
    Q_PROPERTY(pdv::CorrigirNotaModalModel *corrigirNota READ corrigirNota NOTIFY dialogChanged)
    Q_PROPERTY(pdv::CancelarNotaModalModel *cancelarNota READ cancelarNota NOTIFY dialogChanged)
public:
    ExtratoVendaModel(ExtratoVendaServices services, ExtratoVendaParams params, QObject *parent = nullptr);
    ~ExtratoVendaModel() override;

    /// The sale shown, with the fiscal summary the watch keeps; none when the screen got no sale.
    [[nodiscard]] const std::optional<VendaEntityStruct> &venda() const { return m_venda; }
    [[nodiscard]] bool temVenda() const { return m_venda.has_value(); }
    [[nodiscard]] QString titulo() const;
    [[nodiscard]] QString tipoTexto() const;
    [[nodiscard]] std::optional<QString> documentoLabel() const;
    [[nodiscard]] QString documentoLabelText() const { return documentoLabel().value_or(QString()); }
    [[nodiscard]] StatusNotaFiscal fiscalStatus() const;
    [[nodiscard]] QString fiscalStatusName() const;
    /// "Nº nota: ", "Série: " and "Chave: " lines; only for an issued note with a summary.
    [[nodiscard]] QStringList fiscalLinhas() const;
    /// The SEFAZ return and "Código SEFAZ: " line, empty unless the status shows them.
    [[nodiscard]] QString sefazRetorno() const;
    [[nodiscard]] QString sefazCodigo() const;
    [[nodiscard]] bool vendaCancelada() const;
    [[nodiscard]] std::vector<ExtratoInfoLinha> cancelamentoLinhas() const;
    [[nodiscard]] ExtratoItemListModel *itens() const { return m_itens; }
    [[nodiscard]] QString descontoTexto() const;
    [[nodiscard]] QString acrescimoTexto() const;
    [[nodiscard]] QString taxasTexto() const;
    [[nodiscard]] QString totalTexto() const;
    /// The valid payments: name (or "Método Pagamento") and amount.
    [[nodiscard]] std::vector<std::pair<QString, QString>> pagamentos() const;
    /// Empty when there is no change to give.
    [[nodiscard]] QString trocoTexto() const;
    /// "Cliente: " and the trimmed name; empty without a named client.
    [[nodiscard]] QString clienteLabel() const;
    [[nodiscard]] QString operadorTexto() const;
    [[nodiscard]] QString numeroVendaTexto() const;
    [[nodiscard]] QString dataTexto() const;
    [[nodiscard]] QString horaTexto() const;
    [[nodiscard]] QString terminalTexto() const;
    [[nodiscard]] bool fiscalAtivo() const;

    [[nodiscard]] SelectPrinterFromListModel *picker() const { return m_picker; }
    [[nodiscard]] FiscalActionsModalModel *fiscalActions() const { return m_fiscalActions; }
    [[nodiscard]] CorrigirNotaModalModel *corrigirNota() const { return m_corrigir; }
    [[nodiscard]] CancelarNotaModalModel *cancelarNota() const { return m_cancelar; }
    /// The last reprint's result, none before the first.
    [[nodiscard]] const std::optional<TryBaseOutputStruct> &ultimaImpressao() const { return m_ultimaImpressao; }
    /// The sale id the fiscal watch follows; none while no watch runs.
    [[nodiscard]] const std::optional<QString> &watchedId() const { return m_watchedId; }
    /// How many times the watch has been (re)started.
    [[nodiscard]] int watchStarts() const { return m_watchStarts; }

    /// Puts one watch emission into the sale; true when the summary changed (and the screen redrew).
    bool applyResumos(const QHash<QString, ResumoFiscalEntity> &resumos);

    Q_INVOKABLE void voltar();
    /// "Imprimir" / "Recibo": the picker with the layout choice.
    Q_INVOKABLE void imprimirRecibo();
    /// "Ações" / "Nota".
    Q_INVOKABLE void abrirAcoesNota();
    /// The open dialog has closed, by its own control or a tap outside it.
    Q_INVOKABLE void dialogoFechado();

    /// The actions dialog's choice: it closes, then the action runs.
    [[nodiscard]] QCoro::Task<> executarAcao(FiscalAction acao);
    [[nodiscard]] QCoro::Task<> imprimirNfce();
    [[nodiscard]] QCoro::Task<> onCorrigirNota(QString vendaId, std::optional<int> numero,
                                               std::optional<ClienteEntityStruct> cliente);
    [[nodiscard]] QCoro::Task<> onCancelarNota(QString vendaId, QString justificativa);

signals:
    void vendaChanged();
    void redrawn();
    void dialogChanged();

private:
    void syncResumoFiscalWatch();
    void redraw();
    void closeDialog();
    void abrirCorrigirNota();
    void abrirCancelarNota();
    [[nodiscard]] QCoro::Task<> reimprimir(ImpressoraEntityStruct impressora, bool detalhada);
    [[nodiscard]] QCoro::Task<> imprimirNfceEm(QString vendaId, ImpressoraEntityStruct impressora);
    void notice(const QString &message, const QString &title, bool sucesso, std::optional<double> height);
    [[nodiscard]] QVariantList cancelamentoLinhasQml() const;
    [[nodiscard]] QVariantList pagamentosQml() const;

    ExtratoVendaServices m_services;
    ExtratoVendaParams m_params;
    std::optional<VendaEntityStruct> m_venda;
    std::shared_ptr<FiscalRepository> m_fiscalRepository;
    ExtratoItemListModel *m_itens = nullptr;
    std::optional<TryBaseOutputStruct> m_ultimaImpressao;

    QPointer<SelectPrinterFromListModel> m_picker;
    QPointer<FiscalActionsModalModel> m_fiscalActions;
    QPointer<CorrigirNotaModalModel> m_corrigir;
    QPointer<CancelarNotaModalModel> m_cancelar;
    // Set by the NFC-e print's picker: what to tell once it has closed.
    std::optional<std::pair<bool, QString>> m_nfceOutcome;

    std::optional<QString> m_watchedId;
    int m_watchStarts = 0;
    Subscription m_watch;
};

} // namespace pdv
