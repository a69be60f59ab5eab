/*
 * Checks the conversion of a sale from domain entity to VendaEntityStruct and back. A sale from
 * the fixture goes through the presenter, then through the mapper, and often through the presenter
 * again, so that two structs can be compared. One group of tests pins the presented values:
 * totals, rounding, local dates and the absence of passwords. Another group pins the reading side:
 * which missing keys get a default, which ones fail and with what message. The mapper also takes a
 * clock, fixed here, which supplies a time where a record has none.
 */
#include "core/balcao/presenters/venda_balcao_presenter.h"
#include "core/mesa/application/mappers/venda_mesa_mapper.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/venda/application/mappers/venda_comportamento_mapper.h"
#include "core/venda/application/mappers/produto_lancado_mapper.h"
#include "core/venda/application/mappers/taxa_lancada_mapper.h"
#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "shared/errors/errors.h"
#include "unit/core/venda/venda_sale_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace pdv {
namespace {

using test::mesaCompleta;
using test::falhaDe;
using test::utc;

// Turns the table sale into a counter sale with the same lines, fees, payments and users, so
// differences in the output come from the kind of sale. Its id, number and finish time are its
// own; the table number, status and shared mark are not carried over.
VendaBalcaoEntity balcaoDe(const VendaMesaEntity &mesa, const char *senha) {
    VendaBalcaoEntity::Fields f;
    f.id = QStringLiteral("balcao-1");
    f.numeroVenda = 31;
    f.codigoVenda = mesa.codigoVenda();
    f.senha = QString::fromLatin1(senha);
    f.comportamento = mesa.comportamento();
    f.ultimoResponsavel = mesa.ultimoResponsavel();
    f.abertoPor = mesa.abertoPor();
    f.dataCriacao = mesa.dataCriacao();
    f.dataUltimaModificacao = mesa.dataUltimaModificacao();
    f.dataFinalizacao = utc("2026-01-01T13:00:00.000Z");
    return VendaBalcaoEntity::load(std::move(f));
}

/// A sale class of neither kind.
class VendaDeOutraClasse final : public VendaDomain {
public:
    const QString &id() const override { return m_texto; }
    // It claims to be a table sale without being a VendaMesaEntity. Code that decides by this
    // value and then casts would go wrong on it, which is why the test expects an error and not a
    // table record.
    TipoVenda tipoVenda() const override { return TipoVenda::mesa; }
    std::optional<int> numeroVenda() const override { return std::nullopt; }
    const QString &codigoVenda() const override { return m_texto; }
    const std::optional<QString> &identificacao() const override { return m_nada; }
    const UsuarioPdvEntity &ultimoResponsavel() const override { return m_usuario; }
    const UsuarioPdvEntity &abertoPor() const override { return m_usuario; }
    const std::optional<UsuarioPdvEntity> &canceladoPor() const override { return m_semUsuario; }
    const std::optional<QString> &motivoCancelamento() const override { return m_nada; }
    const QDateTime &dataCriacao() const override { return m_data; }
    const QDateTime &dataUltimaModificacao() const override { return m_data; }
    const std::optional<QDateTime> &dataCancelamento() const override { return m_semData; }
    const std::optional<QDateTime> &dataFinalizacao() const override { return m_semData; }
    const std::optional<QDateTime> &firstSyncedAt() const override { return m_semData; }
    const std::optional<QDateTime> &finalizacaoSyncedAt() const override { return m_semData; }
    const VendaComportamento &comportamento() const override { return m_comportamento; }

protected:
    VendaPtr withComportamento(const Clock &, VendaComportamento) const override { return nullptr; }

private:
    // The getters return references, so they need members to refer to; a reference to a temporary
    // would dangle. All of them keep their default values, since the test needs only the class.
    QString m_texto;
    std::optional<QString> m_nada;
    UsuarioPdvEntity m_usuario;
    std::optional<UsuarioPdvEntity> m_semUsuario;
    QDateTime m_data;
    std::optional<QDateTime> m_semData;
    VendaComportamento m_comportamento;
};

// Gives each test the two directions of the mapping. GoogleTest creates a new fixture object per
// test, so the clock starts at the same time in each.
class VendaStructMapping : public ::testing::Test {
protected:
    VendaEntityStruct present(const VendaDomain &venda) const { return VendaDomainPresenter::toStruct(venda); }
    VendaPtr map(const VendaEntityStruct &s) const { return VendaDomainMapper::fromStruct(s, clock); }

    // Later than the dates that the sales in these tests carry, so a time taken from the clock
    // cannot be mistaken for one read from the record.
    VirtualTime clock{utc("2026-02-02T08:00:00.000Z")};
};

// Follows one sale through the presenter and checks both kinds of value in the struct: those
// copied from the entity and those calculated from its lines, fees, discount and payments.
TEST_F(VendaStructMapping, aTableSaleFillsEveryKeyWithItsTotalsAndLocalDates) {
    const VendaMesaEntity mesa = mesaCompleta();
    const VendaEntityStruct s = present(mesa);

    EXPECT_EQ(s.tipoVenda(), QStringLiteral("mesa"));
    ASSERT_TRUE(s.hasMesaInfo());
    EXPECT_EQ(s.mesaInfo().numeroMesa(), QStringLiteral("12"));
    EXPECT_EQ(s.mesaInfo().status(), QStringLiteral("em_uso"));
    EXPECT_FALSE(s.hasSenha());
    EXPECT_TRUE(s.vendaCompartilhada());
    EXPECT_EQ(s.id(), QStringLiteral("venda-1"));
    EXPECT_EQ(s.numeroVenda(), 0);
    EXPECT_EQ(s.codigoVenda(), QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(s.identificacao(), QStringLiteral("Janela"));

    // Lines l0 (2 × 10 + 1.50) and l1 (2 × 11 + 1.50) make 45.00, the removed line left out; 10 % service
    // on 45.00; 1.00 off the sale.
    EXPECT_DOUBLE_EQ(s.somaProdutosLancados(), 45.0);
    // This key is expected to repeat the sum of the lines that remain, 45.00, and not the 2 × 7 =
    // 14.00 of the removed line.
    EXPECT_DOUBLE_EQ(s.somaProdutosRemovidos(), s.somaProdutosLancados());
    EXPECT_DOUBLE_EQ(s.totalTaxas(), 4.5);
    EXPECT_DOUBLE_EQ(s.totalTaxasPercentuais(), 4.5);
    // The only fixed fee was removed and has quantity 0, so its 5.00 is not charged.
    EXPECT_DOUBLE_EQ(s.totalTaxasFixas(), 0.0);
    EXPECT_DOUBLE_EQ(s.totalDescontoVenda(), 1.0);
    EXPECT_DOUBLE_EQ(s.totalDesconto(), 1.0);
    // 45.00 of lines + 4.50 of fees − 1.00 of discount = 48.50.
    EXPECT_DOUBLE_EQ(s.valorFinal(), 48.5);
    EXPECT_EQ(s.valorTotalString(), QStringLiteral("48.50"));
    // The cancelled payment of 3.00 is left out, which leaves 48.50 − 5.00 = 43.50 to pay and no
    // change to give back.
    EXPECT_DOUBLE_EQ(s.totalPago(), 5.0);
    EXPECT_DOUBLE_EQ(s.totalNaoPago(), 43.5);
    EXPECT_DOUBLE_EQ(s.troco(), 0.0);
    ASSERT_TRUE(s.hasDescontoVenda());
    EXPECT_EQ(s.descontoVenda()->tipoDesconto(), QStringLiteral("fixo"));
    EXPECT_FALSE(s.hasAcrescimoVenda());

    // Removed lines, removed fees and cancelled payments stay in their lists with their marks,
    // although the totals ignore them. The sizes are asserted first because the lines after them
    // read by index.
    ASSERT_EQ(s.produtosLancados().size(), 3u);
    EXPECT_TRUE(s.produtosLancados()[2].removido());
    ASSERT_EQ(s.taxasLancadas().size(), 2u);
    EXPECT_DOUBLE_EQ(s.taxasLancadas()[0].valorCalculado(), 4.5);
    EXPECT_TRUE(s.taxasLancadas()[1].dataRemocao().has_value());
    ASSERT_EQ(s.pagamentos().size(), 2u);
    EXPECT_TRUE(s.pagamentos()[1].cancelado());

    EXPECT_EQ(s.cliente().id(), QStringLiteral("cli-1"));
    // The entity holds bare digits; the struct shows them with punctuation.
    EXPECT_EQ(s.documentoCpfCnpj(), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(s.resumoFiscal().id(), QStringLiteral("rf-1"));
    EXPECT_EQ(s.feedbackEmissaoFiscal().status(), QStringLiteral("PENDING"));
    EXPECT_EQ(s.feedbackEmissaoFiscal().reason(), QStringLiteral("INQUEUE"));
    EXPECT_EQ(s.feedbackEmissaoFiscal().message(), QStringLiteral("Nota está na fila para ser processada"));
    EXPECT_EQ(s.feedbackEmissaoFiscal().timestamp(), utc("2026-01-01T12:10:00.000Z"));
    EXPECT_FALSE(s.hasCanceladoPor());
    EXPECT_FALSE(s.hasDataFinalizacao());

    for (const auto &data : {s.dataCriacao(), s.dataUltimaModificacao(), s.dataUltimoProdutoLancado()}) {
        ASSERT_TRUE(data.has_value());
        EXPECT_EQ(data->timeSpec(), Qt::LocalTime);
    }
    // QDateTime compares instants, so a local time equals the UTC time it came from. The check of
    // timeSpec above is what proves the conversion to local time.
    EXPECT_EQ(*s.dataCriacao(), mesa.dataCriacao());
    // Holds only when the process runs in a time zone three hours behind UTC; under UTC the hour
    // would be 9.
    EXPECT_EQ(s.dataCriacao()->time().hour(), 6);   // 09:00 UTC is 06:00 in São Paulo
}

TEST_F(VendaStructMapping, aCounterSaleCarriesItsSenhaAndNoTable) {
    const VendaEntityStruct s = present(balcaoDe(mesaCompleta(), "A12"));

    EXPECT_EQ(s.tipoVenda(), QStringLiteral("balcao"));
    EXPECT_EQ(s.senha(), QStringLiteral("A12"));
    EXPECT_FALSE(s.hasMesaInfo());
    // The key is present and false, not absent, even though the table sale this one was built from
    // is shared.
    ASSERT_TRUE(s.hasVendaCompartilhada());
    EXPECT_FALSE(s.vendaCompartilhada());
    EXPECT_EQ(s.numeroVenda(), 31);
    EXPECT_TRUE(s.hasDataFinalizacao());
}

TEST_F(VendaStructMapping, theRecordShowsWhatTheCustomerPaysInCents) {
    // 10.05 with a 10 % fee is 11.055 exactly; the customer pays 11.06.
    VendaComportamento::Fields c;
    // The fee is given as a fraction: 10.05 + 1.005 = 11.055, half a cent between two payable
    // amounts.
    c.produtosLancados = {test::linha({.id = "a", .valor = 10.05})};
    c.taxasLancadas = {test::taxaLancada({.valor = 0.1})};
    c.dataUltimoProdutoLancado = utc("2026-01-01T10:00:00.000Z");
    VendaMesaEntity::Fields f;
    f.id = QStringLiteral("v");
    f.numeroMesa = QStringLiteral("1");
    f.comportamento = VendaComportamento(std::move(c));
    f.dataCriacao = f.dataUltimaModificacao = utc("2026-01-01T10:00:00.000Z");
    const VendaEntityStruct s = present(VendaMesaEntity::load(std::move(f)));

    // The text, the final value and the unpaid amount have to show the same rounded 11.06.
    // EXPECT_DOUBLE_EQ allows only a tiny floating-point difference, so an unrounded 11.055 in one
    // of them would fail. Nothing was paid, so the whole amount is still due.
    EXPECT_EQ(s.valorTotalString(), QStringLiteral("11.06"));
    EXPECT_DOUBLE_EQ(s.valorFinal(), 11.06);
    EXPECT_DOUBLE_EQ(s.totalNaoPago(), 11.06);
    EXPECT_DOUBLE_EQ(s.troco(), 0.0);
}

TEST_F(VendaStructMapping, presentedUsersCarryNoPassword) {
    // Every user of the fixture has the password "1234".
    const QString texto = present(mesaCompleta()).serialize();
    // Searching the serialised text covers users at every depth: on the sale, its lines, its fees
    // and its payments. Looking for the value as well as the key catches a password written under
    // another name.
    EXPECT_FALSE(texto.contains(QStringLiteral("password")));
    EXPECT_FALSE(texto.contains(QStringLiteral("1234")));
}

TEST_F(VendaStructMapping, aSaleOfAnotherClassIsNotPresented) {
    EXPECT_EQ(falhaDe([&] { (void)present(VendaDeOutraClasse()); }),
              "ValidationDomainError: (venda domain presenter) tipo de venda não suportado");
}

// Compares the struct made before the mapping with the one made after it. Most parts are checked
// key by key, because the first trip may turn an absent user into one with an empty id, and a
// comparison of whole structs would trip over that.
TEST_F(VendaStructMapping, presentMapPresentKeepsEveryLineFeeAndPaymentWithTheirMarks) {
    const VendaMesaEntity mesa = mesaCompleta();
    const VendaEntityStruct s1 = present(mesa);
    const VendaPtr lida = map(s1);
    const VendaEntityStruct s2 = present(*lida);

    // The mapper returns a pointer to the base class, so the cast shows that the type text led
    // back to the right entity class.
    ASSERT_NE(dynamic_cast<const VendaMesaEntity *>(lida.get()), nullptr);
    ASSERT_EQ(s2.produtosLancados().size(), s1.produtosLancados().size());
    for (std::size_t i = 0; i < s1.produtosLancados().size(); ++i) {
        const auto &a = s1.produtosLancados()[i];
        const auto &b = s2.produtosLancados()[i];
        // Adds the line's id to failure messages, which would otherwise not tell which pass of the
        // loop failed.
        SCOPED_TRACE(a.id().toStdString());
        EXPECT_EQ(b.id(), a.id());
        EXPECT_EQ(b.removido(), a.removido());
        EXPECT_EQ(b.dataRemocao(), a.dataRemocao());
        EXPECT_EQ(b.motivoRemocao(), a.motivoRemocao());
        EXPECT_EQ(b.lancadoPreviamente(), a.lancadoPreviamente());
        EXPECT_EQ(b.complementos(), a.complementos());
        EXPECT_EQ(b.observacoes(), a.observacoes());
        EXPECT_DOUBLE_EQ(b.valorFinal(), a.valorFinal());
        EXPECT_EQ(b.produto(), a.produto());
    }
    // Checked only for the removed line. On the others the user is absent at first and reads back
    // with an empty id.
    EXPECT_EQ(s2.produtosLancados()[2].removidoPor().id(), QStringLiteral("gerente"));
    EXPECT_EQ(s2.taxasLancadas(), s1.taxasLancadas());
    ASSERT_EQ(s2.pagamentos().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(s2.pagamentos()[i].id(), s1.pagamentos()[i].id());
        EXPECT_EQ(s2.pagamentos()[i].cancelado(), s1.pagamentos()[i].cancelado());
        EXPECT_EQ(s2.pagamentos()[i].dataCancelamento(), s1.pagamentos()[i].dataCancelamento());
        EXPECT_EQ(s2.pagamentos()[i].valor(), s1.pagamentos()[i].valor());
    }
    EXPECT_EQ(s2.pagamentos()[1].canceladoPor().id(), QStringLiteral("gerente"));
    EXPECT_EQ(s2.valorTotalString(), s1.valorTotalString());
    EXPECT_EQ(s2.totalNaoPago(), s1.totalNaoPago());
    EXPECT_EQ(s2.mesaInfo(), s1.mesaInfo());
    EXPECT_EQ(s2.documentoCpfCnpj(), s1.documentoCpfCnpj());
    EXPECT_EQ(s2.resumoFiscal(), s1.resumoFiscal());
    EXPECT_EQ(s2.feedbackEmissaoFiscal(), s1.feedbackEmissaoFiscal());
    EXPECT_EQ(s2.descontoVenda(), s1.descontoVenda());

    // The same instants, now in local time; a second trip changes nothing more.
    EXPECT_EQ(lida->dataCriacao(), mesa.dataCriacao());
    EXPECT_EQ(lida->dataCriacao().timeSpec(), Qt::LocalTime);
    EXPECT_EQ(lida->dataUltimoProdutoLancado(), mesa.dataUltimoProdutoLancado());
    // Once the defaults have been filled in, the struct is stable: mapping and presenting it again
    // gives an equal one, and here whole structs can be compared.
    EXPECT_EQ(present(*map(s2)), s2);
}

TEST_F(VendaStructMapping, aCounterSaleComesBackWithItsSenha) {
    const VendaEntityStruct s1 = present(balcaoDe(mesaCompleta(), "A12"));
    const VendaPtr lida = map(s1);
    const auto *balcao = dynamic_cast<const VendaBalcaoEntity *>(lida.get());
    ASSERT_NE(balcao, nullptr);
    EXPECT_EQ(balcao->senha(), QStringLiteral("A12"));
    EXPECT_EQ(balcao->numeroVenda(), 31);
    // Two kept lines plus the removed one: the counter path does not drop it either.
    EXPECT_EQ(present(*lida).produtosLancados().size(), 3u);
}

TEST_F(VendaStructMapping, absentKeysReadAsTheirDefaults) {
    VendaEntityStruct s;
    // The type, the table data and the three dates below are the keys a table sale cannot do
    // without; badRecordsFailWithTheirMessages shows the error for each. The rest is left unset on
    // purpose.
    s.setTipoVenda(QStringLiteral("mesa"));
    s.setMesaInfo(MesaInfoStruct({.numeroMesa = QStringLiteral("5"), .status = QStringLiteral("aberta")}));
    s.setDataCriacao(utc("2026-01-01T09:00:00.000Z"));
    s.setDataUltimaModificacao(utc("2026-01-01T09:00:00.000Z"));
    s.setDataUltimoProdutoLancado(utc("2026-01-01T09:00:00.000Z"));
    ProdutoLancadoEntityStruct linha = test::linha({.id = "a"}).toStruct();
    linha.setLancadoPreviamente(std::nullopt);
    ComplementoLancadoEntityStruct complemento = test::complementoLancado("c", 1.5).toStruct();
    complemento.setValorUnitario(99.0);   // the complement record prices it, not this
    complemento.setValorTotal(99.0);
    linha.setComplementos(std::vector{complemento});
    // The entity's load accepts 150 characters, so a long note already on record stays readable in
    // full.
    ObservacaoProdutoLancadaEntityStruct nota = ObservacaoProdutoLancadaEntity::load(
        QStringLiteral("o"), QString(150, u'x'), utc("2026-01-01T09:00:00.000Z")).toStruct();
    linha.setObservacoes(std::vector{nota});   // longer than a new note may be
    s.setProdutosLancados(std::vector{linha});
    TaxaLancadaEntityStruct taxa = TaxaLancadaMapper::toStruct(test::taxaLancada({}), SaleValue());
    taxa.setLancadaPreviamente(std::nullopt);
    taxa.setDataLancamento(std::nullopt);
    // An unknown fee type does not fail; it reads as TipoTaxa::unknown. An unknown table status or
    // payment integration, by contrast, is refused.
    taxa.setTipo(QStringLiteral("outro"));
    s.setTaxasLancadas(std::vector{taxa});

    const VendaPtr venda = map(s);
    EXPECT_EQ(venda->numeroVenda(), 0);
    // An absent client, cancelling user or removing user comes back as a present entity with an
    // empty id. After a mapping, has_value() alone therefore does not tell that there is such a
    // person; the id has to be looked at too.
    ASSERT_TRUE(venda->cliente().has_value());
    EXPECT_EQ(venda->cliente()->id, QString());
    ASSERT_TRUE(venda->canceladoPor().has_value());
    EXPECT_EQ(venda->canceladoPor()->id, QString());
    EXPECT_EQ(venda->identificacao(), QString());
    // These two do stay absent, unlike the client and the users above.
    EXPECT_FALSE(venda->documentoCpfCnpj().has_value());
    EXPECT_FALSE(venda->feedbackEmissaoFiscal().has_value());
    const ProdutoLancadoEntity &lida = venda->produtosLancados().at(0);
    EXPECT_TRUE(lida.lancadoPreviamente());
    EXPECT_EQ(lida.complementos().at(0).valorUnitario(), test::money("1.5"));
    EXPECT_EQ(lida.observacoes().at(0).observacao().size(), 150);
    ASSERT_TRUE(lida.removidoPor().has_value());
    EXPECT_EQ(lida.removidoPor()->id, QString());
    const TaxaLancadaEntity &fee = venda->taxasLancadas().at(0);
    EXPECT_TRUE(fee.lancadaPreviamente());
    // A fee without a launch date takes the clock's time. A line or a note without one is an
    // error, so the fallback must not be assumed for them.
    EXPECT_EQ(fee.dataLancamento(), clock.now());
    EXPECT_EQ(fee.tipo(), TipoTaxa::unknown);
}

TEST_F(VendaStructMapping, aFormattedDocumentComesBackAsDigits) {
    VendaEntityStruct s = present(mesaCompleta());
    // The presenter already writes this format; setting it here keeps the test about reading, even
    // if the presented format changes.
    s.setDocumentoCpfCnpj(QStringLiteral("529.982.247-25"));
    EXPECT_EQ(map(s)->documentoCpfCnpj()->value(), QStringLiteral("52998224725"));
}

TEST_F(VendaStructMapping, badRecordsFailWithTheirMessages) {
    struct Case {
        const char *nome;
        std::function<void(VendaEntityStruct &)> estraga;
        const char *falha;
    };
    // Adapts a change to one line into a change to the sale: it copies the lines, alters the first
    // and sets them back. The inner lambda captures the function by value because it outlives this
    // call; a captured reference would dangle.
    const auto naLinha = [](const std::function<void(ProdutoLancadoEntityStruct &)> &estraga) {
        return [estraga](VendaEntityStruct &s) {
            std::vector<ProdutoLancadoEntityStruct> linhas = s.produtosLancados();
            estraga(linhas.at(0));
            s.setProdutosLancados(std::move(linhas));
        };
    };
    const std::vector<Case> cases = {
        {"tipo ausente", [](VendaEntityStruct &s) { s.setTipoVenda(std::nullopt); },
         "ValidationDomainError: (From struct) Tipo de venda não suportado"},
        {"tipo em maiúsculas", [](VendaEntityStruct &s) { s.setTipoVenda(QStringLiteral("MESA")); },
         "ValidationDomainError: (From struct) Tipo de venda não suportado"},
        {"sem mesaInfo", [](VendaEntityStruct &s) { s.setMesaInfo(std::nullopt); },
         "MissingFieldError: Erro ao instanciar mesa, campo número da mesa faltante"},
        {"número vazio",
         [](VendaEntityStruct &s) { s.setMesaInfo(MesaInfoStruct({.numeroMesa = QString(), .status = QStringLiteral("aberta")})); },
         "MissingFieldError: Erro ao instanciar mesa, campo número da mesa faltante"},
        {"status desconhecido",
         [](VendaEntityStruct &s) { s.setMesaInfo(MesaInfoStruct({.numeroMesa = QStringLiteral("1"), .status = QStringLiteral("fechada")})); },
         "ValueNotSupported: Status da mesa inválido"},
        {"status ausente",
         [](VendaEntityStruct &s) { s.setMesaInfo(MesaInfoStruct({.numeroMesa = QStringLiteral("1"), .status = {}})); },
         "ValueNotSupported: Status da mesa inválido"},
        {"sem dataCriacao", [](VendaEntityStruct &s) { s.setDataCriacao(std::nullopt); },
         "MissingFieldError: Campo obrigatório ausente: dataCriacao"},
        {"sem dataUltimaModificacao", [](VendaEntityStruct &s) { s.setDataUltimaModificacao(std::nullopt); },
         "MissingFieldError: Campo obrigatório ausente: dataUltimaModificacao"},
        {"sem dataUltimoProdutoLancado", [](VendaEntityStruct &s) { s.setDataUltimoProdutoLancado(std::nullopt); },
         "MissingFieldError: Campo obrigatório ausente: dataUltimoProdutoLancado"},
        {"linha sem data", naLinha([](ProdutoLancadoEntityStruct &l) { l.setDataLancamento(std::nullopt); }),
         "MissingFieldError: Campo obrigatório ausente: dataLancamento"},
        {"linha sem quantidade", naLinha([](ProdutoLancadoEntityStruct &l) { l.setQuantidade(std::nullopt); }),
         "ValidationDomainError: A quantidade do produto lançado tem que ser maior que 0"},
        {"preço negativo", naLinha([](ProdutoLancadoEntityStruct &l) { l.setValorUnitario(-1.0); }),
         "ValidationDomainError: O valor da venda não pode ser negativo"},
        {"complemento sem quantidade",
         naLinha([](ProdutoLancadoEntityStruct &l) {
             // Relies on the first line having a complement, which mesaCompleta gives by default;
             // without one, at(0) would throw before the mapper is reached.
             std::vector<ComplementoLancadoEntityStruct> cs = l.complementos();
             cs.at(0).setQuantidade(std::nullopt);
             l.setComplementos(std::move(cs));
         }),
         "ValidationDomainError: A quantidade do complemento lançado tem que ser maior que 0"},
        {"nota sem data",
         naLinha([](ProdutoLancadoEntityStruct &l) {
             std::vector<ObservacaoProdutoLancadaEntityStruct> os = l.observacoes();
             os.at(0).setDataLancamento(std::nullopt);
             l.setObservacoes(std::move(os));
         }),
         "MissingFieldError: Campo obrigatório ausente: dataLancamento"},
        {"pagamento negativo",
         [](VendaEntityStruct &s) {
             // The expected message is the same as for a negative unit price, so only the case
             // name in the trace tells the two apart.
             std::vector<PagamentoEntityStruct> ps = s.pagamentos();
             ps.at(0).setValor(-5.0);
             s.setPagamentos(std::move(ps));
         },
         "ValidationDomainError: O valor da venda não pode ser negativo"},
        {"integração desconhecida",
         [](VendaEntityStruct &s) {
             std::vector<PagamentoEntityStruct> ps = s.pagamentos();
             // The rejected text is repeated at the end of the message, so the expected string has
             // to change along with this value.
             ps.at(0).setTipoIntegracao(QStringLiteral("3"));
             s.setPagamentos(std::move(ps));
         },
         "ValueNotSupported: Tipo de integração de pagamento não suportado: 3"},
        {"pagamento sem data",
         [](VendaEntityStruct &s) {
             std::vector<PagamentoEntityStruct> ps = s.pagamentos();
             // Index 1 is the cancelled payment: being cancelled does not excuse it from having a
             // date.
             ps.at(1).setDataCriacao(std::nullopt);
             s.setPagamentos(std::move(ps));
         },
         "MissingFieldError: Campo obrigatório ausente: dataCriacao"},
        {"resumo fiscal sem data",
         [](VendaEntityStruct &s) {
             // The summary is copied, changed and set back. Its missing date gives the same
             // message as the sale's own dataUltimaModificacao.
             ResumoFiscalEntityStruct r = s.resumoFiscal();
             r.setDataUltimaModificacao(std::nullopt);
             s.setResumoFiscal(r);
         },
         "MissingFieldError: Campo obrigatório ausente: dataUltimaModificacao"},
    };
    const VendaEntityStruct valido = present(mesaCompleta());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        // Each case damages its own copy of the valid struct, so one fault cannot hide or cause
        // another.
        VendaEntityStruct s = valido;
        c.estraga(s);
        // The comparison covers the error's kind and its full text. If the mapper accepts a bad
        // record, the result is "<nothing thrown>" and the case fails too.
        EXPECT_EQ(falhaDe([&] { (void)map(s); }), c.falha);
    }
}

// A feedback is read only when its status and reason are known names in exact upper case and it
// has a timestamp. If one of these is wrong the result is empty rather than an error, so a sale
// with a feedback it cannot read still loads.
TEST_F(VendaStructMapping, aFeedbackIsReadOnlyWithKnownUpperCaseNames) {
    struct Case {
        std::optional<QString> status;
        std::optional<QString> reason;
        bool comData;
        bool lido;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("PENDING"), QStringLiteral("INQUEUE"), true, true},
        {QStringLiteral("IGNORED"), QStringLiteral("TERMINALFISCALDISABLED"), true, true},
        {QStringLiteral("pending"), QStringLiteral("INQUEUE"), true, false},
        {QStringLiteral("PENDING"), QStringLiteral("inQueue"), true, false},
        {QStringLiteral("PENDING"), QStringLiteral("NOVO"), true, false},
        {std::nullopt, QStringLiteral("INQUEUE"), true, false},
        {QStringLiteral("PENDING"), QStringLiteral("INQUEUE"), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status.value_or(QStringLiteral("<none>")).toStdString() + " " +
                     c.reason.value_or(QStringLiteral("<none>")).toStdString());
        FeedbackEmissaoFiscalStruct f;
        f.setStatus(c.status);
        f.setReason(c.reason);
        // This text is dropped on reading: the message comes from mensagemPadrao for the reason,
        // as checked below. The metadata, by contrast, is carried over.
        f.setMessage(QStringLiteral("texto que não volta"));
        if (c.comData) f.setTimestamp(utc("2026-01-01T12:10:00.000Z"));
        f.setMetadata(std::make_shared<const Json>(Json{{"k", "v"}}));
        const auto lido = VendaComportamentoMapper::feedbackFromStruct(f);
        ASSERT_EQ(lido.has_value(), c.lido);
        // Cases meant to be unreadable end here, since the checks below look inside the optional.
        if (!lido) continue;
        EXPECT_EQ(lido->message, mensagemPadrao(lido->reason));
        EXPECT_EQ(lido->timestamp, utc("2026-01-01T12:10:00.000Z"));
        ASSERT_TRUE(lido->metadata);
        EXPECT_EQ(lido->metadata->at("k"), "v");
    }
}

} // namespace
} // namespace pdv
