/*
 * Checks the terminal preferences, the printer records they point to and the counts of registered
 * items. Most cases turn on the difference between an unset field and a set one: getters and
 * equality hide it behind a default, while the maps and the has-methods show it. The update cases
 * also cover changing a nested reference in place through a callback.
 */
#include "backend/schema/structs/terminal_config_structs.h"

#include "../schema_test_support.h"
#include "shared/helpers/json.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

// A fully described network printer, except for windowsPrinterName, which stays unset so that a
// test can check its key is left out.
ImpressoraEntityStruct cozinha() {
    return ImpressoraEntityStruct({.id = QStringLiteral("imp1"), .codigoInterno = QStringLiteral("01"),
                                   .nome = QStringLiteral("Cozinha"), .modelo = QStringLiteral("generico"), .ativo = true,
                                   .imprimirSenha = true, .tipoConexao = QStringLiteral("ethernet"),
                                   .ip = QStringLiteral("127.0.0.1"), .porta = QStringLiteral("9100"),
                                   .dataCriacao = QStringLiteral("2024-01-01T12:00:00.000Z"),
                                   .dataAtualizacao = QStringLiteral("2024-02-01T08:30:00.250Z")});
}

TEST(PreferenciasTerminalStruct, anEmptyRecordReadsTheGettersDefaults) {
    const PreferenciasTerminalStruct p;
    EXPECT_FALSE(p.compartilharMesas());
    EXPECT_FALSE(p.fiscalAtivo());
    EXPECT_FALSE(p.leitorHabilitado());
    EXPECT_EQ(p.senhaNumeroMin(), 1);
    EXPECT_EQ(p.senhaNumeroMax(), 999);
    EXPECT_EQ(p.senhaProximoNumero(), 1);
    EXPECT_EQ(p.impressoraFinalizacao().id(), QString());
    // The defaults exist only in the getters. Writing them to the map would turn unset preferences
    // into stored ones.
    EXPECT_TRUE(p.toMap().empty());
}

TEST(PreferenciasTerminalStruct, anUnsetMaximumEquals999AndNot1000) {
    const PreferenciasTerminalStruct unset;
    const PreferenciasTerminalStruct max999({.senhaNumeroMax = 999});
    // An unset maximum reads as 999, so it equals a stored 999 and must hash the same. 1000 is the
    // nearest value that has to differ.
    EXPECT_EQ(unset, max999);
    EXPECT_EQ(unset.hashCode(), max999.hashCode());
    EXPECT_FALSE(unset == PreferenciasTerminalStruct({.senhaNumeroMax = 1000}));
}

TEST(PreferenciasTerminalStruct, updatingWithoutAReferenceCreatesOneThatKeepsTheChange) {
    PreferenciasTerminalStruct p;
    // There is no reference yet, so the callback must be given an empty one whose change is then
    // stored. If it only edited the getter's default, the new id would be lost.
    p.updateImpressoraFinalizacao([](ImpressoraRefStruct &ref) { ref.setId(QStringLiteral("imp1")); });
    EXPECT_TRUE(p.hasImpressoraFinalizacao());
    EXPECT_EQ(p.impressoraFinalizacao().id(), QStringLiteral("imp1"));

    const PlainMap map = p.toMap();
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map[0].key, QStringLiteral("impressoraFinalizacao"));
    // In the plain map the reference is a nested map, whereas the serialized form below holds it
    // as JSON text inside JSON text, hence the escaped quotes.
    const auto &ref = std::get<PlainMap>(map[0].value);
    ASSERT_EQ(ref.size(), 1u);
    EXPECT_EQ(ref[0].key, QStringLiteral("id"));
    EXPECT_EQ(p.serialize(), QStringLiteral(R"({"impressoraFinalizacao":"{\"id\":\"imp1\"}"})"));
}

TEST(PreferenciasTerminalStruct, updatingChangesTheStoredReferenceAndKeepsItsPrinter) {
    PreferenciasTerminalStruct p({.impressoraFinalizacao = ImpressoraRefStruct({.id = QStringLiteral("imp1"), .entity = cozinha()}),
                                  .compartilharMesas = true});
    int calls = 0;
    // The callback must run exactly once, on the reference already stored. Only the id changes; a
    // reference rebuilt from scratch would lose its printer, and the unrelated table-sharing flag
    // has to survive too.
    p.updateImpressoraFinalizacao([&calls](ImpressoraRefStruct &ref) {
        ++calls;
        ref.setId(QStringLiteral("imp2"));
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(p.impressoraFinalizacao().id(), QStringLiteral("imp2"));
    EXPECT_EQ(p.impressoraFinalizacao().entity(), cozinha());
    EXPECT_TRUE(p.compartilharMesas());
}

TEST(ImpressoraRefStruct, anUnsetPrinterEqualsAnEmptyOne) {
    const ImpressoraRefStruct unset({.id = QStringLiteral("imp1")});
    const ImpressoraRefStruct empty({.id = QStringLiteral("imp1"), .entity = ImpressoraEntityStruct()});
    // A missing printer and an empty one read alike through the getter, so they compare equal and
    // their hashes must agree.
    EXPECT_EQ(unset, empty);
    EXPECT_EQ(unset.hashCode(), empty.hashCode());
    EXPECT_FALSE(unset == ImpressoraRefStruct({.id = QStringLiteral("imp1"), .entity = cozinha()}));
}

TEST(ImpressoraEntityStruct, timesAndPortStayTextThroughTheMaps) {
    const ImpressoraEntityStruct printer = cozinha();
    const Json map = printer.toSerializableMap();
    // These dates are stored as text, so the exact spelling, with its milliseconds and Z, must
    // come back. Parsing and rewriting them could change it.
    EXPECT_EQ(map["dataCriacao"], "2024-01-01T12:00:00.000Z");
    EXPECT_EQ(map["dataAtualizacao"], "2024-02-01T08:30:00.250Z");
    EXPECT_EQ(map["porta"], "9100");
    EXPECT_FALSE(map.contains("windowsPrinterName"));
    const auto back = ImpressoraEntityStruct::fromSerializableMap(map);
    EXPECT_EQ(back, printer);
    EXPECT_EQ(back.dataCriacao(), QStringLiteral("2024-01-01T12:00:00.000Z"));
}

TEST(ItemsCadastradosCountStruct, holdsAllSixCountsEvenWhenZero) {
    // The six counts are positional and of one type, so swapping two would still compile. The
    // distinct values further down, with 40 as the third, show that countCliente reads the right
    // one.
    const ItemsCadastradosCountStruct zero(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(zero.serialize(), QStringLiteral(R"({"countProduto":"0","countGrupoProduto":"0","countCliente":"0",)"
                                               R"("countGrupoComplemento":"0","countComplemento":"0","countUsuarios":"0"})"));
    EXPECT_EQ(zero.toMap().size(), 6u);
    const ItemsCadastradosCountStruct counts(12, 3, 40, 2, 9, 5);
    EXPECT_EQ(counts.countCliente(), 40);
    EXPECT_FALSE(counts == zero);
    EXPECT_EQ(counts, ItemsCadastradosCountStruct(12, 3, 40, 2, 9, 5));
}

} // namespace
} // namespace pdv
