// The cash records as the back office's answers reach them: what decodes, what fails and with which text,
// and that what the terminal writes back reads as the same record.
#include "core/caixa/domain/enums/status_operacao_caixa.h"
#include "core/caixa/domain/enums/tipo_movimentacao.h"
#include "core/caixa/domain/enums/tipo_retorno_operacao_caixa.h"
#include "core/caixa/domain/vos/operacao_caixa/caixa_json.h"
#include "core/caixa/domain/vos/operacao_caixa/encerra_operacao_res.h"
#include "core/caixa/domain/vos/operacao_caixa/find_many_operacoes_finalizadas_res.h"
#include "core/caixa/domain/vos/operacao_caixa/movimentacao.h"
#include "core/caixa/domain/vos/operacao_caixa/operacao_caixa.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"

#include <gtest/gtest.h>

#include <functional>

namespace pdv {
namespace {

// A closed operation with every part filled: UTC, offset and local times, microseconds, integral reals.
const char *const kOperacaoFechada = R"({
  "id": "op-1", "status": "fechado", "empresaId": "e1", "abertoPorId": "u1", "terminalId": "t1",
  "dataAbertura": "2026-03-10T08:00:00.250123Z", "nomeEmpresa": "Bar do Zé", "codigoTerminal": "PDV01",
  "resumoFechamento": {"valorFornecido": 150, "diferencaValorFornecidoEValorCaixa": -2.5, "fechadoPorId": "u2",
                       "tempoOperacaoInSeconds": 7200.9, "responsavelFechamento": "Joana",
                       "dataFechamento": "2026-03-10T19:00:00"},
  "resumoOperacao": {"totalProdutoBruto": 100, "totalLiquido": 95.5, "totalDescontoProdutos": 5,
                     "totalAcrescimoProdutos": 0.5, "totalComplementoAumenta": 0, "totalComplementoDiminui": 0,
                     "countVendasEfetivadas": 3.7, "countVendasCanceladas": 1, "countProdutosVendidos": 12},
  "resumoCaixa": {"totalSuprimento": 50, "totalSangria": 0, "valorLiquidoDinheiroCaixa": 152.5},
  "resumoPagamentos": {"totalDinheiro": 60, "total": 100, "totalTroco": 4, "totalLiquido": 96,
                       "meiosPagamento": [{"nomeMeioPagamento": "Dinheiro", "nomeFormaPagamentoFiscal": "Dinheiro",
                                           "meioPagamentoId": "mp1", "valorContabilizado": 10}]},
  "totalProdutosVendidos": [{"nome": "Pão", "valorLiquidoFinal": 12, "quantidade": 3}],
  "totalAdicionaisVendidos": [],
  "chaveQueNinguemLe": true
})";

// Parsed anew on each call, so a test can change its copy without touching what the others read.
Json operacaoJson() { return Json::parse(kOperacaoFechada); }

// "ok", or the class and text of what decoding threw.
QString decodeOutcome(const std::function<void()> &decode) {
    // The three error classes get short labels of their own, because a value outside the known
    // set, a wrong JSON type and an unreadable date are different failures. Anything else shows as
    // "outro" and so cannot match an expected text.
    try {
        decode();
    } catch (const ValueNotSupported &e) {
        return QStringLiteral("ValueNotSupported ") + e.message();
    } catch (const CaixaTypeError &e) {
        return QStringLiteral("TypeError ") + e.message();
    } catch (const CaixaFormatError &e) {
        return QStringLiteral("FormatError ") + e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("outro ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("ok");
}

TEST(OperacaoCaixaRecords, decodesEveryPartWithItsKind) {
    const OperacaoCaixa o = OperacaoCaixa::fromJson(operacaoJson());
    EXPECT_EQ(o.id, QStringLiteral("op-1"));
    EXPECT_EQ(o.status, StatusOperacaoCaixa::fechado);
    EXPECT_EQ(o.nomeEmpresa, QStringLiteral("Bar do Zé"));
    // QDateTime holds milliseconds, so the .250123 of the fixture is split: 250 goes into the time
    // and the remaining 123 microseconds into the field checked below.
    EXPECT_EQ(o.dataAbertura, QDateTime(QDate(2026, 3, 10), QTime(8, 0, 0, 250), Qt::UTC));
    EXPECT_EQ(o.dataAbertura.timeSpec(), Qt::UTC);
    EXPECT_EQ(o.dataAberturaMicros, 123);
    ASSERT_TRUE(o.resumoFechamento);
    // Whole-number fields drop the fraction and do not round: 7200.9 gives 7200, and the 3.7 of
    // countVendasEfetivadas gives 3 where rounding would give 4.
    EXPECT_EQ(o.resumoFechamento->tempoOperacaoInSeconds, 7200);
    // A time without Z or offset is read as local time. The kind is checked apart from the moment,
    // because QDateTime equality compares moments and would not notice a change of kind.
    EXPECT_EQ(o.resumoFechamento->dataFechamento.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(o.resumoFechamento->dataFechamento, QDateTime(QDate(2026, 3, 10), QTime(19, 0), Qt::LocalTime));
    EXPECT_EQ(o.resumoOperacao.countVendasEfetivadas, 3);
    // The fixture writes this amount as the integer 10, which has to be accepted where a real is
    // expected.
    EXPECT_DOUBLE_EQ(o.resumoPagamentos.meiosPagamento.at(0).valorContabilizado, 10.0);
    ASSERT_TRUE(o.totalProdutosVendidos);
    EXPECT_EQ(*o.totalProdutosVendidos, (std::vector<TotalProdutoVendido>{{QStringLiteral("Pão"), 12.0, 3.0}}));
    // An empty list in the JSON is present and empty, which is not the same as an absent one.
    ASSERT_TRUE(o.totalAdicionaisVendidos);
    EXPECT_TRUE(o.totalAdicionaisVendidos->empty());
}

// One change to the fixture (a value, or null, or the key removed) and what decoding then gives.
TEST(OperacaoCaixaRecords, eachWrongOrMissingValueFailsNamingItsKey) {
    struct Case {
        // A JSON pointer into the fixture; a number in it is a position in a list, as in
        // "meiosPagamento/0".
        const char *pointer;
        const char *value;   // JSON text; nullptr removes the key
        const char *outcome;
    };
    // An error names the record that was being read and its key, not the path from the root: a bad
    // totalSangria is reported under ResumoCaixa. An entry that is not an object at all is named
    // by its list and position, as in totalProdutosVendidos[0]. id and resumoFechamento may be
    // null, and resumoFechamento may be missing too, while 1e300 is a valid number but too large
    // for a count.
    const std::vector<Case> cases = {
        {"/status", R"("Fechado")", "ValueNotSupported Status operação caixa não suportado"},
        {"/status", R"("FECHADO")", "ValueNotSupported Status operação caixa não suportado"},
        {"/status", R"(" fechado")", "ValueNotSupported Status operação caixa não suportado"},
        {"/status", nullptr, "TypeError OperacaoCaixa.status: esperado texto, recebido ausente"},
        {"/status", "1", "TypeError OperacaoCaixa.status: esperado texto, recebido número"},
        {"/empresaId", nullptr, "TypeError OperacaoCaixa.empresaId: esperado texto, recebido ausente"},
        {"/empresaId", "null", "TypeError OperacaoCaixa.empresaId: esperado texto, recebido null"},
        {"/codigoTerminal", "7", "TypeError OperacaoCaixa.codigoTerminal: esperado texto, recebido número"},
        {"/id", "7", "TypeError OperacaoCaixa.id: esperado texto, recebido número"},
        {"/id", "null", "ok"},
        {"/dataAbertura", R"("ontem")", "FormatError OperacaoCaixa.dataAbertura: data inválida \"ontem\""},
        {"/dataAbertura", "1741600000", "TypeError OperacaoCaixa.dataAbertura: esperado texto, recebido número"},
        {"/resumoFechamento", nullptr, "ok"},
        {"/resumoFechamento", "null", "ok"},
        {"/resumoFechamento", R"("sim")", "TypeError OperacaoCaixa.resumoFechamento: esperado objeto, recebido texto"},
        {"/resumoFechamento/dataFechamento", R"("2026-02-30T10:00:00Z")",
         "FormatError ResumoFechamento.dataFechamento: data inválida \"2026-02-30T10:00:00Z\""},
        {"/resumoOperacao", nullptr, "TypeError OperacaoCaixa.resumoOperacao: esperado objeto, recebido ausente"},
        {"/resumoOperacao/countVendasEfetivadas", R"("3")",
         "TypeError ResumoOperacao.countVendasEfetivadas: esperado número, recebido texto"},
        {"/resumoOperacao/countVendasEfetivadas", "1e300",
         "TypeError ResumoOperacao.countVendasEfetivadas: número fora do intervalo de um inteiro"},
        {"/resumoCaixa/totalSangria", "true", "TypeError ResumoCaixa.totalSangria: esperado número, recebido booleano"},
        {"/resumoPagamentos/meiosPagamento", "[]", "ok"},
        {"/resumoPagamentos/meiosPagamento", "null",
         "TypeError ResumoPagamentos.meiosPagamento: esperado lista, recebido null"},
        {"/resumoPagamentos/meiosPagamento/0/meioPagamentoId", nullptr,
         "TypeError SomaVendaMeioPagamento.meioPagamentoId: esperado texto, recebido ausente"},
        {"/totalProdutosVendidos", "[1]",
         "TypeError OperacaoCaixa.totalProdutosVendidos[0]: esperado objeto, recebido número"},
        {"/totalProdutosVendidos", "{}", "TypeError OperacaoCaixa.totalProdutosVendidos: esperado lista, recebido objeto"},
        {"/totalAdicionaisVendidos", R"([{"nome": "Queijo"}])",
         "TypeError TotalComplementoVendido.quantidade: esperado número, recebido ausente"},
    };
    for (const Case &c : cases) {
        // Each case starts from an unchanged fixture, so an error can come from that one change
        // alone.
        Json json = operacaoJson();
        const Json::json_pointer pointer(c.pointer);
        if (c.value) {
            json[pointer] = Json::parse(c.value);
        } else {
            // The key is removed through the object that holds it. For
            // "/resumoPagamentos/meiosPagamento/0/meioPagamentoId" the parent is the first entry
            // of the list and back() is the key "meioPagamentoId".
            json[pointer.parent_pointer()].erase(pointer.back());
        }
        EXPECT_EQ(decodeOutcome([&] { (void)OperacaoCaixa::fromJson(json); }), QString::fromUtf8(c.outcome))
            << c.pointer << " = " << (c.value ? c.value : "(removida)");
    }
}

TEST(OperacaoCaixaRecords, theStatusIsJudgedBeforeAnyOtherKey) {
    Json json = operacaoJson();
    // Three things are wrong at once, an unknown status, a missing empresaId and a null
    // resumoOperacao, and the error must be the one about the status. Reading the fields in
    // another order would change the text the user sees.
    json["status"] = "encerrado";
    json.erase("empresaId");
    json["resumoOperacao"] = nullptr;
    EXPECT_EQ(decodeOutcome([&] { (void)OperacaoCaixa::fromJson(json); }),
              QStringLiteral("ValueNotSupported Status operação caixa não suportado"));
    // The one check that comes before the status is that the value is an object, since a list has
    // no keys to look up.
    EXPECT_EQ(decodeOutcome([] { (void)OperacaoCaixa::fromJson(Json::array()); }),
              QStringLiteral("TypeError OperacaoCaixa: esperado objeto, recebido lista"));
}

TEST(OperacaoCaixaRecords, missingOrNullListsAreAbsentAndAnEmptyOneIsEmpty) {
    Json json = operacaoJson();
    // One list is null and the other is missing, and both read as absent.
    json["totalProdutosVendidos"] = nullptr;
    json.erase("totalAdicionaisVendidos");
    const OperacaoCaixa o = OperacaoCaixa::fromJson(json);
    EXPECT_FALSE(o.totalProdutosVendidos);
    EXPECT_FALSE(o.totalAdicionaisVendidos);
    const Json written = o.toJson();
    // Both absent lists are written as null, so after one round the difference between a null and
    // a missing key is gone.
    EXPECT_TRUE(written.at("totalProdutosVendidos").is_null());
    EXPECT_TRUE(written.at("totalAdicionaisVendidos").is_null());
}

TEST(OperacaoCaixaRecords, writesTheKeysInOrderAbsentAsNullAndRealsAsReals) {
    Json json = operacaoJson();
    json["id"] = nullptr;
    json.erase("resumoFechamento");
    const Json written = OperacaoCaixa::fromJson(json).toJson();
    std::vector<std::string> keys;
    // Json keeps keys in the order they were put in, so this loop sees the order in which toJson
    // writes them.
    for (const auto &item : written.items()) keys.push_back(item.key());
    // The keys of absent parts are still there, with null as value. The fixture's
    // chaveQueNinguemLe is not, since decoding keeps nothing it does not know.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "status", "empresaId", "abertoPorId", "terminalId", "dataAbertura",
                                              "nomeEmpresa", "codigoTerminal", "resumoFechamento", "resumoOperacao",
                                              "resumoCaixa", "resumoPagamentos", "totalProdutosVendidos",
                                              "totalAdicionaisVendidos"}));
    EXPECT_TRUE(written.at("id").is_null());
    EXPECT_TRUE(written.at("resumoFechamento").is_null());
    EXPECT_EQ(written.at("status"), "fechado");
    EXPECT_EQ(written.at("dataAbertura"), "2026-03-10T08:00:00.250123Z");
    // The fixture's integers 50 and 0 come out as 50.0 and 0.0 because amounts are reals in the
    // record. The counts checked next stay whole numbers, including the 3 that was read from 3.7.
    EXPECT_EQ(written.at("resumoCaixa").dump(),
              R"({"totalSuprimento":50.0,"totalSangria":0.0,"valorLiquidoDinheiroCaixa":152.5})");
    EXPECT_EQ(written.at("resumoOperacao").dump(),
              R"({"totalProdutoBruto":100.0,"totalLiquido":95.5,"totalDescontoProdutos":5.0,"totalAcrescimoProdutos":0.5,)"
              R"("totalComplementoAumenta":0.0,"totalComplementoDiminui":0.0,"countVendasEfetivadas":3,)"
              R"("countVendasCanceladas":1,"countProdutosVendidos":12})");
    // The order is the record's own and not the input's: totalLiquido now stands before total,
    // while in the fixture it comes last of the four amounts.
    EXPECT_EQ(written.at("resumoPagamentos").dump(),
              R"({"totalDinheiro":60.0,"totalLiquido":96.0,"total":100.0,"totalTroco":4.0,"meiosPagamento":[)"
              R"({"nomeMeioPagamento":"Dinheiro","nomeFormaPagamentoFiscal":"Dinheiro","meioPagamentoId":"mp1",)"
              R"("valorContabilizado":10.0}]})");
    EXPECT_EQ(written.at("totalProdutosVendidos").dump(), R"([{"nome":"Pão","valorLiquidoFinal":12.0,"quantidade":3.0}])");
}

TEST(OperacaoCaixaRecords, whatIsWrittenReadsBackAsTheSameRecordTimeKindsIncluded) {
    const OperacaoCaixa original = OperacaoCaixa::fromJson(operacaoJson());
    // Goes through text and not just through the Json value, so the way numbers and dates are
    // printed is covered too.
    const OperacaoCaixa again = OperacaoCaixa::fromJson(Json::parse(original.toJson().dump()));
    EXPECT_EQ(again, original);
    EXPECT_EQ(again.dataAbertura.timeSpec(), Qt::UTC);
    EXPECT_EQ(again.resumoFechamento->dataFechamento.timeSpec(), Qt::LocalTime);
    // Compared with the first record's output and not with the fixture, because decoding has
    // already cut 7200.9 to 7200 and dropped the unknown key.
    EXPECT_EQ(again.toJson(), original.toJson());
    // A local time is written without Z, which is what makes it read back as local. With no
    // microseconds to keep, the fraction has three digits.
    EXPECT_EQ(again.resumoFechamento->toJson().at("dataFechamento"), "2026-03-10T19:00:00.000");
}

TEST(CaixaInstante, readsTheUsualIsoFormsAndWritesThemBack) {
    struct Case {
        const char *text;
        const char *written;   // nullptr: the text does not parse
        // Not looked at when written is nullptr, so the value in those rows has no meaning.
        Qt::TimeSpec zona;
    };
    // An offset is applied and the result kept as UTC: 23:30 at +0530 is 18:00 UTC. The forms
    // -03:00, +0530 and +01 are all read. A fraction has three digits when there are no
    // microseconds and six otherwise, and a seventh digit is cut, so .1234567 becomes .123456.
    // Impossible dates, a bare dot or sign and trailing text are refused, not repaired.
    const std::vector<Case> cases = {
        {"2026-03-10T10:00:00Z", "2026-03-10T10:00:00.000Z", Qt::UTC},
        {"2026-03-10T10:00:00.250123Z", "2026-03-10T10:00:00.250123Z", Qt::UTC},
        {"2026-03-10T10:00:00.1234567Z", "2026-03-10T10:00:00.123456Z", Qt::UTC},
        {"2026-03-10T10:00:00-03:00", "2026-03-10T13:00:00.000Z", Qt::UTC},
        {"2026-03-10T23:30:00+0530", "2026-03-10T18:00:00.000Z", Qt::UTC},
        {"2026-03-10T10:00:00+01", "2026-03-10T09:00:00.000Z", Qt::UTC},
        {"2026-03-10T10:00:00", "2026-03-10T10:00:00.000", Qt::LocalTime},
        {"2026-03-10 10:00:00.5", "2026-03-10T10:00:00.500", Qt::LocalTime},
        {"2026-03-10T10:00", "2026-03-10T10:00:00.000", Qt::LocalTime},
        {"2026-03-10", "2026-03-10T00:00:00.000", Qt::LocalTime},
        {"", nullptr, Qt::UTC},
        {"10/03/2026", nullptr, Qt::UTC},
        {"2026-03-10T25:00:00Z", nullptr, Qt::UTC},
        {"2026-02-30T10:00:00Z", nullptr, Qt::UTC},
        {"2026-03-10T10:00:00.", nullptr, Qt::UTC},
        {"2026-03-10T10:00:00+", nullptr, Qt::UTC},
        {"2026-03-10T10:00:00Zx", nullptr, Qt::UTC},
        {"2026-03-10T10", nullptr, Qt::UTC},
    };
    for (const Case &c : cases) {
        const std::optional<CaixaInstante> parsed = parseCaixaInstante(QString::fromUtf8(c.text));
        // For a text that must not parse there is nothing more to compare, and going on would read
        // an empty optional.
        if (!c.written) {
            EXPECT_FALSE(parsed) << c.text;
            continue;
        }
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->momento.timeSpec(), c.zona) << c.text;
        // The time and its microseconds are passed separately, as the parser returned them; the
        // time alone would lose the last three digits of .250123.
        EXPECT_EQ(formatCaixaInstante(parsed->momento, parsed->micros), QString::fromUtf8(c.written)) << c.text;
    }
}

TEST(FindManyOperacoesFinalizadasRes, unkeptTextsAreStillRequiredAndTheClosingTimeIsOptional) {
    const Json entry = Json::parse(R"({"id": "op-9", "status": "fechado", "empresaId": "e1", "abertoPorId": "u1",
        "terminalId": "t1", "fechadoPorId": "u2", "nomeResponsavelFechamento": "Joana",
        "dataAbertura": "2026-03-10T08:00:00Z", "dataFechamento": "2026-03-10T19:00:00.000001Z"})");
    const FindManyOperacoesFinalizadasRes read = FindManyOperacoesFinalizadasRes::fromJson(entry);
    EXPECT_EQ(read.id, QStringLiteral("op-9"));
    EXPECT_EQ(read.nomeResponsavelFechamento, QStringLiteral("Joana"));
    ASSERT_TRUE(read.dataFechamento);
    // The .000001 of the entry is less than a millisecond, so it survives in this field alone.
    EXPECT_EQ(read.dataFechamentoMicros, 1);

    Json semFechamento = entry;
    // A null closing time is accepted and leaves the field empty, unlike the texts tested below.
    semFechamento["dataFechamento"] = nullptr;
    EXPECT_FALSE(FindManyOperacoesFinalizadasRes::fromJson(semFechamento).dataFechamento);

    // These keys must hold text even where the record does not keep them, so a null in any of them
    // fails the entry.
    for (const char *key : {"fechadoPorId", "status", "terminalId"}) {
        Json broken = entry;
        broken[key] = nullptr;
        EXPECT_EQ(decodeOutcome([&] { (void)FindManyOperacoesFinalizadasRes::fromJson(broken); }),
                  QStringLiteral("TypeError FindManyOperacoesFinalizadasRes.%1: esperado texto, recebido null")
                      .arg(QString::fromLatin1(key)));
    }
}

TEST(Movimentacao, theKindComesFromTheListNeverFromTheJson) {
    // The JSON says "suprimento" on purpose and is read by both functions: fromSangriaJson must
    // still give a sangria, as the caller knows which list the entry came from.
    const Json json = Json::parse(R"({"tipo": "suprimento", "valor": 20, "descricao": "Troco",
        "nomeResponsavel": "Ana", "dataCriacao": "2026-03-10T10:00:00Z"})");
    const Movimentacao sangria = Movimentacao::fromSangriaJson(json);
    EXPECT_EQ(sangria.tipo, TipoMovimentacao::sangria);
    EXPECT_DOUBLE_EQ(sangria.valor, 20.0);
    EXPECT_EQ(Movimentacao::fromSuprimentoJson(json).tipo, TipoMovimentacao::suprimento);
    Json semData = json;
    semData.erase("dataCriacao");
    EXPECT_EQ(decodeOutcome([&] { (void)Movimentacao::fromSangriaJson(semData); }),
              QStringLiteral("TypeError Movimentacao.dataCriacao: esperado texto, recebido ausente"));
}

// The back office's texts are read cut to what a screen or a closing ticket shows: a name at 500
// characters, a description at 500, each with "…".
TEST(Movimentacao, aHugeNameOrDescriptionIsReadCut) {
    Json json = Json::parse(R"({"valor": 20, "dataCriacao": "2026-03-10T10:00:00Z"})");
    // Far beyond the limit, and made of one letter, so the expected result can be built by
    // repetition.
    json["descricao"] = std::string(300'000, 'd');
    json["nomeResponsavel"] = std::string(1'000'000, 'n');
    const Movimentacao lida = Movimentacao::fromSangriaJson(json);
    // The mark is added after the 500 characters and not counted among them, so the text read has
    // 501.
    EXPECT_EQ(lida.descricao, QString(500, u'd') + QChar(0x2026));
    EXPECT_EQ(lida.nomeResponsavel, QString(500, u'n') + QChar(0x2026));
}

TEST(EncerraOperacaoRes, needsTheClosedOperationsIdAsText) {
    EXPECT_EQ(EncerraOperacaoRes::fromJson(Json::parse(R"({"operacaoCaixaTerminalId": "op-1"})")).operacaoCaixaTerminalId,
              QStringLiteral("op-1"));
    // An "id" in the answer does not stand in for the expected key, even with the right value.
    EXPECT_EQ(decodeOutcome([] { (void)EncerraOperacaoRes::fromJson(Json::parse(R"({"id": "op-1"})")); }),
              QStringLiteral("TypeError EncerraOperacaoRes.operacaoCaixaTerminalId: esperado texto, recebido ausente"));
}

TEST(CaixaEnums, textForms) {
    // toString puts the type in front of the name, while enumName gives the bare name, the form
    // that tipoRetorno has in the requests.
    EXPECT_EQ(toString(StatusOperacaoCaixa::fechado), QStringLiteral("StatusOperacaoCaixa.fechado"));
    EXPECT_EQ(toString(TipoMovimentacao::suprimento), QStringLiteral("TipoMovimentacao.suprimento"));
    EXPECT_EQ(enumName(TipoRetornoOperacaoCaixa::detalhado), QStringLiteral("detalhado"));
    // The reverse reading takes the bare lower-case word and not the prefixed form that toString
    // gives.
    EXPECT_EQ(getStatusOperacaoFromString(QStringLiteral("aberto")), StatusOperacaoCaixa::aberto);
    EXPECT_EQ(getStatusOperacaoFromString(QStringLiteral("fechado")), StatusOperacaoCaixa::fechado);
}

} // namespace
} // namespace pdv
