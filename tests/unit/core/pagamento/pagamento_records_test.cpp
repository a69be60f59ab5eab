/*
 * Checks the payment value types and the mapper between stored rows, entities and the screens'
 * record, without a database. The first tests pin how texts and codes become brands, acquirers,
 * integration types and fiscal forms, and which of them fall back to a default instead of
 * throwing. The later ones build a payment with pago or a row with linhaPagamento, change one
 * thing and follow it through cancelling, terminal conversion or a round trip through the mapper.
 * Expected failures run through erroDoPagamento, which turns the exception into a text to compare.
 */
#include "backend/schema/structs/pagamento_structs.h"
#include "core/pagamento/application/pagamento_mapper.h"
#include "core/pagamento/domain/bandeira_cartao.h"
#include "core/pagamento/domain/is_voucher_payment.h"
#include "core/pagamento/infra/models/pagamento_row.h"
#include "shared/errors/errors.h"
#include "unit/core/venda/venda_fixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace pdv {
namespace {

using pagamento::FormasPagamentoAceitas;
using test::utc;
using Bandeira = BandeirasDisponiveis;

// Runs work and returns its error as text, with a prefix that tells ValueNotSupported from other
// PdvError failures. An exception of another type is not caught here and fails the calling test.
QString erroDoPagamento(const std::function<void()> &work) {
    try {
        work();
    } catch (const ValueNotSupported &e) {
        // Handlers are tried in order, so this one stays ahead of the general one; otherwise a
        // ValueNotSupported that is also a PdvError would lose its prefix.
        return QStringLiteral("ValueNotSupported: ") + e.message();
    } catch (const PdvError &e) {
        return e.message();
    }
    // Reached when work throws nothing. The text equals no expected message and lacks the prefix,
    // so a missing exception fails the comparison.
    return QStringLiteral("<nada lançado>");
}

TEST(BandeiraCartao, everyBrandHasItsTableCodeAndReadsBackFromIt) {
    // The codes run from 01 to 27, with 99 for outros. They are written out here rather than
    // computed, so renumbering or reordering the enum cannot shift them unnoticed. A brand added
    // to the enum is checked only once it is listed here too.
    const std::vector<std::pair<Bandeira, const char *>> tabela{
        {Bandeira::visa, "01"},       {Bandeira::mastercard, "02"}, {Bandeira::americanExpress, "03"}, {Bandeira::sorocred, "04"},
        {Bandeira::dinersClub, "05"}, {Bandeira::elo, "06"},        {Bandeira::hipercard, "07"},       {Bandeira::aura, "08"},
        {Bandeira::cabal, "09"},      {Bandeira::alelo, "10"},      {Bandeira::banesCard, "11"},       {Bandeira::calcard, "12"},
        {Bandeira::credz, "13"},      {Bandeira::discover, "14"},   {Bandeira::goodcard, "15"},        {Bandeira::greencard, "16"},
        {Bandeira::hiper, "17"},      {Bandeira::jcb, "18"},        {Bandeira::mais, "19"},            {Bandeira::maxvan, "20"},
        {Bandeira::policard, "21"},   {Bandeira::redeCompras, "22"}, {Bandeira::sodexo, "23"},         {Bandeira::valeCard, "24"},
        {Bandeira::verocheque, "25"}, {Bandeira::vr, "26"},         {Bandeira::ticket, "27"},          {Bandeira::outros, "99"}};
    for (const auto &[bandeira, cod] : tabela) {
        EXPECT_EQ(codigo(bandeira), QString::fromLatin1(cod));
        EXPECT_EQ(BandeiraCartao::fromCodigo(QString::fromLatin1(cod)).bandeira(), bandeira) << cod;
    }
}

TEST(BandeiraCartao, fromCodigoTrimsAndSendsTheUnknownToOutros) {
    // Only the surrounding whitespace is forgiven: " 03 " becomes "03" and matches, while "3" is
    // not padded to "03" and falls to outros. An empty or unknown code gives outros as well and
    // does not throw.
    const std::vector<std::pair<const char *, Bandeira>> casos{
        {" 03 ", Bandeira::americanExpress}, {"42", Bandeira::outros}, {"", Bandeira::outros}, {"   ", Bandeira::outros},
        {"3", Bandeira::outros}, {"visa", Bandeira::outros}, {"\t17\n", Bandeira::hiper}};
    for (const auto &[texto, esperada] : casos) {
        EXPECT_EQ(BandeiraCartao::fromCodigo(QString::fromLatin1(texto)).bandeira(), esperada) << '"' << texto << '"';
    }
    // A default-built brand agrees with the fallback for unknown codes.
    EXPECT_EQ(BandeiraCartao().bandeira(), Bandeira::outros);
}

TEST(BandeiraCartao, fromSdkNormalisesThenMatchesAliasesThenPatternsInOrder) {
    // Case, spaces, hyphens and underscores do not matter, and CARD, CREDIT and DEBIT are cut out
    // before the lookup. A name that relies on its CARD ending therefore no longer matches its own
    // brand, even if that brand has a table code. When several patterns fit, the first one tested
    // wins, so reordering them changes the results of the mixed names near the end of the list.
    const std::vector<std::pair<const char *, Bandeira>> casos{
        {"Visa Electron", Bandeira::visa},           // VISAELECTRON, an alias
        {"MasterCard Credit", Bandeira::mastercard},  // MASTER once CARD and CREDIT are gone
        {"elo débito", Bandeira::elo},                // the accent keeps DEBIT in: the ELO pattern decides
        {"Hipercard", Bandeira::hiper},               // CARD goes before the lookup: HIPER
        {"Goodcard", Bandeira::outros},               // GOOD: none of the aliases
        {"GREEN_CARD", Bandeira::outros},
        {"Policard", Bandeira::outros},
        {"Vale Card", Bandeira::outros},
        {"   ", Bandeira::outros},
        {"", Bandeira::outros},
        {"visa", Bandeira::visa},
        {"VISA_DEBIT", Bandeira::visa},
        {"Mastercard", Bandeira::mastercard},
        {"MAESTRO", Bandeira::mastercard},
        {"mc", Bandeira::mastercard},
        {"American Express", Bandeira::americanExpress},
        {"AMEX-CREDIT", Bandeira::americanExpress},
        {"Diners Club International", Bandeira::dinersClub},  // the DINERS pattern
        {"ELO (débito)", Bandeira::elo},
        {"JCB", Bandeira::jcb},
        {"Discover Network", Bandeira::discover},
        {"Cabal", Bandeira::cabal},
        {"Sodexo", Bandeira::sodexo},
        {"Ticket", Bandeira::ticket},
        {"VR", Bandeira::vr},
        {"Rede Compras", Bandeira::redeCompras},
        {"Verocheque", Bandeira::verocheque},
        {"Alelo", Bandeira::alelo},
        {"Credz", Bandeira::credz},
        {"Banescard", Bandeira::outros},              // BANES after CARD is removed
        {"MasterVisa", Bandeira::visa},               // contains VISA comes before starts with MASTER
        {"Supervisa", Bandeira::visa},
        {"Cabal Elo", Bandeira::elo},                 // ELO is tested before CABAL
        {"Desconhecida", Bandeira::outros},
    };
    for (const auto &[texto, esperada] : casos) {
        // Read as UTF-8 because some names carry accents; Latin-1 would split "é" into two
        // characters and test another text.
        EXPECT_EQ(BandeiraCartao::fromSdk(QString::fromUtf8(texto)).bandeira(), esperada) << texto;
    }
}

TEST(Adquirente, storedTextsAndCnpjs) {
    // Each acquirer is tied to the text kept in storage and to its CNPJ, written as 14 digits
    // without punctuation.
    const std::vector<std::tuple<Adquirente, const char *, const char *>> tabela{
        {Adquirente::Stone, "stone", "16501555000157"},
        {Adquirente::PagSeguro, "pagseguro", "08561701000101"},
        {Adquirente::Cielo, "cielo", "01027058000191"}};
    for (const auto &[adquirente, texto, numero] : tabela) {
        EXPECT_EQ(codigo(adquirente), QString::fromLatin1(texto));
        EXPECT_EQ(cnpj(adquirente), QString::fromLatin1(numero));
        EXPECT_EQ(getAdquirenteFromString(QString::fromLatin1(texto)), adquirente);
    }
    // Unlike brand codes, acquirer texts must match exactly: a capital letter or a leading space
    // is enough to fail, and there is no fallback value.
    for (const char *ruim : {"Stone", "rede", "", " stone"}) {
        EXPECT_EQ(erroDoPagamento([&] { (void)getAdquirenteFromString(QString::fromLatin1(ruim)); }),
                  QStringLiteral("ValueNotSupported: Adquirente inválida"))
            << ruim;
    }
    EXPECT_EQ(getTipoIntegracaoFromCodigo(QStringLiteral("2")), TipoIntegracaoPagamento::NaoIntegrado);
    // Only the kind of error is pinned here, not its wording.
    EXPECT_TRUE(erroDoPagamento([] { (void)getTipoIntegracaoFromCodigo(QStringLiteral("3")); }).startsWith("ValueNotSupported"));
}

TEST(IsVoucherPayment, holdsTheFourVouchersOnlyAndChecksNamesFirst) {
    // All eight accepted forms are listed, four on each side, so a form that changes sides is
    // noticed.
    const std::vector<std::pair<const char *, bool>> casos{
        {"vale_alimentacao", true}, {"vale_refeicao", true}, {"vale_presente", true}, {"vale_combustivel", true},
        {"pix", false},             {"dinheiro", false},     {"cartao_credito", false}, {"cartao_debito", false}};
    for (const auto &[nome, voucher] : casos) {
        EXPECT_EQ(IsVoucherPayment::checkFromString(QString::fromLatin1(nome)), voucher) << nome;
    }
    // No form at all is a plain "not a voucher", whereas a name outside the eight, as in the next
    // check, throws instead of answering false.
    EXPECT_FALSE(IsVoucherPayment::check(std::nullopt));
    EXPECT_EQ(erroDoPagamento([] { (void)IsVoucherPayment::checkFromString(QStringLiteral("boleto")); }),
              QStringLiteral("ValueNotSupported: Forma de pagamento fiscal boleto não suportada"));
}

TEST(FormaPagamentoFiscal, readsFromItsRow) {
    const FormaPagamentoFiscal forma = PagamentoMapper::formaPagamentoFiscalFromRow(
        FormaPagamentoFiscalData{QStringLiteral("vale_refeicao"), QStringLiteral("11"), QStringLiteral("2026-01-01")});
    EXPECT_EQ(forma.forma, FormasPagamentoAceitas::VALE_REFEICAO);
    EXPECT_EQ(forma.codigoFiscal, QStringLiteral("11"));
    // A missing fiscal code is accepted and stays empty; only the name decides whether the row can
    // be read. QString() compares equal to any empty string, so this does not tell null from
    // empty.
    EXPECT_EQ(PagamentoMapper::formaPagamentoFiscalFromRow(FormaPagamentoFiscalData{QStringLiteral("pix"), {}, {}})
                  .codigoFiscal,
              QString());
    // Names are matched with their case, so "Pix" fails although "pix" is valid. The rejected text
    // is put into the message as it came, which leaves two spaces in a row when it is empty.
    for (const char *ruim : {"", "Pix", "boleto"}) {
        EXPECT_EQ(erroDoPagamento([&] {
                      (void)PagamentoMapper::formaPagamentoFiscalFromRow(
                          FormaPagamentoFiscalData{QString::fromLatin1(ruim), {}, {}});
                  }),
                  QStringLiteral("ValueNotSupported: Forma de pagamento fiscal %1 não suportada").arg(QLatin1String(ruim)));
    }
}

TEST(MeioPagamentoEntity, thePlaceholderOfAGoneMeansIsNothingButItsId) {
    // The flags are off and the texts empty, but tipoParcelamento still holds a real value,
    // JurosCliente. Code that must recognise a placeholder should ask isDesconhecida on its form
    // rather than look at the instalment type.
    const MeioPagamentoEntity ausente = MeioPagamentoEntity::ausente(QStringLiteral("meio-x"));
    EXPECT_EQ(ausente.id, QStringLiteral("meio-x"));
    EXPECT_EQ(ausente.nome, QString());
    EXPECT_FALSE(ausente.tefAtivo);
    EXPECT_FALSE(ausente.isParcelavel);
    EXPECT_EQ(ausente.tipoParcelamento, TipoParcelamento::JurosCliente);
    EXPECT_TRUE(ausente.formaPagamentoFiscal.isDesconhecida());
    EXPECT_FALSE(ausente.isMoney());
    EXPECT_FALSE(IsVoucherPayment::check(ausente.formaPagamentoFiscal.forma));
    EXPECT_EQ(ausente.formattedFormaFiscal(), QString());
    // The record shows the unknown form as an empty name. MeioPagamentoEntity::fromStruct refuses
    // that name, while PagamentoMapper::pagamentoFromStruct turns it back into the placeholder.
    const auto s = ausente.toStruct();
    EXPECT_EQ(s.formaPagamentoFiscal().nome(), QString());
    EXPECT_EQ(s.formaPagamentoFiscal().nomeFormatado(), QString());
    // Elsewhere (a profile's means) a form without a name still fails.
    EXPECT_EQ(erroDoPagamento([&] { (void)MeioPagamentoEntity::fromStruct(s); }),
              QStringLiteral("ValueNotSupported: Forma de pagamento fiscal  não suportada"));
}

// A new credit payment by the default test user, neither cancelled nor sent to the terminal.
PagamentoEntity pago(double valor = 12.5) {
    VirtualTime clock;
    return PagamentoEntity::create(clock, test::meio(FormasPagamentoAceitas::CREDIT), test::usuario(), valor);
}

TEST(PagamentoEntity, cancellingTwiceFailsAndLeavesTheFirstResult) {
    VirtualTime clock;
    const PagamentoEntity novo = pago();
    // Cancelling returns another entity and leaves novo as it was, so a caller that ignores the
    // result has cancelled nothing.
    const PagamentoEntity cancelado = novo.cancelPagamento(clock, test::usuario("gerente"));
    EXPECT_TRUE(cancelado.cancelado());
    EXPECT_FALSE(novo.cancelado());
    // The message comes without the prefix, so the second cancel raises another PdvError and not
    // ValueNotSupported.
    EXPECT_EQ(erroDoPagamento([&] { (void)cancelado.cancelPagamento(clock, test::usuario()); }),
              QStringLiteral("Pagamento já está cancelado"));
    // The second attempt named the default user, so finding "gerente" here shows that it overwrote
    // nothing.
    EXPECT_EQ(cancelado.canceladoPor()->id, QStringLiteral("gerente"));
    // The clock is not advanced in this test, so now() still gives the moment of the first cancel.
    EXPECT_EQ(cancelado.dataCancelamento(), clock.now().toUTC());
}

TEST(PagamentoEntity, aCancelledPaymentSentToTheTerminalKeepsItsCancelFields) {
    VirtualTime clock;
    const PagamentoEntity cancelado = pago().cancelPagamento(clock, test::usuario("gerente"));
    // The conversion fills in the terminal fields on a new entity and has to carry over the rest,
    // including who cancelled, when, and the id. The payment starts out as sent but not confirmed.
    const PagamentoEntity tef = cancelado.convertToTef(QStringLiteral("tef-9"), Adquirente::Cielo);
    EXPECT_TRUE(tef.isTefUsed());
    EXPECT_EQ(tef.isTefConfirmed(), false);
    EXPECT_EQ(tef.tefIdentifier(), QStringLiteral("tef-9"));
    EXPECT_EQ(tef.tefAdquirente(), Adquirente::Cielo);
    EXPECT_TRUE(tef.cancelado());
    ASSERT_TRUE(tef.canceladoPor().has_value());
    EXPECT_EQ(tef.canceladoPor()->id, QStringLiteral("gerente"));
    EXPECT_EQ(tef.dataCancelamento(), cancelado.dataCancelamento());
    EXPECT_EQ(tef.id(), cancelado.id());
}

// A row whose parts agree: the means and user ids in the payment equal those of the joined
// records. Brand, acquirer, integration type and canceller are left unset, so each test adds only
// the field it is about.
PagamentoRow linhaPagamento() {
    PagamentoRow row;
    // A reference into row, so the assignments below land in the row that is returned.
    PagamentoData &p = row.pagamento;
    p.id = QStringLiteral("p1");
    p.valor = 20;
    p.empresaId = QStringLiteral("e1");
    p.terminalId = QStringLiteral("t1");
    p.dataCriacao = QStringLiteral("2026-01-01T12:00:00.000Z");
    p.vendaId = QStringLiteral("v1");
    p.realizadoPorId = QStringLiteral("caixa");
    p.meioPagamentoId = QStringLiteral("meio-credito");
    row.meioPagamento.meioPagamento.id = p.meioPagamentoId;
    row.meioPagamento.meioPagamento.nome = QStringLiteral("Crédito");
    row.meioPagamento.meioPagamento.tefAtivo = true;
    row.meioPagamento.formaPagamentoFiscal.nome = QStringLiteral("cartao_credito");
    row.realizadoPor.usuarioPdv.id = QStringLiteral("caixa");
    return row;
}

TEST(PagamentoMapper, storedBrandCodesResolveThroughTheBrandTable) {
    // An empty or absent code means the payment has no brand, while "88" means a brand that is not
    // known. BandeiraCartao::fromCodigo would turn "" into outros, so the mapper has to deal with
    // the empty text before it consults the table.
    const std::vector<std::pair<std::optional<QString>, std::optional<Bandeira>>> casos{
        {QStringLiteral("02"), Bandeira::mastercard}, {QStringLiteral(" 06"), Bandeira::elo}, {QStringLiteral("88"), Bandeira::outros},
        {QStringLiteral(""), std::nullopt},    {std::nullopt, std::nullopt}};
    for (const auto &[armazenado, esperada] : casos) {
        PagamentoRow row = linhaPagamento();
        row.pagamento.bandeiraCartao = armazenado;
        const PagamentoEntity p = PagamentoMapper::pagamentoFromRowToEntity(row);
        // Stops the test before the dereference below if only one side has a brand.
        ASSERT_EQ(p.bandeiraCartao().has_value(), esperada.has_value()) << armazenado.value_or("<null>").toStdString();
        if (esperada) {
            EXPECT_EQ(p.bandeiraCartao()->bandeira(), *esperada);
        }

        auto s = p.toStruct();
        // Putting the raw text back makes pagamentoFromStruct parse the same input as the row did,
        // for instance " 06" with its space, instead of the value toStruct wrote.
        s.setBandeiraCartao(armazenado);
        const PagamentoEntity doStruct = PagamentoMapper::pagamentoFromStruct(s);
        EXPECT_EQ(doStruct.bandeiraCartao(), p.bandeiraCartao());
    }
}

TEST(PagamentoMapper, badAcquirerAndIntegrationTextsFail) {
    PagamentoRow row = linhaPagamento();
    row.pagamento.tefAdquirente = QStringLiteral("rede");
    EXPECT_EQ(erroDoPagamento([&] { (void)PagamentoMapper::pagamentoFromRowToEntity(row); }),
              QStringLiteral("ValueNotSupported: Adquirente inválida"));
    // An empty acquirer counts as none. It also has to be cleared before the next check, which
    // looks only at the prefix and would be satisfied by the acquirer error too.
    row.pagamento.tefAdquirente = QStringLiteral("");
    EXPECT_FALSE(PagamentoMapper::pagamentoFromRowToEntity(row).tefAdquirente().has_value());
    row.pagamento.tipoIntegracao = QStringLiteral("9");
    EXPECT_TRUE(erroDoPagamento([&] { (void)PagamentoMapper::pagamentoFromRowToEntity(row); }).startsWith("ValueNotSupported"));

    // Starts from a fresh row, because the one above now holds an integration type that no longer
    // maps.
    auto s = PagamentoMapper::pagamentoFromRowToEntity(linhaPagamento()).toStruct();
    s.setTefAdquirente(QStringLiteral("getnet"));
    EXPECT_EQ(erroDoPagamento([&] { (void)PagamentoMapper::pagamentoFromStruct(s); }),
              QStringLiteral("ValueNotSupported: Adquirente inválida"));
}

TEST(PagamentoMapper, aPaymentWhoseMeansOrFormRowIsGoneReadsWithThePlaceholderMeans) {
    // In semMeio the whole means is gone and only its id is left; in semForma the means still has
    // its name, "Crédito", but no form. Both give the same placeholder, so in the second case the
    // name is dropped as well.
    PagamentoRow semMeio = linhaPagamento();
    semMeio.meioPagamento = MeioPagamentoRow{};
    semMeio.meioPagamento.meioPagamento.id = semMeio.pagamento.meioPagamentoId;
    PagamentoRow semForma = linhaPagamento();
    semForma.meioPagamento.formaPagamentoFiscal = FormaPagamentoFiscalData{};
    for (const PagamentoRow &row : {semMeio, semForma}) {
        const PagamentoEntity p = PagamentoMapper::pagamentoFromRowToEntity(row);
        EXPECT_EQ(p.meioPagamento(), MeioPagamentoEntity::ausente(QStringLiteral("meio-credito")));
        // The screens' record carries it and reads back to the same payment.
        EXPECT_EQ(PagamentoMapper::pagamentoFromStruct(p.toStruct()).meioPagamento(), p.meioPagamento());
        // The placeholder changes what is shown, not what is stored: the rebuilt data still
        // carries "meio-credito" as the id of its means.
        EXPECT_EQ(PagamentoMapper::toPagamentoData(QStringLiteral("e1"), p, QStringLiteral("t1"), QStringLiteral("v1")),
                  row.pagamento);
    }
    // A form row that is there but names no form of the eight is no missing row: it still fails.
    PagamentoRow estranha = linhaPagamento();
    // An empty form name stands for a missing row and leads to the placeholder. A name that is
    // filled in but unknown is bad data and throws.
    estranha.meioPagamento.formaPagamentoFiscal.nome = QStringLiteral("boleto");
    EXPECT_EQ(erroDoPagamento([&] { (void)PagamentoMapper::pagamentoFromRowToEntity(estranha); }),
              QStringLiteral("ValueNotSupported: Forma de pagamento fiscal boleto não suportada"));
}

TEST(PagamentoMapper, aRecordWithoutCancellerGivesAPaymentAndRowWithoutOne) {
    const PagamentoEntity p = PagamentoMapper::pagamentoFromRowToEntity(linhaPagamento());
    auto s = p.toStruct();
    // Guards the premise: the record must report the field as absent, not as a user with empty
    // fields.
    ASSERT_FALSE(s.hasCanceladoPor());
    const PagamentoEntity lido = PagamentoMapper::pagamentoFromStruct(s);
    EXPECT_FALSE(lido.canceladoPor().has_value());
    const PagamentoData data = PagamentoMapper::toPagamentoData("e1", lido, "t1", "v1");
    EXPECT_FALSE(data.canceladoPorId.has_value());
    // The date passes through entity, record and entity again and comes out as the same text,
    // milliseconds and Z included.
    EXPECT_EQ(data.dataCriacao, QStringLiteral("2026-01-01T12:00:00.000Z"));
}

} // namespace
} // namespace pdv
