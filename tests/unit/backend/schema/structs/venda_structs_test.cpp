/*
 * Exercises the sale and its nested records through the plain map, the map of texts and the stored
 * JSON text, and reads them back. The full fixture sale is the usual input; cases change it or
 * build a sparse sale to isolate one rule. They pin the key order, the defaults behind getters,
 * which entries count as valid, and which bad input fails the read as opposed to being logged and
 * dropped. The golden text and the round trip guard the stored format, so a change to names, order
 * or number spelling shows up here.
 */
#include "backend/schema/structs/venda_structs.h"

#include "../schema_test_support.h"
#include "backend/schema/structs/mesa_resumida_struct.h"
#include "backend/schema/util/param_serialization.h"
#include "sale_fixture.h"
#include "shared/errors/errors.h"
#include "support/golden.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::instante;
using test::keysOf;
using test::t;

// Takes a list of any type whose items have an id(), so one helper serves lines, fees and
// payments. The order is kept, which lets the tests check filtering and order in one comparison.
QStringList idsOf(const auto &items) {
    QStringList ids;
    for (const auto &item : items) ids.append(item.id());
    return ids;
}

TEST(VendaEntityStruct, anEmptyMapReadsTheDefaultsAndWritesNothing) {
    const VendaEntityStruct v = VendaEntityStruct::fromSerializableMap(Json::object());
    EXPECT_EQ(v.id(), QString());
    EXPECT_EQ(v.numeroVenda(), 0);
    EXPECT_TRUE(v.produtosLancados().empty());
    EXPECT_TRUE(v.pagamentos().empty());
    EXPECT_EQ(v.cliente(), ClienteEntityStruct());
    EXPECT_EQ(v.mesaInfo().numeroMesa(), QString());
    // Dates and the two sale adjustments come back as optionals, with no default to stand in for
    // them, unlike the client and table above, which read as empty records.
    EXPECT_FALSE(v.dataCriacao().has_value());
    EXPECT_FALSE(v.descontoVenda().has_value());
    EXPECT_FALSE(v.acrescimoVenda().has_value());
    EXPECT_FALSE(v.vendaCompartilhada());
    // Reading an absent field through its getter must not store the default, or an empty sale
    // would start writing keys.
    EXPECT_TRUE(v.toMap().empty());
    EXPECT_EQ(v.serialize(), QStringLiteral("{}"));
}

TEST(VendaEntityStruct, bothMapsHoldTheFortyTwoKeysInFieldOrder) {
    VendaEntityStruct v = test::vendaCompleta();
    // Fills in the fields the fixture leaves unset, so that every key has a value to be written.
    // The calls do not follow field order, as with the troco set before the dates; the expected
    // order comes from the record itself.
    v.setCanceladoPor(test::usuario("u-c", "Carla", "1"));
    v.setMotivoCancelamento(t("Desistência"));
    v.setSenha(t("7"));
    v.setTroco(0.0);
    v.setDataFinalizacao(instante(300));
    v.setDataCancelamento(instante(301));
    v.setFirstSyncedAt(instante(302));
    v.setFinalizacaoSyncedAt(instante(303));
    v.setAcrescimoVenda(IncreaseStruct({.value = 1.0}));
    const QStringList expected{
        "id", "tipoVenda", "numeroVenda", "produtosLancados", "taxasLancadas", "valorTotalString", "ultimoResponsavel",
        "cliente", "documentoCpfCnpj", "resumoFiscal", "feedbackEmissaoFiscal", "abertoPor", "identificacao",
        "valorFinal", "totalNaoPago", "canceladoPor", "motivoCancelamento", "totalDesconto", "totalDescontoVenda",
        "codigoVenda", "senha", "totalAcrescimo", "totalAcrescimoVenda", "totalTaxas", "totalTaxasPercentuais",
        "totalTaxasFixas", "totalPago", "somaProdutosRemovidos", "somaProdutosLancados", "pagamentos", "troco",
        "dataCriacao", "dataUltimaModificacao", "dataUltimoProdutoLancado", "dataFinalizacao", "dataCancelamento",
        "firstSyncedAt", "finalizacaoSyncedAt", "mesaInfo", "vendaCompartilhada", "descontoVenda", "acrescimoVenda"};
    // Guards the expected list itself, so that a key dropped from it by mistake is reported as a
    // wrong count.
    EXPECT_EQ(expected.size(), 42);
    EXPECT_EQ(keysOf(v.toMap()), expected);
    EXPECT_EQ(keysOf(v.toSerializableMap()), expected);
}

TEST(VendaEntityStruct, equalityGoesThroughTheGettersButTheSaleAdjustmentsHaveNoDefault) {
    struct Case {
        const char *name;
        VendaEntityStruct a, b;
        bool equal;
    };
    // Each pair sets one field to its empty value against a sale without it. The discount and
    // increase are expected to differ because their getters return an optional: no discount is not
    // the same as a discount with nothing in it.
    const Case cases[] = {
        {"id unset vs empty", VendaEntityStruct(), VendaEntityStruct({.id = QString()}), true},
        {"shared flag unset vs false", VendaEntityStruct(), VendaEntityStruct({.vendaCompartilhada = false}), true},
        {"client unset vs empty", VendaEntityStruct(), VendaEntityStruct({.cliente = ClienteEntityStruct()}), true},
        {"lines unset vs empty", VendaEntityStruct(),
         VendaEntityStruct({.produtosLancados = std::vector<ProdutoLancadoEntityStruct>{}}), true},
        {"discount unset vs empty", VendaEntityStruct(), VendaEntityStruct({.descontoVenda = DiscountStruct()}), false},
        {"increase unset vs empty", VendaEntityStruct(), VendaEntityStruct({.acrescimoVenda = IncreaseStruct()}), false},
        {"time unset vs set", VendaEntityStruct(), VendaEntityStruct({.dataCriacao = instante(0)}), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        // Hashes are compared only for equal pairs. Unequal sales are allowed to share a hash, so
        // checking those would demand more than a hash promises.
        if (c.equal) {
            EXPECT_EQ(c.a.hashCode(), c.b.hashCode()) << c.name;
        }
    }
}

TEST(VendaEntityStruct, removedLinesFeesAndCancelledPaymentsStayInTheMapsAndOutOfTheValidLists) {
    const VendaEntityStruct v = test::vendaCompleta();
    EXPECT_EQ(idsOf(v.produtosLancados()), (QStringList{"pl-1", "pl-2"}));
    // The full list holds both lines and the valid list drops pl-2, whose removido flag is set.
    // For fees the fixture has only a removal user and date to go by.
    EXPECT_EQ(idsOf(v.produtosLancadosValidos()), QStringList{"pl-1"});
    EXPECT_EQ(idsOf(v.taxasLancadasValidas()), QStringList{"tl-1"});
    // The card payment is not confirmed yet and the third one is cancelled.
    EXPECT_EQ(idsOf(v.pagamentosValidos()), QStringList{"pg-1"});

    const Json map = v.toSerializableMap();
    // Removed and cancelled entries must stay in the stored form, as they are part of the record
    // of the sale. Writing the valid lists instead would lose them at the next read.
    EXPECT_EQ(deserializeStructListParam<ProdutoLancadoEntityStruct>(map["produtosLancados"])->size(), 2u);
    EXPECT_EQ(deserializeStructListParam<TaxaLancadaEntityStruct>(map["taxasLancadas"])->size(), 2u);
    EXPECT_EQ(deserializeStructListParam<PagamentoEntityStruct>(map["pagamentos"])->size(), 3u);
    EXPECT_EQ(std::get<std::vector<PlainMap>>(*plainValue(v.toMap(), u"pagamentos")).size(), 3u);
}

TEST(VendaEntityStruct, theValidPaymentsFollowTheTerminalFlagsEvenWhenAbsent) {
    struct Case {
        const char *id;
        std::optional<bool> cancelado, tefUsed, tefConfirmed;
    };
    // The expected rule is: not cancelled, and either no terminal used or the terminal confirmed,
    // with an unset flag counting as false. So tefSemConfirmacao (used, confirmation unset) is
    // out, while confirmacaoSemTef (confirmed, use unset) is in because no terminal was involved.
    const Case cases[] = {
        {"semFlags", std::nullopt, std::nullopt, std::nullopt},
        {"tefSemConfirmacao", std::nullopt, true, std::nullopt},
        {"tefNaoConfirmado", false, true, false},
        {"tefConfirmado", false, true, true},
        {"canceladoSemTef", true, std::nullopt, std::nullopt},
        {"confirmacaoSemTef", std::nullopt, std::nullopt, true},
    };
    std::vector<PagamentoEntityStruct> pagamentos;
    for (const Case &c : cases) {
        pagamentos.push_back(PagamentoEntityStruct({.id = t(c.id), .cancelado = c.cancelado, .isTefUsed = c.tefUsed,
                                                    .isTefConfirmed = c.tefConfirmed}));
    }
    const VendaEntityStruct v({.pagamentos = pagamentos});
    EXPECT_EQ(idsOf(v.pagamentosValidos()), (QStringList{"semFlags", "tefConfirmado", "confirmacaoSemTef"}));
    // Filtering returns a selection and leaves the sale's own list complete.
    EXPECT_EQ(v.pagamentos().size(), pagamentos.size());
}

TEST(VendaEntityStruct, aCounterSaleHasNoTableKeyAndATableSaleNoSenha) {
    const VendaEntityStruct balcao({.id = t("v-2"), .tipoVenda = t("balcao"), .numeroVenda = 8, .senha = t("41"),
                                    .vendaCompartilhada = false});
    const Json b = balcao.toSerializableMap();
    EXPECT_FALSE(b.contains("mesaInfo"));
    // A flag set to false is still written, as opposed to an unset one. Only absence removes a
    // key, which is why mesaInfo is missing here.
    EXPECT_EQ(b["vendaCompartilhada"], "false");
    EXPECT_EQ(b["senha"], "41");
    EXPECT_FALSE(test::vendaCompleta().toSerializableMap().contains("senha"));
}

TEST(VendaEntityStruct, theStoredTextEscapesEveryLevelAsTheGeneralJsonWriterDoes) {
    VendaEntityStruct v = test::vendaCompleta();
    // Quote, backslash, every kind of control character, a non-ASCII letter and an emoji, nested three levels.
    const QString awkward = QString::fromUtf8("Mesa \"VIP\" \\ fundo\b\f\n\r\t\x01\x1f\x7f ção 🍕");
    v.setIdentificacao(awkward);
    // Both lists are local copies, so editing a note does not touch the sale. The change has to be
    // put back from the inside out: notes into the line, then lines into the sale.
    std::vector<ProdutoLancadoEntityStruct> linhas = v.produtosLancados();
    std::vector<ObservacaoProdutoLancadaEntityStruct> notas = linhas.front().observacoes();
    notas.front().setObservacao(awkward);
    linhas.front().setObservacoes(notas);
    v.setProdutosLancados(linhas);
    const QString text = v.serialize();
    // The sale's own text must match, character for character, what the JSON library writes for
    // the same map. Every level escapes the one inside it again: a quote is \" after one level and
    // \\\" after two, so an error in one level spoils the levels around it.
    EXPECT_EQ(text, QString::fromStdString(v.toSerializableMap().dump()));
    const VendaEntityStruct back = VendaEntityStruct::fromSerializableMap(Json::parse(text.toStdString()));
    EXPECT_EQ(back.identificacao(), awkward);
    EXPECT_EQ(back.produtosLancados()[0].observacoes()[0].observacao(), awkward);
}

TEST(VendaEntityStruct, aFullSalePassesThroughItsStoredTextUnchanged) {
    const VendaEntityStruct v = test::vendaCompleta();
    const QString text = v.serialize();
    // Compares with a stored reference text, which catches a change of format that writer and
    // reader share and that a round trip alone would miss.
    test::expectMatchesGolden(text, QStringLiteral("schema/venda_entity_struct.json"));

    const VendaEntityStruct back = VendaEntityStruct::fromSerializableMap(Json::parse(text.toStdString()));
    EXPECT_EQ(back, v);
    EXPECT_EQ(back.hashCode(), v.hashCode());
    // Writing the sale read back must give the identical text, so repeated saving does not drift.
    // This is stricter than equality, which treats some unset and empty fields as the same.
    EXPECT_EQ(back.serialize(), text);
    // Each nested record comes back as its own kind.
    EXPECT_EQ(back.produtosLancados()[0].complementos()[0].complemento().nome(), QStringLiteral("Bacon"));
    EXPECT_EQ(back.produtosLancados()[0].observacoes()[0].observacao(), QStringLiteral("Sem cebola"));
    EXPECT_EQ(back.cliente().endereco().cidade(), QStringLiteral("São Paulo"));
    EXPECT_EQ(back.feedbackEmissaoFiscal().metadata(), (Json{{"tentativa", 1}}));
    EXPECT_EQ(back.descontoVenda()->tipoDesconto(), QStringLiteral("fixo"));
    EXPECT_FALSE(back.acrescimoVenda().has_value());
    EXPECT_EQ(back.dataUltimaModificacao()->toMSecsSinceEpoch(), instante(130).toMSecsSinceEpoch());

    // The same text read through the route-parameter reader gives the same sale.
    EXPECT_EQ(deserializeParam<VendaEntityStruct>(text), v);
}

TEST(VendaEntityStruct, aNestedTextThatIsNotAnObjectReadsAsNullAndTheRestStillReads) {
    // An array, text that is not JSON, and a JSON string: one malformed case and two that parse
    // but are not objects.
    for (const char *bad : {"[1,2]", "not json", "\"texto\""}) {
        // Declared inside the loop so that each bad text has its own capture, and a message logged
        // for one case cannot satisfy the next.
        test::LogCapture log;
        const Json map = {{"id", "v-9"}, {"cliente", bad}, {"identificacao", "Balcão 3"},
                          {"mesaInfo", R"({"numeroMesa":"4"})"}};
        const VendaEntityStruct v = VendaEntityStruct::fromSerializableMap(map);
        EXPECT_FALSE(v.hasCliente()) << bad;
        EXPECT_EQ(v.id(), QStringLiteral("v-9")) << bad;
        EXPECT_EQ(v.identificacao(), QStringLiteral("Balcão 3")) << bad;
        // mesaInfo comes after the broken client in the map, so reading it shows that the bad text
        // cost only its own field.
        EXPECT_EQ(v.mesaInfo().numeroMesa(), QStringLiteral("4")) << bad;
        EXPECT_TRUE(log.contains(QStringLiteral("Error deserializing parameter: "))) << bad;
    }
}

TEST(VendaEntityStruct, aPlainKeyHoldingSomethingOtherThanTextFailsTheRead) {
    // The serializable form expects text even for numbers and flags, so JSON values of the natural
    // type are refused. A nested record that cannot be read is dropped with a log entry, but a
    // wrong type in a plain field stops the whole read.
    for (const Json &map : {Json{{"id", 5}}, Json{{"numeroVenda", 3}}, Json{{"vendaCompartilhada", true}}}) {
        EXPECT_THROW((void)VendaEntityStruct::fromSerializableMap(map), ValidationDomainError) << map.dump();
    }
    // At the top level there is no outer record to keep, so an array is an error here, whereas a
    // nested array only leaves its field unset.
    EXPECT_THROW((void)VendaEntityStruct::fromSerializableMap(Json::array()), ValidationDomainError);
}

// Money and quantities of a sale never read as 0 from a number that can't be read, nor as NaN or an
// infinity: the read fails, naming the field.
TEST(VendaEntityStruct, anUnreadableOrNonFiniteNumberFailsTheReadNamingTheField) {
    // Builds a sale with a one-item list, such as {"produtosLancados": [{"quantidade": "NaN"}]}.
    // The list is a real JSON array and not text, and the reader has to go into it for the item's
    // error to surface.
    const auto lista = [](const char *key, const char *field, const char *value) {
        return Json{{key, Json::array({Json{{field, value}}})}};
    };
    struct Case {
        Json map;
        const char *message;
    };
    // Two kinds of failure with different messages. Text that does not parse, such as "12,50" with
    // a comma or an integer too large like 99999999999, gives the record and field. Text that
    // parses to a value that is not finite gives the short message; "1e999" belongs there because
    // it overflows a double to infinity. Errors inside a list name the item's own type, not the
    // sale.
    const Case cases[] = {
        {{{"valorFinal", "12,50"}}, R"(VendaEntityStruct: o campo "valorFinal" deveria ser um número)"},
        {{{"totalPago", "abc"}}, R"(VendaEntityStruct: o campo "totalPago" deveria ser um número)"},
        {{{"numeroVenda", "7a"}}, R"(VendaEntityStruct: o campo "numeroVenda" deveria ser um inteiro)"},
        {{{"numeroVenda", "99999999999"}}, R"(VendaEntityStruct: o campo "numeroVenda" deveria ser um inteiro)"},
        {{{"totalPago", "Infinity"}}, "Valor inválido"},
        {{{"totalPago", "NaN"}}, "Valor inválido"},
        {{{"troco", "1e999"}}, "Valor inválido"},
        {{{"valorFinal", "-Infinity"}}, "Valor inválido"},
        {lista("produtosLancados", "quantidade", "NaN"), "Valor inválido"},
        {lista("produtosLancados", "quantidade", "1,5"),
         R"(ProdutoLancadoEntityStruct: o campo "quantidade" deveria ser um número)"},
        {lista("pagamentos", "valor", "1e999"), "Valor inválido"},
        {lista("taxasLancadas", "valorCalculado", "x"),
         R"(TaxaLancadaEntityStruct: o campo "valorCalculado" deveria ser um número)"},
    };
    for (const Case &k : cases) {
        try {
            (void)VendaEntityStruct::fromSerializableMap(k.map);
            // Reached only if the read did not throw. The failure is recorded without leaving the
            // test, so the remaining cases still run.
            ADD_FAILURE() << "read: " << k.map.dump();
        } catch (const ValidationDomainError &e) {
            // The message is compared in full, accents included, because the exception type alone
            // would not tell which field or which kind of failure it was.
            EXPECT_EQ(e.message(), QString::fromUtf8(k.message)) << k.map.dump();
        }
    }
    // Written numbers still read back, exponents included.
    const VendaEntityStruct v = VendaEntityStruct::fromSerializableMap(Json{{"valorFinal", "12.5"}, {"troco", "1e2"}});
    EXPECT_EQ(v.valorFinal(), 12.5);
    EXPECT_EQ(v.troco(), 100.0);
}

TEST(VendaEntityStruct, noUserPasswordReachesAnyFormOfTheSale) {
    const VendaEntityStruct v = test::vendaCompleta();
    // These two must hold first. If the sale had no passwords to begin with, the searches below
    // would pass without proving anything. Payment 2 is the cancelled one, so a user nested deeper
    // is covered as well.
    ASSERT_EQ(v.abertoPor().password(), QStringLiteral("s3nh@Ana"));
    ASSERT_EQ(v.pagamentos()[2].canceladoPor().password(), QStringLiteral("s3nh@Bruno"));
    const QString text = v.serialize();
    // Both the key and the values are searched for, since a password written under another name
    // would slip past a check on the key alone.
    EXPECT_FALSE(text.contains(QStringLiteral("password")));
    EXPECT_FALSE(text.contains(QStringLiteral("s3nh@Ana")));
    EXPECT_FALSE(text.contains(QStringLiteral("s3nh@Bruno")));
    EXPECT_FALSE(serializeParam(v)->contains(QStringLiteral("password")));
    const QString debug = v.toString();
    EXPECT_FALSE(debug.contains(QStringLiteral("password")));
    EXPECT_FALSE(debug.contains(QStringLiteral("s3nh@Bruno")));
    // The user read back from the text has no password, and still equals the one put in.
    const VendaEntityStruct back = VendaEntityStruct::fromSerializableMap(v.toSerializableMap());
    // The password is gone after the round trip and the users are still equal, so equality cannot
    // take it into account. The full-sale round trip relies on that.
    EXPECT_FALSE(back.abertoPor().hasPassword());
    EXPECT_EQ(back.abertoPor(), v.abertoPor());
}

TEST(MesaInfoAndLockRegisterStruct, keepTheirKeysAndRoundTrip) {
    const MesaInfoStruct mesa({.numeroMesa = t("12"), .status = t("em_uso")});
    EXPECT_EQ(keysOf(mesa.toSerializableMap()), (QStringList{"numeroMesa", "status"}));
    EXPECT_EQ(MesaInfoStruct::fromSerializableMap(mesa.toSerializableMap()), mesa);

    const LockRegisterStruct lock({.usuarioId = t("u-1"), .usuarioNome = t("Ana"), .terminalId = t("term-1"),
                                   .codigoTerminal = t("T01"), .nomeTerminal = t("Caixa 1"),
                                   .dataBloqueio = instante(5)});
    EXPECT_EQ(keysOf(lock.toSerializableMap()),
              (QStringList{"usuarioId", "usuarioNome", "terminalId", "codigoTerminal", "nomeTerminal", "dataBloqueio"}));
    // The lock time is written as milliseconds since the epoch, in text, like the other dates of
    // this form.
    EXPECT_EQ(lock.toSerializableMap()["dataBloqueio"], std::to_string(instante(5).toMSecsSinceEpoch()));
    EXPECT_EQ(LockRegisterStruct::fromSerializableMap(lock.toSerializableMap()), lock);
}

TEST(MesaResumidaStruct, holdsItsThirteenKeysAndReadsAnUnlockedTableByDefault) {
    const MesaResumidaStruct vazia;
    EXPECT_FALSE(vazia.bloqueada());
    EXPECT_EQ(vazia.bloqueioInfo(), LockRegisterStruct());
    // An unset lock flag and lock record equal an explicit false and an empty record, so a table
    // with no lock data reads as unlocked.
    EXPECT_EQ(vazia, MesaResumidaStruct({.bloqueada = false, .bloqueioInfo = LockRegisterStruct()}));

    const MesaResumidaStruct mesa(
        {.id = t("v-1"), .numeroMesa = t("12"), .status = t("aberta"), .abertoPorNome = t("Ana"),
         .ultimoUsuarioNome = t("Bruno"), .identificacao = t("Família"), .clienteNome = t("Maria"),
         .documentoCpfCnpj = t("12345678909"), .dataCriacao = instante(0), .dataUltimaModificacao = instante(10),
         .dataUltimoProdutoLancado = instante(9), .bloqueada = true,
         .bloqueioInfo = LockRegisterStruct({.usuarioId = t("u-2"), .usuarioNome = t("Bruno"), .dataBloqueio = instante(11)})});
    // The same thirteen keys are expected from both forms, in this order. The nested lock record
    // below leaves its terminal fields unset, so the round trip covers a partly filled record too.
    const QStringList keys{"id", "numeroMesa", "status", "abertoPorNome", "ultimoUsuarioNome", "identificacao",
                           "clienteNome", "documentoCpfCnpj", "dataCriacao", "dataUltimaModificacao",
                           "dataUltimoProdutoLancado", "bloqueada", "bloqueioInfo"};
    EXPECT_EQ(keysOf(mesa.toMap()), keys);
    EXPECT_EQ(keysOf(mesa.toSerializableMap()), keys);
    // Goes through the actual text, not just the map, so the nested lock record is escaped and
    // parsed on the way.
    const MesaResumidaStruct back = MesaResumidaStruct::fromSerializableMap(Json::parse(mesa.serialize().toStdString()));
    EXPECT_EQ(back, mesa);
    EXPECT_EQ(back.bloqueioInfo().usuarioNome(), QStringLiteral("Bruno"));
}

TEST(FeedbackEmissaoFiscalStruct, carriesItsMetadataAsJsonTextAndDefaultsToAnEmptyMap) {
    const FeedbackEmissaoFiscalStruct vazio;
    EXPECT_EQ(vazio.metadata(), Json::object());
    EXPECT_EQ(vazio.status(), QString());
    EXPECT_FALSE(vazio.timestamp().has_value());
    // Unset metadata reads as an empty object and equals an explicit one, so the comparison is by
    // JSON content and not by pointer.
    EXPECT_EQ(vazio, FeedbackEmissaoFiscalStruct({.metadata = std::make_shared<const Json>(Json::object())}));

    const FeedbackEmissaoFiscalStruct falha({.status = t("FAILED"), .reason = t("FAILED"),
                                             .message = t("Falha ao enviar nota para emissão"), .timestamp = instante(3),
                                             .metadata = std::make_shared<const Json>(Json{{"reason", "timeout"}})});
    const Json map = falha.toSerializableMap();
    EXPECT_EQ(keysOf(map), (QStringList{"status", "reason", "message", "timestamp", "metadata"}));
    EXPECT_EQ(map["metadata"], R"({"reason":"timeout"})");
    // The metadata is parsed anew from its text, so the two records hold separate JSON values that
    // are equal only in content.
    EXPECT_EQ(FeedbackEmissaoFiscalStruct::fromSerializableMap(map), falha);

    test::LogCapture log;
    // "[1]" is valid JSON but not an object, so the metadata is logged and left unset. The status,
    // which follows it in the map, must still be read.
    const auto semMapa = FeedbackEmissaoFiscalStruct::fromSerializableMap(Json{{"metadata", "[1]"}, {"status", "PENDING"}});
    EXPECT_FALSE(semMapa.hasMetadata());
    EXPECT_EQ(semMapa.status(), QStringLiteral("PENDING"));
    EXPECT_TRUE(log.contains(QStringLiteral("Error deserializing parameter: ")));
}

} // namespace
} // namespace pdv
