/*
 * Checks that sale rows keep their values on two routes: through JSON text and through a database
 * file. Builder functions supply sample rows, a sparse and a fuller one for several tables, and
 * the tests copy them and change single fields. The JSON tests need no open database: they alter
 * one member of a written document at a time and check whether the reader takes or refuses it. The
 * SaleTables tests open a file, write rows, companions or raw SQL, and compare what comes back
 * with the originals. Whole-row equality carries most of these checks, so a field that changes by
 * accident shows up without being named.
 */
#include "database/local_db/app_database.h"

#include "app_db_fixture.h"
#include "shared/helpers/json.h"
#include "shared/sql/connection.h"
#include "shared/sql/sql_error.h"
#include "support/table_columns.h"

#include <limits>

namespace pdv {
namespace {

// Decodes as UTF-8 because some samples hold accented text, such as "Pão de queijo"; a Latin-1
// conversion would turn each accented letter into two characters.
QString s(const char *text) { return QString::fromUtf8(text); }

// Keeps the order in which the document iterates its members, so comparing the result with a list
// of column names checks order as well as presence.
QStringList keysOf(const Json &json) {
    QStringList keys;
    for (const auto &item : json.items()) keys << QString::fromStdString(item.key());
    return keys;
}

// Reduces each issue to its field name, in reported order. An expected list therefore has to match
// the order of the issues, not just the set of fields.
QStringList fieldsOf(const std::vector<sql::IntegrityIssue> &issues) {
    QStringList fields;
    for (const auto &issue : issues) fields << issue.field;
    return fields;
}

// ---- Sample rows: one with every value, one with every nullable value left empty. ----

VendaData counterSale() {
    // Sets the fifteen required columns plus senha. The other nullable members are left untouched,
    // and the JSON test relies on several of them being written as null.
    VendaData v;
    v.id = s("venda-1");
    v.numeroVenda = 42;
    v.codigoVenda = s("AB12CD");
    v.senha = s("17");
    v.tipoVenda = s("balcao");
    v.vendaCompartilhada = false;
    v.empresaId = s("empresa-1");
    v.terminalId = s("terminal-1");
    v.valorFinal = 10.0;
    v.totalDesconto = 0.0;
    v.totalAcrescimo = 0.0;
    v.dataCriacao = s("2026-03-10T13:00:00.000Z");
    v.dataUltimaModificacao = s("2026-03-10T13:05:00.250Z");
    v.dataUltimoProdutoLancado = s("2026-03-10T13:04:00.000Z");
    v.ultimoResponsavelId = s("usuario-2");
    v.abertoPorId = s("usuario-1");
    return v;
}

// Starts from counterSale() and keeps its id "venda-1", so a caller that stores both rows must
// change the id of one. The sale is both finalized and cancelled, which lets one row fill both
// groups of columns.
VendaData tableSaleWithEverything() {
    VendaData v = counterSale();
    // senha is the value that goes the other way: the counter sale has it and this one does not,
    // so between the two samples it is tried both set and empty.
    v.senha.reset();
    v.tipoVenda = s("mesa");
    v.identificacao = s("Aniversário da Ana");
    v.operacaoCaixaTerminalId = s("operacao-1");
    v.vendaCompartilhada = true;
    v.numeroMesa = s("12");
    v.statusMesa = s("encerrada");
    // 99.9 and 0.1 have no exact binary form, unlike 10.5 or 0.25. Since rows are compared with
    // ==, any rounding on the way to the file or to JSON text would fail the comparison.
    v.valorFinal = 99.9;
    v.totalDesconto = 10.5;
    v.totalAcrescimo = 0.25;
    v.tipoDesconto = s("porcentagem");
    v.valorDesconto = 0.1;
    v.tipoAcrescimo = s("fixo");
    v.valorAcrescimo = 0.25;
    v.dataFinalizacao = s("2026-03-10T14:00:00.000Z");
    v.dataCancelamento = s("2026-03-10T14:10:00.000Z");
    v.motivoCancelamento = s("cliente desistiu");
    v.firstSyncedAt = s("2026-03-10T13:00:01.000Z");
    v.finalizacaoSyncedAt = s("2026-03-10T14:00:01.000Z");
    // JSON held inside a string column. Its quotes have to be escaped when the row is dumped and
    // restored when it is parsed, and it must come back as text, not as an object.
    v.feedbackEmissaoFiscal = s(R"({"message":"ok"})");
    v.documentoCpfCnpj = s("12345678909");
    v.clientId = s("cliente-1");
    v.canceladoPorId = s("usuario-3");
    return v;
}

// Fills just the required members, with a total that agrees with its parts: 2.0 × 5.0 = 10.0. A
// JSON test counts on every nullable member staying empty here.
ProdutoLancadoData plainLine() {
    ProdutoLancadoData p;
    p.id = s("linha-1");
    p.quantidade = 2.0;
    p.valorUnitario = 5.0;
    p.valorFinal = 10.0;
    p.empresaId = s("empresa-1");
    p.terminalId = s("terminal-1");
    p.removido = false;
    p.incidiuTaxa = true;
    p.dataLancamento = s("2026-03-10T13:04:00.000Z");
    p.produtoId = s("produto-1");
    p.nomeProduto = s("Pão de queijo");
    p.vendaId = s("venda-1");
    p.lancadoPorId = s("usuario-1");
    return p;
}

// Keeps the id "linha-1" of the plain line, so storing both needs a new id for one of them.
// valorFinal also stays at 10.0 although the quantity becomes 1.5; the tests compare stored values
// and do not recompute totals.
ProdutoLancadoData removedLineWithEverything() {
    ProdutoLancadoData p = plainLine();
    p.quantidade = 1.5;
    p.valorUnitarioOriginal = 6.0;
    p.removido = true;
    p.incidiuTaxa = false;
    p.tipoDesconto = s("fixo");
    p.valorDesconto = 1.25;
    p.tipoAcrescimo = s("porcentagem");
    p.valorAcrescimo = 0.05;
    p.dataRemocao = s("2026-03-10T13:30:00.000Z");
    p.motivoRemocao = s("pedido errado");
    p.removidoPorId = s("usuario-2");
    return p;
}

ComplementoLancadoData complement() {
    // Filled by position, so the order of the values must follow the order of the members. Most
    // are strings, and swapping two of them would still compile.
    return {s("comp-l-1"),
            s("grupo-1"),
            1.0,
            s("empresa-1"),
            s("terminal-1"),
            3.5,
            s("2026-03-10T13:04:00.000Z"),
            s("complemento-1"),
            s("Bacon"),
            s("linha-1")};
}

ObservacaoLancadaData note() {
    return {s("obs-1"), s("sem cebola"), s("empresa-1"), s("terminal-1"), s("2026-03-10T13:04:00.000Z"), s("linha-1")};
}

// The figures fit the counter sale: a valor of 0.1 on its valorFinal of 10.0 gives the
// valorCalculado of 1.0. Both removal members are left empty.
TaxaLancadaData standingFee() {
    TaxaLancadaData t;
    t.id = s("taxa-l-1");
    t.vendaId = s("venda-1");
    t.taxaId = s("taxa-1");
    t.empresaId = s("empresa-1");
    t.terminalId = s("terminal-1");
    t.nome = s("Serviço");
    t.tipo = s("percentual");
    t.valor = 0.1;
    t.quantidade = 1;
    t.valorCalculado = 1.0;
    t.lancadoAutomatico = true;
    t.lancadoPorId = s("usuario-1");
    t.dataLancamento = s("2026-03-10T13:04:00.000Z");
    return t;
}

// Removal of a fee shows in who removed it and when; unlike the product line, no boolean is set
// for it. The id is still "taxa-l-1", so it has to change before both fees can be stored together.
TaxaLancadaData removedFee() {
    TaxaLancadaData t = standingFee();
    t.quantidade = 3;
    t.removidoPorId = s("usuario-2");
    t.dataRemocao = s("2026-03-10T13:40:00.000Z");
    return t;
}

PagamentoData cashPayment() {
    PagamentoData p;
    p.id = s("pag-1");
    p.valor = 10.0;
    p.cancelado = false;
    p.empresaId = s("empresa-1");
    p.terminalId = s("terminal-1");
    p.isTefUsed = false;
    // Set to false although the member is nullable. False and empty are different states here, so
    // tests that need an unknown confirmation reset this member themselves.
    p.isTefConfirmed = false;
    p.dataCriacao = s("2026-03-10T13:50:00.000Z");
    p.vendaId = s("venda-1");
    p.realizadoPorId = s("usuario-1");
    p.meioPagamentoId = s("dinheiro");
    return p;
}

PagamentoData cancelledCardPayment() {
    PagamentoData p = cashPayment();
    // This variant gets its own id, so it can be stored beside cashPayment() without a change. It
    // also sorts after "pag-1", which matters where rows are read back ordered by id.
    p.id = s("pag-2");
    p.valor = 25.5;
    p.cancelado = true;
    p.isTefUsed = true;
    p.isTefConfirmed = true;
    p.tefIdentifier = s("tef-123");
    p.tefAdquirente = s("stone");
    p.cnpjAdquirente = s("16501555000157");
    p.codigoAutorizacao = s("A1B2");
    p.tipoIntegracao = s("1");
    p.bandeiraCartao = s("01");
    p.dataCancelamento = s("2026-03-10T13:55:00.000Z");
    p.canceladoPorId = s("usuario-2");
    p.meioPagamentoId = s("credito");
    return p;
}

// ---- JSON strictness, one table of cases per table family. ----

/// One change to a written document: a member replaced (or removed when value is empty), and whether
/// the read still succeeds.
struct JsonCase {
    const char *key;
    // An empty optional removes the member, while an optional holding a JSON null sets the member
    // to null. The two are separate cases and both are used below.
    std::optional<Json> value;
    bool accepted;
};

// Writes the sample anew for each case, applies one change and reads the result, so no case sees
// the change of another. Accepted cases prove only that reading does not throw; the values read
// are checked separately in each test.
template <class Row>
void expectCases(const Row &sample, const std::vector<JsonCase> &cases) {
    for (const auto &c : cases) {
        Json doc = sample.toJson();
        // Tests whether the optional holds something, not whether the JSON is null: a case with
        // null takes this branch and writes null into the document.
        if (c.value) {
            doc[c.key] = *c.value;
        } else {
            doc.erase(c.key);
        }
        // Adds the changed document to any failure reported in this pass of the loop, which tells
        // apart cases that share a key, such as the several numeroVenda ones.
        SCOPED_TRACE(doc.dump());
        if (c.accepted) {
            EXPECT_NO_THROW((void)Row::fromJson(doc));
            continue;
        }
        try {
            (void)Row::fromJson(doc);
            // Reached only when the read did not throw. A refused case must raise RowMappingError;
            // any other exception type leaves this function and fails the test.
            ADD_FAILURE() << "read " << c.key;
        } catch (const sql::RowMappingError &e) {
            // The message must contain the changed key, so a read that fails over some other
            // member does not count as the expected refusal.
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.key))) << e.message().toStdString();
        }
    }
}

// Shorthand for the case tables: absent removes a member and null, below, keeps it with a null
// value. For a nullable column both are accepted, for a required one both are refused.
constexpr std::nullopt_t absent = std::nullopt;
const Json null = nullptr;

TEST(SaleTablesJson, vendaWritesAllMembersInColumnOrderAndReadsStrictly) {
    const VendaData sale = counterSale();
    const Json json = sale.toJson();
    // Column definitions are available from a table built without a connection, so the expected
    // names come from the table itself. Adding or moving a column without changing toJson() to
    // match fails here.
    EXPECT_EQ(keysOf(json), test::fieldNames(VendaTable(nullptr).columns()));
    // Empty members are written as explicit nulls and not left out, which keeps the set of keys
    // the same for every row.
    for (const char *key : {"numeroMesa", "statusMesa", "tipoDesconto", "valorDesconto", "tipoAcrescimo",
                            "valorAcrescimo", "operacaoCaixaTerminalId"}) {
        EXPECT_TRUE(json.at(key).is_null()) << key;
    }
    EXPECT_EQ(json.at("senha"), "17");
    EXPECT_EQ(json.at("vendaCompartilhada"), false);
    EXPECT_TRUE(json.at("numeroVenda").is_number_integer());
    // The server stores this text: reals keep their fraction and dates stay the stored strings.
    const std::string text = json.dump();
    // Searching for two neighbouring members as one piece of text pins both their order and the
    // ".0": a total of 10 written as 10 instead of 10.0 would not match.
    EXPECT_NE(text.find(R"("valorFinal":10.0,"totalDesconto":0.0)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("dataCriacao":"2026-03-10T13:00:00.000Z")"), std::string::npos) << text;

    // Integers are accepted for real columns, but 7.0 is refused for an integer column, as is the
    // largest unsigned 64-bit value, which does not fit the signed 64-bit numeroVenda. Booleans
    // take neither 1 nor "true", and dates must be strings. Members such as produtosLancados,
    // which are not columns of this table, do not stop the read.
    expectCases(sale, {
                          {"valorFinal", Json(25), true},
                          {"valorDesconto", null, true},
                          {"numeroVenda", Json(7), true},
                          {"numeroVenda", Json(7.0), false},
                          {"numeroVenda", Json("7"), false},
                          {"numeroVenda", Json(std::numeric_limits<std::uint64_t>::max()), false},
                          {"vendaCompartilhada", Json(true), true},
                          {"vendaCompartilhada", Json(1), false},
                          {"vendaCompartilhada", Json("true"), false},
                          {"senha", absent, true},
                          {"abertoPorId", absent, false},
                          {"abertoPorId", null, false},
                          {"codigoVenda", Json(12), false},
                          {"dataCriacao", Json(1773147600000), false},
                          {"produtosLancados", Json::array(), true},
                          {"pagamentos", Json::array(), true},
                          {"taxasLancadas", null, true},
                      });

    Json doc = json;
    doc["valorFinal"] = 25;
    doc.erase("senha");
    // The list holds an empty object, which lacks every required member of a product line. The
    // sale still reads, so nested rows are not checked when the sale itself is read.
    doc["produtosLancados"] = Json::array({Json::object()});
    const VendaData read = VendaData::fromJson(doc);
    EXPECT_EQ(read.valorFinal, 25.0);
    // A member missing from the document and one present as null, valorDesconto here, both end up
    // as an empty optional.
    EXPECT_FALSE(read.senha.has_value());
    EXPECT_FALSE(read.valorDesconto.has_value());

    // A document that is not an object is reported with the same exception type as a bad member,
    // so callers have one type to catch.
    EXPECT_THROW((void)VendaData::fromJson(Json::array()), sql::RowMappingError);
}

TEST(SaleTablesJson, produtoLancadoWritesAllMembersAndReadsStrictly) {
    const ProdutoLancadoData line = plainLine();
    const Json json = line.toJson();
    EXPECT_EQ(keysOf(json), test::fieldNames(ProdutoLancadoTable(nullptr).columns()));
    // The plain line gives every required member and none of the optional ones.
    for (const sql::ColumnDef &column : ProdutoLancadoTable(nullptr).columns()) {
        // Works in both directions: a required column written as null fails, and so does a
        // nullable one that has a value. A new required column therefore also needs a value in
        // plainLine().
        EXPECT_EQ(json.at(column.fieldName.toStdString()).is_null(), column.nullable) << column.fieldName.toStdString();
    }
    EXPECT_EQ(json.at("removido"), false);
    EXPECT_EQ(json.at("incidiuTaxa"), true);

    // Leaving out removidoPorId or valorUnitarioOriginal is fine because they are nullable, while
    // incidiuTaxa must be given even though false might seem a natural default. The nested lists
    // are not columns and are ignored.
    expectCases(line, {
                          {"quantidade", Json(3), true},
                          {"valorFinal", Json(10), true},
                          {"quantidade", Json("3"), false},
                          {"removido", Json(1), false},
                          {"removido", Json(true), true},
                          {"removidoPorId", absent, true},
                          {"id", absent, false},
                          {"id", null, false},
                          {"valorUnitarioOriginal", absent, true},
                          {"incidiuTaxa", absent, false},
                          {"complementos", Json::array(), true},
                          {"observacoesLancadas", Json::array(), true},
                      });

    // Puts whole numbers where the row holds reals and checks the values, since the case table
    // above shows only that such a document is accepted.
    Json doc = json;
    doc["quantidade"] = 3;
    doc["valorFinal"] = 10;
    const ProdutoLancadoData read = ProdutoLancadoData::fromJson(doc);
    EXPECT_EQ(read.quantidade, 3.0);
    EXPECT_EQ(read.valorFinal, 10.0);
}

TEST(SaleTablesJson, launchedComplementsAndNotesRefuseEveryNull) {
    EXPECT_EQ(keysOf(complement().toJson()), test::fieldNames(ComplementoLancadoTable(nullptr).columns()));
    // Compares the complete text, so member order, compact spacing and the absence of extra
    // members are all fixed at once.
    EXPECT_EQ(note().toJson().dump(),
              R"({"id":"obs-1","observacao":"sem cebola","empresaId":"empresa-1","terminalId":"terminal-1",)"
              R"("dataLancamento":"2026-03-10T13:04:00.000Z","produtoLancadoId":"linha-1"})");
    EXPECT_NE(complement().toJson().dump().find(R"("quantidade":1.0)"), std::string::npos);

    // The real columns take whole numbers but not true, which some conversions would read as 1. No
    // member of this row may be missing or null in the cases tried.
    expectCases(complement(), {
                                  {"quantidade", Json(1), true},
                                  {"valorUnitario", Json(3), true},
                                  {"nomeComplemento", absent, false},
                                  {"produtoLancadoId", null, false},
                                  {"quantidade", Json(true), false},
                                  {"grupoComplementoId", Json(5), false},
                              });
    // An unknown member is skipped, so a sender may add fields without breaking the reader; a
    // required member that is null or missing is still refused.
    expectCases(note(), {
                            {"extra", Json("x"), true},
                            {"observacao", null, false},
                            {"dataLancamento", absent, false},
                        });

    Json doc = complement().toJson();
    doc["quantidade"] = 1;
    doc["valorUnitario"] = 3;
    const ComplementoLancadoData read = ComplementoLancadoData::fromJson(doc);
    EXPECT_EQ(read.quantidade, 1.0);
    EXPECT_EQ(read.valorUnitario, 3.0);
}

// Contrasts two numeric members: valor is real and takes the integer 5, whereas quantidade is
// whole and refuses 2.0 as well as 7.5. What counts is the JSON number type, not whether the value
// happens to be whole.
TEST(SaleTablesJson, taxaLancadaTakesOnlyWholeQuantities) {
    const TaxaLancadaData fee = standingFee();
    const Json json = fee.toJson();
    EXPECT_EQ(keysOf(json), test::fieldNames(TaxaLancadaTable(nullptr).columns()));
    EXPECT_TRUE(json.at("removidoPorId").is_null());
    EXPECT_TRUE(json.at("dataRemocao").is_null());
    EXPECT_EQ(json.at("lancadoAutomatico"), true);

    expectCases(fee, {
                         {"valor", Json(5), true},
                         {"quantidade", Json(2), true},
                         {"quantidade", Json(2.0), false},
                         {"quantidade", Json(7.5), false},
                         {"lancadoAutomatico", Json(0), false},
                         {"lancadoAutomatico", Json(false), true},
                         {"lancadoPorId", absent, false},
                         {"dataRemocao", absent, true},
                         {"valorCalculado", null, false},
                     });

    Json doc = json;
    doc["valor"] = 5;
    doc["quantidade"] = 2;
    const TaxaLancadaData read = TaxaLancadaData::fromJson(doc);
    EXPECT_EQ(read.valor, 5.0);
    EXPECT_EQ(read.quantidade, 2);
}

// isTefConfirmed has three states: true, false and unknown. A missing member must read as unknown
// and not as false, while isTefUsed and cancelado are plain required booleans.
TEST(SaleTablesJson, pagamentoKeepsAMissingConfirmationAsNull) {
    const PagamentoData cash = cashPayment();
    const Json json = cash.toJson();
    EXPECT_EQ(keysOf(json), test::fieldNames(PagamentoTable(nullptr).columns()));
    EXPECT_EQ(json.at("isTefConfirmed"), false);
    for (const char *key : {"tefIdentifier", "tefAdquirente", "cnpjAdquirente", "codigoAutorizacao", "tipoIntegracao",
                            "bandeiraCartao", "dataCancelamento", "canceladoPorId"}) {
        EXPECT_TRUE(json.at(key).is_null()) << key;
    }
    EXPECT_NE(json.dump().find(R"("valor":10.0)"), std::string::npos);

    expectCases(cash, {
                          {"valor", Json(25), true},
                          {"valor", Json("25"), false},
                          {"isTefUsed", Json(0), false},
                          {"isTefConfirmed", absent, true},
                          {"isTefConfirmed", Json(1), false},
                          {"meioPagamentoId", absent, false},
                          {"cancelado", null, false},
                      });

    Json doc = json;
    doc["valor"] = 25;
    doc.erase("isTefConfirmed");
    const PagamentoData read = PagamentoData::fromJson(doc);
    EXPECT_EQ(read.valor, 25.0);
    EXPECT_FALSE(read.isTefConfirmed.has_value());

    PagamentoData unknown = cash;
    unknown.isTefConfirmed.reset();
    EXPECT_TRUE(unknown.toJson().at("isTefConfirmed").is_null());
    // An empty confirmation survives writing and reading as null, and the equality covers the rest
    // of the payment too.
    EXPECT_EQ(PagamentoData::fromJson(unknown.toJson()), unknown);
}

// Only writing is exercised here. ocorridoEm is never set on the row, yet its key still appears
// with null, as the comparison with the column names requires.
TEST(SaleTablesJson, resumoFiscalWritesEveryColumnAndIsNeverRead) {
    ResumoFiscalData r;
    r.id = s("rf-1");
    r.status = s("EMITIDA");
    r.numero = 123;
    r.tipoDoc = s("NFCE");
    r.modelo = 65;
    r.empresaId = s("empresa-1");
    r.dataCriacao = s("2026-03-10T14:00:00.000Z");
    r.dataUltimaModificacao = s("2026-03-10T14:00:00.000Z");
    const Json json = r.toJson();
    EXPECT_EQ(keysOf(json), test::fieldNames(ResumoFiscalTable(nullptr).columns()));
    EXPECT_EQ(json.at("numero"), 123);
    EXPECT_TRUE(json.at("ocorridoEm").is_null());
}

// ---- The tables in a real database file. ----

// A database file in a temporary folder, opened at version 10.
class SaleTables : public ::testing::Test {
protected:
    // The initializers depend on the order in which the members are declared: file and clock must
    // exist before db is opened from them, and c is taken from db last. Destruction runs in
    // reverse, so the database goes before the file object it was opened from.
    SaleTables() : db(file.open(clock)), c(&db->connection()) {}

    /// Closes the file and opens it again, so that reads come from disk.
    void reopen() {
        // The old database is closed first because the assignment below opens the new one before
        // it destroys the old object; without this both would have the file open for a moment.
        db->close();
        db = file.open(clock);
        // c points into the AppDatabase that was just replaced, so it must be taken again. A copy
        // of the old pointer kept in a test would dangle after this call.
        c = &db->connection();
    }

    test::AppDbFile file;
    VirtualTime clock{QDateTime(QDate(2026, 3, 10), QTime(10, 0), Qt::LocalTime)};
    std::unique_ptr<AppDatabase> db;
    // Not owned: it belongs to the connection inside db and is valid only until db is replaced.
    sql::Connection *c;
};

TEST_F(SaleTables, everySaleRowSurvivesTheFileAndItsJsonUnchanged) {
    // Inserts the rows, reads them back from the reopened file, and checks the stored rows and their
    // JSON, as the table-sharing server would hand it back, against the originals.
    const auto roundTrip = [&](auto table, const auto &rows) {
        // The table is passed as a pointer to a member function and looked up through db on every
        // use. A table reference fetched before reopen() would belong to the database that has
        // been replaced.
        for (const auto &row : rows) ((*db).*table)().insert(*c, row);
        reopen();
        const auto stored = ((*db).*table)().select(*c, QStringLiteral("ORDER BY id"));
        // Rows are matched by position after sorting by id, so callers must pass them in ascending
        // id order and the table must start empty. A failure here leaves only the lambda; the
        // round trips of the other tables still run.
        ASSERT_EQ(stored.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(stored[i], rows[i]) << ((*db).*table)().toText(stored[i]).toStdString();
            using Row = std::decay_t<decltype(rows[i])>;
            // Dumps and parses again so that the values pass through real JSON text; handing the
            // document over directly would miss losses in number formatting or escaping.
            const Json sent = Json::parse(stored[i].toJson().dump());
            EXPECT_EQ(Row::fromJson(sent), rows[i]);
        }
    };
    roundTrip(&AppDatabase::venda, std::vector<VendaData>{counterSale(), [] {
                                                              auto v = tableSaleWithEverything();
                                                              v.id = s("venda-2");
                                                              return v;
                                                          }()});
    roundTrip(&AppDatabase::produtoLancado, std::vector<ProdutoLancadoData>{plainLine(), [] {
                                                                                auto p = removedLineWithEverything();
                                                                                p.id = s("linha-2");
                                                                                return p;
                                                                            }()});
    roundTrip(&AppDatabase::complementoLancado, std::vector<ComplementoLancadoData>{complement()});
    roundTrip(&AppDatabase::observacaoLancada, std::vector<ObservacaoLancadaData>{note()});
    roundTrip(&AppDatabase::taxaLancada, std::vector<TaxaLancadaData>{standingFee(), [] {
                                                                          auto t = removedFee();
                                                                          t.id = s("taxa-l-2");
                                                                          return t;
                                                                      }()});
    // The three payments cover the states of the confirmation: false for "pag-1", true for "pag-2"
    // and empty for "pag-3".
    roundTrip(&AppDatabase::pagamento, std::vector<PagamentoData>{cashPayment(), cancelledCardPayment(), [] {
                                                                      auto p = cashPayment();
                                                                      p.id = s("pag-3");
                                                                      p.isTefConfirmed.reset();
                                                                      return p;
                                                                  }()});
    // Stored as written: no reference is enforced, and booleans are 0 or 1.
    EXPECT_EQ(c->selectFirst(QStringLiteral("SELECT venda_compartilhada, valor_final FROM venda WHERE id = ?"),
                             {s("venda-2")})
                  ->at(0)
                  .toInt(),
              1);
    // Asks the database directly, because the empty confirmation has to be stored as NULL; a
    // stored 0 would turn unknown into refused.
    EXPECT_TRUE(
        c->selectFirst(QStringLiteral("SELECT is_tef_confirmed FROM pagamento WHERE id = 'pag-3'"))->at(0).isNull());
}

// The second argument of validateIntegrity asks for the insert rules, under which an absent
// required column is an issue. Each empty companion should report all its required columns in
// column order and no nullable ones: isTefConfirmed, for example, is not expected for a payment.
TEST_F(SaleTables, insertsNameEachMissingRequiredFieldAndWriteNothing) {
    struct Case {
        const char *table;
        std::vector<sql::IntegrityIssue> issues;
        QStringList expected;
    };
    const Case cases[] = {
        {"venda",
         db->venda().validateIntegrity(VendaCompanion(), true),
         {"id", "numeroVenda", "codigoVenda", "tipoVenda", "vendaCompartilhada", "empresaId", "terminalId",
          "valorFinal", "totalDesconto", "totalAcrescimo", "dataCriacao", "dataUltimaModificacao",
          "dataUltimoProdutoLancado", "ultimoResponsavelId", "abertoPorId"}},
        {"produto_lancado",
         db->produtoLancado().validateIntegrity(ProdutoLancadoCompanion(), true),
         {"id", "quantidade", "valorUnitario", "valorFinal", "empresaId", "terminalId", "removido", "incidiuTaxa",
          "dataLancamento", "produtoId", "nomeProduto", "vendaId", "lancadoPorId"}},
        {"complemento_lancado",
         db->complementoLancado().validateIntegrity(ComplementoLancadoCompanion(), true),
         {"id", "grupoComplementoId", "quantidade", "empresaId", "terminalId", "valorUnitario", "dataLancamento",
          "complementoId", "nomeComplemento", "produtoLancadoId"}},
        {"observacao_lancada",
         db->observacaoLancada().validateIntegrity(ObservacaoLancadaCompanion(), true),
         {"id", "observacao", "empresaId", "terminalId", "dataLancamento", "produtoLancadoId"}},
        {"taxa_lancada",
         db->taxaLancada().validateIntegrity(TaxaLancadaCompanion(), true),
         {"id", "vendaId", "taxaId", "empresaId", "terminalId", "nome", "tipo", "valor", "quantidade", "valorCalculado",
          "lancadoAutomatico", "lancadoPorId", "dataLancamento"}},
        {"pagamento",
         db->pagamento().validateIntegrity(PagamentoCompanion(), true),
         {"id", "valor", "cancelado", "empresaId", "terminalId", "isTefUsed", "dataCriacao", "vendaId",
          "realizadoPorId", "meioPagamentoId"}},
    };
    for (const auto &k : cases) {
        EXPECT_EQ(fieldsOf(k.issues), k.expected) << k.table;
        for (const auto &issue : k.issues) {
            EXPECT_EQ(issue.message, s("This value was required, but isn't present")) << k.table;
        }
    }

    VendaCompanion sale = VendaCompanion::insert(s("v"), 1, s("c"), s("balcao"), false, s("e"), s("t"), 1.0, 0.0, 0.0,
                                                 s("d"), s("d"), s("d"), s("u"), s("u"));
    // A default-constructed Value is absent. The companion was complete before this line, so
    // numeroVenda is the one field that the exception may list.
    sale.numeroVenda = sql::Value<qint64>();
    try {
        db->venda().insert(*c, sale);
        ADD_FAILURE() << "inserted";
    } catch (const sql::InvalidDataException &e) {
        // The message opens with the text form of the rejected companion and ends with one
        // bulleted line per issue. Checking both ends fixes the wording without spelling out the
        // fields between.
        EXPECT_TRUE(e.message().startsWith(s("Sorry, VendaCompanion(id: Value(v), numeroVenda: Value.absent()")));
        EXPECT_TRUE(e.message().endsWith(s("cannot be used for that because: \n"
                                           "• numeroVenda: This value was required, but isn't present\n")))
            << e.message().toStdString();
    }
    PagamentoCompanion payment =
        PagamentoCompanion::insert(s("p"), 1.0, false, s("e"), s("t"), false, s("d"), s("v"), s("u"), s("m"));
    payment.meioPagamentoId = sql::Value<QString>();
    // Assigning an empty optional makes the value present and null, which is not the same as
    // absent. The column is nullable, so this adds no issue and only meioPagamentoId is reported.
    payment.canceladoPorId = std::optional<QString>();
    EXPECT_EQ(fieldsOf(db->pagamento().validateIntegrity(payment, true)), QStringList{"meioPagamentoId"});
    EXPECT_THROW(db->pagamento().insert(*c, payment), sql::InvalidDataException);
    // Validation must fail before any SQL runs, so neither of the two rejected inserts may leave a
    // row behind.
    EXPECT_EQ(c->selectFirst(QStringLiteral("SELECT count(*) FROM venda"))->at(0).toInt(), 0);
    EXPECT_EQ(c->selectFirst(QStringLiteral("SELECT count(*) FROM pagamento"))->at(0).toInt(), 0);

    // An update requires nothing: one value alone passes, a present null in a nullable column too.
    ProdutoLancadoCompanion update;
    update.removido = true;
    EXPECT_TRUE(db->produtoLancado().validateIntegrity(update).empty());
    VendaCompanion nullSenha;
    nullSenha.senha = std::optional<QString>();
    EXPECT_TRUE(db->venda().validateIntegrity(nullSenha).empty());
}

TEST_F(SaleTables, insertConstructorsLeaveTheOptionalColumnsNull) {
    // The fifteen required values come first, followed by optional parameters. The three {} skip
    // optional columns by leaving them absent, so that "4" reaches numeroMesa, which the checks
    // below confirm.
    db->venda().insert(*c, VendaCompanion::insert(s("v"), 7, s("C0D1G0"), s("mesa"), true, s("e"), s("t"), 12.5, 0.0,
                                                  0.0, s("2026-03-10T13:00:00.000Z"), s("2026-03-10T13:00:00.000Z"),
                                                  s("2026-03-10T13:00:00.000Z"), s("u1"), s("u1"), {}, {}, {},
                                                  std::optional<QString>(s("4"))));
    const VendaData sale = db->venda().select(*c).at(0);
    EXPECT_EQ(sale.numeroMesa, s("4"));
    EXPECT_FALSE(sale.canceladoPorId.has_value());
    EXPECT_FALSE(sale.senha.has_value());
    EXPECT_TRUE(sale.vendaCompartilhada);

    // An update holding only the finalization time touches that column alone.
    VendaCompanion finalize;
    finalize.dataFinalizacao = std::optional<QString>(s("2026-03-10T15:00:00.000Z"));
    // The return value is the number of rows changed. Comparing the full row afterwards with a
    // copy that differs in one field shows that the absent columns were not overwritten with null.
    EXPECT_EQ(db->venda().update(*c, finalize, QStringLiteral("id = ?"), {s("v")}), 1);
    VendaData expected = sale;
    expected.dataFinalizacao = s("2026-03-10T15:00:00.000Z");
    EXPECT_EQ(db->venda().select(*c).at(0), expected);

    // The taxaId names a fee that this test never creates, and the insert is still expected to
    // succeed because references are not enforced.
    db->taxaLancada().insert(*c, TaxaLancadaCompanion::insert(s("tl"), s("v"), s("nenhuma-taxa"), s("e"), s("t"),
                                                              s("Couvert"), s("fixo"), 5.0, 2, 10.0, false, s("u1"),
                                                              s("2026-03-10T13:00:00.000Z")));
    const TaxaLancadaData fee = db->taxaLancada().select(*c).at(0);
    EXPECT_EQ(fee.quantidade, 2);
    EXPECT_FALSE(fee.dataRemocao.has_value());
}

TEST_F(SaleTables, theTefConfirmationChangesExactlyItsFiveColumns) {
    PagamentoData sent = cashPayment();
    sent.isTefUsed = true;
    sent.tefIdentifier = s("tef-9");
    sent.tefAdquirente = s("pagseguro");
    db->pagamento().insert(*c, sent);
    // A second row that the update must leave alone. Its tefIdentifier is "tef-123" and its
    // cnpjAdquirente differs from the new one, so an update without the right condition would
    // show.
    db->pagamento().insert(*c, cancelledCardPayment());

    PagamentoCompanion confirmation;
    confirmation.isTefConfirmed = std::optional<bool>(true);
    confirmation.tipoIntegracao = std::optional<QString>(s("1"));
    confirmation.cnpjAdquirente = std::optional<QString>(s("08561701000101"));
    confirmation.codigoAutorizacao = std::optional<QString>(s("AUT-77"));
    confirmation.bandeiraCartao = std::optional<QString>(s("02"));
    EXPECT_TRUE(db->pagamento().validateIntegrity(confirmation).empty());
    // Absent values are left out of the column map, so the map holds exactly the five assigned
    // ones. A sixth entry would mean that the update writes a column nobody set.
    EXPECT_EQ(db->pagamento().toColumns(confirmation).size(), 5u);
    EXPECT_EQ(db->pagamento().update(*c, confirmation, QStringLiteral("tef_identifier = ?"), {s("tef-9")}), 1);

    PagamentoData expected = sent;
    expected.isTefConfirmed = true;
    expected.tipoIntegracao = s("1");
    expected.cnpjAdquirente = s("08561701000101");
    expected.codigoAutorizacao = s("AUT-77");
    expected.bandeiraCartao = s("02");
    EXPECT_EQ(db->pagamento().select(*c, QStringLiteral("ORDER BY id")),
              (std::vector<PagamentoData>{expected, cancelledCardPayment()}));
}

// Uses raw SQL because a bool member of a companion could not carry 2 or -1. Each refused
// statement is otherwise filled in like a valid row and has its own id, leaving the boolean as the
// reason for the refusal. NULL passes for is_tef_confirmed because a CHECK fails only when its
// condition is false, not when it is unknown.
TEST_F(SaleTables, theBooleanChecksRefuseOtherNumbers) {
    const struct {
        const char *sql;
        bool accepted;
    } cases[] = {
        {"INSERT INTO pagamento (id, valor, cancelado, empresa_id, terminal_id, is_tef_used, is_tef_confirmed, "
         "data_criacao, venda_id, realizado_por_id, meio_pagamento_id) VALUES ('a', 1, 0, 'e', 't', 0, NULL, 'd', "
         "'v', 'u', 'm')",
         true},
        {"INSERT INTO pagamento (id, valor, cancelado, empresa_id, terminal_id, is_tef_used, is_tef_confirmed, "
         "data_criacao, venda_id, realizado_por_id, meio_pagamento_id) VALUES ('b', 1, 0, 'e', 't', 0, 2, 'd', "
         "'v', 'u', 'm')",
         false},
        {"INSERT INTO taxa_lancada (id, venda_id, taxa_id, empresa_id, terminal_id, nome, tipo, valor, quantidade, "
         "valor_calculado, lancado_automatico, lancado_por_id, data_lancamento) VALUES ('t', 'v', 'x', 'e', 't', "
         "'n', 'fixo', 1, 1, 1, 2, 'u', 'd')",
         false},
        {"INSERT INTO produto_lancado (id, quantidade, valor_unitario, valor_final, empresa_id, terminal_id, "
         "removido, incidiu_taxa, data_lancamento, produto_id, nome_produto, venda_id, lancado_por_id) VALUES "
         "('l', 1, 1, 1, 'e', 't', 0, -1, 'd', 'p', 'n', 'v', 'u')",
         false},
    };
    for (const auto &k : cases) {
        if (k.accepted) {
            EXPECT_NO_THROW(c->execute(QString::fromLatin1(k.sql))) << k.sql;
        } else {
            EXPECT_THROW(c->execute(QString::fromLatin1(k.sql)), sql::SqlError) << k.sql;
        }
    }
}

TEST_F(SaleTables, fiscalSummariesAreReadWithTheirNullsAndRefuseANullCreationDate) {
    c->execute(QStringLiteral(
        "INSERT INTO resumo_fiscal (id, status, numero, tipo_doc, modelo, empresa_id, venda_pos_id, data_criacao, "
        "data_ultima_modificacao) VALUES ('rf', 'EMITIDA', 10, 'NFCE', 65, 'e', 'v', '2026-03-10T14:00:00.000Z', "
        "'2026-03-10T14:00:00.000Z')"));
    // Reads from the reopened file, so the row must have been written to disk and not merely be
    // visible to the connection that inserted it.
    reopen();
    const ResumoFiscalData read = db->resumoFiscal().select(*c).at(0);
    EXPECT_EQ(read.numero, 10);
    EXPECT_EQ(read.modelo, 65);
    EXPECT_EQ(read.vendaPosId, s("v"));
    EXPECT_FALSE(read.ocorridoEm.has_value());
    EXPECT_FALSE(read.serie.has_value());
    EXPECT_TRUE(db->resumoFiscal().validateIntegrity(read).empty());
    EXPECT_TRUE(db->resumoFiscal().toText(read).startsWith(s("ResumoFiscalData(id: rf, status: EMITIDA, numero: 10")));

    // The synced layout of the table has no NOT NULL: a bad row reaches the reader, which refuses it.
    c->execute(QStringLiteral("DROP TABLE resumo_fiscal"));
    c->execute(QStringLiteral("CREATE TABLE resumo_fiscal (id TEXT, status TEXT, numero INTEGER, serie TEXT, "
                              "data_emissao TEXT, tipo_doc TEXT, modelo INTEGER, documento_fiscal_id TEXT, "
                              "chave_fiscal TEXT, retorno_sefaz TEXT, codigo_retorno TEXT, empresa_id TEXT, "
                              "venda_gestor_id TEXT, venda_pos_id TEXT, data_criacao TEXT, "
                              "data_ultima_modificacao TEXT, ocorrido_em TEXT, terminal_id TEXT)"));
    c->execute(QStringLiteral("INSERT INTO resumo_fiscal (id, status, tipo_doc, modelo, empresa_id, "
                              "data_ultima_modificacao) VALUES ('rf', 'EMITIDA', 'NFCE', 65, 'e', 'x')"));
    // The insert above leaves out data_criacao, so it is NULL. The select has to throw instead of
    // returning a row with an empty creation date.
    EXPECT_THROW((void)db->resumoFiscal().select(*c), sql::RowMappingError);
}

TEST_F(SaleTables, rowColumnMapsLeaveOutNullsAndTextFormsNameTheClass) {
    const PagamentoData unconfirmed = [] {
        auto p = cashPayment();
        p.isTefConfirmed.reset();
        return p;
    }();
    QStringList names;
    for (const auto &[name, value] : db->pagamento().toColumns(unconfirmed)) names << name;
    EXPECT_FALSE(names.contains(s("is_tef_confirmed")));
    // cashPayment() sets eleven members and one was reset, which leaves ten names. They come in
    // column order, with id first.
    EXPECT_EQ(names.size(), 10);
    EXPECT_EQ(names.first(), s("id"));

    QStringList saleNames;
    for (const auto &[name, value] : db->venda().toColumns(counterSale())) saleNames << name;
    // The same rule for a sale: empty nullable members are missing from the map, while senha is
    // nullable too but has a value and stays.
    EXPECT_FALSE(saleNames.contains(s("tipo_desconto")));
    EXPECT_FALSE(saleNames.contains(s("valor_desconto")));
    EXPECT_TRUE(saleNames.contains(s("senha")));

    EXPECT_TRUE(db->complementoLancado().toText(complement()).startsWith(s("ComplementoLancadoData(id: comp-l-1, ")));
    EXPECT_TRUE(db->observacaoLancada()
                    .toText(ObservacaoLancadaCompanion())
                    .endsWith(s("produtoLancadoId: Value.absent(), rowid: Value.absent())")));
    // An alias changes the name used in a query but not the table behind it. "excluded" is the
    // name SQL upserts give to the row that could not be inserted, so it must not be taken for a
    // real table.
    EXPECT_EQ(db->produtoLancado().createAlias(s("excluded")).aliasedName(), s("excluded"));
    EXPECT_EQ(db->produtoLancado().createAlias(s("excluded")).actualTableName(), s("produto_lancado"));
}

} // namespace
} // namespace pdv
