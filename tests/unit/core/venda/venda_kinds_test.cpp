/*
 * Checks the rules of the two kinds of sale, table and counter, without a database. Sales come
 * from create, which opens a new one, or from load, which rebuilds one with given fields. Every
 * edit returns a new sale and leaves the old one alone, so the tests keep both and compare them.
 * Time comes from a virtual clock: a test moves it after building a sale, and the modification
 * date then shows whether an edit stamped its copy. The last tests cover reading kinds and
 * statuses from text and the demand for a cancelling reason.
 */
#include "core/balcao/domain/entities/venda_balcao_entity.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/venda/adapters/discount_strategy.h"
#include "core/venda/domain/policies/motivo_cancelamento_obrigatorio_policy.h"
#include "unit/core/venda/venda_builders.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QUuid>

#include <functional>

namespace pdv {
namespace {

using test::expectValidationError;
using test::linha;
using test::money;
using test::usuario;

const QDateTime kAbertura = test::utc("2026-03-10T15:30:00.000Z");
// Later than the opening, so that a date stamped by an edit cannot be mistaken for one set at
// creation.
const QDateTime kDepois = test::utc("2026-03-10T16:45:00.000Z");

class VendaKinds : public ::testing::Test {
protected:
    // A newly opened shared table with one line "a" of 20, dated by the clock at the moment of the
    // call. Calling it after setNow gives a table that was opened at the later time.
    VendaMesaEntity mesa(const char *numero = "12") const {
        return VendaMesaEntity::create(clock, true, QString::fromLatin1(numero), {linha({.id = "a", .valor = 20})},
                                       RegistroPagamentosEntity::create({}), usuario("abriu"));
    }
    // A counter sale as it would come from storage: id, code, number and dates are given, not
    // generated. Its dates lie before both constants, so neither can pass for the stored one.
    VendaBalcaoEntity balcaoArmazenado(int numero) const {
        VendaBalcaoEntity::Fields f;
        f.id = QStringLiteral("balcao-1");
        f.numeroVenda = numero;
        f.codigoVenda = QStringLiteral("ABCDEFGH");
        f.comportamento = VendaComportamento(VendaComportamento::Fields{
            .produtosLancados = {linha({.id = "a", .valor = 20, .lancadoPreviamente = true})}});
        f.abertoPor = usuario("abriu");
        f.ultimoResponsavel = f.abertoPor;
        f.dataCriacao = test::utc("2026-03-01T10:00:00.000Z");
        f.dataUltimaModificacao = f.dataCriacao;
        return VendaBalcaoEntity::load(std::move(f));
    }

    VirtualTime clock{kAbertura};
};

// The number is checked but kept as text: " 7 " keeps its spaces and "007" its zeros. Forms that
// many number parsers accept, such as "NaN", "1e3" and "0x1F", are refused, and so is the decimal
// comma.
TEST_F(VendaKinds, aTableNumberMustBeAFiniteNumberInPlainNotation) {
    for (const char *valido : {"12", "12.5", " 7 ", "0", "007"}) {
        EXPECT_EQ(mesa(valido).numeroMesa(), QString::fromLatin1(valido)) << valido;   // kept as typed
    }
    for (const char *invalido : {"", "   ", "A1", "12a", "NaN", "Infinity", "-Infinity", "1e999", "1e3", "0x1F", "1,5",
                                 ".", "1.2.3"}) {
        expectValidationError([&] { (void)mesa(invalido); }, QStringLiteral("Valor inválido para número da mesa"));
    }
    // Typed text is refused past a sane length before it is parsed.
    EXPECT_EQ(mesa(std::string(32, '9').c_str()).numeroMesa(), QString(32, u'9'));
    // One character past the limit of 32, then texts far beyond it, one of them with a decimal
    // point. All must give the ordinary validation error.
    for (const std::string &longo : {std::string(33, '9'), std::string(1'000'000, '9'), "1." + std::string(250'000, '5')}) {
        expectValidationError([&] { (void)mesa(longo.c_str()); }, QStringLiteral("Valor inválido para número da mesa"));
    }
}

TEST_F(VendaKinds, createOpensASaleOfEitherKind) {
    const VendaMesaEntity m = mesa();
    const VendaBalcaoEntity b = VendaBalcaoEntity::create(clock, {}, RegistroPagamentosEntity::create({}), usuario("abriu"));
    const QRegularExpression codigo(QStringLiteral("^[A-Z]{8}$"));
    // Both kinds are read through the base class, so one set of expectations covers what they
    // share.
    for (const VendaDomain *v : {static_cast<const VendaDomain *>(&m), static_cast<const VendaDomain *>(&b)}) {
        EXPECT_EQ(QUuid::fromString(v->id()).version(), QUuid::Random);
        EXPECT_TRUE(codigo.match(v->codigoVenda()).hasMatch()) << v->codigoVenda().toStdString();
        EXPECT_FALSE(v->numeroVenda().has_value());
        EXPECT_EQ(v->abertoPor().id, QStringLiteral("abriu"));
        EXPECT_EQ(v->ultimoResponsavel().id, QStringLiteral("abriu"));
        EXPECT_EQ(v->dataCriacao(), kAbertura);
        // Comparing two QDateTime values compares the instants, so the line above would also pass
        // for a local time. This one makes sure the date is held in UTC.
        EXPECT_EQ(v->dataCriacao().timeSpec(), Qt::UTC);
        EXPECT_EQ(v->dataUltimaModificacao(), kAbertura);
        EXPECT_EQ(v->dataUltimoProdutoLancado(), kAbertura);
        // A single expectation over all the optional fields: it fails as soon as one of them is
        // set.
        EXPECT_FALSE(v->identificacao() || v->canceladoPor() || v->motivoCancelamento() || v->dataCancelamento() ||
                     v->dataFinalizacao() || v->cliente() || v->descontoVenda());
        EXPECT_TRUE(v->taxasLancadas().empty());
    }
    EXPECT_EQ(m.tipoVenda(), TipoVenda::mesa);
    EXPECT_EQ(m.status(), StatusMesa::aberta);
    EXPECT_TRUE(m.vendaCompartilhada());
    EXPECT_EQ(m.produtosLancados().size(), 1u);
    EXPECT_EQ(b.tipoVenda(), TipoVenda::balcao);
    EXPECT_FALSE(b.senha().has_value());
    EXPECT_NE(m.codigoVenda(), b.codigoVenda());
}

// The edits are called through the base class, yet a table must give a table and a counter sale a
// counter sale. Identity, number and creation date carry over; only the modification date moves to
// the clock's time.
TEST_F(VendaKinds, everyEditGivesACopyOfTheSameKindModifiedNow) {
    const VendaMesaEntity m = mesa();
    const VendaBalcaoEntity b = balcaoArmazenado(42);
    clock.setNow(kDepois);
    const std::function<VendaPtr(const VendaDomain &)> edits[] = {
        [&](const VendaDomain &v) { return v.addProduto(clock, linha({.id = "b"})); },
        [&](const VendaDomain &v) { return v.setVendaDiscount(clock, std::make_shared<FixedDiscount>(1)); },
        [&](const VendaDomain &v) {
            return v.addNewPagamento(clock, test::meio(pagamento::FormasPagamentoAceitas::MONEY), usuario(), 0).venda;
        },
        [&](const VendaDomain &v) { return v.removeProduto(clock, QStringLiteral("a"), usuario()); },
    };
    for (const VendaDomain *antes : {static_cast<const VendaDomain *>(&m), static_cast<const VendaDomain *>(&b)}) {
        // Each edit starts from the same original, not from the result of the one before. This
        // works only because an edit leaves its source untouched.
        for (const auto &edit : edits) {
            const VendaPtr depois = edit(*antes);
            // typeid on a dereferenced polymorphic object gives its real type, so a copy made as
            // the other kind would fail here.
            EXPECT_TRUE(typeid(*depois) == typeid(*antes));
            EXPECT_EQ(depois->id(), antes->id());
            EXPECT_EQ(depois->codigoVenda(), antes->codigoVenda());
            EXPECT_EQ(depois->numeroVenda(), antes->numeroVenda());
            EXPECT_EQ(depois->dataCriacao(), antes->dataCriacao());
            EXPECT_EQ(depois->dataUltimaModificacao(), kDepois);
            EXPECT_NE(antes->dataUltimaModificacao(), kDepois);
        }
    }
    // The aggregate's result travels with the new sale.
    const auto r = m.addTaxa(clock, test::taxaLancada({}));
    EXPECT_EQ(r.taxa.taxaId(), QStringLiteral("taxa-1"));
    EXPECT_EQ(r.venda->totalTaxas(), money("2"));
    EXPECT_EQ(dynamic_cast<const VendaMesaEntity &>(*r.venda).numeroMesa(), QStringLiteral("12"));
    // The fee is in the returned sale only; the table it was added to still has none.
    EXPECT_TRUE(m.taxasLancadas().empty());
}

// The clock is moved first, so that a modification date stamped before the failure would show on
// the original.
TEST_F(VendaKinds, anEditThatFailsGivesNoSale) {
    const VendaMesaEntity m = mesa();
    clock.setNow(kDepois);
    EXPECT_THROW((void)m.modifyProdutoQuantity(clock, QStringLiteral("nope"), 2), NotFoundDomainError);
    EXPECT_EQ(m.dataUltimaModificacao(), kAbertura);
    EXPECT_EQ(m.produtosLancados()[0].quantidade(), 1);
}

// The same empty text means two things. A table drops its identification and has none afterwards,
// while a counter sale stores the empty text as its value.
TEST_F(VendaKinds, theEmptyIdentificationClearsATableButIsKeptOnACounter) {
    const VendaMesaEntity m = mesa().setIdentificacao(clock, QStringLiteral("João"));
    EXPECT_EQ(m.identificacao(), QStringLiteral("João"));
    EXPECT_FALSE(m.setIdentificacao(clock, QString()).identificacao().has_value());

    const VendaBalcaoEntity b = balcaoArmazenado(1).setIdentificacao(clock, QStringLiteral("Ficha 3"));
    EXPECT_EQ(b.identificacao(), QStringLiteral("Ficha 3"));
    // An optional without a value does not equal QString(), so this fails if the identification
    // was cleared.
    EXPECT_EQ(b.setIdentificacao(clock, QString()).identificacao(), QString());
}

// A table has no number while it is open and takes the 7 passed at closing. A counter sale already
// has its 42, so its finalizeVenda takes no number.
TEST_F(VendaKinds, closingATableGivesItItsNumberWhileACounterSaleKeepsItsOwn) {
    clock.setNow(kDepois);
    const VendaMesaEntity m = mesa().finalizeVenda(clock, 7);
    EXPECT_EQ(m.status(), StatusMesa::encerrada);
    EXPECT_EQ(m.numeroVenda(), 7);
    EXPECT_EQ(m.dataFinalizacao(), kDepois);

    const VendaBalcaoEntity b = balcaoArmazenado(42).finalizeVenda(clock);
    EXPECT_EQ(b.numeroVenda(), 42);
    EXPECT_EQ(b.dataFinalizacao(), kDepois);
    EXPECT_EQ(b.copyWith(clock, {.senha = QStringLiteral("17")}).senha(), QStringLiteral("17"));
}

// Cancelling a second time is accepted and replaces what the first recorded: the number goes from
// 9 to 10, and the reason left out clears "desistiu" instead of keeping it.
TEST_F(VendaKinds, cancellingRecordsWhoAndWhyAndAnAbsentReasonClearsAnEarlierOne) {
    clock.setNow(kDepois);
    const VendaMesaEntity comMotivo = mesa().cancelVenda(clock, usuario("gerente"), 9, QStringLiteral("desistiu"));
    EXPECT_EQ(comMotivo.motivoCancelamento(), QStringLiteral("desistiu"));
    const VendaMesaEntity m = comMotivo.cancelVenda(clock, usuario("gerente"), 10);
    EXPECT_EQ(m.status(), StatusMesa::encerrada);
    EXPECT_EQ(m.numeroVenda(), 10);
    EXPECT_EQ(m.canceladoPor()->id, QStringLiteral("gerente"));
    EXPECT_EQ(m.dataCancelamento(), kDepois);
    EXPECT_FALSE(m.motivoCancelamento().has_value());

    // A counter sale takes no number when cancelled and keeps 42 through both calls.
    const VendaBalcaoEntity b = balcaoArmazenado(42)
                                    .cancelVenda(clock, usuario("gerente"), QStringLiteral("x"))
                                    .cancelVenda(clock, usuario("gerente"));
    EXPECT_EQ(b.numeroVenda(), 42);
    EXPECT_EQ(b.canceladoPor()->id, QStringLiteral("gerente"));
    EXPECT_FALSE(b.motivoCancelamento().has_value());
    EXPECT_EQ(b.dataCancelamento(), kDepois);
}

// Line "a" of 20 is removed and "b" of 5 stays, so both sums give 5: neither counts the removed
// line. The line itself is not erased, which is why the sale still holds two.
TEST_F(VendaKinds, bothProductSumsAreTheValidLines) {
    VendaPtr v = std::make_shared<VendaBalcaoEntity>(balcaoArmazenado(1));
    v = v->addProduto(clock, linha({.id = "b", .valor = 5}));
    v = v->removeProduto(clock, QStringLiteral("a"), usuario());
    EXPECT_EQ(v->somaProdutosLancados(), money("5"));
    EXPECT_EQ(v->somaProdutosRemovidos(), money("5"));
    EXPECT_EQ(v->produtosLancados().size(), 2u);
    EXPECT_FALSE(v->hasValidPayments());
    // An amount of 0 pays whatever is still due: the sale owes 5 before this call and nothing
    // after it.
    v = v->addNewPagamento(clock, test::meio(pagamento::FormasPagamentoAceitas::PIX), usuario(), 0).venda;
    EXPECT_TRUE(v->hasValidPayments());
    EXPECT_EQ(v->totalNaoPago(), money("0"));
}

// Another case, an accent or a leading space is enough for a name to be refused; the text is
// neither trimmed nor folded.
TEST(TipoVendaTest, onlyTheExactNamesAreKinds) {
    EXPECT_EQ(getTipoVendaFromString(u"mesa"), TipoVenda::mesa);
    EXPECT_EQ(getTipoVendaFromString(u"balcao"), TipoVenda::balcao);
    // The text form carries the type's name in front, unlike the plain "balcao" that is read
    // above.
    EXPECT_EQ(enumToString(TipoVenda::balcao), QStringLiteral("TipoVenda.balcao"));
    for (const char16_t *texto : {u"Mesa", u"BALCAO", u"", u"balcão", u" mesa"}) {
        try {
            (void)getTipoVendaFromString(texto);
            // Needed because a call that does not throw would otherwise leave the loop without any
            // expectation having failed.
            ADD_FAILURE() << "accepted " << QString::fromUtf16(texto).toStdString();
        } catch (const ValueNotSupported &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Tipo de venda inválido"));
        }
    }
}

// Every status must survive being written as its name and read back. Near misses, the empty text
// and an unknown word are refused with a message of their own.
TEST(StatusMesaTest, onlyTheFourExactNamesAreStatuses) {
    for (const StatusMesa s : {StatusMesa::aberta, StatusMesa::em_uso, StatusMesa::paga_aberta, StatusMesa::encerrada}) {
        EXPECT_EQ(getStatusMesaFromString(enumName(s)), s);
    }
    EXPECT_EQ(toString(StatusMesa::em_uso), QStringLiteral("StatusMesa.em_uso"));
    for (const char16_t *texto : {u"Aberta", u"", u"fechada"}) {
        try {
            (void)getStatusMesaFromString(texto);
            ADD_FAILURE() << "accepted " << QString::fromUtf16(texto).toStdString();
        } catch (const ValueNotSupported &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Status da mesa inválido"));
        }
    }
}

// With the demand on, an absent, empty or spaces-only reason fails alike. With it off, anything
// passes, the blank text included.
TEST(MotivoCancelamentoObrigatorio, aBlankReasonFailsOnlyWhenTheProfileDemandsOne) {
    struct Case {
        bool exige;
        std::optional<QString> motivo;
        bool passa;
    };
    const Case cases[] = {
        {true, std::nullopt, false}, {true, QStringLiteral("   "), false}, {true, QString(), false},
        {true, QStringLiteral("mesa errada"), true}, {false, std::nullopt, true}, {false, QStringLiteral(" "), true},
    };
    const MotivoCancelamentoObrigatorioPolicy policy;
    for (const Case &c : cases) {
        UsuarioPdvEntity u = usuario();
        // The demand is set on the profile of the user being validated; the policy object itself
        // is constant and serves all the cases.
        u.perfilPdv.exigirMotivoCancelamento = c.exige;
        if (c.passa) {
            EXPECT_NO_THROW(policy.validate(u, c.motivo));
        } else {
            expectValidationError([&] { policy.validate(u, c.motivo); },
                                  QStringLiteral("Motivo de cancelamento obrigatório"));
        }
    }
}

} // namespace
} // namespace pdv
