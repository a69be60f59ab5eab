/*
 * Checks how the shared sale's JSON document is read and written, starting from one golden file.
 * Most tests load a new copy of it, change a single place and read it again, expecting either a
 * filled gap or a refusal that names the place. Others write the sale back and compare the text,
 * the key order or the values. The expected key order comes from the local database's table
 * definitions, so the document and the schema are held together: a column added to one of those
 * tables must appear in the document too.
 */
#include "core/mesa/domain/entities/venda_from_api_entity.h"
#include "database/local_db/schema/complemento_lancado.h"
#include "database/local_db/schema/produto_lancado.h"
#include "database/local_db/schema/taxa_lancada.h"
#include "database/local_db/schema/venda.h"
#include "database/local_db/schema/venda_pagamento.h"
#include "shared/errors/errors.h"
#include "shared/errors/invalid_document_error.h"
#include "shared/helpers/json.h"
#include "shared/sql/sql_error.h"
#include "support/golden.h"
#include "support/table_columns.h"

#include <QFile>
#include <gtest/gtest.h>

#include <functional>

namespace pdv {
namespace {

// Relative to the test data directory. The same path is used to load the document and to name the
// golden that the written text is compared with.
const char *const kDocumento = "mesa/venda_compartilhada.json";

// Reads the file anew on every call, so a test may change its copy without affecting another. The
// check is an EXPECT because the ASSERT macros cannot be used in a function that returns a value.
Json documentoGolden() {
    QFile file(QStringLiteral(PDV_TEST_DATA_DIR "/") + QString::fromLatin1(kDocumento));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << kDocumento;
    return Json::parse(file.readAll().toStdString());
}

// Lists the keys in the order in which the object holds them, so comparing two of these lists
// checks order as well as presence.
QStringList chavesDoDocumento(const Json &object) {
    QStringList keys;
    for (const auto &item : object.items()) keys << QString::fromStdString(item.key());
    return keys;
}

/// The message of the refusal that reading `json` raises, or a marker when it reads.
QString falhaDeLeitura(const Json &json) {
    try {
        (void)VendaFromApiEntity::fromJson(json);
    } catch (const InvalidDocumentError &e) {
        // Only this error counts as a refusal. An exception of another type passes through and
        // fails the calling test instead of being taken for a proper answer.
        return e.message();
    }
    return QStringLiteral("<lido>");
}

TEST(VendaFromApiEntity, theGoldenDocumentReadsAndWritesBackByteForByte) {
    const Json golden = documentoGolden();
    const VendaFromApiEntity venda = VendaFromApiEntity::fromJson(golden);
    ASSERT_EQ(venda.produtosLancados.size(), 2u);
    EXPECT_EQ(venda.produtosLancados[0].complementos.size(), 2u);
    EXPECT_EQ(venda.pagamentos.size(), 2u);
    EXPECT_EQ(venda.taxasLancadas.size(), 2u);
    // The six fractional digits survive because the instant is kept as text. Held in a QDateTime,
    // which stops at milliseconds, .123456 would come back as .123.
    EXPECT_EQ(venda.venda.dataUltimaModificacao, QStringLiteral("2026-03-10T19:30:00.123456Z"));
    // Null keys that the golden lacks are taken out before the comparison, so a new nullable
    // column does not force a change to the file. The two-space indent and the final newline are
    // part of the text compared.
    test::expectMatchesGolden(QString::fromStdString(test::withoutNullKeysTheGoldenLacks(venda.toJson(), golden).dump(2)) + u'\n',
                              QString::fromLatin1(kDocumento));
}

// What the golden leaves out is only a null key it lacks, at any depth: a key renamed, dropped, moved or
// given a value still differs from it.
TEST(VendaFromApiEntity, theGoldenDocumentLeavesOutOnlyANullKeyItLacks) {
    // The reference holds a value, a null and a nested line, so each rule can be tried at the top
    // level and inside a list. The null "b" matters: renamed to "b2", the new key is dropped as an
    // unknown null, but "b" is then missing and the texts differ.
    const Json golden = Json::parse(R"({"a": 1, "b": null, "linhas": [{"x": 1, "y": "t"}]})");
    const struct {
        const char *what;
        const char *written;
        bool same;
    } cases[] = {
        {"the same", R"({"a": 1, "b": null, "linhas": [{"x": 1, "y": "t"}]})", true},
        {"a null key added", R"({"a": 1, "c": null, "b": null, "linhas": [{"x": 1, "y": "t"}]})", true},
        {"a null key added in a line", R"({"a": 1, "b": null, "linhas": [{"x": 1, "z": null, "y": "t"}]})", true},
        {"a key added with a value", R"({"a": 1, "b": null, "c": 2, "linhas": [{"x": 1, "y": "t"}]})", false},
        {"a null key renamed", R"({"a": 1, "b2": null, "linhas": [{"x": 1, "y": "t"}]})", false},
        {"a key dropped", R"({"a": 1, "b": null, "linhas": [{"y": "t"}]})", false},
        {"two keys swapped", R"({"a": 1, "b": null, "linhas": [{"y": "t", "x": 1}]})", false},
        {"a line dropped", R"({"a": 1, "b": null, "linhas": []})", false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // Comparing the dumped text makes key order count, which the case with two swapped keys
        // depends on.
        EXPECT_EQ(test::withoutNullKeysTheGoldenLacks(Json::parse(k.written), golden).dump() == golden.dump(), k.same);
    }
}

TEST(VendaFromApiEntity, writesEveryKeyInColumnOrderWithNullsThenTheThreeLists) {
    const Json json = VendaFromApiEntity::fromJson(documentoGolden()).toJson();
    // The expected keys are taken from the table definition and not typed out here, so a new
    // column is demanded of the document at once. The null argument is enough because only the
    // column definitions are read, with no database behind them.
    EXPECT_EQ(chavesDoDocumento(json), test::fieldNames(VendaTable(nullptr).columns())
                                           << "produtosLancados" << "pagamentos" << "taxasLancadas");
    // A field without a value is written as an explicit null and not left out.
    EXPECT_TRUE(json["senha"].is_null());
    const Json &linha = json["produtosLancados"][1];
    EXPECT_EQ(chavesDoDocumento(linha), test::fieldNames(ProdutoLancadoTable(nullptr).columns())
                                            << "complementos" << "observacoesLancadas");
    // The second line has no complements, and its list is written as empty rather than null or
    // missing. Reading depends on this: a line whose complementos is null or absent is refused.
    EXPECT_EQ(linha["complementos"], Json::array());
    EXPECT_EQ(chavesDoDocumento(json["produtosLancados"][0]["complementos"][0]),
              test::fieldNames(ComplementoLancadoTable(nullptr).columns()));
    EXPECT_EQ(chavesDoDocumento(json["pagamentos"][0]), test::fieldNames(PagamentoTable(nullptr).columns()));
    EXPECT_EQ(chavesDoDocumento(json["taxasLancadas"][0]), test::fieldNames(TaxaLancadaTable(nullptr).columns()));

    // An empty sale still writes its three lists.
    const Json vazia = VendaFromApiEntity{VendaFromApiEntity::fromJson(documentoGolden()).venda, {}, {}, {}}.toJson();
    for (const char *lista : {"produtosLancados", "pagamentos", "taxasLancadas"}) {
        EXPECT_EQ(vazia[lista], Json::array()) << lista;
    }
}

TEST(VendaFromApiEntity, theComplementIdComesFromTheWrapperOnceInTheRowsPlace) {
    VendaFromApiEntity venda = VendaFromApiEntity::fromJson(documentoGolden());
    ComplementoLancadoFromApi &complemento = venda.produtosLancados[0].complementos[0];
    // The id exists both in the row and in the wrapper around it. Giving them different values
    // shows which one is written: the wrapper's "do-cardapio" wins over the row's "da-linha".
    complemento.complementoLancado.complementoId = QStringLiteral("da-linha");
    complemento.complementoId = QStringLiteral("do-cardapio");
    const Json json = complemento.toJson();
    EXPECT_EQ(json["complementoId"], "do-cardapio");
    // Index 7 is the column's own position, after the seven from id to dataLancamento. Had the
    // wrapper's id been appended after the row's keys, it would stand at the end, and the count
    // below would catch a second copy.
    EXPECT_EQ(chavesDoDocumento(json).indexOf(QStringLiteral("complementoId")), 7);
    EXPECT_EQ(chavesDoDocumento(json).count(QStringLiteral("complementoId")), 1);
    EXPECT_EQ(ComplementoLancadoFromApi::fromJson(json).complementoId, QStringLiteral("do-cardapio"));
}

TEST(VendaFromApiEntity, writeThenReadGivesTheSameDocumentButTheFilledOriginalPrice) {
    VendaFromApiEntity venda = VendaFromApiEntity::fromJson(documentoGolden());
    EXPECT_EQ(VendaFromApiEntity::fromJson(venda.toJson()), venda);

    // The original price is the one value here that does not survive a round trip when empty: it
    // is written as null and comes back as 7.0 for this line.
    venda.produtosLancados[1].produtoLancado.valorUnitarioOriginal = std::nullopt;
    const VendaFromApiEntity lida = VendaFromApiEntity::fromJson(venda.toJson());
    EXPECT_EQ(lida.produtosLancados[1].produtoLancado.valorUnitarioOriginal, 7.0);
    // Emptying the filled price again allows a comparison of the whole document, which shows that
    // nothing else changed on the way.
    VendaFromApiEntity semOriginal = lida;
    semOriginal.produtosLancados[1].produtoLancado.valorUnitarioOriginal = std::nullopt;
    EXPECT_EQ(semOriginal, venda);
}

TEST(VendaFromApiEntity, fillsTheGapsTheServerMayLeave) {
    // One gap: muda makes it in a new copy of the golden, and confere checks what the reader put
    // in its place.
    struct Caso {
        const char *nome;
        std::function<void(Json &)> muda;
        std::function<void(const VendaFromApiEntity &)> confere;
    };
    // A missing key and a null one are treated alike for the fee list, the notes, the original
    // price and the fee flag. Lists become empty, the first line's original price becomes 18.5 and
    // the flag becomes true, so a line that says nothing about the fee counts as subject to it. A
    // whole number in a real field is accepted, 61 reading as 61.0.
    const std::vector<Caso> casos{
        {"sem taxasLancadas", [](Json &j) { j.erase("taxasLancadas"); },
         [](const VendaFromApiEntity &v) { EXPECT_TRUE(v.taxasLancadas.empty()); }},
        {"taxasLancadas nula", [](Json &j) { j["taxasLancadas"] = nullptr; },
         [](const VendaFromApiEntity &v) { EXPECT_TRUE(v.taxasLancadas.empty()); }},
        {"sem observacoesLancadas", [](Json &j) { j["produtosLancados"][0].erase("observacoesLancadas"); },
         [](const VendaFromApiEntity &v) { EXPECT_TRUE(v.produtosLancados[0].observacoesLancadas.empty()); }},
        {"observacoesLancadas nula", [](Json &j) { j["produtosLancados"][0]["observacoesLancadas"] = nullptr; },
         [](const VendaFromApiEntity &v) { EXPECT_TRUE(v.produtosLancados[0].observacoesLancadas.empty()); }},
        {"sem valorUnitarioOriginal", [](Json &j) { j["produtosLancados"][0].erase("valorUnitarioOriginal"); },
         [](const VendaFromApiEntity &v) { EXPECT_EQ(v.produtosLancados[0].produtoLancado.valorUnitarioOriginal, 18.5); }},
        {"valorUnitarioOriginal nulo", [](Json &j) { j["produtosLancados"][0]["valorUnitarioOriginal"] = nullptr; },
         [](const VendaFromApiEntity &v) { EXPECT_EQ(v.produtosLancados[0].produtoLancado.valorUnitarioOriginal, 18.5); }},
        {"sem incidiuTaxa", [](Json &j) { j["produtosLancados"][1].erase("incidiuTaxa"); },
         [](const VendaFromApiEntity &v) { EXPECT_TRUE(v.produtosLancados[1].produtoLancado.incidiuTaxa); }},
        {"incidiuTaxa nulo", [](Json &j) { j["produtosLancados"][1]["incidiuTaxa"] = nullptr; },
         [](const VendaFromApiEntity &v) { EXPECT_TRUE(v.produtosLancados[1].produtoLancado.incidiuTaxa); }},
        {"inteiro num campo de número", [](Json &j) { j["valorFinal"] = 61; },
         [](const VendaFromApiEntity &v) { EXPECT_EQ(v.venda.valorFinal, 61.0); }},
        {"chaves desconhecidas", [](Json &j) {
             // Unknown keys are placed at the top level and inside a payment, since both levels
             // have to ignore them.
             j["resumoMesa"] = Json::object();
             j["pagamentos"][0]["extra"] = 1;
         },
         [](const VendaFromApiEntity &v) { EXPECT_EQ(v.pagamentos.size(), 2u); }},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case needs its own copy, or the gaps made by earlier cases would add up.
        Json json = documentoGolden();
        caso.muda(json);
        caso.confere(VendaFromApiEntity::fromJson(json));
    }
}

// Terminals on two builds share tables: a column added to a sale table is missing from the documents the
// older build posts. The keys below are the ones every build has always sent; any other key left out must
// still let the document read whole, or the newer terminal could not open the older one's tables.
TEST(VendaFromApiEntity, aDocumentWithoutAKeyAnOlderTerminalDoesNotSendReadsWhole) {
    // One kind of object in the document: where its first instance stands, the table whose columns
    // it carries, and the columns it cannot be read without. An empty pointer means the document
    // itself.
    struct Registro {
        const char *ponteiro;
        const sql::TableInfo &tabela;
        QStringList obrigatorias;
    };
    // Each list must follow the column order of its table, because it is compared with refusals
    // gathered in that order. The original price and the fee flag are absent from the line's list,
    // as the reader fills them in when they are missing.
    const std::vector<Registro> registros{
        {"", VendaTable(nullptr).info(),
         {"id", "numeroVenda", "codigoVenda", "tipoVenda", "vendaCompartilhada", "empresaId", "terminalId",
          "valorFinal", "totalDesconto", "totalAcrescimo", "dataCriacao", "dataUltimaModificacao",
          "dataUltimoProdutoLancado", "ultimoResponsavelId", "abertoPorId"}},
        {"/produtosLancados/0", ProdutoLancadoTable(nullptr).info(),
         {"id", "quantidade", "valorUnitario", "valorFinal", "empresaId", "terminalId", "removido",
          "dataLancamento", "produtoId", "nomeProduto", "vendaId", "lancadoPorId"}},
        {"/produtosLancados/0/complementos/0", ComplementoLancadoTable(nullptr).info(),
         {"id", "grupoComplementoId", "quantidade", "empresaId", "terminalId", "valorUnitario", "dataLancamento",
          "complementoId", "nomeComplemento", "produtoLancadoId"}},
        {"/produtosLancados/0/observacoesLancadas/0", ObservacaoLancadaTable(nullptr).info(),
         {"id", "observacao", "empresaId", "terminalId", "dataLancamento", "produtoLancadoId"}},
        {"/pagamentos/0", PagamentoTable(nullptr).info(),
         {"id", "valor", "cancelado", "empresaId", "terminalId", "isTefUsed", "dataCriacao", "vendaId",
          "realizadoPorId", "meioPagamentoId"}},
        {"/taxasLancadas/0", TaxaLancadaTable(nullptr).info(),
         {"id", "vendaId", "taxaId", "empresaId", "terminalId", "nome", "tipo", "valor", "quantidade",
          "valorCalculado", "lancadoAutomatico", "lancadoPorId", "dataLancamento"}},
    };
    for (const Registro &registro : registros) {
        QStringList recusadas;
        // Removes one column at a time and collects those whose absence refuses the document. A
        // new column that the reader insists on shows up here as an extra name and fails the test.
        // The nested lists are not columns, so this loop does not reach them.
        for (const sql::ColumnDef &coluna : registro.tabela.columns()) {
            SCOPED_TRACE(std::string(registro.ponteiro) + "/" + coluna.fieldName.toStdString());
            Json json = documentoGolden();
            // The pointer selects the object and erase takes the key out of it: "/pagamentos/0"
            // with "valor" leaves the first payment without its amount.
            json[Json::json_pointer(registro.ponteiro)].erase(coluna.fieldName.toStdString());
            if (falhaDeLeitura(json) != QLatin1String("<lido>")) recusadas << coluna.fieldName;
        }
        EXPECT_EQ(recusadas, registro.obrigatorias) << registro.ponteiro;
    }
}

// Each value the contract doesn't allow refuses the whole document, and the refusal says where it stands,
// for the operator's message: a missing or null required key, another type, a list that is not one, a
// fraction in an integer, a kind the terminal doesn't know, an amount or quantity below zero or past the
// sale's bounds.
TEST(VendaFromApiEntity, refusesTheWholeDocumentNamingWhereTheBadValueStands) {
    // One bad value: ponteiro is where it goes in, and onde is the same place as the message
    // spells it. "/produtosLancados/0/quantidade" is reported as "produtosLancados[0].quantidade",
    // with indexes counted from zero.
    struct Caso {
        const char *ponteiro;
        std::optional<Json> valor;   // nothing: the key is removed
        const char *onde;
    };
    // An empty optional removes the key, while Json(nullptr) keeps it with a null value; the two
    // are different inputs even where both are refused. Types are not converted: the text "0" is
    // no integer, "true" is no boolean, and neither is the number 1. The upper bounds are
    // exclusive, with 10,000,000 refused as an amount and 100,000 as a quantity.
    const std::vector<Caso> casos{
        {"/codigoVenda", std::nullopt, "codigoVenda"},
        {"/abertoPorId", Json(nullptr), "abertoPorId"},
        {"/numeroVenda", Json(1.5), "numeroVenda"},
        {"/numeroVenda", Json("0"), "numeroVenda"},
        {"/vendaCompartilhada", Json("true"), "vendaCompartilhada"},
        {"/valorFinal", Json("61.45"), "valorFinal"},
        {"/valorFinal", Json(2.49e301), "valorFinal"},
        {"/valorFinal", Json(10'000'000.0), "valorFinal"},
        {"/totalDesconto", Json(-1), "totalDesconto"},
        {"/tipoVenda", Json("delivery"), "tipoVenda"},
        {"/statusMesa", Json("quebrada"), "statusMesa"},
        {"/tipoDesconto", Json("brinde"), "tipoDesconto"},
        {"/produtosLancados", std::nullopt, "produtosLancados"},
        {"/produtosLancados", Json::object(), "produtosLancados"},
        {"/pagamentos", Json(nullptr), "pagamentos"},
        {"/taxasLancadas", Json("nenhuma"), "taxasLancadas"},
        {"/produtosLancados/0/quantidade", Json(-3), "produtosLancados[0].quantidade"},
        {"/produtosLancados/0/quantidade", Json(1e300), "produtosLancados[0].quantidade"},
        {"/produtosLancados/1/quantidade", Json(100'000), "produtosLancados[1].quantidade"},
        {"/produtosLancados/1/quantidade", Json("1"), "produtosLancados[1].quantidade"},
        {"/produtosLancados/0/valorUnitario", Json(1e300), "produtosLancados[0].valorUnitario"},
        {"/produtosLancados/0/valorUnitario", Json(-5), "produtosLancados[0].valorUnitario"},
        {"/produtosLancados/0/valorUnitarioOriginal", Json(10'000'000), "produtosLancados[0].valorUnitarioOriginal"},
        {"/produtosLancados/0/valorFinal", Json(10'000'000.0), "produtosLancados[0].valorFinal"},
        {"/produtosLancados/0/tipoAcrescimo", Json("dobro"), "produtosLancados[0].tipoAcrescimo"},
        {"/produtosLancados/1/removido", std::nullopt, "produtosLancados[1].removido"},
        {"/produtosLancados/1/nomeProduto", Json(nullptr), "produtosLancados[1].nomeProduto"},
        {"/produtosLancados/0/complementos", Json(nullptr), "produtosLancados[0].complementos"},
        {"/produtosLancados/0/complementos", std::nullopt, "produtosLancados[0].complementos"},
        {"/produtosLancados/0/observacoesLancadas", Json::object(), "produtosLancados[0].observacoesLancadas"},
        {"/produtosLancados/0/complementos/0/complementoId", Json(5), "produtosLancados[0].complementos[0].complementoId"},
        {"/produtosLancados/0/complementos/0/complementoId", std::nullopt,
         "produtosLancados[0].complementos[0].complementoId"},
        {"/produtosLancados/0/complementos/1/quantidade", Json("2"), "produtosLancados[0].complementos[1].quantidade"},
        {"/produtosLancados/0/complementos/1/quantidade", Json(-1), "produtosLancados[0].complementos[1].quantidade"},
        {"/produtosLancados/0/complementos/0/valorUnitario", Json(1e300),
         "produtosLancados[0].complementos[0].valorUnitario"},
        {"/produtosLancados/0/observacoesLancadas/0/observacao", Json(nullptr),
         "produtosLancados[0].observacoesLancadas[0].observacao"},
        {"/produtosLancados/0/observacoesLancadas/0", Json("sem cebola"), "produtosLancados[0].observacoesLancadas[0]"},
        {"/produtosLancados/0", Json("pl-1"), "produtosLancados[0]"},
        {"/pagamentos/0/valor", std::nullopt, "pagamentos[0].valor"},
        {"/pagamentos/0/valor", Json(1e300), "pagamentos[0].valor"},
        {"/pagamentos/1/isTefConfirmed", Json("sim"), "pagamentos[1].isTefConfirmed"},
        {"/pagamentos/1/meioPagamentoId", Json(7), "pagamentos[1].meioPagamentoId"},
        {"/taxasLancadas/0/valor", Json(1e300), "taxasLancadas[0].valor"},
        {"/taxasLancadas/0/valorCalculado", Json(-4.3), "taxasLancadas[0].valorCalculado"},
        {"/taxasLancadas/1/quantidade", Json(2.5), "taxasLancadas[1].quantidade"},
        {"/taxasLancadas/1/quantidade", Json(100'000), "taxasLancadas[1].quantidade"},
        {"/taxasLancadas/0/lancadoAutomatico", Json(1), "taxasLancadas[0].lancadoAutomatico"},
    };
    for (const Caso &caso : casos) {
        Json json = documentoGolden();
        // Assigning through the pointer replaces a value, but removing one needs the object that
        // holds it. "/pagamentos/0/valor" splits into the parent "/pagamentos/0" and the key
        // "valor"; for a top-level key the parent is the whole document.
        const Json::json_pointer ponteiro(caso.ponteiro);
        if (caso.valor) {
            json[ponteiro] = *caso.valor;
        } else {
            json[ponteiro.parent_pointer()].erase(ponteiro.back());
        }
        // Through text, as the server's answer comes: 1e300 stays a real.
        EXPECT_EQ(falhaDeLeitura(Json::parse(json.dump())), QStringLiteral("Valor inválido em ") + QString::fromUtf8(caso.onde))
            << caso.ponteiro;
    }
    // When the root itself is not an object there is no field to name, so the message speaks of
    // the document as a whole.
    EXPECT_EQ(falhaDeLeitura(Json::array()), QStringLiteral("Valor inválido no documento"));

    // The largest sane values still read.
    Json noLimite = documentoGolden();
    // These sit just below the refused values: 99,999 against 100,000 for a quantity, and
    // 9,999,999.99 against 10,000,000 for an amount. Together with the cases above they fix the
    // bounds from both sides.
    noLimite["produtosLancados"][0]["quantidade"] = 99'999;
    noLimite["pagamentos"][0]["valor"] = 9'999'999.99;
    EXPECT_EQ(VendaFromApiEntity::fromJson(noLimite).produtosLancados[0].produtoLancado.quantidade, 99'999);
}

// A peer's texts are read cut: the line's name and the sale's identification at 500 characters, a note and
// a removal reason at 2,000, each ending in "…".
TEST(VendaFromApiEntity, readsHugeTextsCutToWhatAScreenShows) {
    Json json = documentoGolden();
    // Far longer than either limit, so each of the five fields below must be cut. An overlong text
    // does not refuse the document, unlike a number out of range.
    const std::string enorme(300'000, 'x');
    json["identificacao"] = enorme;
    json["produtosLancados"][0]["nomeProduto"] = enorme;
    json["produtosLancados"][0]["complementos"][0]["nomeComplemento"] = enorme;
    json["produtosLancados"][0]["observacoesLancadas"][0]["observacao"] = enorme;
    json["produtosLancados"][1]["motivoRemocao"] = enorme;
    const VendaFromApiEntity venda = VendaFromApiEntity::fromJson(json);
    // The ellipsis comes on top of the limit: a cut name is 501 characters long and a cut note
    // 2,001. Anything that stores or lays out these texts has to allow for the extra character.
    const QString nome = QString(500, u'x') + QChar(0x2026);
    const QString livre = QString(2000, u'x') + QChar(0x2026);
    EXPECT_EQ(venda.venda.identificacao, nome);
    EXPECT_EQ(venda.produtosLancados[0].produtoLancado.nomeProduto, nome);
    EXPECT_EQ(venda.produtosLancados[0].complementos[0].complementoLancado.nomeComplemento, nome);
    EXPECT_EQ(venda.produtosLancados[0].observacoesLancadas[0].observacaoLancada.observacao, livre);
    EXPECT_EQ(venda.produtosLancados[1].produtoLancado.motivoRemocao, livre);
}

TEST(VendaFromApiEntity, listsTheIdsItNamesInOrderDroppingTheMissing) {
    VendaFromApiEntity venda = VendaFromApiEntity::fromJson(documentoGolden());
    // Ids follow the order of the lines, and of the payments further down, rather than being
    // sorted.
    EXPECT_EQ(venda.getProdutosIds(), (QStringList{"prod-burguer", "prod-refri"}));
    EXPECT_EQ(venda.getComplementosIds(), (QStringList{"comp-bacon", "comp-sem-sal"}));
    EXPECT_EQ(venda.getMeiosPagamentoIds(), (QStringList{"meio-dinheiro", "meio-credito"}));
    // Repeated ids are kept, so these eleven entries name just three users, and a caller that
    // needs distinct ids must reduce them itself. Empty places are skipped without leaving a gap:
    // the sale has three possible users but gives two, as nobody cancelled it.
    EXPECT_EQ(venda.getAllUsuariosPdvsIds(),
              (QStringList{"u-ana", "u-bia",                             // sale: opener, (no canceller), last
                           "u-ana", "u-bia", "u-gerente",                // lines: launcher and remover
                           "u-bia", "u-gerente", "u-ana",                // payments: taker and canceller
                           "u-ana", "u-bia", "u-gerente"}));             // fees: launcher and remover
    // Once filled, the canceller takes its place between the opener and the last user and moves
    // the rest along by one.
    venda.venda.canceladoPorId = QStringLiteral("u-cancelou");
    EXPECT_EQ(venda.getAllUsuariosPdvsIds().mid(0, 3), (QStringList{"u-ana", "u-cancelou", "u-bia"}));
}

} // namespace
} // namespace pdv
