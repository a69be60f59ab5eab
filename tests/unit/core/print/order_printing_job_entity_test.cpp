/*
 * Pins the JSON form of an order-print event and the rules for reading and copying it. Events come
 * from the shared builders, pass through toJson and fromJson, and are compared as text, as whole
 * entities or field by field. Broken input must end in a PdvError with an exact message, which
 * readFailure turns into a comparable string. The last test compares toJson with the body built
 * for the remote API, where two empty fields are written differently. The expected times assume
 * the local zone noted in the print time test.
 */
#include "core/print/domain/entities/order_printing_job_entity.h"
#include "core/print/infra/repositories/printing_jobs_api_repository.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "unit/core/print/print_events.h"

#include <gtest/gtest.h>

#include <functional>

namespace pdv {
namespace {

using test::complementoImpresso;
using test::eventoBalcao;
using test::eventoMesa;
using test::horaLocal;
using test::linhaPendente;
using test::naImpressora;

// Turns a read into text so that one EXPECT_EQ covers both outcomes. A read that succeeds gives a
// marker that matches none of the expected messages, so a missing error shows up as a mismatch.
// Exceptions of other types are not caught here and fail the test by themselves.
QString readFailure(const std::function<void()> &read) {
    try {
        read();
    } catch (const PdvError &e) {
        return e.message();
    }
    return QStringLiteral("<leu sem erro>");
}

// Comparing the dumped text also fixes the key order and the number format, which a comparison of
// Json values would not: the quantity 2 must come out as 2.0. Empty optionals stay in the output
// as null instead of being left out.
TEST(OrderPrintingJobEntity, writesEveryKeyInOrderWithNullsAndRealQuantities) {
    const auto event = eventoBalcao("ev-1", "v-1",
                                    {linhaPendente("pl-1", 2, {complementoImpresso("Bacon", 1)},
                                                   {{QStringLiteral("o-1"), QStringLiteral("sem cebola")}})});
    EXPECT_EQ(event.toJson().dump(),
              R"({"id":"ev-1","vendaId":"v-1","produtosPrinting":[{"produtoLancadoId":"pl-1","produtoId":"prod-pl-1",)"
              R"("nome":"Produto pl-1","valorUnitario":12.5,"quantidade":2.0,"complementosPrinting":[{"complementoId":)"
              R"("c-Bacon","nome":"Bacon","quantidade":1.0,"tipoImpactoPreco":"aumenta"}],"observacoesProdutoPrinting":)"
              R"([{"observacaoId":"o-1","observacao":"sem cebola"}],"success":null,"isFicha":null,"impressoraNome":null,)"
              R"("impressoraId":null}],"tipoVenda":"balcao","codigoVenda":"BALCAO01","senha":null,"numeroMesa":null,)"
              R"("nomeUsuarioPdvResponsavel":"Caixa 1","identificacao":null,"dataImpressao":null})");
}

// Goes through dumped text and back, so number and date formatting are covered too. The first
// event has the same pl-1 on two printers, one answered with success and one without; the second
// keeps the leading zero of senha 042; the third has no lines.
TEST(OrderPrintingJobEntity, readsBackWhatItWrites) {
    const std::vector<OrderPrintingJobEntity> cases = {
        eventoMesa("ev-1", "v-1",
                   {naImpressora(linhaPendente("pl-1", 1.5, {complementoImpresso("Queijo", 2)}), "imp-1", true, true),
                    naImpressora(linhaPendente("pl-1", 1.5), "imp-2", false)},
                   horaLocal("2025-03-14T12:30:05.123")),
        eventoBalcao("ev-2", "v-2", {linhaPendente("pl-9", 3)}, QStringLiteral("042")),
        eventoBalcao("ev-3", "v-3", {}),
    };
    for (const auto &event : cases) {
        const OrderPrintingJobEntity read = OrderPrintingJobEntity::fromJson(Json::parse(event.toJson().dump()));
        EXPECT_EQ(read, event) << event.toJson().dump();
    }
}

// The event is given a UTC time, and the writer converts it before dropping the zone mark:
// 15:30:05.123Z becomes 12:30:05.123. Writing the UTC clock time without its Z would shift the
// moment by three hours on the next read.
TEST(OrderPrintingJobEntity, writesThePrintTimeAsLocalTimeWithoutZone) {
    const QDateTime utc = QDateTime::fromString(QStringLiteral("2025-03-14T15:30:05.123Z"), Qt::ISODateWithMs);
    const auto event = eventoMesa("ev-1", "v-1", {}, utc);
    // The tests run in Brazil's time zone (UTC-3).
    EXPECT_EQ(event.toJson().at("dataImpressao").get<QString>(), QStringLiteral("2025-03-14T12:30:05.123"));
}

// Integers are accepted where the entity holds doubles, so the 2 here reads as 2.0 and is written
// back as 2.0. Absent optional fields read as empty, and an absent list of notes reads as an empty
// list.
TEST(OrderPrintingJobEntity, readsHandWrittenJsonWithIntegerQuantitiesAndWithoutId) {
    const Json json = Json::parse(R"({"vendaId":"v-7","tipoVenda":"mesa","codigoVenda":"C","nomeUsuarioPdvResponsavel":"Ana",
        "produtosPrinting":[{"produtoLancadoId":"pl","produtoId":"p","nome":"Pizza","quantidade":2,
          "complementosPrinting":[{"complementoId":"c","nome":"Borda","quantidade":1,"tipoImpactoPreco":"aumenta"}]}]})");
    const auto event = OrderPrintingJobEntity::fromJson(json);
    // With no id key in the JSON, the event takes its vendaId as id.
    EXPECT_EQ(event.id, QStringLiteral("v-7"));
    ASSERT_EQ(event.produtosPrinting.size(), 1U);
    const auto &linha = event.produtosPrinting.front();
    EXPECT_EQ(linha.quantidade, 2.0);
    EXPECT_EQ(linha.complementosPrinting.front().quantidade, 1.0);
    EXPECT_TRUE(linha.observacoesProdutoPrinting.empty());
    EXPECT_FALSE(linha.valorUnitario);
    EXPECT_FALSE(linha.success);
    EXPECT_FALSE(event.dataImpressao);
    EXPECT_EQ(event.toJson().at("produtosPrinting").at(0).at("quantidade").dump(), "2.0");
}

// Each case breaks one place of a valid event and expects the message for exactly that place. The
// message names the key but not its path, so a bad quantity in a line is reported just as
// "quantidade". A null in a required text, as in the note case, is reported as a missing field,
// the same as an erased key.
TEST(OrderPrintingJobEntity, aValueOfTheWrongTypeOrAnUnknownKindEndsTheRead) {
    const Json valid = eventoMesa("ev-1", "v-1", {linhaPendente("pl-1", 1, {complementoImpresso("Bacon", 1)},
                                                                {{QStringLiteral("o"), QStringLiteral("x")}})})
                           .toJson();
    struct Case {
        const char *name;
        std::function<void(Json &)> spoil;
        const char *message;
    };
    const std::vector<Case> cases = {
        {"kind", [](Json &j) { j["tipoVenda"] = "delivery"; }, "Tipo de venda inválido"},
        {"sale id", [](Json &j) { j["vendaId"] = 7; }, "Impressão do pedido: valor de tipo inválido em \"vendaId\""},
        {"no code", [](Json &j) { j.erase("codigoVenda"); },
         "Impressão do pedido: campo obrigatório ausente \"codigoVenda\""},
        {"senha", [](Json &j) { j["senha"] = 42; }, "Impressão do pedido: valor de tipo inválido em \"senha\""},
        {"time", [](Json &j) { j["dataImpressao"] = 1700000000; },
         "Impressão do pedido: valor de tipo inválido em \"dataImpressao\""},
        {"lines", [](Json &j) { j["produtosPrinting"] = "x"; },
         "Impressão do pedido: valor de tipo inválido em \"produtosPrinting\""},
        {"quantity", [](Json &j) { j["produtosPrinting"][0]["quantidade"] = "2"; },
         "Impressão do pedido: valor de tipo inválido em \"quantidade\""},
        {"success", [](Json &j) { j["produtosPrinting"][0]["success"] = 1; },
         "Impressão do pedido: valor de tipo inválido em \"success\""},
        {"complement", [](Json &j) { j["produtosPrinting"][0]["complementosPrinting"][0].erase("tipoImpactoPreco"); },
         "Impressão do pedido: campo obrigatório ausente \"tipoImpactoPreco\""},
        {"note", [](Json &j) { j["produtosPrinting"][0]["observacoesProdutoPrinting"][0]["observacao"] = nullptr; },
         "Impressão do pedido: campo obrigatório ausente \"observacao\""},
        {"line object", [](Json &j) { j["produtosPrinting"][0] = 3; }, "Impressão do pedido: esperado um objeto JSON"},
    };
    for (const auto &c : cases) {
        // A fresh copy for each case keeps one case's damage from hiding the error of the next.
        Json spoiled = valid;
        c.spoil(spoiled);
        EXPECT_EQ(readFailure([&] { (void)OrderPrintingJobEntity::fromJson(spoiled); }), QString::fromUtf8(c.message))
            << c.name;
    }
}

// Unlike a number in this field, which ends the read, text that is no valid time leaves the field
// empty and the event is still read. A single decimal means tenths, so .1 is 100 ms, and six
// decimals come down to three. An offset is converted to local time: 13:30:05-02:00 is 15:30:05
// UTC, so 12:30:05 local.
TEST(OrderPrintingJobEntity, readsThePrintTimeWithUpToSixDecimalsAndLeavesBadTextEmpty) {
    struct Case {
        const char *text;
        const char *local;   // empty when nothing is read
    };
    const std::vector<Case> cases = {
        {"2025-03-14T12:30:05.123", "2025-03-14T12:30:05.123"},
        {"2025-03-14T12:30:05.123456", "2025-03-14T12:30:05.123"},
        {"2025-03-14T12:30:05.1", "2025-03-14T12:30:05.100"},
        {"2025-03-14T12:30:05", "2025-03-14T12:30:05.000"},
        {"2025-03-14 12:30:05.5", "2025-03-14T12:30:05.500"},
        {"2025-03-14T15:30:05.123Z", "2025-03-14T12:30:05.123"},
        {"2025-03-14T13:30:05.123-02:00", "2025-03-14T12:30:05.123"},
        {"14/03/2025 12:30", ""},
        {"2025-02-30T12:30:05", ""},
        {"2025-03-14T25:30:05", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        Json json = eventoMesa("ev-1", "v-1", {}).toJson();
        json["dataImpressao"] = c.text;
        const auto read = OrderPrintingJobEntity::fromJson(json).dataImpressao;
        if (*c.local == '\0') {
            EXPECT_FALSE(read) << c.text;
        } else {
            // Must be an ASSERT, because the next line dereferences the optional.
            ASSERT_TRUE(read) << c.text;
            EXPECT_EQ(formatDataImpressao(*read), QString::fromLatin1(c.local)) << c.text;
        }
    }
}

// Fields not named in the argument keep their value. Since senha may itself be empty, its argument
// is wrapped a second time: leaving it out keeps "17", while present(nullopt) clears it.
TEST(OrderPrintingJobEntity, copyWithReplacesOnlyWhatIsGivenAndAGivenEmptySenhaClears) {
    const auto event = eventoBalcao("ev-1", "v-1", {linhaPendente("pl-1", 1)}, QStringLiteral("17"));
    const QDateTime quando = horaLocal("2025-03-14T12:30:05.123");

    const auto kept = event.copyWith({.dataImpressao = quando});
    EXPECT_EQ(kept.senha, QStringLiteral("17"));
    EXPECT_EQ(kept.dataImpressao, quando);
    EXPECT_EQ(kept.produtosPrinting, event.produtosPrinting);

    EXPECT_FALSE(event.copyWith({.senha = Optional<QString>::present(std::nullopt)}).senha);
    EXPECT_EQ(event.copyWith({.senha = Optional<QString>::present(QStringLiteral("18"))}).senha, QStringLiteral("18"));
    // An empty list that is given counts as a value, so it replaces the lines instead of keeping
    // them.
    EXPECT_TRUE(event.copyWith({.produtosPrintingEntity = std::vector<ProdutoPrintingEntity>{}}).produtosPrinting.empty());
}

// The remote body differs from toJson in two fields: an empty senha becomes "" and an empty
// isFicha becomes false. An empty success stays null, and toJson still writes a null senha, so the
// two forms must not be merged.
TEST(PrintingJobsApiRepository, theRemoteBodyCarriesAnEmptySenhaAndFalseIsFichaWhereTheEventHasNone) {
    const auto semSenha = eventoBalcao("ev-1", "v-1", {linhaPendente("pl-1", 1), naImpressora(linhaPendente("pl-2", 1), "i", true, true)});
    const Json body = PrintingJobsApiRepository::buildRemotePayload(semSenha);
    EXPECT_EQ(body.at("senha"), "");
    EXPECT_EQ(body.at("produtosPrinting").at(0).at("isFicha"), false);
    EXPECT_EQ(body.at("produtosPrinting").at(1).at("isFicha"), true);
    EXPECT_TRUE(body.at("produtosPrinting").at(0).at("success").is_null());
    EXPECT_TRUE(semSenha.toJson().at("senha").is_null());

    const auto comSenha = eventoBalcao("ev-2", "v-2", {}, QStringLiteral("042"));
    EXPECT_EQ(PrintingJobsApiRepository::buildRemotePayload(comSenha).at("senha"), "042");
}

} // namespace
} // namespace pdv
