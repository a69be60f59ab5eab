// The sale statement without a window: its texts from the sale record, the fiscal block per status, the
// watch over real fiscal summaries, the receipt reprint on this terminal's printers, and the note's
// actions with their notices.
#include "app_kit/actions/printer_actions.h"
#include "components/cancelar_nota_modal/cancelar_nota_modal_model.h"
#include "components/corrigir_nota_modal/corrigir_nota_modal_model.h"
#include "components/fiscal_actions_modal/fiscal_actions_modal_model.h"
#include "components/select_printer_from_list/select_printer_from_list_model.h"
#include "pages/venda/extrato_venda/extrato_venda_model.h"
#include "shared/errors/errors.h"
#include "shared/helpers/environment.h"
#include "unit/pages/impressoes/impressoes_fixture.h"

#include <gtest/gtest.h>

namespace pdv::test::extrato_model {
namespace {

// Given in UTC, while the screen shows local time three hours behind: 15:07 becomes 12:07 and, for
// the cancellation below, 09:05 becomes 06:05.
const QDateTime kFinalizada(QDate(2026, 3, 10), QTime(15, 7), Qt::UTC);
const QDateTime kCancelada(QDate(2026, 3, 11), QTime(9, 5), Qt::UTC);

// A missing code is stored as 0, but a missing quantity stays missing, so the row's own fallback
// for it is put to the test. The total is taken as given and not worked out from quantity and unit
// price.
ProdutoLancadoEntityStruct item(const char *nome, std::optional<int> codigo, std::optional<double> quantidade,
                                double unitario, double total) {
    ProdutoEntityStruct produto;
    produto.nome = QString::fromUtf8(nome);
    produto.codigoProduto = codigo.value_or(0);
    ProdutoLancadoEntityStruct p;
    p.setProduto(produto);
    p.setQuantidade(quantidade);
    p.setValorUnitario(unitario);
    p.setValorFinal(total);
    return p;
}

// The three amounts pass through as optionals, so a complement without any of them can be built to
// test the zeros shown in their place.
ComplementoLancadoEntityStruct complemento(const char *nome, const char *impacto, std::optional<double> quantidade,
                                           std::optional<double> unitario, std::optional<double> total) {
    ComplementoEntityStruct c;
    c.setNome(QString::fromUtf8(nome));
    c.setTipoImpactoPreco(QString::fromLatin1(impacto));
    ComplementoLancadoEntityStruct l;
    l.setComplemento(c);
    l.setQuantidade(quantidade);
    l.setValorUnitario(unitario);
    l.setValorTotal(total);
    return l;
}

// tefConfirmado has three states: absent for a payment without a card terminal, false for a
// terminal payment still unconfirmed, and true for a confirmed one. An unconfirmed one does not
// count as paid on the statement.
PagamentoEntityStruct pagamento(const char *nome, double valor, bool cancelado = false,
                                std::optional<bool> tefConfirmado = std::nullopt) {
    MeioPagamentoEntityStruct meio;
    meio.setNome(QString::fromUtf8(nome));
    PagamentoEntityStruct p;
    p.setValor(valor);
    p.setMeioPagamento(meio);
    p.setCancelado(cancelado);
    if (tefConfirmado) {
        p.setIsTefUsed(true);
        p.setIsTefConfirmed(*tefConfirmado);
    }
    return p;
}

ClienteEntityStruct cliente(const char *nome, const char *cpf, const char *cnpj) {
    ClienteEntityStruct c;
    c.setId(QStringLiteral("c-1"));
    c.setNome(QString::fromUtf8(nome));
    // An empty argument leaves the field unset rather than set to "", so the cases can tell a
    // client without the document from one with a blank document.
    if (*cpf) c.setCpf(QString::fromLatin1(cpf));
    if (*cnpj) c.setCnpj(QString::fromLatin1(cnpj));
    return c;
}

// The status is set even when empty, which gives the case of a summary that exists but says
// nothing; the other texts stay unset when empty.
ResumoFiscalEntityStruct resumo(const char *status, std::optional<int> numero = std::nullopt, const char *serie = "",
                                const char *chave = "", const char *retorno = "", const char *codigo = "") {
    ResumoFiscalEntityStruct r;
    r.setStatus(QString::fromLatin1(status));
    r.setNumero(numero);
    if (*serie) r.setSerie(QString::fromLatin1(serie));
    if (*chave) r.setChaveFiscal(QString::fromLatin1(chave));
    // UTF-8 here, unlike the neighbouring fields, because the return texts carry accents
    // ("Rejeição") that Latin-1 decoding would garble.
    if (*retorno) r.setRetornoSefaz(QString::fromUtf8(retorno));
    if (*codigo) r.setCodigoRetorno(QString::fromLatin1(codigo));
    return r;
}

/// A finalized counter sale stored as "venda-b1" would arrive from the history.
VendaEntityStruct vendaBase() {
    // Has no client, payments, change or fiscal summary, so each test adds what it checks. Its id
    // is the one putResumo writes in venda_pos_id, which lets the watch find the stored summary.
    VendaEntityStruct v;
    v.setId(QStringLiteral("venda-b1"));
    v.setTipoVenda(QStringLiteral("balcao"));
    v.setNumeroVenda(57);
    v.setCodigoVenda(QStringLiteral("A1B2"));
    v.setValorFinal(1234.5);
    v.setDataFinalizacao(kFinalizada);
    v.setUltimoResponsavel(UsuarioPdvEntityStruct({.id = QStringLiteral("u-1"), .nome = QStringLiteral("Ana")}));
    return v;
}

/// The prints and requests as stand-ins that record their calls and answer as told.
struct ScriptedActions {
    // Starts from the real actions and replaces three of them; the others, such as the receipt
    // reprint, still run against the database and the fixture's printers. The replacements capture
    // this, so the object has to outlive the models that use them.
    ExtratoVendaActions actions(const AppDatabaseSource &databases, const Clock &clock) {
        ExtratoVendaActions a = extratoVendaActions(databases, clock);
        a.printNfce = [this](QString vendaId, ImpressoraEntityStruct impressora) -> QCoro::Task<> {
            // Recorded before the failure is thrown, so a test can check that the print was
            // attempted, and on which printer, even when it fails.
            nfce << vendaId + QStringLiteral(" em ") + impressora.nome();
            if (nfceFalha) throw ValidationDomainError(*nfceFalha);
            co_return;
        };
        // The optionals are stored as they arrive, so that a number not sent can be told from any
        // number sent. The text in emissaoFalha becomes the message of the error thrown.
        a.emiteOuReemite = [this](QString vendaId, std::optional<QString> clienteId,
                                  std::optional<int> numero) -> QCoro::Task<> {
            emissoes.push_back({vendaId, clienteId, numero});
            if (emissaoFalha) throw StateError(*emissaoFalha);
            co_return;
        };
        a.cancela = [this](QString vendaId, QString justificativa) -> QCoro::Task<ResultadoSolicitacaoFiscal> {
            cancelamentos << vendaId + QStringLiteral(": ") + justificativa;
            // The copy leaves the scripted answer whole for a later call.
            const ResultadoSolicitacaoFiscal resposta = cancelamento;   // co_return moves from what it is given
            co_return resposta;
        };
        return a;
    }

    struct Emissao {
        QString vendaId;
        std::optional<QString> clienteId;
        std::optional<int> numero;
    };
    QStringList nfce;
    // The message to fail with; without one the print succeeds. The tests set it before opening
    // the model, and again for each case, since the object is shared by the whole test.
    std::optional<QString> nfceFalha;
    std::vector<Emissao> emissoes;
    std::optional<QString> emissaoFalha;
    QStringList cancelamentos;
    ResultadoSolicitacaoFiscal cancelamento{
        QStringLiteral("Solicitação de cancelamento enviada com sucesso, aguarde alguns segundos..."), true};
};

class ExtratoVendaTest : public ImpressoesFixture {
protected:
    // Besides the company row, a sale is stored through the repository because the receipt reprint
    // reads the sale from the database, not from the record the model was opened with.
    ExtratoVendaTest() {
        Environment::load({{QStringLiteral("GESTOR_BASE_URL"), QStringLiteral("http://127.0.0.1:3002/gestor")}});
        c().execute(QStringLiteral("INSERT INTO empresa (id, nome_fantasia, razao_social, cnpj, ativo, bloqueado) "
                               "VALUES ('e1', 'Bar do Zé', 'Bar do Zé Ltda', '11222333000181', 1, 0)"));
        (void)runTask(repo->saveVenda(QStringLiteral("e1"), 0, QStringLiteral("t1"),
                                      ptr(balcao({linhaCompleta("pl-1", "2026-03-10T15:00:00.000Z")}))));
    }

    // Environment::load replaces settings shared by the whole process, so they are emptied here to
    // keep this base URL out of the tests that follow.
    ~ExtratoVendaTest() override { Environment::load({}); }

    // Assembles services and parameters, builds the model and lets pending events run. The watch
    // has then delivered its first answer, and a summary already stored is in the sale before the
    // test looks at it.
    std::unique_ptr<ExtratoVendaModel> open(std::optional<VendaEntityStruct> venda, bool fiscalAtivo = true) {
        ExtratoVendaServices s{.clock = clock,
                               .router = router,
                               .notifier = notifier,
                               .databases = databases,
                               .actions = scripted.actions(databases, clock),
                               .clientes = {},
                               .isFiscalAtivo = [this] { return fiscal; },
                               .codigoTerminal = [] { return QStringLiteral("PDV-07"); }};
        // Can be set after the services are built because isFiscalAtivo reads this member each
        // time it is called; a test may also change it while the model is open.
        fiscal = fiscalAtivo;
        // The optional parameters not filled in here matter to the navigation test, which expects
        // them to be absent from the query.
        ExtratoVendaParams params;
        params.venda = std::move(venda);
        params.tipoVenda = TipoVenda::balcao;
        params.usuarioPdv = operador("u-gerente");
        params.passwordInputStrategy = ProtectedRenderType::page;
        auto m = std::make_unique<ExtratoVendaModel>(std::move(s), std::move(params));
        drainEvents();
        return m;
    }

    // The row id is fixed at r1, so a second call replaces the summary instead of adding another.
    // The modification date is a parameter so that a test can write a later version of the same
    // note.
    void putResumo(const char *status, int numero, const char *modificado = "2026-03-10T16:00:05.000Z") {
        c().execute(QStringLiteral("INSERT OR REPLACE INTO resumo_fiscal (id, status, numero, serie, tipo_doc, modelo, "
                                   "empresa_id, venda_pos_id, data_criacao, data_ultima_modificacao, terminal_id) VALUES "
                                   "('r1', ?, ?, '1', 'NFCE', 65, 'e1', 'venda-b1', '2026-03-10T16:00:05.000Z', ?, 't1')"),
                    {QString::fromLatin1(status), numero, QString::fromLatin1(modificado)});
    }

    /// Chooses the printer of that id in the open picker and presses its "Imprimir".
    void imprimirEm(ExtratoVendaModel &m, const char *impressoraId) {
        // Follows the user's path through the picker: load the list, select the row, print. An
        // ASSERT that fails here leaves this helper only; the calling test goes on.
        SelectPrinterFromListModel *picker = m.picker();
        ASSERT_NE(picker, nullptr);
        // Loaded explicitly, since the rows have to be there before one can be found by id.
        runTask(picker->load());
        const auto &lista = picker->impressorasModel()->impressoras();
        // Stays at -1 when no printer has the id, and the assertion below then stops before an
        // invalid row is selected.
        int row = -1;
        for (size_t i = 0; i < lista.size(); ++i)
            if (lista[i].id() == QLatin1String(impressoraId)) row = int(i);
        ASSERT_GE(row, 0) << impressoraId;
        picker->selecionar(row);
        runTask(picker->imprimirAsync());
        // Lets the outcome reach the model: the notice is shown and the picker closed or kept
        // before the test checks them.
        drainEvents();
    }

    bool fiscal = true;
    ScriptedActions scripted;
};

// ---- texts

TEST(ExtratoVendaTexts, theConsumerDocumentComesFromTheSaleThenTheClientsCnpjThenCpfTypedByItsForm) {
    // The label goes by the number of digits, not by the field they came from: 11 digits read CPF
    // even in the cnpj field and 14 read CNPJ. A document already stored with its punctuation
    // gives the same text as the bare digits.
    const struct {
        const char *caso;
        const char *documento;
        const char *cpf;
        const char *cnpj;
        std::optional<QString> label;
    } cases[] = {
        {"the sale's own document", "52998224725", "", "11222333000181",
         QStringLiteral("CPF do consumidor: 529.982.247-25")},
        {"the client's cnpj before the cpf", "", "52998224725", "11222333000181",
         QStringLiteral("CNPJ do consumidor: 11.222.333/0001-81")},
        {"a blank document gives way to the cpf", "   ", "52998224725", "",
         QStringLiteral("CPF do consumidor: 529.982.247-25")},
        {"an 11-digit cnpj field reads CPF", "", "", "52998224725", QStringLiteral("CPF do consumidor: 529.982.247-25")},
        {"a stored formatted cnpj", "11.222.333/0001-81", "", "", QStringLiteral("CNPJ do consumidor: 11.222.333/0001-81")},
        {"nothing anywhere", "", "", "", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caso);
        VendaEntityStruct v = vendaBase();
        // The three blanks are set, as only an empty literal is skipped; this is what shows that a
        // blank document does not hide the client's.
        if (*c.documento) v.setDocumentoCpfCnpj(QString::fromLatin1(c.documento));
        if (*c.cpf || *c.cnpj) v.setCliente(cliente("Maria", c.cpf, c.cnpj));
        EXPECT_EQ(extratoDocumentoConsumidorLabel(v), c.label);
    }
}

TEST(ExtratoVendaTexts, numbersQuantitiesAndMoney) {
    EXPECT_EQ(extratoDecimal(2.0), QStringLiteral("2"));
    EXPECT_EQ(extratoDecimal(0.5), QStringLiteral("0,5"));
    EXPECT_EQ(extratoDecimal(1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(extratoDecimal(0.1 + 0.2), QStringLiteral("0,30000000000000004"));   // reads back as the same value
    EXPECT_EQ(extratoDecimal(std::nullopt), QStringLiteral("0"));
    EXPECT_EQ(extratoMoney(1234.5), QStringLiteral("1.234,50"));
    EXPECT_EQ(extratoMoney(std::nullopt), QStringLiteral("0,00"));
}

TEST(ExtratoVendaTexts, anItemWithItsComplementsNotesAndRemovalBox) {
    VirtualTime clock;
    // No name, code or quantity, so the row has to fall back to "Produto", "0" and "0". The total
    // still reads 2.469,00 with a quantity of 0, which shows it is taken from the record and not
    // multiplied.
    ProdutoLancadoEntityStruct p = item("", std::nullopt, std::nullopt, 1234.5, 2469);
    p.setComplementos(std::vector<ComplementoLancadoEntityStruct>{
        complemento("Bacon", "aumenta", 2, 3.5, 7), complemento("Sem cebola", "diminui", 1, 0.5, 0.5),
        complemento("Ponto", "nenhum", std::nullopt, std::nullopt, std::nullopt)});
    ObservacaoProdutoLancadaEntityStruct nota;
    nota.setObservacao(QStringLiteral("bem passado"));
    p.setObservacoes(std::vector<ObservacaoProdutoLancadaEntityStruct>{nota});

    const ExtratoItemRow row = extratoItemRow(p, 3, clock);
    EXPECT_EQ(QStringList({row.posicao, row.codigo, row.nome, row.quantidade, row.unidade, row.valorUnitario, row.total}),
              QStringList({"3", "0", "Produto", "0", "UN", "1.234,50", "2.469,00"}));
    // The sign before the name comes from the price impact: + for an increase, - for a decrease
    // and * for none. The amounts carry no sign of their own, and missing ones show as zeros.
    EXPECT_EQ(row.complementos, (std::vector<ExtratoComplementoRow>{{"+ Bacon", "2", "3,50", "7,00"},
                                                                    {"- Sem cebola", "1", "0,50", "0,50"},
                                                                    {"* Ponto", "0", "0,00", "0,00"}}));
    EXPECT_EQ(row.observacoes, QStringList{QStringLiteral("* bem passado")});
    EXPECT_FALSE(row.removido);
    EXPECT_TRUE(row.remocao.empty());

    // A missing date or user drops its line from the box, but the reason keeps its line and shows
    // "-" when blank. The recorded case also trims the reason and shows the date in local time.
    const struct {
        const char *caso;
        std::optional<QDateTime> data;
        const char *quem;
        const char *motivo;
        std::vector<ExtratoInfoLinha> linhas;
    } removals[] = {
        {"everything recorded", kCancelada, "Rita", "  cliente desistiu ",
         {{"calendar-alert", "Data", "11/03/2026 06:05"},
          {"account-remove", "Usuário", "Rita"},
          {"note-text-outline", "Motivo", "cliente desistiu"}}},
        {"no date, nobody, no reason", std::nullopt, "", "  ", {{"note-text-outline", "Motivo", "-"}}},
    };
    for (const auto &c : removals) {
        SCOPED_TRACE(c.caso);
        ProdutoLancadoEntityStruct r = item("Coca", 12, 1, 5, 5);
        r.setRemovido(true);
        r.setDataRemocao(c.data);
        // Without a name no user is set at all, which is the case where the line is expected to be
        // missing.
        if (*c.quem) r.setRemovidoPor(UsuarioPdvEntityStruct({.id = QStringLiteral("u"), .nome = QString::fromUtf8(c.quem)}));
        r.setMotivoRemocao(QString::fromUtf8(c.motivo));
        const ExtratoItemRow removido = extratoItemRow(r, 1, clock);
        EXPECT_TRUE(removido.removido);
        EXPECT_EQ(removido.remocao, c.linhas);
    }
}

// ---- the screen's texts

TEST_F(ExtratoVendaTest, headerTotalsPaymentsAndFooterOfAFinalizedTableSale) {
    VendaEntityStruct v = vendaBase();
    v.setTipoVenda(QStringLiteral("mesa"));
    MesaInfoStruct mesa;
    mesa.setNumeroMesa(QStringLiteral("12"));
    v.setMesaInfo(mesa);
    v.setTotalDescontoVenda(10);
    v.setTotalAcrescimoVenda(std::nullopt);
    v.setTotalTaxas(1500.25);
    // The spaces around the name have to be trimmed in the label. The sale has no document of its
    // own, so the consumer's document comes from this client's CPF.
    v.setCliente(cliente("  Maria  ", "52998224725", ""));
    // Two of the four payments count. The cancelled Pix and the unconfirmed terminal payment drop
    // out, and the unnamed one is kept under a generic name; 1000 and 234.5 add up to the sale's
    // 1234.5.
    v.setPagamentos(std::vector<PagamentoEntityStruct>{pagamento("Dinheiro", 1000), pagamento("", 234.5),
                                                       pagamento("Pix", 50, true), pagamento("Crédito", 20, false, false)});
    v.setTroco(2);
    v.setProdutosLancados(std::vector<ProdutoLancadoEntityStruct>{item("Coca", 7, 2, 5, 10), item("Água", 8, 0.5, 4, 2)});
    auto m = open(v);

    EXPECT_EQ(m->titulo(), QStringLiteral("Venda Nº. 57 #A1B2"));
    EXPECT_EQ(m->tipoTexto(), QStringLiteral("Mesa 12"));
    EXPECT_EQ(m->documentoLabelText(), QStringLiteral("CPF do consumidor: 529.982.247-25"));
    EXPECT_EQ(m->itens()->rows().size(), 2u);
    EXPECT_EQ(m->itens()->rows()[1].quantidade, QStringLiteral("0,5"));
    // The missing surcharge shows as 0,00 rather than as an empty text. The total is the sale's
    // stored final value, not a sum of the two items, which come to 12.
    EXPECT_EQ(QStringList({m->descontoTexto(), m->acrescimoTexto(), m->taxasTexto(), m->totalTexto()}),
              QStringList({"10,00", "0,00", "1.500,25", "1.234,50"}));
    // Cancelled and unconfirmed terminal payments are left out.
    EXPECT_EQ(m->pagamentos(), (std::vector<std::pair<QString, QString>>{{"Dinheiro", "1.000,00"},
                                                                        {"Método Pagamento", "234,50"}}));
    EXPECT_EQ(m->trocoTexto(), QStringLiteral("2,00"));
    EXPECT_EQ(m->clienteLabel(), QStringLiteral("Cliente: Maria"));
    EXPECT_EQ(m->operadorTexto(), QStringLiteral("Operador: Ana"));
    EXPECT_EQ(m->numeroVendaTexto(), QStringLiteral("Nº Venda: 57"));
    // Day and month have no leading zero here, unlike the cancellation box, which writes
    // 11/03/2026.
    EXPECT_EQ(m->dataTexto(), QStringLiteral("10/3/2026"));   // local time of 15:07 UTC
    EXPECT_EQ(m->horaTexto(), QStringLiteral("12:07"));
    EXPECT_EQ(m->terminalTexto(), QStringLiteral("Terminal: PDV-07"));
    EXPECT_FALSE(m->vendaCancelada());
    EXPECT_TRUE(m->cancelamentoLinhas().empty());
}

// Each missing value has its own fallback: the number becomes 0, the code and the operator an
// empty text after their label, while the document, the change and the client disappear. For the
// date the finalization comes before the cancellation.
TEST_F(ExtratoVendaTest, aCounterSaleWithoutNumberChangeClientOrFinalizationFallsBackAsItShould) {
    const struct {
        const char *caso;
        std::optional<QDateTime> finalizacao;
        std::optional<QDateTime> cancelamento;
        QString data;
        QString hora;
    } cases[] = {
        {"finalized and then cancelled: the finalization", kFinalizada, kCancelada, "10/3/2026", "12:07"},
        {"cancelled without finalization: the cancellation", std::nullopt, kCancelada, "11/3/2026", "06:05"},
        {"neither", std::nullopt, std::nullopt, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caso);
        VendaEntityStruct v = vendaBase();
        v.setNumeroVenda(std::nullopt);
        v.setCodigoVenda(std::nullopt);
        v.setDataFinalizacao(c.finalizacao);
        v.setDataCancelamento(c.cancelamento);
        // A change of 0 hides the text instead of showing 0,00.
        v.setTroco(0);
        v.setUltimoResponsavel(std::nullopt);
        // The client exists but its name is blank, so the label is left out as if there were no
        // client.
        v.setCliente(cliente("   ", "", ""));
        auto m = open(v);
        EXPECT_EQ(m->titulo(), QStringLiteral("Venda Nº. 0 #"));
        // The trailing space is part of the expected text: it stands where a table sale has its
        // number, as in "Mesa 12".
        EXPECT_EQ(m->tipoTexto(), QStringLiteral("Balcão "));
        EXPECT_EQ(m->documentoLabel(), std::nullopt);
        EXPECT_EQ(m->trocoTexto(), QString());
        EXPECT_EQ(m->clienteLabel(), QString());
        EXPECT_EQ(m->operadorTexto(), QStringLiteral("Operador: "));
        EXPECT_EQ(m->numeroVendaTexto(), QStringLiteral("Nº Venda: 0"));
        EXPECT_TRUE(m->pagamentos().empty());
        EXPECT_EQ(m->dataTexto(), c.data);
        EXPECT_EQ(m->horaTexto(), c.hora);
    }
}

TEST_F(ExtratoVendaTest, theCancelledSalesBoxNamesTheUserOnlyWhenKnownAndTrimsTheReason) {
    const struct {
        const char *caso;
        const char *quem;
        std::optional<QString> motivo;
        std::vector<ExtratoInfoLinha> linhas;
    } cases[] = {
        {"named, with a reason", "Rita", QStringLiteral("  mesa errada "),
         {{"calendar-alert", "Data", "11/03/2026 06:05"}, {"account-remove", "Usuário", "Rita"},
          {"note-text-outline", "Motivo", "mesa errada"}}},
        {"nobody, no reason", "", std::nullopt,
         {{"calendar-alert", "Data", "11/03/2026 06:05"}, {"note-text-outline", "Motivo", "-"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caso);
        VendaEntityStruct v = vendaBase();
        // The cancellation date is enough for the sale to count as cancelled: the second case has
        // no user and no reason, and the box is still shown.
        v.setDataCancelamento(kCancelada);
        if (*c.quem) v.setCanceladoPor(UsuarioPdvEntityStruct({.id = QStringLiteral("u"), .nome = QString::fromUtf8(c.quem)}));
        v.setMotivoCancelamento(c.motivo);
        auto m = open(v);
        EXPECT_TRUE(m->vendaCancelada());
        EXPECT_EQ(m->cancelamentoLinhas(), c.linhas);
    }
}

// Opening without a sale is a valid state. The buttons' methods can still be called, and they have
// to return without opening a dialog.
TEST_F(ExtratoVendaTest, openedWithoutASaleShowsNothingButRunsNoWatchAndOffersNothing) {
    auto m = open(std::nullopt);
    EXPECT_FALSE(m->temVenda());
    EXPECT_EQ(m->watchedId(), std::nullopt);
    EXPECT_EQ(m->fiscalStatus(), StatusNotaFiscal::UNKOWN);
    m->imprimirRecibo();
    m->abrirAcoesNota();
    EXPECT_EQ(m->picker(), nullptr);
    EXPECT_EQ(m->fiscalActions(), nullptr);
}

// ---- the fiscal block

TEST_F(ExtratoVendaTest, theFiscalBlockPerStatus) {
    // A queue reason in the feedback gives EM_FILA while there is no summary yet to take the
    // status from.
    FeedbackEmissaoFiscalStruct naFila;
    naFila.setReason(QStringLiteral("inQueue"));
    // What is shown depends on the status, not on which fields are filled. Number, series and key
    // appear for an issued note, with "-" for a missing one; return and code appear for a rejected
    // note. So "Autorizado" with code 100 is hidden on the issued case and 12 is hidden on the
    // pending one. The status is matched after trimming and without regard to case: " emitida "
    // counts as EMITIDA.
    const struct {
        const char *caso;
        std::optional<ResumoFiscalEntityStruct> resumo;
        std::optional<FeedbackEmissaoFiscalStruct> feedback;
        QString status;
        QStringList linhas;
        QString retorno;
        QString codigo;
    } cases[] = {
        {"no note at all", std::nullopt, std::nullopt, "UNKOWN", {}, "", ""},
        {"a summary whose status is empty", resumo(""), std::nullopt, "UNKOWN", {}, "", ""},
        {"a status of no known name", resumo("ESTRANHO"), std::nullopt, "UNKOWN", {}, "", ""},
        {"queued, without a summary", std::nullopt, naFila, "EM_FILA", {}, "", ""},
        {"issued, every field", resumo(" emitida ", 12, "1", "3526", "Autorizado", "100"), std::nullopt, "EMITIDA",
         {"Nº nota: 12", "Série: 1", "Chave: 3526"}, "", ""},
        {"issued, fields missing", resumo("EMITIDA"), std::nullopt, "EMITIDA", {"Nº nota: -", "Série: -", "Chave: -"},
         "", ""},
        {"pending shows no number", resumo("PENDENTE", 12, "1"), std::nullopt, "PENDENTE", {}, "", ""},
        {"rejected with its return and code", resumo("REJEITADA", 12, "1", "", "Rejeição: CPF inválido", "539"),
         std::nullopt, "REJEITADA", {}, "Rejeição: CPF inválido", "Código SEFAZ: 539"},
        {"rejected, return without code", resumo("REJEITADA", 12, "1", "", "Rejeição"), std::nullopt, "REJEITADA", {},
         "Rejeição", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caso);
        // Without an id no watch replaces the record's own summary with the stored one.
        VendaEntityStruct v = vendaBase();
        v.setId(std::nullopt);
        v.setResumoFiscal(c.resumo);
        v.setFeedbackEmissaoFiscal(c.feedback);
        auto m = open(v);
        EXPECT_EQ(m->fiscalStatusName(), c.status);
        EXPECT_EQ(m->fiscalLinhas(), c.linhas);
        EXPECT_EQ(m->sefazRetorno(), c.retorno);
        EXPECT_EQ(m->sefazCodigo(), c.codigo);
    }
}

// ---- the watch

TEST_F(ExtratoVendaTest, theWatchPutsTheStoredSummaryInIgnoresAnEqualOneAndClearsAVanishedOne) {
    auto m = open(vendaBase());
    int redraws = 0;
    // Connected after open() has drained the events, so the watch's first answer is not counted
    // and the count starts at the first change made below.
    QObject::connect(m.get(), &ExtratoVendaModel::vendaChanged, [&redraws] { ++redraws; });
    EXPECT_EQ(m->watchedId(), QStringLiteral("venda-b1"));
    EXPECT_EQ(m->fiscalStatusName(), QStringLiteral("UNKOWN"));

    putResumo("PENDENTE", 12);
    drainEvents();
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(m->fiscalStatusName(), QStringLiteral("PENDENTE"));

    // Another sale's summary changes the table, and this sale's summary comes again unchanged.
    c().execute(QStringLiteral("INSERT INTO resumo_fiscal (id, status, numero, tipo_doc, modelo, empresa_id, venda_pos_id, "
                               "data_criacao, data_ultima_modificacao) VALUES ('r9', 'EMITIDA', 3, 'NFCE', 65, 'e1', "
                               "'outra', '2026-03-10T16:00:05.000Z', '2026-03-10T16:00:05.000Z')"));
    // The write touches the watched table, so the watch may well answer again, but the summary of
    // this sale is the same and must not cause a redraw: the count stays at 1.
    drainEvents();
    EXPECT_EQ(redraws, 1);

    // Same row with a new status and a later modification date: a real change, which takes the
    // count to 2.
    putResumo("EMITIDA", 12, "2026-03-10T16:01:00.000Z");
    drainEvents();
    EXPECT_EQ(redraws, 2);
    EXPECT_EQ(m->fiscalLinhas().value(0), QStringLiteral("Nº nota: 12"));

    c().execute(QStringLiteral("DELETE FROM resumo_fiscal WHERE id = 'r1'"));
    drainEvents();
    // The vanished row counts as a change too. The model has to remove the summary from its sale,
    // or the screen would go on showing an issued note.
    EXPECT_EQ(redraws, 3);
    EXPECT_FALSE(m->venda()->hasResumoFiscal());
    EXPECT_EQ(m->fiscalStatusName(), QStringLiteral("UNKOWN"));
}

TEST_F(ExtratoVendaTest, aSaleWithoutIdRunsNoWatch) {
    VendaEntityStruct v = vendaBase();
    v.setId(std::nullopt);
    auto m = open(v);
    EXPECT_EQ(m->watchedId(), std::nullopt);
    // The count of starts stays at zero, which shows that no watch was started and then dropped;
    // the missing id alone would not tell.
    EXPECT_EQ(m->watchStarts(), 0);
}

// ---- actions and navigation

TEST_F(ExtratoVendaTest, theNoteButtonFollowsTheFiscalModeAtEachRedrawAndBackHandsTheFiveParameters) {
    auto m = open(vendaBase(), false);
    EXPECT_FALSE(m->fiscalAtivo());
    // Changed with the model already open: it has to ask the service again at each call instead of
    // keeping the answer from its opening.
    fiscal = true;
    EXPECT_TRUE(m->fiscalAtivo());

    m->voltar();
    drainEvents();
    // The return replaces the current route instead of stacking a new one, so it is recorded in
    // replaced. The parameters travel as text, with the enum values written by name.
    ASSERT_EQ(router.replaced.size(), 1u);
    EXPECT_EQ(router.replaced[0].name, QStringLiteral("HistoricoVendas"));
    const Router::QueryParameters &q = router.replaced[0].query;
    EXPECT_EQ(q.value(QStringLiteral("tipoVenda")), QStringLiteral("balcao"));
    EXPECT_EQ(q.value(QStringLiteral("passwordInputStrategy")), QStringLiteral("page"));
    EXPECT_TRUE(q.contains(QStringLiteral("usuarioPdv")));
    EXPECT_FALSE(q.contains(QStringLiteral("vendaContext")));   // none given: left out
    EXPECT_FALSE(q.contains(QStringLiteral("usuarioPdvAcesso")));
    EXPECT_FALSE(q.contains(QStringLiteral("venda")));
}

// Success is judged by what was printed. The sheet, the stored result, the data that reached a
// printer and the closing of the picker all have to agree with impresso in each case.
TEST_F(ExtratoVendaTest, theReceiptIsReprintedOnTheChosenPrinterAndThePickerClosesOnceItPrinted) {
    const struct {
        const char *caso;
        const char *impressora;
        QString sheet;
        bool impresso;
    } cases[] = {
        {"an active printer", "p-cozinha", "Sucesso | Impressão realizada com sucesso", true},
        {"a printer switched off", "p-desligada",
         "Erro ao imprimir venda | Verifique a conexão com a impressora e tente novamente", false},
        // An inactive printer prints nothing, so it is no success.
        {"a printer inactive here", "p-bar",
         "Erro ao imprimir venda | Verifique a conexão com a impressora e tente novamente", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caso);
        notifier.sheets.clear();
        // What the printers received adds up over the cases, so the check compares with the count
        // taken before this one.
        const qsizetype antes = received().size();
        auto m = open(vendaBase());
        m->imprimirRecibo();
        ASSERT_NE(m->picker(), nullptr);
        // The receipt offers a choice of print mode and starts on the short one; the picker for
        // the NFC-e has no such choice.
        EXPECT_TRUE(m->picker()->showPrintMode());
        EXPECT_TRUE(m->picker()->isResumida());
        imprimirEm(*m, c.impressora);
        EXPECT_EQ(notifier.sheets, QStringList{c.sheet});
        // A failed print may leave either no result or an unsuccessful one; both count as not
        // printed.
        EXPECT_EQ(m->ultimaImpressao().has_value() && m->ultimaImpressao()->success(), c.impresso);
        EXPECT_EQ(received().size() > antes, c.impresso);
        // A failure leaves the picker for another printer.
        EXPECT_EQ(m->picker() == nullptr, c.impresso);
        EXPECT_EQ(notifier.kinds.back(),
                  c.impresso ? schema::TiposDeNotificacao::success : schema::TiposDeNotificacao::error);
    }
}

TEST_F(ExtratoVendaTest, aReprintOfASaleNotStoredIsAnError) {
    VendaEntityStruct v = vendaBase();
    // Opening works, as the model uses the record it is given. The reprint looks the sale up by id
    // in the database, does not find it and ends in the same message as a printer failure.
    v.setId(QStringLiteral("nao-gravada"));
    auto m = open(v);
    m->imprimirRecibo();
    imprimirEm(*m, "p-cozinha");
    EXPECT_EQ(notifier.sheets,
              QStringList{QStringLiteral("Erro ao imprimir venda | Verifique a conexão com a impressora e tente novamente")});
}

// The same model goes through three actions in a row to show that the dialogs exclude each other:
// when one opens, the menu and the dialog of the action before it are gone.
TEST_F(ExtratoVendaTest, theActionsDialogClosesBeforeTheChosenActionOpens) {
    auto m = open(vendaBase());
    m->abrirAcoesNota();
    ASSERT_NE(m->fiscalActions(), nullptr);
    runTask(m->fiscalActions()->acionarAsync(FiscalAction::cancelarNotaFiscal));
    EXPECT_EQ(m->fiscalActions(), nullptr);
    EXPECT_NE(m->cancelarNota(), nullptr);

    m->abrirAcoesNota();
    runTask(m->fiscalActions()->acionarAsync(FiscalAction::corrigirNota));
    EXPECT_EQ(m->fiscalActions(), nullptr);
    EXPECT_EQ(m->cancelarNota(), nullptr);
    EXPECT_NE(m->corrigirNota(), nullptr);

    m->abrirAcoesNota();
    runTask(m->fiscalActions()->acionarAsync(FiscalAction::imprimirNfce));
    EXPECT_EQ(m->corrigirNota(), nullptr);
    ASSERT_NE(m->picker(), nullptr);
    EXPECT_FALSE(m->picker()->showPrintMode());
    // Choosing an action opens its dialog and nothing more; no notice is given before the user
    // confirms.
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

TEST_F(ExtratoVendaTest, theNfcePrintTellsOnceThePickerHasClosed) {
    // The picker closes in all four cases, a failed print included, whereas the receipt's picker
    // stays open after a failure. The error's own message goes into the sheet, and errors ask for
    // a height of 160 while success leaves it unset.
    const struct {
        const char *caso;
        std::optional<QString> falha;
        bool imprimir;   // false: the picker is closed unused
        QStringList sheets;
        std::optional<double> altura;
    } cases[] = {
        {"printed", std::nullopt, true, {"Sucesso | NFC-e enviada para impressão com sucesso"}, std::nullopt},
        {"no issued note", QStringLiteral("A venda não possui nota emitida"), true,
         {"Erro ao imprimir NFC-e | A venda não possui nota emitida"}, 160},
        {"offline", QStringLiteral("Verifique sua conexão com a internet"), true,
         {"Erro ao imprimir NFC-e | Verifique sua conexão com a internet"}, 160},
        {"the picker closed unused", std::nullopt, false, {}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caso);
        notifier.sheets.clear();
        notifier.heights.clear();
        scripted.nfce.clear();
        scripted.nfceFalha = c.falha;
        auto m = open(vendaBase());
        runTask(m->executarAcao(FiscalAction::imprimirNfce));
        ASSERT_NE(m->picker(), nullptr);
        if (c.imprimir) {
            imprimirEm(*m, "p-cozinha");
            EXPECT_EQ(scripted.nfce, QStringList{QStringLiteral("venda-b1 em Cozinha")});
        } else {
            m->picker()->fechar();
            drainEvents();
            EXPECT_TRUE(scripted.nfce.isEmpty());
        }
        EXPECT_EQ(m->picker(), nullptr);
        EXPECT_EQ(notifier.sheets, c.sheets);
        // The case closed unused has no sheets, so heights is empty and calling back() on it would
        // be undefined behaviour.
        if (!c.sheets.isEmpty()) {
            EXPECT_EQ(notifier.heights.back(), c.altura);
        }
    }
}

TEST_F(ExtratoVendaTest, aSaleWithoutIdCannotPrintItsNfce) {
    VendaEntityStruct v = vendaBase();
    // An id that is present but empty, unlike the missing one in the watch test. It is refused
    // before the picker opens, so the user does not choose a printer for nothing.
    v.setId(QString());
    auto m = open(v);
    runTask(m->executarAcao(FiscalAction::imprimirNfce));
    EXPECT_EQ(m->picker(), nullptr);
    EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral("Erro ao imprimir NFC-e | Venda inválida para impressão")});
    EXPECT_EQ(notifier.heights.back(), 160);
}

TEST_F(ExtratoVendaTest, theCorrectionOpensWithTheSummarysNumberAndRestartsTheWatchWhateverComesOfIt) {
    const struct {
        const char *caso;
        const char *status;   // the stored summary's, none without one
        QString campo;
        std::optional<QString> falha;
        QString sheet;
        std::optional<double> altura;
    } cases[] = {
        {"a summary with a number", "REJEITADA", "12", std::nullopt,
         "Emissão em andamento | Solicitação enviada com sucesso, aguarde alguns segundos...", std::nullopt},
        // An untouched field then sends no number at all.
        {"no summary", nullptr, "", QStringLiteral("Já existe uma emissão fiscal pendente na fila para esta venda"),
         "Erro ao emitir | Já existe uma emissão fiscal pendente na fila para esta venda", 160},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caso);
        notifier.sheets.clear();
        scripted.emissoes.clear();
        scripted.emissaoFalha = c.falha;
        // Written with this-> because the loop variable c hides the fixture's function c(). The
        // summary of the case before has to go, or the case without one would find its number.
        this->c().execute(QStringLiteral("DELETE FROM resumo_fiscal"));
        // A null status stands for no stored summary, and the number field is then expected to be
        // empty.
        if (c.status) putResumo(c.status, 12);
        auto m = open(vendaBase());
        // Opening has already started the watch, so the restart is checked against this count and
        // not against a fixed number.
        const int starts = m->watchStarts();
        runTask(m->executarAcao(FiscalAction::corrigirNota));
        ASSERT_NE(m->corrigirNota(), nullptr);
        // The field opens with the number of the stored summary, "12", which reached the sale
        // through the watch. Confirming it untouched sends that number back.
        EXPECT_EQ(m->corrigirNota()->numero()->text(), c.campo);
        runTask(m->corrigirNota()->confirmarAsync());
        drainEvents();
        EXPECT_EQ(m->corrigirNota(), nullptr);
        ASSERT_EQ(scripted.emissoes.size(), 1u);
        EXPECT_EQ(scripted.emissoes[0].vendaId, QStringLiteral("venda-b1"));
        // An empty field has to arrive as no number at all; toInt() on an empty text would give 0,
        // which is a number.
        EXPECT_EQ(scripted.emissoes[0].numero, c.campo.isEmpty() ? std::nullopt : std::optional<int>(c.campo.toInt()));
        EXPECT_EQ(scripted.emissoes[0].clienteId, std::nullopt);
        EXPECT_EQ(notifier.sheets, QStringList{c.sheet});
        EXPECT_EQ(notifier.heights.back(), c.altura);
        // One more start after the failure as well as after the success: the watch is restarted
        // whatever the request's result.
        EXPECT_EQ(m->watchStarts(), starts + 1);
    }
}

TEST_F(ExtratoVendaTest, theCancellationSendsTheTrimmedJustificationAndTellsTheBackOfficesAnswer) {
    const struct {
        const char *caso;
        ResultadoSolicitacaoFiscal resposta;
        QString sheet;
        std::optional<double> altura;
    } cases[] = {
        {"accepted", {"Solicitação de cancelamento enviada com sucesso, aguarde alguns segundos...", true},
         "Cancelamento em andamento | Solicitação de cancelamento enviada com sucesso, aguarde alguns segundos...",
         std::nullopt},
        {"refused", {"Nota fora do prazo de cancelamento", false}, "Erro ao cancelar | Nota fora do prazo de cancelamento",
         160},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caso);
        notifier.sheets.clear();
        scripted.cancelamentos.clear();
        // The answer is returned, not thrown: a refusal by the back office is a normal result
        // whose flag is false, and its message goes to the sheet under the error title.
        scripted.cancelamento = c.resposta;
        auto m = open(vendaBase());
        const int starts = m->watchStarts();
        runTask(m->executarAcao(FiscalAction::cancelarNotaFiscal));
        ASSERT_NE(m->cancelarNota(), nullptr);

        // A blank justification stays in the dialog and sends nothing.
        m->cancelarNota()->justificativa()->setText(QStringLiteral("   "));
        // The check happens inside the dialog, which stays open with its error text; the same
        // dialog is then used for the valid attempt.
        runTask(m->cancelarNota()->confirmarAsync());
        EXPECT_EQ(m->cancelarNota()->errorText(), QStringLiteral("Justificativa é obrigatória"));
        EXPECT_TRUE(scripted.cancelamentos.isEmpty());

        m->cancelarNota()->justificativa()->setText(QStringLiteral("  venda lançada em duplicidade "));
        runTask(m->cancelarNota()->confirmarAsync());
        drainEvents();
        EXPECT_EQ(m->cancelarNota(), nullptr);
        // One entry despite two confirmations, and with the outer spaces removed.
        EXPECT_EQ(scripted.cancelamentos, QStringList{QStringLiteral("venda-b1: venda lançada em duplicidade")});
        EXPECT_EQ(notifier.sheets, QStringList{c.sheet});
        EXPECT_EQ(notifier.heights.back(), c.altura);
        // Exactly one restart: the blank attempt sent nothing and did not touch the watch, while a
        // refused request restarts it just as an accepted one does.
        EXPECT_EQ(m->watchStarts(), starts + 1);
        // The restarted watch follows the same sale, so the result of the cancellation can still
        // reach the screen.
        EXPECT_EQ(m->watchedId(), QStringLiteral("venda-b1"));
    }
}

} // namespace
} // namespace pdv::test::extrato_model
