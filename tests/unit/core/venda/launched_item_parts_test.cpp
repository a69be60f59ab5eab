/*
 * Checks the parts that hang on a sold line: its notes, its chosen complements, the limit a group
 * sets on them, and the readable identifiers. Entities come from create, which reads the time from
 * a clock, or from load, which is handed the stored fields. Edits such as updateTexto, copyWith
 * and popUnit return a new object. A broken rule throws from the call itself, and when two are
 * broken the order of the checks decides which message is seen.
 */
#include "backend/schema/structs/produto_lancado_structs.h"
#include "core/cardapio/enums/tipo_impacto_preco.h"
#include "core/venda/domain/entities/complemento_lancado_entity.h"
#include "core/venda/domain/entities/observacao_produto_lancada_entity.h"
#include "core/venda/domain/policies/can_add_complemento_policy.h"
#include "core/venda/domain/services/produto_lancado_identifier_generator.h"
#include "unit/core/venda/sale_value_printer.h"
#include "unit/core/venda/venda_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace pdv {
namespace {

using test::complemento;
using test::expectValidationError;
using test::money;

const QString kVazia = QStringLiteral("Não pode salvar observação vazia");
const QString kLonga = QStringLiteral("Observação não pode ter mais que 100 caracteres");
const QString kEmoji = QStringLiteral("Observação não pode conter emojis.");

QString fromCodePoint(char32_t codePoint) { return QString::fromUcs4(&codePoint, 1); }

// Trimming comes first, then the empty check, the length check and last the emoji check. 99
// letters and an emoji make 101 units, which breaks both of the last two rules and must be told as
// too long.
TEST(ObservacaoProdutoLancada, createTrimsAndChecksInOrder) {
    VirtualTime clock(test::utc("2026-03-10T15:30:00.000Z"));
    const auto nota = ObservacaoProdutoLancadaEntity::create(clock, QStringLiteral("  sem cebola \n"));
    EXPECT_EQ(nota.observacao(), QStringLiteral("sem cebola"));
    EXPECT_EQ(nota.dataLancamento(), test::utc("2026-03-10T15:30:00.000Z"));

    struct Case {
        QString texto;
        QString erro;   // empty: accepted
    };
    const QString cem(100, QLatin1Char('a'));
    // The code points probe range edges: 0x2600 and 0x27BF are refused, and 0x27C0 just past them
    // passes. 0x1F650 passes although 0x1F300 below it and 0x1FAFF above it are refused, so the
    // upper area isn't one unbroken range.
    const Case cases[] = {
        {QStringLiteral("   \t "), kVazia},
        {cem, {}},
        {QStringLiteral(" ") + cem + QStringLiteral(" "), {}},   // counted after trimming
        {cem + QLatin1Char('a'), kLonga},
        {QString(99, QLatin1Char('a')) + fromCodePoint(0x1F600), kLonga},   // an emoji is two UTF-16 units
        {QString(101, QLatin1Char(' ')) + fromCodePoint(0x1F600), kEmoji},  // long only before trimming
        {fromCodePoint(0x2764), kEmoji},
        {fromCodePoint(0x2600), kEmoji},
        {fromCodePoint(0x27BF), kEmoji},
        {fromCodePoint(0x1F300), kEmoji},
        {fromCodePoint(0x1FAFF), kEmoji},
        {fromCodePoint(0x1F650), {}},
        {fromCodePoint(0x27C0), {}},
        {QStringLiteral("pão de queijo, açúcar à parte"), {}},
    };
    for (const Case &c : cases) {
        if (c.erro.isEmpty()) {
            EXPECT_NO_THROW((void)ObservacaoProdutoLancadaEntity::create(clock, c.texto)) << c.texto.toStdString();
        } else {
            expectValidationError([&] { (void)ObservacaoProdutoLancadaEntity::create(clock, c.texto); }, c.erro);
        }
    }
}

// Id and time have to survive an edit because a line finds its notes by id when it replaces or
// removes them.
TEST(ObservacaoProdutoLancada, updateTextoKeepsIdAndTimeAndChecksAsCreate) {
    VirtualTime clock(test::utc("2026-03-10T15:30:00.000Z"));
    const auto nota = ObservacaoProdutoLancadaEntity::create(clock, QStringLiteral("sem cebola"));
    const auto editada = nota.updateTexto(QStringLiteral(" sem alface "));
    EXPECT_EQ(editada.id(), nota.id());
    EXPECT_EQ(editada.dataLancamento(), nota.dataLancamento());
    EXPECT_EQ(editada.observacao(), QStringLiteral("sem alface"));
    expectValidationError([&] { (void)nota.updateTexto(QString()); }, kVazia);

    const ObservacaoProdutoLancadaEntityStruct s = editada.toStruct();
    EXPECT_EQ(s.id(), nota.id());
    EXPECT_EQ(s.observacao(), QStringLiteral("sem alface"));
    EXPECT_EQ(s.dataLancamento()->timeSpec(), Qt::LocalTime);
}

// The first load breaks both rules, price -1 and quantity 0, and must report the price. The
// quantity has to reach one whole unit: 0.5 and 0.9 are refused, 1 passes.
TEST(ComplementoLancado, constructorChecksPriceThenQuantity) {
    const QDateTime quando = test::utc("2026-03-10T15:30:00.000Z");
    const QString kQuantidade = QStringLiteral("A quantidade do complemento lançado tem que ser maior que 0");
    expectValidationError([&] { (void)ComplementoLancadoEntity::load(complemento("c1", -1), quando, {}, {}, 0); },
                          QStringLiteral("O valor da venda não pode ser negativo"));
    expectValidationError([&] { (void)ComplementoLancadoEntity::load(complemento("c1", 1), quando, {}, {}, 0.5); },
                          kQuantidade);
    const auto dois = ComplementoLancadoEntity::load(complemento("c1", 2.5), quando, QStringLiteral("g"),
                                                     QStringLiteral("id"), 2);
    EXPECT_EQ(dois.valorTotal(), money("5"));
    EXPECT_EQ(dois.copyWith(1.125).valorTotal(), money("2.81"));   // 2.8125: the quantity as kept, in centavos
    EXPECT_EQ(dois.copyWith(3).id(), QStringLiteral("id"));
    expectValidationError([&] { (void)dois.copyWith(0.9); }, kQuantidade);
    // 2 less one unit is 1, the lowest quantity an entry can hold; a second popUnit would reach 0
    // and throws. Whoever takes the last unit off has to drop the entry instead.
    EXPECT_EQ(dois.popUnit().quantidade(), 1);
    expectValidationError([&] { (void)dois.popUnit().popUnit(); }, kQuantidade);
}

// Price, quantity and id play no part: a costs 2 with one unit, b costs 9 with two, and they are
// equal. Choosing the same complement again makes an object with a new id, so comparing ids would
// never find the earlier entry.
TEST(ComplementoLancado, equalMeansSameComplementThroughTheSameGroup) {
    VirtualTime clock;
    const auto a = ComplementoLancadoEntity::create(clock, complemento("c1", 2), QStringLiteral("g1"));
    const auto b = ComplementoLancadoEntity::create(clock, complemento("c1", 9), QStringLiteral("g1")).addUnit();
    EXPECT_EQ(a, b);
    EXPECT_NE(a.id(), b.id());
    EXPECT_FALSE(a == ComplementoLancadoEntity::create(clock, complemento("c1", 2), QStringLiteral("g2")));
    EXPECT_FALSE(a == ComplementoLancadoEntity::create(clock, complemento("c2", 2), QStringLiteral("g1")));
}

TEST(TipoImpactoPrecoDomain, textForms) {
    EXPECT_EQ(enumName(TipoImpactoPrecoDomain::nenhum), QStringLiteral("nenhum"));
    EXPECT_EQ(enumName(TipoImpactoPrecoDomain::diminui), QStringLiteral("diminui"));
    EXPECT_EQ(toString(TipoImpactoPrecoDomain::aumenta), QStringLiteral("TipoImpactoPrecoDomain.aumenta"));
}

class CanAddComplemento : public ::testing::Test {
protected:
    // Each argument above 0 becomes a single entry with that many units, so the policy has to add
    // up quantities and not count entries. A 0 is left out because load refuses a quantity under
    // 1.
    std::vector<ComplementoLancadoEntity> lancados(double noGrupo, double emOutro) const {
        std::vector<ComplementoLancadoEntity> out;
        if (noGrupo > 0) {
            out.push_back(ComplementoLancadoEntity::load(complemento("c1", 1), {}, QStringLiteral("g1"), {}, noGrupo));
        }
        if (emOutro > 0) {
            out.push_back(ComplementoLancadoEntity::load(complemento("c2", 1), {}, QStringLiteral("g2"), {}, emOutro));
        }
        return out;
    }
    static GrupoComplementosEntity grupo(int qtdMaxima) {
        GrupoComplementosEntity g;
        g.id = QStringLiteral("g1");
        g.qtdMaxima = qtdMaxima;
        return g;
    }
};

// The policy is asked before the new unit is added, so it refuses once the units already there
// reach the maximum: with a maximum of 3, 2 pass and 3 don't. A maximum of 0 switches the limit
// off.
TEST_F(CanAddComplemento, countsOnlyTheUnitsOfTheGroupAgainstItsMaximum) {
    struct Case {
        int maxima;
        double noGrupo;
        double emOutro;
        bool aceita;
    };
    const Case cases[] = {
        {3, 2, 0, true},    // the third unit
        {3, 3, 0, false},   // the fourth
        {3, 2, 5, true},    // other groups don't count
        {1, 0, 0, true},
        {1, 1, 0, false},
        {0, 50, 0, true},   // no maximum
    };
    for (const Case &c : cases) {
        const auto complementos = lancados(c.noGrupo, c.emOutro);
        if (c.aceita) {
            EXPECT_NO_THROW(CanAddComplementoPolicy::assertCanAdd(complementos, grupo(c.maxima))) << c.maxima;
        } else {
            try {
                CanAddComplementoPolicy::assertCanAdd(complementos, grupo(c.maxima));
                ADD_FAILURE() << "accepted " << c.noGrupo << " of " << c.maxima;
            } catch (const PolicyError &e) {
                EXPECT_EQ(e.message(),
                          QStringLiteral("Quantidade máxima de complementos definida pelo grupo foi atingida"));
            }
        }
    }
}

// The identifier is the sale's text, two dashes and the first six characters of the line's id.
// fichaIdentifier adds the number padded to two digits, 7 as 07; the padding is a minimum, so 123
// keeps its three digits.
TEST(ProdutoLancadoIdentifierGenerator, simpleAndTokenIdentifiers) {
    const QString linha = QStringLiteral("3f2a9c41-8d2e-4b6a-9f00-1234567890ab");
    const QString venda = QStringLiteral("ABCDEFGH");
    EXPECT_EQ(ProdutoLancadoIdentifierGenerator::simpleIdentifier(linha, venda), QStringLiteral("ABCDEFGH--3f2a9c"));
    EXPECT_EQ(ProdutoLancadoIdentifierGenerator::fichaIdentifier(linha, venda, 7), QStringLiteral("ABCDEFGH--3f2a9c--07"));
    EXPECT_EQ(ProdutoLancadoIdentifierGenerator::fichaIdentifier(linha, venda, 12), QStringLiteral("ABCDEFGH--3f2a9c--12"));
    EXPECT_EQ(ProdutoLancadoIdentifierGenerator::fichaIdentifier(linha, venda, 123),
              QStringLiteral("ABCDEFGH--3f2a9c--123"));
}

} // namespace
} // namespace pdv
