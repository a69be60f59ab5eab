/*
 * Checks how stored sale rows become domain sales and how those sales are turned back into rows
 * for upload. The first tests build a good row, change a few columns, pass it through
 * VendaDomainMapper::fromRow and compare the entity or the failure text. The later ones go the
 * other way, from an entity to the data that is sent, and compare columns or whole JSON records.
 * That way back reads the company and terminal from a shared application state, so the fixture
 * resets it around each test and iniciaSessao must run before a sale is written.
 */
#include "core/mesa/application/mappers/venda_mesa_mapper.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/pagamento/application/pagamento_mapper.h"
#include "core/venda/application/mappers/produto_lancado_mapper.h"
#include "core/venda/application/mappers/taxa_lancada_mapper.h"
#include "core/venda/infra/models/produto_lancado_row.h"
#include "database/local_db/schema/complemento_lancado.h"
#include "database/local_db/schema/produto_lancado.h"
#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "database/local_db/schema/taxa_lancada.h"
#include "database/local_db/schema/venda_pagamento.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/helpers/persisted_app_state.h"
#include "support/run_task.h"
#include "support/table_columns.h"
#include "unit/core/shared/terminal_context_fakes.h"
#include "unit/core/venda/venda_sale_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace pdv {
namespace {

using test::EmpresaFixa;
using test::falhaDe;
using test::TerminalFixo;
using test::utc;
using test::vendaRow;
using test::windows;

// Returns a reference into the sale that the pointer holds, so the pointer must outlive its use. A
// sale of another kind throws, which fails the test with a clear message instead of dereferencing
// null.
const VendaMesaEntity &comoMesa(const VendaPtr &venda) {
    const auto *mesa = dynamic_cast<const VendaMesaEntity *>(venda.get());
    if (!mesa) throw std::logic_error("not a table sale");
    return *mesa;
}

// The base row has one line, one payment and one fee, so each push_back puts the added one at
// index 1, where it is then marked as removed or cancelled. Removed and cancelled rows must stay
// in the lists and yet not count in the total.
TEST(VendaRowMapping, aStoredTableSaleMapsWithEveryRow) {
    VendaRow row = vendaRow();
    row.produtosLancados.push_back(test::produtoLancadoRow("linha-2"));
    row.produtosLancados[1].produtoLancado.removido = true;
    row.produtosLancados[1].produtoLancado.removidoPorId = QStringLiteral("gerente");
    row.produtosLancados[1].removidoPor = test::usuarioRow("gerente");
    row.pagamentos.push_back(test::pagamentoRow("pg-2", 3));
    row.pagamentos[1].pagamento.cancelado = true;
    row.pagamentos[1].canceladoPor = test::usuarioRow("gerente");
    row.taxasLancadas.push_back(test::taxaRow("couvert", "fixo", 5));
    // A removal date is all that marks the fee as removed. Were this couvert of 5.00 still
    // counted, the total below would be 29.75 instead of 24.75.
    row.taxasLancadas[1].dataRemocao = QStringLiteral("2026-01-01T11:00:00.000Z");

    const VendaPtr venda = VendaDomainMapper::fromRow(row);
    const VendaMesaEntity &mesa = comoMesa(venda);

    EXPECT_EQ(mesa.numeroMesa(), QStringLiteral("12"));
    EXPECT_EQ(mesa.status(), StatusMesa::aberta);
    EXPECT_EQ(mesa.abertoPor().id, QStringLiteral("abriu"));
    EXPECT_FALSE(mesa.canceladoPor().has_value());
    EXPECT_FALSE(mesa.cliente().has_value());
    ASSERT_EQ(mesa.produtosLancados().size(), 2u);
    const ProdutoLancadoEntity &linha = mesa.produtosLancados()[0];
    // A line read from the database must be told apart from one just added on the screen; reading
    // it from a row is what sets this mark.
    EXPECT_TRUE(linha.lancadoPreviamente());
    EXPECT_EQ(linha.produto().nomeGrupo, QStringLiteral("Lanches"));
    EXPECT_EQ(linha.complementos().at(0).complemento().nome, QStringLiteral("Bacon"));
    EXPECT_EQ(linha.observacoes().at(0).observacao(), QStringLiteral("sem cebola"));
    // Two units at 10.00 plus one Bacon at 2.50 give 22.50, so the complement is added once and
    // not per unit.
    EXPECT_EQ(linha.valorFinal(), test::money("22.5"));
    EXPECT_TRUE(mesa.produtosLancados()[1].removido());
    EXPECT_EQ(mesa.produtosLancados()[1].removidoPor()->id, QStringLiteral("gerente"));
    ASSERT_EQ(mesa.taxasLancadas().size(), 2u);
    EXPECT_TRUE(mesa.taxasLancadas()[1].dataRemocao().has_value());
    ASSERT_EQ(mesa.pagamentos().size(), 2u);
    EXPECT_TRUE(mesa.pagamentos()[1].cancelado());
    EXPECT_EQ(mesa.pagamentos()[1].canceladoPor()->id, QStringLiteral("gerente"));
    EXPECT_EQ(mesa.valorFinalVenda(), test::money("24.75"));   // 22.50 of the valid line + 10 %

    // The presenter also takes the row directly, without the entity built above. Its lists must
    // keep the removed line and the cancelled payment as well.
    const VendaEntityStruct s = VendaDomainPresenter::fromRowToStruct(row);
    EXPECT_EQ(s.tipoVenda(), QStringLiteral("mesa"));
    EXPECT_EQ(s.produtosLancados().size(), 2u);
    EXPECT_EQ(s.pagamentos().size(), 2u);
}

// The table status holds text that is no status. A table sale with an unknown status fails to map,
// so this passes only while the mapper leaves the table columns of a counter sale unread.
TEST(VendaRowMapping, aCounterSaleReadsItsSenhaAndNoTableColumns) {
    VendaRow row = vendaRow("balcao");
    row.venda.senha = QStringLiteral("B07");
    row.venda.statusMesa = QStringLiteral("não é status");
    const VendaPtr venda = VendaDomainMapper::fromRow(row);
    const auto *balcao = dynamic_cast<const VendaBalcaoEntity *>(venda.get());
    ASSERT_NE(balcao, nullptr);
    EXPECT_EQ(balcao->senha(), QStringLiteral("B07"));
}

// Emptying the joined rows imitates a product, group and complement deleted from the menu after
// the sale. The sale must still open, with what the lines themselves stored.
TEST(VendaRowMapping, aLineWhoseMenuRowsAreGoneMapsWithTheStoredNameAndPrice) {
    VendaRow row = vendaRow();
    ProdutoLancadoRow &linha = row.produtosLancados[0];
    linha.produto.reset();
    linha.grupoProduto.reset();
    linha.complementos[0].complemento.reset();

    const VendaPtr venda = VendaDomainMapper::fromRow(row);
    const ProdutoLancadoEntity &lida = venda->produtosLancados().at(0);
    EXPECT_EQ(lida.produto().id, QStringLiteral("prod-1"));
    EXPECT_EQ(lida.produto().nome, QStringLiteral("X-Burguer"));
    EXPECT_EQ(lida.produto().valor, 10.0);
    const ComplementoLancadoEntity &complemento = lida.complementos().at(0);
    EXPECT_EQ(complemento.complemento().id, QStringLiteral("bacon"));
    EXPECT_EQ(complemento.complemento().nome, QStringLiteral("Bacon"));
    // With no menu row to tell the impact, the complement is read as one that raises the price.
    // That is why the line still totals 2 × 10.00 + 2.50 = 22.50.
    EXPECT_EQ(complemento.complemento().tipoImpactoPreco, QStringLiteral("aumenta"));
    EXPECT_EQ(complemento.valorUnitario(), test::money("2.5"));
    EXPECT_EQ(lida.valorFinal(), test::money("22.5"));
    // And it presents like any other line.
    EXPECT_EQ(VendaDomainPresenter::toStruct(*venda).produtosLancados().at(0).produto().nome, QStringLiteral("X-Burguer"));
}

// The menu row is renamed and repriced after the sale, and the impact of the complement is turned
// round. Only that last change may reach the line: with the menu prices too, the total would be 2
// × 14.00 − 4.00 = 24.00 instead of 17.50.
TEST(VendaRowMapping, namesAndPricesAreAsSoldWhileTheMenuGivesTheImpact) {
    VendaRow row = vendaRow();
    ProdutoLancadoRow &linha = row.produtosLancados[0];
    linha.produto = test::produtoRow("prod-1", "X-Salada", 14);
    linha.complementos[0].complemento = test::complementoRow("bacon", "Bacon Premium", 4, "diminui");

    // The line is copied on purpose: the sale returned by fromRow is a temporary that is gone
    // after this statement, and a reference into it would dangle.
    const ProdutoLancadoEntity lida = VendaDomainMapper::fromRow(row)->produtosLancados().at(0);
    EXPECT_EQ(lida.produto().nome, QStringLiteral("X-Burguer"));
    EXPECT_EQ(lida.complementos().at(0).complemento().nome, QStringLiteral("Bacon"));
    EXPECT_EQ(lida.complementos().at(0).valorUnitario(), test::money("2.5"));
    EXPECT_EQ(lida.valorFinal(), test::money("17.5"));   // 2 × 10.00 − 2.50
}

// Each case spoils a good row in one way and expects the exact error, class name and message
// together. A changed wording or a different error class therefore fails here.
TEST(VendaRowMapping, badRowsFailWithTheirMessages) {
    struct Case {
        const char *nome;
        std::function<void(VendaRow &)> estraga;
        const char *falha;
    };
    // Values are compared with their case, so BALCAO and ABERTA are rejected although balcao and
    // aberta are known. An empty string in a required column counts as absent and gives the same
    // message as a null.
    const std::vector<Case> cases = {
        {"tipo desconhecido", [](VendaRow &r) { r.venda.tipoVenda = QStringLiteral("delivery"); },
         "ValidationDomainError: (From row) Tipo de venda não suportado"},
        {"tipo em maiúsculas", [](VendaRow &r) { r.venda.tipoVenda = QStringLiteral("BALCAO"); },
         "ValidationDomainError: (From row) Tipo de venda não suportado"},
        {"sem número nem status",
         [](VendaRow &r) {
             // With both columns gone the expected message is the one about the number, which
             // fixes the order of the checks: number first, then status.
             r.venda.numeroMesa.reset();
             r.venda.statusMesa.reset();
         },
         "MissingFieldError: Erro ao instanciar mesa, campo número da mesa faltante"},
        {"número vazio", [](VendaRow &r) { r.venda.numeroMesa = QString(); },
         "MissingFieldError: Erro ao instanciar mesa, campo número da mesa faltante"},
        {"sem status", [](VendaRow &r) { r.venda.statusMesa.reset(); },
         "MissingFieldError: Erro ao instanciar mesa, campo status faltante"},
        {"status vazio", [](VendaRow &r) { r.venda.statusMesa = QString(); },
         "MissingFieldError: Erro ao instanciar mesa, campo status faltante"},
        {"status desconhecido", [](VendaRow &r) { r.venda.statusMesa = QStringLiteral("ABERTA"); },
         "ValueNotSupported: Status da mesa inválido"},
        {"desconto sem valor", [](VendaRow &r) { r.venda.tipoDesconto = QStringLiteral("fixo"); },
         "MissingFieldError: Desconto do tipo fixo sem valor"},
        {"pagamento negativo", [](VendaRow &r) { r.pagamentos[0].pagamento.valor = -1; },
         "ValidationDomainError: O valor da venda não pode ser negativo"},
        {"preço negativo", [](VendaRow &r) { r.produtosLancados[0].produtoLancado.valorUnitario = -1; },
         "ValidationDomainError: O valor da venda não pode ser negativo"},
        {"quantidade zero", [](VendaRow &r) { r.produtosLancados[0].produtoLancado.quantidade = 0; },
         "ValidationDomainError: A quantidade do produto lançado tem que ser maior que 0"},
        {"data ilegível", [](VendaRow &r) { r.venda.dataCriacao = QStringLiteral("ontem"); },
         "PdvError: Data inválida em venda.data_criacao: \"ontem\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        // A fresh row for each case keeps the damage of one from reaching the next.
        VendaRow row = vendaRow();
        c.estraga(row);
        EXPECT_EQ(falhaDe([&] { (void)VendaDomainMapper::fromRow(row); }), c.falha);
    }
}

// The two halves of an adjustment are not treated alike: a value without a type is ignored, while
// a type without a value is an error, as the bad rows above show.
TEST(VendaRowMapping, adjustmentColumnsReadAsStored) {
    VendaRow row = vendaRow();
    row.venda.valorDesconto = 10;   // no type: no discount
    row.venda.tipoAcrescimo = QStringLiteral("porcentagem");
    // The stored fraction comes back as it is, 0.1, and is not turned into 10.
    row.venda.valorAcrescimo = 0.1;
    ProdutoLancadoData &linha = row.produtosLancados[0].produtoLancado;
    // With no original price stored, the unit price takes its place, so the 9 set on the next line
    // is expected for both.
    linha.valorUnitarioOriginal.reset();
    linha.valorUnitario = 9;
    linha.tipoDesconto = QStringLiteral("fixo");
    linha.valorDesconto = 2;

    const VendaPtr venda = VendaDomainMapper::fromRow(row);
    EXPECT_EQ(venda->descontoVenda(), nullptr);
    ASSERT_NE(venda->acrescimoVenda(), nullptr);
    EXPECT_EQ(venda->acrescimoVenda()->value(), test::money("0.1"));
    const ProdutoLancadoEntity &lida = venda->produtosLancados().at(0);
    EXPECT_EQ(lida.valorUnitarioOriginal(), test::money("9"));
    // The line has two units, but the fixed discount is expected as 2 and not as 4: it is not
    // multiplied by the quantity.
    EXPECT_EQ(lida.descontoAplicado(), test::money("2"));
}

// Feedback only informs, so text that cannot be used must not stop the sale from opening. Null,
// empty and non-JSON texts give no feedback, and so does a JSON object that does not have the
// expected content.
TEST(VendaRowMapping, storedFeedbackIsReadOrQuietlyDropped) {
    struct Case {
        std::optional<QString> texto;
        bool lido;
    };
    const std::vector<Case> cases = {
        {std::nullopt, false},
        {QString(), false},
        {QStringLiteral("não é json"), false},
        {QStringLiteral(R"({"status":"pending","reason":"INQUEUE","timestamp":"2026-01-01T12:00:00.000Z"})"), false},
        {QStringLiteral(R"({"status":"FAILED","reason":"FAILED","message":"antiga","timestamp":"2026-01-01T12:00:00.000Z","metadata":{"reason":"x"}})"),
         true},
    };
    for (const Case &c : cases) {
        // Null is shown as <null> so that its failure can be told from that of the empty string.
        SCOPED_TRACE(c.texto.value_or(QStringLiteral("<null>")).toStdString());
        VendaRow row = vendaRow();
        row.venda.feedbackEmissaoFiscal = c.texto;
        const auto feedback = VendaDomainMapper::fromRow(row)->feedbackEmissaoFiscal();
        ASSERT_EQ(feedback.has_value(), c.lido);
        // The dropped cases end here, since there is no feedback to look into.
        if (!feedback) continue;
        EXPECT_EQ(feedback->status, ExecutionStatus::failed);
        // The stored message was "antiga", yet another one is expected: the text shown does not
        // come from the stored message, while the metadata does come through.
        EXPECT_EQ(feedback->message, QStringLiteral("Falha ao enviar nota para emissão"));
        EXPECT_EQ(feedback->metadata->at("reason"), "x");
    }
}

TEST(VendaRowMapping, storedTimesWithZAreUtcAndWithoutAZoneLocal) {
    struct Case {
        const char *texto;
        Qt::TimeSpec zona;
        const char *instante;   // in UTC
    };
    // The tests run in São Paulo (UTC−3).
    const std::vector<Case> cases = {
        {"2026-01-01T10:00:00.000Z", Qt::UTC, "2026-01-01T10:00:00.000Z"},
        {"2026-01-01 10:00:00.000Z", Qt::UTC, "2026-01-01T10:00:00.000Z"},
        {"2026-01-01T10:00:00.123456Z", Qt::UTC, "2026-01-01T10:00:00.123Z"},
        {"2026-01-01T07:00:00.000", Qt::LocalTime, "2026-01-01T10:00:00.000Z"},
        {"2026-01-01 07:00:00", Qt::LocalTime, "2026-01-01T10:00:00.000Z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.texto);
        VendaRow row = vendaRow();
        row.venda.dataCriacao = QString::fromLatin1(c.texto);
        row.taxasLancadas[0].dataLancamento = QString::fromLatin1(c.texto);
        const VendaPtr venda = VendaDomainMapper::fromRow(row);
        // The zone needs a check of its own, because QDateTime equality compares instants: 07:00
        // local and 10:00 UTC count as equal.
        EXPECT_EQ(venda->dataCriacao().timeSpec(), c.zona);
        EXPECT_EQ(venda->dataCriacao(), utc(c.instante));
        EXPECT_EQ(venda->taxasLancadas().at(0).dataLancamento(), utc(c.instante));
    }
}

// Covers three things about fees: the mark set when one is read from its row, the conversion of
// its times to UTC, and the nulls written for a fee that was not removed.
TEST(VendaRowMapping, feeRowsAreMarkedStoredAndWrittenInUtc) {
    TaxaLancadaData stored = test::taxaRow("servico", "percentual", 0.1);
    stored.tipo = QStringLiteral("outro");
    const TaxaLancadaEntity lida = TaxaLancadaMapper::fromData(stored);
    EXPECT_TRUE(lida.lancadaPreviamente());
    // Unlike an unknown sale type, an unknown fee type does not fail; it is kept as unknown.
    EXPECT_EQ(lida.tipo(), TipoTaxa::unknown);

    // A fee held in local time (as from the screens' record) is still written in UTC.
    const TaxaLancadaEntity local =
        test::taxaLancada({.valor = 0.1}).copyWith({.dataRemocao = utc("2026-01-01T11:00:00.000Z").toLocalTime()});
    const TaxaLancadaData data =
        TaxaLancadaMapper::toData(QStringLiteral("e1"), local, test::money("45"), QStringLiteral("t1"), QStringLiteral("v9"));
    EXPECT_EQ(data.dataLancamento, QStringLiteral("2026-01-01T10:00:00.000Z"));
    EXPECT_EQ(data.dataRemocao, QStringLiteral("2026-01-01T11:00:00.000Z"));
    // The amount is worked out from the base passed in: 10 % of 45.00 is 4.50.
    EXPECT_EQ(data.valorCalculado, 4.5);
    EXPECT_EQ(data.vendaId, QStringLiteral("v9"));
    EXPECT_EQ(data.tipo, QStringLiteral("percentual"));

    const TaxaLancadaCompanion companion = TaxaLancadaMapper::toCompanion(
        QStringLiteral("e1"), test::taxaLancada({}), test::money("45"), QStringLiteral("t1"), QStringLiteral("v9"));
    // Both checks are needed for each removal column: present() tells that the column is part of
    // the write, value() that what is written is null.
    ASSERT_TRUE(companion.removidoPorId.present());
    EXPECT_EQ(companion.removidoPorId.value(), std::nullopt);
    ASSERT_TRUE(companion.dataRemocao.present());
    EXPECT_EQ(companion.dataRemocao.value(), std::nullopt);
    EXPECT_EQ(companion.dataLancamento.value(), QStringLiteral("2026-01-01T10:00:00.000Z"));
}

// The shared form reads the session's company and terminal.

class SessaoFixa final : public PersistedAppState {
public:
    // Only the company has a value in this session. The token and the physical identifier read as
    // empty, and an identifier that is set is dropped.
    QString authToken() const override { return {}; }
    QString empresaId() const override { return QStringLiteral("e1"); }
    QString physicalIdentifier() const override { return {}; }
    void setPhysicalIdentifier(const QString &) override {}
};

// The application state and the installed session are global to the test program, so each test
// starts from a state that is not loaded and leaves nothing installed behind it.
class VendaSharedForm : public ::testing::Test {
protected:
    VendaSharedForm() {
        TovraAppState::markNotLoaded();
        installPersistedAppState(&sessao);
    }
    ~VendaSharedForm() override {
        TovraAppState::markNotLoaded();
        // The installed pointer refers to a member of this fixture. It must be taken out before
        // the member is destroyed, or the global would point to a dead object.
        installPersistedAppState(nullptr);
        test::drainEvents();
    }
    // Kept out of the constructor so that a test can also see the state before it is loaded.
    // runTask waits for the load, so the context is ready when this returns.
    void iniciaSessao() {
        test::runTask(TovraAppState::init(std::make_shared<TerminalFixo>(), std::make_shared<EmpresaFixa>(), windows));
    }

    SessaoFixa sessao;
};

// Does not call iniciaSessao. Without a loaded terminal the mapping must fail, not write a sale
// with an empty company or terminal.
TEST_F(VendaSharedForm, needsTheTerminalContext) {
    EXPECT_EQ(falhaDe([] { (void)VendaMesaMapper::toVendaData(test::mesaCompleta(), 1); }),
              "ValidationDomainError: Tovra app state não foi iniciado corretamente");
}

TEST_F(VendaSharedForm, carriesEveryLinePaymentAndFeeUnderTheGivenNumber) {
    iniciaSessao();
    // Through the screens' record, as a table save does: local times, placeholder users.
    VirtualTime clock;
    const VendaPtr venda =
        VendaDomainMapper::fromStruct(VendaDomainPresenter::toStruct(test::mesaCompleta()), clock);
    // The caller gives the sale number, here 77, and it must appear unchanged in numeroVenda.
    const VendaFromApiEntity api = VendaDomainMapper::toVendaApiEntity(comoMesa(venda), 77);

    const VendaData &v = api.venda;
    EXPECT_EQ(v.numeroVenda, 77);
    EXPECT_EQ(v.tipoVenda, QStringLiteral("mesa"));
    EXPECT_FALSE(v.senha.has_value());
    EXPECT_FALSE(v.operacaoCaixaTerminalId.has_value());
    EXPECT_EQ(v.empresaId, QStringLiteral("e1"));
    EXPECT_EQ(v.terminalId, QStringLiteral("t1"));
    EXPECT_EQ(v.numeroMesa, QStringLiteral("12"));
    EXPECT_EQ(v.statusMesa, QStringLiteral("em_uso"));
    EXPECT_TRUE(v.vendaCompartilhada);
    EXPECT_EQ(v.valorFinal, 48.5);
    EXPECT_EQ(v.tipoDesconto, QStringLiteral("fixo"));
    EXPECT_EQ(v.valorDesconto, 1.0);
    EXPECT_EQ(v.documentoCpfCnpj, QStringLiteral("52998224725"));
    EXPECT_EQ(v.clientId, QStringLiteral("cli-1"));
    EXPECT_EQ(v.canceladoPorId, std::nullopt);   // the placeholder canceller is no user
    EXPECT_EQ(v.dataCriacao, QStringLiteral("2026-01-01T09:00:00.000Z"));
    EXPECT_EQ(v.dataUltimoProdutoLancado, QStringLiteral("2026-01-01T10:30:00.000Z"));
    ASSERT_TRUE(v.feedbackEmissaoFiscal.has_value());
    EXPECT_TRUE(v.feedbackEmissaoFiscal->contains(QStringLiteral("\"INQUEUE\"")));

    // All three lines are sent, the removed one included, so that the receiver also learns who
    // removed it and when.
    ASSERT_EQ(api.produtosLancados.size(), 3u);
    const ProdutoLancadoFromApi &primeira = api.produtosLancados[0];
    EXPECT_EQ(primeira.produtoLancado.removidoPorId, std::nullopt);
    EXPECT_EQ(primeira.produtoLancado.dataLancamento, QStringLiteral("2026-01-01T10:00:00.000Z"));
    EXPECT_EQ(primeira.produtoLancado.empresaId, QStringLiteral("e1"));
    ASSERT_EQ(primeira.complementos.size(), 1u);
    EXPECT_EQ(primeira.complementos[0].complementoId, QStringLiteral("cl0-0"));
    // The complement must carry the id of the line it is sent under, as that column is what ties
    // the two rows together.
    EXPECT_EQ(primeira.complementos[0].complementoLancado.produtoLancadoId, primeira.produtoLancado.id);
    EXPECT_EQ(primeira.complementos[0].complementoLancado.dataLancamento, QStringLiteral("2026-01-01T10:00:01.000Z"));
    ASSERT_EQ(primeira.observacoesLancadas.size(), 1u);
    EXPECT_EQ(primeira.observacoesLancadas[0].observacaoLancada.dataLancamento,
              QStringLiteral("2026-01-01T10:00:02.000Z"));
    const ProdutoLancadoData &removida = api.produtosLancados[2].produtoLancado;
    EXPECT_TRUE(removida.removido);
    EXPECT_EQ(removida.removidoPorId, QStringLiteral("gerente"));
    EXPECT_EQ(removida.dataRemocao, QStringLiteral("2026-01-01T11:00:00.000Z"));

    ASSERT_EQ(api.pagamentos.size(), 2u);
    // The first payment was not cancelled, so its canceller must be null; the second keeps its
    // real one.
    EXPECT_EQ(api.pagamentos[0].canceladoPorId, std::nullopt);
    EXPECT_TRUE(api.pagamentos[1].cancelado);
    EXPECT_EQ(api.pagamentos[1].canceladoPorId, QStringLiteral("gerente"));
    EXPECT_EQ(api.pagamentos[1].dataCancelamento, QStringLiteral("2026-01-01T12:05:00.000Z"));
    ASSERT_EQ(api.taxasLancadas.size(), 2u);
    EXPECT_EQ(api.taxasLancadas[0].valorCalculado, 4.5);
    EXPECT_EQ(api.taxasLancadas[1].dataRemocao, QStringLiteral("2026-01-01T11:30:00.000Z"));
}

// An absent client, canceller, discount or feedback must be written as null and not as an empty
// text.
TEST_F(VendaSharedForm, aSaleWithoutClientWritesNullIds) {
    iniciaSessao();
    VendaRow row = vendaRow();
    // The sale is a temporary here. The reference from comoMesa lasts until the end of the
    // statement, which is enough because the result is kept as a value.
    const VendaData v = VendaMesaMapper::toVendaData(comoMesa(VendaDomainMapper::fromRow(row)), 3);
    EXPECT_EQ(v.clientId, std::nullopt);
    EXPECT_EQ(v.canceladoPorId, std::nullopt);
    EXPECT_EQ(v.tipoDesconto, std::nullopt);
    EXPECT_EQ(v.feedbackEmissaoFiscal, std::nullopt);
    EXPECT_EQ(v.abertoPorId, QStringLiteral("abriu"));
}

// A line read from its row goes back up (the upload, the shared document) through the same mapper: a column
// it leaves out would go up as null. Every column is given a value (one of its kind when none is set here),
// so any one forgotten shows by its key.
TEST_F(VendaSharedForm, everyColumnOfAStoredLineGoesBackIntoItsRow) {
    iniciaSessao();
    ProdutoLancadoRow row = test::produtoLancadoRow();
    ProdutoLancadoData &d = row.produtoLancado;
    d.removido = true;
    d.dataRemocao = QStringLiteral("2026-01-01T11:00:00.000Z");
    d.motivoRemocao = QStringLiteral("cliente desistiu");
    d.removidoPorId = QStringLiteral("gerente");
    // The joined user is set along with the id column, since a removed line read from the database
    // carries both.
    row.removidoPor = test::usuarioRow("gerente");
    // One real off and one real on: the line's total stays the fixture's.
    d.tipoDesconto = QStringLiteral("fixo");
    d.valorDesconto = 1;
    d.tipoAcrescimo = QStringLiteral("fixo");
    d.valorAcrescimo = 1;
    // A null here is read as the unit price, so only a value of its own shows that the column
    // itself was read.
    d.valorUnitarioOriginal = 12;
    // A column with no value of its own above gets one of its kind, so a column added later is covered too.
    const ProdutoLancadoTable tabela(nullptr);
    // Has to run before the line is turned into JSON below, or the filled columns would be in the
    // row that is mapped but not in the record it is compared with.
    test::giveEveryColumnAValue(tabela, d);

    const Json guardada = d.toJson();
    // The sale and terminal ids are passed in, so for those two columns the comparison only proves
    // that the arguments are written. The other columns must survive the trip through the entity
    // or come from the session.
    const Json volta = ProdutoLancadoMapper::toProdutoLancadoData(ProdutoLancadoMapper::fromRow(row), d.vendaId, d.terminalId)
                           .toJson();
    for (const sql::ColumnDef &coluna : tabela.columns()) {
        const std::string chave = coluna.fieldName.toStdString();
        EXPECT_EQ(volta.at(chave), guardada.at(chave)) << chave;
    }
}

// The same for the other rows of a sale that go up as they are stored: a complement, a note, a fee and a
// payment, each read from its row and written back by its mapper, every column given a value.
TEST_F(VendaSharedForm, everyColumnOfTheSaleRowsGoesBackIntoItsRow) {
    iniciaSessao();
    ProdutoLancadoRow linha = test::produtoLancadoRow();
    // These are references into linha, so what is filled in below reaches the rows that the
    // mappers read.
    ComplementoLancadoRow &complemento = linha.complementos.at(0);
    ObservacaoProdutoLancadaRow &nota = linha.observacoes.at(0);
    TaxaLancadaData taxa = test::taxaRow("servico", "percentual", 0.1);
    taxa.removidoPorId = QStringLiteral("gerente");
    taxa.dataRemocao = QStringLiteral("2026-01-01T11:00:00.000Z");
    // The mapper calculates this amount again from the base of 22.50 it is given. Any stored value
    // other than 2.25 would come back different.
    taxa.valorCalculado = 2.25;   // 10 % of the base given below
    taxa.lancadoAutomatico = true;
    PagamentoRow pagamento = test::pagamentoRow("pg-1", 5);
    PagamentoData &pg = pagamento.pagamento;
    pg.cancelado = true;
    pg.isTefUsed = true;
    pg.isTefConfirmed = true;
    pg.tefIdentifier = QStringLiteral("tef-1");
    pg.tefAdquirente = QStringLiteral("stone");
    pg.cnpjAdquirente = QStringLiteral("16501555000157");
    pg.codigoAutorizacao = QStringLiteral("A1B2C3");
    pg.tipoIntegracao = QStringLiteral("1");
    pg.bandeiraCartao = QStringLiteral("01");
    pg.dataCancelamento = QStringLiteral("2026-01-01T12:05:00.000Z");
    pg.canceladoPorId = QStringLiteral("gerente");
    pagamento.canceladoPor = test::usuarioRow("gerente");
    // All rows must be complete before the table of cases is built: it takes the stored JSON at
    // once, while the mappers run later, in the loop.
    test::giveEveryColumnAValue(ComplementoLancadoTable(nullptr), complemento.complementoLancado);
    test::giveEveryColumnAValue(ObservacaoLancadaTable(nullptr), nota.observacao);
    test::giveEveryColumnAValue(TaxaLancadaTable(nullptr), taxa);
    test::giveEveryColumnAValue(PagamentoTable(nullptr), pg);

    // The mappers take the company and the terminal as arguments, so these must be the ids the
    // rows already hold; otherwise those columns would differ.
    const QString empresa = QStringLiteral("e1"), terminal = QStringLiteral("t1");
    const struct {
        const char *tabela;
        Json guardada;
        // Run in the loop and not when the table is built, so that a failure inside a mapper is
        // reported under the name of its table.
        std::function<Json()> volta;
        // Held by value because the table object that lists the columns is a temporary.
        std::vector<sql::ColumnDef> colunas;
    } casos[] = {
        {"complemento_lancado", complemento.complementoLancado.toJson(),
         [&] {
             return ComplementoLancadoMapper::toComplementoData(ComplementoLancadoMapper::fromRow(complemento), empresa,
                                                                terminal, complemento.complementoLancado.produtoLancadoId)
                 .toJson();
         },
         ComplementoLancadoTable(nullptr).columns()},
        {"observacao_lancada", nota.observacao.toJson(),
         [&] {
             return ObservacaoProdutoLancadaMapper::toObservacaoData(ObservacaoProdutoLancadaMapper::fromRow(nota), empresa,
                                                                     terminal, nota.observacao.produtoLancadoId)
                 .toJson();
         },
         ObservacaoLancadaTable(nullptr).columns()},
        {"taxa_lancada", taxa.toJson(),
         [&] {
             return TaxaLancadaMapper::toData(empresa, TaxaLancadaMapper::fromData(taxa), test::money("22.5"), terminal,
                                              taxa.vendaId)
                 .toJson();
         },
         TaxaLancadaTable(nullptr).columns()},
        {"pagamento", pg.toJson(),
         [&] {
             return PagamentoMapper::toPagamentoData(empresa, PagamentoMapper::pagamentoFromRowToEntity(pagamento),
                                                     terminal, pg.vendaId)
                 .toJson();
         },
         PagamentoTable(nullptr).columns()},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.tabela);
        const Json volta = caso.volta();
        for (const sql::ColumnDef &coluna : caso.colunas) {
            const std::string chave = coluna.fieldName.toStdString();
            EXPECT_EQ(volta.at(chave), caso.guardada.at(chave)) << chave;
        }
    }
}

} // namespace
} // namespace pdv
