/*
 * Checks that the table classes of the local database read, write, print and validate rows alike,
 * whether the synced tables were created by the sync layer or by the classes' own statements. The
 * RegistryTables fixture prepares a database file in one layout, opens it, and hands the tests one
 * connection; they store rows with put() as raw SQL and read them back through the table classes,
 * so storing and reading are checked apart. SyncedRows reuses the fixture for the sync layout
 * alone, where the tables accept nulls and odd values and the read has to catch them. The plain
 * TEST cases build their own database, mostly in memory, for validation rules, create statements
 * and the match between sync schema and table descriptions.
 */
#include "database/local_db/app_database.h"

#include "app_db_fixture.h"
#include "shared/helpers/json.h"
#include "shared/sql/sql_error.h"
#include "support/run_task.h"
#include "support/table_columns.h"

#include <algorithm>

namespace pdv {
namespace {

// Keys come back in the order the object iterates them. Tests compare them with lists that are not
// alphabetical ("id", "nomeFantasia", "razaoSocial"), so those checks also pin the field order and
// depend on a Json type that keeps insertion order.
QStringList keysOf(const Json &json) {
    QStringList keys;
    for (const auto &item : json.items()) keys << QString::fromStdString(item.key());
    return keys;
}

/// ", name: null" for each column after `last`: the text form of the columns a test's row leaves null.
QString colunasNulasDepoisDe(const std::vector<sql::ColumnDef> &columns, const QString &last) {
    // `last` is a field name such as "dataExclusao", not a column name such as "data_exclusao",
    // because it is looked up among the field names.
    const QStringList names = test::fieldNames(columns);
    QString out;
    // If `last` is unknown, indexOf gives -1, i starts at 0 and the i > 0 test ends the loop at
    // once, so the result is empty instead of a list of all columns. It is also empty when `last`
    // is the final column, because i then equals the size.
    for (qsizetype i = names.indexOf(last) + 1; i > 0 && i < names.size(); ++i) out += QStringLiteral(", ") + names[i] + QStringLiteral(": null");
    return out;
}

// A ColumnMap is an ordered sequence of pairs, not a sorted map, so the names come out in the
// order the pairs were added. Comparing the result with a QStringList therefore checks order as
// well as content.
QStringList keysOf(const sql::ColumnMap &map) {
    QStringList keys;
    for (const auto &[name, value] : map) keys << name;
    return keys;
}

// Runs `work` and turns its failure into text that EXPECT_EQ can compare. Only PdvError and its
// subclasses are caught; another exception passes through and fails the test by itself.
QString messageOf(const std::function<void()> &work) {
    try {
        work();
    } catch (const PdvError &e) {
        return e.message();
    }
    // A fixed marker instead of an empty string, so that a missing failure shows up plainly in the
    // mismatch output.
    return QStringLiteral("<nothing thrown>");
}

/// Who laid out the synced tables: the sync layer (plain columns in its own order, no constraint) or
/// the database class's own create statements.
enum class Layout { Sync, Class };

// A database file at version 10 whose synced tables were laid out one way or the other.
class RegistryTables : public ::testing::TestWithParam<Layout> {
protected:
    // The order matters: the sync layer's tables have to be in the file before the database opens,
    // because opening creates only the tables that do not exist yet. In the Class layout the file
    // is left alone and opening creates them all. runTask completes the opening, so a test body
    // starts with a usable connection.
    RegistryTables() {
        if (GetParam() == Layout::Sync) file.layOutSyncTables();
        db = file.open(clock);
        test::runTask(db->open());
    }

    // Valid once the constructor has opened the database, which is the case in any test body. It
    // is the same connection the table classes are given, so raw SQL and typed reads see the same
    // rows.
    sql::Connection &c() { return db->connection(); }

    /// Inserts one row by column names, so the same call fits both layouts.
    void put(const QString &table, const sql::ColumnMap &values) {
        // Names, marks and parameters grow together in one pass, which keeps the n-th "?" bound to
        // the n-th column. For {{"id", 7}} on parametro_empresa the statement is INSERT INTO
        // "parametro_empresa" ("id") VALUES (?) with 7 bound. A column left out of `values`
        // becomes NULL, or takes the column's SQL default where the layout has one.
        QStringList names;
        QStringList marks;
        sql::SqlParams params;
        for (const auto &[name, value] : values) {
            names << u'"' + name + u'"';
            marks << QStringLiteral("?");
            params.push_back(value);
        }
        c().execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                        .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                    params);
    }

    // Only the id varies. The other values are distinct from the ones putProduto uses for the same
    // column names (nome, ordem), so a join that mixed up the two tables would show in the
    // comparison.
    void putGrupo(const QString &id) {
        put(QStringLiteral("grupo_produtos"), {{"id", id},
                                               {"nome", "Lanches"},
                                               {"ativo", 1},
                                               {"ordem", 2},
                                               {"cor_hex", "#FF8800"},
                                               {"icon_name", "hamburger"},
                                               {"ativo_local", 1},
                                               {"empresa_id", "e1"},
                                               {"data_criacao", "2026-01-01T10:00:00Z"},
                                               {"data_atualizacao", "2026-01-02T10:00:00Z"}});
    }

    // Names 17 columns and leaves the rest null. produtoGravado() describes the same row as a
    // record and a test counts those 17 columns, so a change here has to be made in those two
    // places too. grupoId is stored as given, whether or not such a group exists.
    void putProduto(const QString &id, const QString &grupoId) {
        put(QStringLiteral("produto"), {{"id", id},
                                        {"nome", "X-Burger"},
                                        {"ativo", 1},
                                        {"codigo_produto", 101},
                                        {"valor", 25.5},
                                        {"ordem", 3},
                                        {"unidade_medida", "UN"},
                                        {"ativo_local", 1},
                                        {"incide_taxa", 0},
                                        {"permite_desconto", 1},
                                        {"permite_acrescimo", 0},
                                        {"favorito", 0},
                                        {"abre_complementos", 1},
                                        {"empresa_id", "e1"},
                                        {"grupo_produtos_id", grupoId},
                                        {"data_criacao", "2026-01-01T10:00:00Z"},
                                        {"data_atualizacao", "2026-01-02T10:00:00Z"}});
    }

    // Writes two rows that belong together: the printer, and its settings on terminal t1 under the
    // id "m-" + id, so printer "i1" gets map row "m-i1".
    void putImpressora(const QString &id, const QString &nome, bool ativo) {
        put(QStringLiteral("impressora"), {{"id", id},
                                           {"codigo_interno", "IMP-" + id},
                                           {"nome", nome},
                                           {"empresa_id", "e1"},
                                           {"data_atualizacao", "2026-01-02T10:00:00Z"},
                                           {"data_criacao", "2026-01-01T10:00:00Z"}});
        // `ativo` goes to the map row only; the printer row has no such value. nome_impressora_usb
        // is left out, so it starts as null and 11 of the 12 map columns hold a value.
        put(QStringLiteral("impressora_terminal_map"), {{"id", "m-" + id},
                                                        {"impressora_id", id},
                                                        {"terminal_id", "t1"},
                                                        {"empresa_id", "e1"},
                                                        {"modelo", "generico"},
                                                        {"ativo", ativo},
                                                        {"modo_ficha", 0},
                                                        {"tipo_conexao", "ethernet"},
                                                        {"ip", "127.0.0.1"},
                                                        {"porta", "9100"},
                                                        {"imprimir_senha", 1}});
    }

    // Members are destroyed in reverse order, so the database goes first, while the file and the
    // clock it was opened with still exist. Keep `db` last.
    test::AppDbFile file;
    VirtualTime clock;
    std::unique_ptr<AppDatabase> db;
};

// Runs each RegistryTables test twice, with the name ending in "sync" or "classe", so a failure
// report tells which layout broke.
INSTANTIATE_TEST_SUITE_P(BothLayouts, RegistryTables, ::testing::Values(Layout::Sync, Layout::Class),
                         [](const auto &info) { return info.param == Layout::Sync ? "sync" : "classe"; });

// The product putProduto writes; a column it leaves out is null.
ProdutoData produtoGravado() {
    // Starts from a default record and sets the 17 fields that putProduto stores. The optional
    // fields not mentioned, such as codigoEan and dataExclusao, stay empty and match the NULL
    // columns.
    ProdutoData p;
    p.id = QStringLiteral("p1");
    p.nome = QStringLiteral("X-Burger");
    p.ativo = true;
    p.codigoProduto = 101;
    p.valor = 25.5;
    p.ordem = 3;
    p.unidadeMedida = QStringLiteral("UN");
    p.ativoLocal = true;
    p.incideTaxa = false;
    p.permiteDesconto = true;
    p.permiteAcrescimo = false;
    p.favorito = false;
    p.abreComplementos = true;
    p.empresaId = QStringLiteral("e1");
    p.grupoProdutosId = QStringLiteral("g1");
    p.dataCriacao = QStringLiteral("2026-01-01T10:00:00Z");
    p.dataAtualizacao = QStringLiteral("2026-01-02T10:00:00Z");
    return p;
}
// Built once before the tests run and never changed, so both layouts and the join, alias and plain
// reads are all compared with the same record.
const ProdutoData kProduto = produtoGravado();

// Stores one product and follows it through the four forms: record, column map, JSON and text.
// Nulls vanish from the column map alone; JSON writes them as null and the text prints "null".
TEST_P(RegistryTables, aProductReadsByColumnNameWithItsNullsLeftOutOfTheColumnMapOnly) {
    putGrupo(QStringLiteral("g1"));
    putProduto(QStringLiteral("p1"), QStringLiteral("g1"));
    const auto rows = db->produto().select(c());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], kProduto);
    // The second operand comes from a fresh select, so two separately read records are hashed.
    // Equal values have to give equal hashes, whichever object holds them.
    EXPECT_EQ(db->produto().hash(rows[0]), db->produto().hash(db->produto().select(c()).at(0)));

    // 17 is the number of columns putProduto fills. A null column that slipped into the map would
    // raise it.
    EXPECT_EQ(db->produto().toColumns(rows[0]).size(), 17u);
    Json json;
    db->produto().toJson(rows[0], json);
    // Every declared column must appear in the JSON, in declaration order and under its field
    // name, including those whose value is null.
    EXPECT_EQ(keysOf(json), test::fieldNames(db->produto().columns()));
    EXPECT_TRUE(json.at("codigoEan").is_null());
    // The row holds the integer 1. The JSON must carry a real boolean, not the stored number.
    EXPECT_EQ(json.at("ativo"), true);
    EXPECT_EQ(json.at("valor"), 25.5);
    // The literal covers the fields up to dataExclusao and the helper adds ", name: null" for any
    // column declared after it. Nullable columns appended to the table later therefore do not
    // change this expectation.
    EXPECT_EQ(db->produto().toText(rows[0]),
              QStringLiteral("ProdutoData(id: p1, nome: X-Burger, ativo: true, codigoProduto: 101, codigoEan: null, "
                             "descricao: null, imagemUrl: null, valor: 25.5, ordem: 3, unidadeMedida: UN, "
                             "ativoLocal: true, incideTaxa: false, permiteDesconto: true, permiteAcrescimo: false, "
                             "favorito: false, abreComplementos: true, permiteAlterarPreco: null, empresaId: e1, "
                             "grupoProdutosId: g1, dataCriacao: 2026-01-01T10:00:00Z, "
                             "dataAtualizacao: 2026-01-02T10:00:00Z, dataExclusao: null") +
                  colunasNulasDepoisDe(db->produto().columns(), QStringLiteral("dataExclusao")) + u')');
}

// Checks that a record read out of a two-table join equals the one a plain select gives, and that
// an inner join drops a product whose group is missing.
TEST_P(RegistryTables, theProductsWithGroupJoinGivesTheSameRecordsAndLeavesOutProductsWithoutGroup) {
    putGrupo(QStringLiteral("g1"));
    putProduto(QStringLiteral("p1"), QStringLiteral("g1"));
    // The group "sem-grupo" does not exist, yet the insert succeeds in both layouts. A product
    // with a dangling group is thus a state that can be stored and that readers have to expect.
    putProduto(QStringLiteral("p2"), QStringLiteral("sem-grupo"));
    // Both tables have columns with the same name, such as id and nome. joinColumnsSql() has to
    // name them per table so that map() can pick the right ones again from the table name it is
    // given.
    const QString sql = QStringLiteral("SELECT %1, %2 FROM produto INNER JOIN grupo_produtos ON grupo_produtos.id = "
                                       "produto.grupo_produtos_id ORDER BY produto.id")
                            .arg(db->produto().joinColumnsSql(), db->grupoProdutos().joinColumnsSql());
    const auto rows = c().select(sql);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(db->produto().map(rows[0], QStringLiteral("produto")), kProduto);
    const GrupoProduto grupo = db->grupoProdutos().map(rows[0], QStringLiteral("grupo_produtos"));
    EXPECT_EQ(grupo, db->grupoProdutos().select(c()).at(0));
    EXPECT_EQ(grupo.corHex, QStringLiteral("#FF8800"));
    // Counts the stored products directly: p2 is still there, so the single joined row is the work
    // of the join and not of a failed insert.
    EXPECT_EQ(c().selectFirst(QStringLiteral("SELECT COUNT(*) FROM produto"))->at(0).toInt(), 2);

    // An aliased product table reads its columns under the alias.
    const ProdutoTable alias = db->produto().createAlias(QStringLiteral("p"));
    // An alias changes the name used for columns but not the table behind it. SQLite does not
    // accept "produto.id" once the query says FROM produto p, so the alias has to write its
    // columns under p, and map() must be given the same "p".
    EXPECT_EQ(alias.aliasedName(), QStringLiteral("p"));
    EXPECT_EQ(alias.actualTableName(), QStringLiteral("produto"));
    const auto aliased =
        c().select(QStringLiteral("SELECT %1 FROM produto p WHERE p.id = 'p1'").arg(alias.joinColumnsSql()));
    EXPECT_EQ(alias.map(aliased.at(0), QStringLiteral("p")), kProduto);
}

// The value goes in as the integer 0. The record must hold a floating-point zero and the text must
// say "0.0" rather than "0", whatever type the layout stored.
TEST_P(RegistryTables, aComplementWorthZeroReadsAndPrintsAsAReal) {
    put(QStringLiteral("complemento_produto"), {{"id", "c1"},
                                                {"nome", "Bacon"},
                                                {"valor", 0},
                                                {"tipo_impacto_preco", "aumenta"},
                                                {"ativo", 1},
                                                {"empresa_id", "e1"},
                                                {"data_criacao", "2026-01-01T10:00:00Z"},
                                                {"data_atualizacao", "2026-01-02T10:00:00Z"}});
    const ComplementoProdutoData complemento = db->complementoProduto().select(c()).at(0);
    EXPECT_EQ(complemento.valor, 0.0);
    EXPECT_EQ(db->complementoProduto().toText(complemento),
              QStringLiteral("ComplementoProdutoData(id: c1, nome: Bacon, descricao: null, valor: 0.0, "
                             "tipoImpactoPreco: aumenta, ativo: true, empresaId: e1, dataCriacao: "
                             "2026-01-01T10:00:00Z, dataAtualizacao: 2026-01-02T10:00:00Z, dataExclusao: null)"));
    // The text form lists ten fields; descricao and dataExclusao are null and drop out of the
    // column map, which leaves 8.
    EXPECT_EQ(keysOf(db->complementoProduto().toColumns(complemento)).size(), 8);
}

// Covers three tables of which a test row is read singly, each with its optional columns left
// null.
TEST_P(RegistryTables, companyParametersAndTerminalReadAsSingleRows) {
    // Reading an empty table gives an empty vector and no exception. The second argument is SQL
    // text added after the select, here a limit.
    EXPECT_TRUE(db->terminal().select(c(), QStringLiteral("LIMIT 1")).empty());
    put(QStringLiteral("empresa"), {{"id", "e1"},
                                    {"nome_fantasia", "Bar do Zé"},
                                    {"razao_social", "Zé Bebidas LTDA"},
                                    {"cnpj", "11222333000181"},
                                    {"ativo", 1},
                                    {"bloqueado", 0}});
    // Only the id is given. The other two columns of this table may be null, so a row with nothing
    // but its id is still readable.
    put(QStringLiteral("parametro_empresa"), {{"id", 7}});
    put(QStringLiteral("terminal"), {{"id", "t1"},
                                     {"nome", "Caixa 1"},
                                     {"codigo_interno", "T01"},
                                     {"bloqueado", 0},
                                     {"empresa_id", "e1"},
                                     {"modelo_dispositivo", "PC"},
                                     {"versao_apk", "1.0.0"},
                                     {"data_criacao", "2026-01-01T10:00:00Z"}});

    const EmpresaData empresa = db->empresa().select(c()).at(0);
    EXPECT_EQ(empresa, (EmpresaData{"e1", "Bar do Zé", "Zé Bebidas LTDA", "11222333000181", std::nullopt, true, false,
                                    std::nullopt}));
    // Eight fields, of which telefone and parametroEmpresaId are null, leave 6 columns. The JSON
    // below still shows all eight keys.
    EXPECT_EQ(db->empresa().toColumns(empresa).size(), 6u);
    Json json;
    db->empresa().toJson(empresa, json);
    EXPECT_EQ(keysOf(json), QStringList({"id", "nomeFantasia", "razaoSocial", "cnpj", "telefone", "ativo", "bloqueado",
                                         "parametroEmpresaId"}));

    const ParametroEmpresaData parametro = db->parametroEmpresa().select(c()).at(0);
    EXPECT_EQ(parametro, (ParametroEmpresaData{7, std::nullopt, std::nullopt}));
    EXPECT_EQ(keysOf(db->parametroEmpresa().toColumns(parametro)), QStringList{"id"});
    // The json object was last filled with the company, whose id was "e1". Reading 7 afterwards
    // shows that toJson overwrites a key that is already present.
    db->parametroEmpresa().toJson(parametro, json);
    EXPECT_EQ(json.at("id"), 7);

    const TerminalData terminal = db->terminal().select(c()).at(0);
    EXPECT_EQ(terminal,
              (TerminalData{"t1", "Caixa 1", "T01", std::nullopt, false, "e1", "PC", "1.0.0", "2026-01-01T10:00:00Z"}));
    EXPECT_EQ(db->terminal().toText(terminal),
              QStringLiteral("TerminalData(id: t1, nome: Caixa 1, codigoInterno: T01, identificadorFisico: null, "
                             "bloqueado: false, empresaId: e1, modeloDispositivo: PC, versaoApk: 1.0.0, "
                             "dataCriacao: 2026-01-01T10:00:00Z)"));
}

// The printer table lists its update date before its creation date, the reverse of the product
// table. The key order of the JSON has to follow the table's own order and not a common pattern.
TEST_P(RegistryTables, printerRowsReadWithDatesInTheirOwnOrderAndInactiveMapsKept) {
    putImpressora(QStringLiteral("i1"), QStringLiteral("Cozinha"), false);
    const ImpressoraData impressora = db->impressora().select(c()).at(0);
    Json json;
    db->impressora().toJson(impressora, json);
    EXPECT_EQ(keysOf(json),
              QStringList({"id", "codigoInterno", "nome", "empresaId", "dataAtualizacao", "dataCriacao"}));
    // The map row was stored with ativo false and still comes back: select() does not filter on
    // that flag, so callers who want only active printers have to ask for it in SQL.
    const ImpressoraTerminalMapData map = db->impressoraTerminalMap().select(c()).at(0);
    EXPECT_FALSE(map.ativo);
    EXPECT_TRUE(map.imprimirSenha);
    EXPECT_EQ(map.porta, QStringLiteral("9100"));
    EXPECT_FALSE(map.nomeImpressoraUsb.has_value());
    // Twelve fields without the null USB name make 11 columns.
    EXPECT_EQ(keysOf(db->impressoraTerminalMap().toColumns(map)).size(), 11);
}

// Builds an update with the settings filled in and the four identifying fields (id, impressoraId,
// terminalId, empresaId) absent, so that an update cannot move a row to another printer. `usb` has
// three states: {} leaves the column out, an empty optional writes NULL, and an optional with text
// writes that text.
ImpressoraTerminalMapCompanion settings(QString ip, sql::Value<std::optional<QString>> usb) {
    ImpressoraTerminalMapCompanion companion;
    companion.modelo = QStringLiteral("generico");
    companion.ativo = true;
    companion.modoFicha = false;
    companion.tipoConexao = QStringLiteral("ethernet");
    companion.ip = std::move(ip);
    companion.porta = QStringLiteral("9100");
    companion.nomeImpressoraUsb = std::move(usb);
    companion.imprimirSenha = true;
    return companion;
}

// Walks through the outcomes of an update: one matching row, a value set to null, no matching row,
// a refused value, and nothing to write.
TEST_P(RegistryTables, savingPrinterSettingsSetsTheEightColumnsOfThatPrinterOnly) {
    putImpressora(QStringLiteral("i1"), QStringLiteral("Cozinha"), true);
    putImpressora(QStringLiteral("i2"), QStringLiteral("Bar"), true);
    auto companion = settings(QStringLiteral("127.0.0.2"), std::optional<QString>(QStringLiteral("EPSON TM-T20")));
    companion.tipoConexao = QStringLiteral("usb");
    companion.ativo = false;
    // The return value is the number of rows changed. The condition uses impressora_id, not the
    // map row's own id, and its "?" is bound from the last argument.
    EXPECT_EQ(db->impressoraTerminalMap().update(c(), companion, QStringLiteral("impressora_id = ?"), {"i1"}), 1);
    auto rows = db->impressoraTerminalMap().select(c(), QStringLiteral("ORDER BY impressora_id"));
    // The first four values, m-i1, i1, t1 and e1, are the ones putImpressora wrote: absent fields
    // stay out of the UPDATE. The other eight come from the companion.
    EXPECT_EQ(rows[0], (ImpressoraTerminalMapData{"m-i1", "i1", "t1", "e1", "generico", false, false, "usb",
                                                  "127.0.0.2", "9100", QStringLiteral("EPSON TM-T20"), true}));
    // The second printer keeps its old address, which shows that the condition was applied.
    EXPECT_EQ(rows[1].ip, QStringLiteral("127.0.0.1"));

    // A present null writes NULL; a printer without a map row changes nothing.
    EXPECT_EQ(db->impressoraTerminalMap().update(c(), settings(QStringLiteral("127.0.0.2"), std::optional<QString>()),
                                                 QStringLiteral("impressora_id = ?"), {"i1"}),
              1);
    EXPECT_FALSE(
        db->impressoraTerminalMap().select(c(), QStringLiteral("ORDER BY impressora_id"))[0].nomeImpressoraUsb);
    EXPECT_EQ(db->impressoraTerminalMap().update(c(), settings(QStringLiteral("127.0.0.2"), {}),
                                                 QStringLiteral("impressora_id = ?"), {"i9"}),
              0);
    // A refused value stops the update before any SQL: every row keeps what it had.
    EXPECT_THROW(
        db->impressoraTerminalMap().update(c(), settings(QString(), {}), QStringLiteral("impressora_id = ?"), {"i1"}),
        sql::InvalidDataException);
    // The address is still the one from the null-writing update above, so the refused call left
    // nothing behind.
    EXPECT_EQ(db->impressoraTerminalMap().select(c(), QStringLiteral("ORDER BY impressora_id"))[0].ip,
              QStringLiteral("127.0.0.2"));
    // A companion without a single present field has nothing to put after SET. The update reports
    // 0 although the row for i1 exists, so a result of 0 does not prove that the row is missing.
    EXPECT_EQ(db->impressoraTerminalMap().update(c(), ImpressoraTerminalMapCompanion{},
                                                 QStringLiteral("impressora_id = ?"), {"i1"}),
              0);
}

// Inserts through the factory that takes only the required values, then looks at what reached the
// table for the three columns it was not given.
TEST_P(RegistryTables, preferencesInsertedWithoutOptionalsShareTablesAndLeaveTheRestNull) {
    db->preferenciasTerminal().insert(c(),
                                      PreferenciasTerminalCompanion::insert(QStringLiteral("pt1"), QStringLiteral("t1"),
                                                                            QStringLiteral("e1"), false, 1, 500, 1));
    // Reads the columns with plain SQL, bypassing the table class, so the check sees what was
    // stored and not what the read made of it.
    const auto stored =
        c().selectFirst(QStringLiteral("SELECT compartilhar_mesas, impressora_finalizacao_id, leitor_habilitado FROM "
                                       "preferencias_terminal"));
    // The factory call never mentions compartilhar_mesas, and the class's create statement gives
    // it no DEFAULT, so this 1 is supplied by the insert itself. The two optional columns get no
    // such value and stay NULL.
    EXPECT_EQ(stored->at(0), sql::SqlValue(1));
    EXPECT_TRUE(stored->at(1).isNull());
    EXPECT_TRUE(stored->at(2).isNull());
    const PreferenciasTerminalData read = db->preferenciasTerminal().select(c()).at(0);
    EXPECT_EQ(read, (PreferenciasTerminalData{"pt1", "t1", "e1", std::nullopt, true, false, std::nullopt, 1, 500, 1}));
    // Ten fields minus the null impressoraFinalizacaoId and leitorHabilitado give 8 columns.
    EXPECT_EQ(db->preferenciasTerminal().toColumns(read).size(), 8u);
    Json json;
    db->preferenciasTerminal().toJson(read, json);
    EXPECT_EQ(keysOf(json), QStringList({"id", "terminalId", "empresaId", "impressoraFinalizacaoId",
                                         "compartilharMesas", "fiscalAtivo", "leitorHabilitado", "senhaNumeroMin",
                                         "senhaNumeroMax", "senhaProximoNumero"}));
}

// Two updates in a row touch different columns, and the final record has to show the effect of
// both.
TEST_P(RegistryTables, preferencesUpdatesTouchOnlyThePresentColumns) {
    db->preferenciasTerminal().insert(
        c(), defaultPreferenciasTerminal(QStringLiteral("pt1"), QStringLiteral("t1"), QStringLiteral("e1")));
    // The starting point of the default preferences: tables shared, fiscal off, reader off (a
    // stored false, not null), numbers from 1 to 1000, next number 1.
    EXPECT_EQ(db->preferenciasTerminal().select(c()).at(0),
              (PreferenciasTerminalData{"pt1", "t1", "e1", std::nullopt, true, false, false, 1, 1000, 1}));

    PreferenciasTerminalCompanion proxima;
    proxima.senhaProximoNumero = qint64(2);
    // For a companion the column map holds the present fields only. This single name is what the
    // UPDATE will set.
    EXPECT_EQ(keysOf(db->preferenciasTerminal().toColumns(proxima)), QStringList{"senha_proximo_numero"});
    EXPECT_EQ(db->preferenciasTerminal().update(c(), proxima, QStringLiteral("id = ?"), {"pt1"}), 1);

    PreferenciasTerminalCompanion tela;
    // An optional column takes an optional as its value, which makes "present with a value"
    // distinct from "present but null" and from "not mentioned".
    tela.impressoraFinalizacaoId = std::optional<QString>(QStringLiteral("i1"));
    tela.compartilharMesas = false;
    tela.fiscalAtivo = true;
    tela.leitorHabilitado = std::optional<bool>(true);
    tela.senhaNumeroMin = qint64(10);
    tela.senhaNumeroMax = qint64(99);
    // An empty condition updates every row of the table. The count is 1 only because one row was
    // inserted.
    EXPECT_EQ(db->preferenciasTerminal().update(c(), tela, {}), 1);
    // The trailing 2 is the next number from the first update: `tela` leaves it absent, so it
    // survives. It also stays at 2 although the range now starts at 10, because an update does not
    // adjust one column to suit another.
    EXPECT_EQ(db->preferenciasTerminal().select(c()).at(0),
              (PreferenciasTerminalData{"pt1", "t1", "e1", QStringLiteral("i1"), false, true, true, 10, 99, 2}));
}

// A database whose synced tables the sync layer laid out: they hold what the back office sent,
// with nothing in the database to refuse a NULL, a 2 or a text.
class SyncedRows : public RegistryTables {};

// A derived fixture does not take over the instantiation of RegistryTables. With this single value
// the SyncedRows tests run in the sync layout alone, since the class-made tables would refuse many
// of the rows they store.
INSTANTIATE_TEST_SUITE_P(SyncLayout, SyncedRows, ::testing::Values(Layout::Sync));

// Each case stores a row that lacks one required column. The sync layout accepts it and leaves a
// NULL, and the read has to fail with the table and column in the message instead of returning a
// made-up value.
TEST_P(SyncedRows, aNullInANotNullColumnFailsTheReadNamingTableAndColumn) {
    struct Case {
        const char *table;
        sql::ColumnMap row;
        // Each table accessor has a type of its own, so the read is wrapped in a function to fit
        // in one list.
        std::function<void(AppDatabase &, sql::Connection &)> read;
        const char *column;
    };
    // The missing columns are versao_apk, cnpj, fiscal_ativo and data_atualizacao. Some rows also
    // lack a nullable column, such as the terminal's identificador_fisico; that must not be
    // reported, so the expected text names the required one only.
    const std::vector<Case> cases{
        {"terminal",
         {{"id", "t1"},
          {"nome", "Caixa"},
          {"codigo_interno", "T1"},
          {"bloqueado", 0},
          {"empresa_id", "e1"},
          {"modelo_dispositivo", "PC"},
          {"data_criacao", "x"}},
         [](AppDatabase &d, sql::Connection &c) { (void)d.terminal().select(c); },
         "terminal.versao_apk"},
        {"empresa",
         {{"id", "e1"}, {"nome_fantasia", "Bar"}, {"razao_social", "Bar"}, {"ativo", 1}, {"bloqueado", 0}},
         [](AppDatabase &d, sql::Connection &c) { (void)d.empresa().select(c); },
         "empresa.cnpj"},
        {"preferencias_terminal",
         {{"id", "pt"},
          {"terminal_id", "t1"},
          {"empresa_id", "e1"},
          {"compartilhar_mesas", 1},
          {"senha_numero_min", 1},
          {"senha_numero_max", 9},
          {"senha_proximo_numero", 1}},
         [](AppDatabase &d, sql::Connection &c) { (void)d.preferenciasTerminal().select(c); },
         "preferencias_terminal.fiscal_ativo"},
        {"impressora",
         {{"id", "i1"}, {"codigo_interno", "1"}, {"nome", "Cozinha"}, {"empresa_id", "e1"}, {"data_criacao", "x"}},
         [](AppDatabase &d, sql::Connection &c) { (void)d.impressora().select(c); },
         "impressora.data_atualizacao"},
    };
    // Each case uses a different table, so rows left by an earlier case cannot affect a later
    // read.
    for (const auto &k : cases) {
        put(QString::fromLatin1(k.table), k.row);
        const QString message = messageOf([&] { k.read(*db, c()); });
        EXPECT_EQ(message, QStringLiteral("Valor nulo na coluna obrigatória ") + QLatin1String(k.column)) << k.table;
    }
}

// An exception to the rule that a NULL in a required column fails the read: the terminal's
// bloqueado and the company's bloqueado and ativo read as false. A company without its ativo flag
// therefore counts as inactive.
TEST_P(SyncedRows, theBackOfficesOwnFlagsLeftOutReadAsFalseInsteadOfFailingTheRow) {
    put(QStringLiteral("terminal"), {{"id", "t1"},
                                     {"nome", "Caixa 1"},
                                     {"codigo_interno", "T01"},
                                     {"empresa_id", "e1"},
                                     {"modelo_dispositivo", "PC"},
                                     {"versao_apk", "1.0.0"},
                                     {"data_criacao", "2026-01-01"}});
    put(QStringLiteral("empresa"), {{"id", "e1"}, {"nome_fantasia", "Bar"}, {"razao_social", "Bar"}, {"cnpj", "1"}});
    EXPECT_EQ(db->terminal().select(c()).at(0),
              (TerminalData{"t1", "Caixa 1", "T01", std::nullopt, false, "e1", "PC", "1.0.0", "2026-01-01"}));
    const EmpresaData empresa = db->empresa().select(c()).at(0);
    EXPECT_FALSE(empresa.bloqueado);
    EXPECT_FALSE(empresa.ativo);

    // The JSON form (the cached copy of the rows) reads the same way.
    const EmpresaData fromJson = db->empresa().fromJson(Json::parse(R"({"id":"e1","nomeFantasia":"Bar",
        "razaoSocial":"Bar","cnpj":"1","bloqueado":null})"));
    EXPECT_EQ(fromJson, empresa);
}

TEST_P(SyncedRows, integerAndBooleanColumnsReadWhatTheSyncLayerStored) {
    // The sync layer declares id as TEXT in its tables, so a numeric id is held there as the text
    // "7". The read has to turn it into the integer 7.
    put(QStringLiteral("parametro_empresa"), {{"id", "7"}, {"logo_base_64", "iVBORw0KGgo="}});
    EXPECT_EQ(db->parametroEmpresa().select(c()).at(0).id, 7);
    // Text that merely starts with a number is refused as a whole. Accepting the leading 7 would
    // give the row the id of another one.
    c().execute(QStringLiteral("UPDATE parametro_empresa SET id = '7a'"));
    EXPECT_EQ(messageOf([&] { (void)db->parametroEmpresa().select(c()); }),
              QStringLiteral("Valor não inteiro na coluna parametro_empresa.id: \"7a\""));

    putGrupo(QStringLiteral("g1"));
    // 4.9 in an integer column reads as 4: the fraction is cut off, where rounding would give 5.
    // The two flags get opposite values so that a swap between them would be noticed.
    c().execute(QStringLiteral("UPDATE grupo_produtos SET ativo = 1, ativo_local = 0, ordem = 4.9"));
    const GrupoProduto grupo = db->grupoProdutos().select(c()).at(0);
    EXPECT_TRUE(grupo.ativo);
    EXPECT_FALSE(grupo.ativoLocal);
    EXPECT_EQ(grupo.ordem, 4);
}

// data_lancamento exists only in the sync layer's table. Columns are found by name, so the extra
// one is ignored and does not push its neighbours into the wrong fields.
TEST_P(SyncedRows, aTerminalRowWithTheSyncOnlyLaunchDateReadsAsNineFields) {
    put(QStringLiteral("terminal"), {{"id", "t1"},
                                     {"nome", "Caixa 1"},
                                     {"codigo_interno", "T01"},
                                     {"identificador_fisico", "ABC"},
                                     {"bloqueado", 1},
                                     {"empresa_id", "e1"},
                                     {"data_lancamento", "2026-02-01"},
                                     {"modelo_dispositivo", "PC"},
                                     {"versao_apk", "1.0.0"},
                                     {"data_criacao", "2026-01-01"}});
    EXPECT_EQ(db->terminal().select(c()).at(0),
              (TerminalData{"t1", "Caixa 1", "T01", QStringLiteral("ABC"), true, "e1", "PC", "1.0.0", "2026-01-01"}));
}

// Takes the schema text of the file before and after opening and compares the two. It guards the
// rule that opening may add tables but must not rebuild or alter one that the sync layer made.
TEST(SyncLayout, creatingTheSchemaLeavesEveryTableTheSyncLayerMadeAsItWas) {
    test::AppDbFile file;
    file.layOutSyncTables();
    const QString before = file.schema();
    VirtualTime clock;
    // The database object is a temporary and is destroyed at the end of this statement, so it is
    // gone before the file's schema is read again.
    test::runTask(file.open(clock)->open());
    const QString after = file.schema();
    for (const auto &table : syncSchema()) {
        // %1 stands three times in the pattern and one arg() call replaces them all: the entry's
        // name, its table and the name in the statement. "id" TEXT without a constraint as first
        // column is the mark of the sync layer's form.
        const QString line = QStringLiteral("table|%1|%1|CREATE TABLE \"%1\" (\"id\" TEXT, ").arg(table.name);
        EXPECT_TRUE(before.contains(line)) << table.name.toStdString();
        EXPECT_TRUE(after.contains(line)) << table.name.toStdString();
    }
    // The earlier text is cut before its user_version line, because newly created tables are
    // listed ahead of that line. What remains must open the later text unchanged, in wording and
    // order.
    EXPECT_TRUE(after.startsWith(before.left(before.indexOf(QStringLiteral("user_version")))));
    EXPECT_TRUE(after.endsWith(QStringLiteral("user_version=10\n")));
}

// Calls the checks directly on companions, so the tables need not hold a row. Each case changes
// one thing in a valid set of settings and lists the issues expected from it.
TEST(RegistryIntegrity, printerSettingsAreCheckedForLengthAndNullBeforeAnySql) {
    VirtualTime clock;
    AppDatabase db([] { return std::shared_ptr<sql::Connection>(sql::Connection::open(QStringLiteral(":memory:"))); },
                   clock);
    const auto &table = db.impressoraTerminalMap();
    // Exactly the longest text allowed for ip, tipoConexao and porta-like settings in the cases
    // below; one more character gives 21 and has to fail.
    const QString twenty(20, u'9');
    struct Case {
        std::function<void(ImpressoraTerminalMapCompanion &)> change;
        std::vector<sql::IntegrityIssue> issues;
    };
    // The cases go from unchanged, through 20 characters (accepted), 21 (refused) and empty text
    // (refused), to two faults at once. Those two are both reported, in column order, instead of
    // stopping at the first. Issues carry field names such as tipoConexao, not column names. The
    // last case shows that a present null is fine for the nullable USB name.
    const std::vector<Case> cases{
        {[](auto &) {}, {}},
        {[&](auto &c) { c.ip = twenty; }, {}},
        {[&](auto &c) { c.ip = twenty + u'9'; }, {{"ip", "Must at most be 20 characters long."}}},
        {[](auto &c) { c.ip = QString(); }, {{"ip", "Must at least be 1 characters long."}}},
        {[](auto &c) { c.modelo = QString(); }, {{"modelo", "Must at least be 1 characters long."}}},
        {[&](auto &c) {
             c.tipoConexao = twenty + u'x';
             c.porta = QString();
         },
         {{"tipoConexao", "Must at most be 20 characters long."}, {"porta", "Must at least be 1 characters long."}}},
        {[](auto &c) { c.nomeImpressoraUsb = std::optional<QString>(); }, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Built anew in each round so that one case's change does not carry over into the next.
        auto companion = settings(QStringLiteral("127.0.0.1"), {});
        cases[i].change(companion);
        // Called without the second argument, the check does not ask for missing values: the
        // companion has no id or impressoraId, and still the first case expects no issue.
        EXPECT_EQ(table.validateIntegrity(companion), cases[i].issues) << "case " << i;
    }

    // The full text of the failure.
    const auto empty = settings(QString(), {});
    // The message repeats the whole companion, absent fields and the rowid included, and then adds
    // one bullet line for each issue. The false says that this is not an insert.
    EXPECT_EQ(messageOf([&] { table.info().checkIntegrity(table.insertable(empty), false); }),
              QStringLiteral("Sorry, ImpressoraTerminalMapCompanion(id: Value.absent(), impressoraId: Value.absent(), "
                             "terminalId: Value.absent(), empresaId: Value.absent(), modelo: Value(generico), "
                             "ativo: Value(true), modoFicha: Value(false), tipoConexao: Value(ethernet), ip: Value(), "
                             "porta: Value(9100), nomeImpressoraUsb: Value.absent(), imprimirSenha: Value(true), "
                             "rowid: Value.absent()) cannot be used for that because: \n"
                             "• ip: Must at least be 1 characters long.\n"));
    try {
        // what() puts the exception's name in front, while message(), compared above, starts
        // directly with "Sorry". The comparison above already fails if nothing is thrown, so this
        // block looks only at the prefix.
        table.info().checkIntegrity(table.insertable(empty), false);
    } catch (const sql::InvalidDataException &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("InvalidDataException: Sorry, ")));
    }

    // A printer's name is limited to 30 characters.
    ImpressoraData impressora{"i1", "1", QString(30, u'n'), "e1", "a", "c"};
    // 30 characters are still accepted. The next line adds one more, and the same record with 31
    // is refused. This also shows that full records, and not only companions, can be validated.
    EXPECT_TRUE(db.impressora().validateIntegrity(impressora).empty());
    impressora.nome += u'n';
    EXPECT_EQ(db.impressora().validateIntegrity(impressora),
              (std::vector<sql::IntegrityIssue>{{"nome", "Must at most be 30 characters long."}}));
}

// The check depends on the operation: an insert must bring all required values, while an update
// may bring any subset of them.
TEST(RegistryIntegrity, preferencesRequireTheirSevenValuesOnInsertOnly) {
    VirtualTime clock;
    AppDatabase db([] { return std::shared_ptr<sql::Connection>(sql::Connection::open(QStringLiteral(":memory:"))); },
                   clock);
    // Starts from a complete insert and then takes one required value away, so that exactly one
    // issue is expected.
    auto companion = PreferenciasTerminalCompanion::insert("pt1", "t1", "e1", false, 1, 9, 1);
    companion.fiscalAtivo = {};
    EXPECT_EQ(db.preferenciasTerminal().validateIntegrity(companion, true),
              (std::vector<sql::IntegrityIssue>{{"fiscalAtivo", "This value was required, but isn't present"}}));
    EXPECT_TRUE(db.preferenciasTerminal().validateIntegrity(companion, false).empty());
    // An empty companion lacks id, terminalId, empresaId, fiscalAtivo and the three numbers, which
    // makes seven. Of the ten columns, compartilharMesas is not demanded because the insert
    // supplies a value, and the other two are nullable.
    EXPECT_EQ(db.preferenciasTerminal().validateIntegrity(PreferenciasTerminalCompanion{}, true).size(), 7u);
    // The insert runs the same check itself before it writes, so a caller who skips
    // validateIntegrity is still stopped. The next line confirms that no row was stored.
    EXPECT_THROW(db.preferenciasTerminal().insert(db.connection(), companion), sql::InvalidDataException);
    EXPECT_TRUE(db.preferenciasTerminal().select(db.connection()).empty());

    PreferenciasTerminalCompanion nulo;
    nulo.senhaNumeroMax = qint64(5);
    // The empty optional is a present null, which is allowed here because the column is nullable.
    nulo.leitorHabilitado = std::optional<bool>();
    EXPECT_TRUE(db.preferenciasTerminal().validateIntegrity(nulo).empty());
    // The text tells the three states apart: Value.absent() for a field never set, Value(null) for
    // a null that would be written, and Value(5) for an ordinary value.
    EXPECT_EQ(db.preferenciasTerminal().toText(nulo),
              QStringLiteral("PreferenciasTerminalCompanion(id: Value.absent(), terminalId: Value.absent(), "
                             "empresaId: Value.absent(), impressoraFinalizacaoId: Value.absent(), "
                             "compartilharMesas: Value.absent(), fiscalAtivo: Value.absent(), "
                             "leitorHabilitado: Value(null), senhaNumeroMin: Value.absent(), "
                             "senhaNumeroMax: Value(5), senhaProximoNumero: Value.absent(), rowid: Value.absent())"));

    // Both records start equal with equal hashes. Changing only the last field has to break both
    // the equality and the hash match, which shows that this field takes part in each.
    const PreferenciasTerminalData a{"pt1", "t1", "e1", std::nullopt, true, false, std::nullopt, 1, 9, 1};
    PreferenciasTerminalData b = a;
    EXPECT_EQ(db.preferenciasTerminal().hash(a), db.preferenciasTerminal().hash(b));
    b.senhaProximoNumero = 2;
    EXPECT_NE(a, b);
    EXPECT_NE(db.preferenciasTerminal().hash(a), db.preferenciasTerminal().hash(b));
}

// In the class layout the database itself guards the flags through CHECK constraints, which the
// sync layout lacks.
TEST(RegistryIntegrity, theClassCreatedPreferencesTableRefusesBooleansOtherThanZeroOrOne) {
    VirtualTime clock;
    AppDatabase db([] { return std::shared_ptr<sql::Connection>(sql::Connection::open(QStringLiteral(":memory:"))); },
                   clock);
    // The exact statement is pinned. IF NOT EXISTS is what leaves a table made by the sync layer
    // in place, and the CHECK clauses are what the loop below exercises.
    EXPECT_EQ(db.preferenciasTerminal().info().createTableSql(),
              QStringLiteral("CREATE TABLE IF NOT EXISTS \"preferencias_terminal\" (\"id\" TEXT NOT NULL, "
                             "\"terminal_id\" TEXT NOT NULL REFERENCES terminal (id), \"empresa_id\" TEXT NOT NULL, "
                             "\"impressora_finalizacao_id\" TEXT NULL REFERENCES impressora (id), "
                             "\"compartilhar_mesas\" INTEGER NOT NULL CHECK (\"compartilhar_mesas\" IN (0, 1)), "
                             "\"fiscal_ativo\" INTEGER NOT NULL CHECK (\"fiscal_ativo\" IN (0, 1)), "
                             "\"leitor_habilitado\" INTEGER NULL CHECK (\"leitor_habilitado\" IN (0, 1)), "
                             "\"senha_numero_min\" INTEGER NOT NULL, \"senha_numero_max\" INTEGER NOT NULL, "
                             "\"senha_proximo_numero\" INTEGER NOT NULL);"));
    // No open() was run in this test: asking for the connection is enough to find the tables
    // created.
    auto &c = db.connection();
    for (const char *column : {"compartilhar_mesas", "fiscal_ativo", "leitor_habilitado"}) {
        // A valid row that leaves leitor_habilitado out. NULL passes a CHECK in SQLite, since only
        // a false result refuses the row. Terminal 't' does not exist, and the insert is accepted
        // despite the REFERENCES clause.
        const QString sql = QStringLiteral("INSERT INTO preferencias_terminal (id, terminal_id, empresa_id, "
                                           "compartilhar_mesas, fiscal_ativo, senha_numero_min, senha_numero_max, "
                                           "senha_proximo_numero) VALUES ('p', 't', 'e', 1, 0, 1, 9, 1)");
        c.execute(sql);
        EXPECT_THROW(
            c.execute(QStringLiteral("UPDATE preferencias_terminal SET \"%1\" = 2").arg(QLatin1String(column))),
            sql::SqlError)
            << column;
        // The table declares no primary key, so a second 'p' would be accepted. Deleting keeps
        // each round to one fresh row.
        c.execute(QStringLiteral("DELETE FROM preferencias_terminal"));
    }
}

// Fees, payment means, people.

const sql::ColumnMap kTaxa{{"id", "tx1"},
                           {"empresa_id", "e1"},
                           {"nome", "Serviço"},
                           {"valor", 10},
                           {"tipo", "percentual"},
                           {"ativo", 1},
                           {"tributado", 0},
                           {"data_criacao", "2026-01-01T10:00:00Z"},
                           {"data_atualizacao", "2026-01-02T10:00:00Z"}};

// The fee is stored as the integer 10 and has to appear as 10.0 in the record, the text and the
// JSON. The second half reads the same fee through a join.
TEST_P(RegistryTables, aFeeOfTenReadsWritesAndPrintsAsARealWithItsNullsLeftOutOfTheColumnMapOnly) {
    put(QStringLiteral("taxa"), kTaxa);
    const auto rows = db->taxa().select(c());
    ASSERT_EQ(rows.size(), 1u);
    const TaxaData &taxa = rows[0];
    EXPECT_EQ(taxa, (TaxaData{"tx1", "e1", "Serviço", 10.0, "percentual", true, false, std::nullopt,
                              "2026-01-01T10:00:00Z", "2026-01-02T10:00:00Z", std::nullopt}));
    EXPECT_EQ(db->taxa().toText(taxa),
              QStringLiteral("TaxaData(id: tx1, empresaId: e1, nome: Serviço, valor: 10.0, tipo: percentual, "
                             "ativo: true, tributado: false, ncm: null, dataCriacao: 2026-01-01T10:00:00Z, "
                             "dataAtualizacao: 2026-01-02T10:00:00Z, dataExclusao: null)"));
    // Eleven fields without the null ncm and dataExclusao give 9 columns.
    EXPECT_EQ(keysOf(db->taxa().toColumns(taxa)).size(), 9);
    Json json;
    db->taxa().toJson(taxa, json);
    EXPECT_EQ(keysOf(json), QStringList({"id", "empresaId", "nome", "valor", "tipo", "ativo", "tributado", "ncm",
                                         "dataCriacao", "dataAtualizacao", "dataExclusao"}));
    // Checked on the dumped text, because comparing parsed numbers would treat 10 and 10.0 as
    // equal. The comma in the pattern makes sure that the number ends there.
    EXPECT_TRUE(QString::fromStdString(json.dump()).contains(QStringLiteral("\"valor\":10.0,")));
    const TaxaData again = db->taxa().select(c()).at(0);
    EXPECT_EQ(again, taxa);
    EXPECT_EQ(db->taxa().hash(again), db->taxa().hash(taxa));

    // ativo is 0 here and 1 in the fee. Both tables have columns called id, empresa_id and ativo,
    // so a join that mixed them up would yield a wrong flag.
    put(QStringLiteral("taxa_terminal"), {{"id", "tt1"},
                                          {"taxa_id", "tx1"},
                                          {"terminal_id", "t1"},
                                          {"empresa_id", "e1"},
                                          {"ativo", 0},
                                          {"automatico", 1},
                                          {"mesa", 1},
                                          {"balcao", 0}});
    // The link must match on the fee and on the company. The terminal is bound as a parameter, and
    // the column lists are filled in by the table classes.
    const auto joined = c().select(QStringLiteral("SELECT %1, %2 FROM taxa INNER JOIN taxa_terminal ON "
                                                  "taxa_terminal.taxa_id = taxa.id AND taxa_terminal.empresa_id = "
                                                  "taxa.empresa_id WHERE taxa_terminal.terminal_id = ?")
                                       .arg(db->taxa().joinColumnsSql(), db->taxaTerminal().joinColumnsSql()),
                                   {"t1"});
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(db->taxa().map(joined[0], QStringLiteral("taxa")), taxa);
    EXPECT_EQ(db->taxaTerminal().map(joined[0], QStringLiteral("taxa_terminal")),
              (TaxaTerminalData{"tt1", "tx1", "t1", "e1", false, true, true, false}));
}

// A payment means points to its fiscal form by name and not by id, so the join compares the form's
// nome with forma_pagamento_fiscal_ref.
TEST_P(RegistryTables, paymentMeansJoinTheirFiscalFormByItsName) {
    put(QStringLiteral("forma_pagamento_fiscal"), {{"nome", "pix"}, {"data_criacao", "2026-01-01"}});
    put(QStringLiteral("meio_pagamento"), {{"id", "mp1"},
                                           {"nome", "PIX"},
                                           {"tef_ativo", 1},
                                           {"is_parcelavel", 0},
                                           {"empresa_id", "e1"},
                                           {"tipo_parcelamento", "jurosCliente"},
                                           {"forma_pagamento_fiscal_ref", "pix"},
                                           {"data_criacao", "2026-01-01"}});
    // No form called "cheque" is stored, so the inner join leaves this one out and exactly one row
    // is expected below.
    put(QStringLiteral("meio_pagamento"), {{"id", "mp2"},
                                           {"nome", "Cheque"},
                                           {"tef_ativo", 0},
                                           {"is_parcelavel", 1},
                                           {"empresa_id", "e1"},
                                           {"tipo_parcelamento", "jurosVendedor"},
                                           {"forma_pagamento_fiscal_ref", "cheque"},
                                           {"data_criacao", "2026-01-01"}});
    const auto rows = c().select(
        QStringLiteral("SELECT %1, %2 FROM meio_pagamento INNER JOIN forma_pagamento_fiscal ON "
                       "forma_pagamento_fiscal.nome = meio_pagamento.forma_pagamento_fiscal_ref")
            .arg(db->meioPagamento().joinColumnsSql(), db->formaPagamentoFiscal().joinColumnsSql()));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(db->meioPagamento().map(rows[0], QStringLiteral("meio_pagamento")),
              (MeioPagamentoData{"mp1", "PIX", true, false, "e1", "jurosCliente", "pix", "2026-01-01"}));
    const FormaPagamentoFiscalData forma =
        db->formaPagamentoFiscal().map(rows[0], QStringLiteral("forma_pagamento_fiscal"));
    EXPECT_EQ(forma, (FormaPagamentoFiscalData{"pix", std::nullopt, "2026-01-01"}));
    // The second of the form's three fields is null and is skipped, while the remaining two keep
    // their order.
    EXPECT_EQ(keysOf(db->formaPagamentoFiscal().toColumns(forma)), QStringList({"nome", "data_criacao"}));
    EXPECT_EQ(db->formaPagamentoFiscal().primaryKey(), QStringList{"nome"});
}

// Shows that the default for is_parcelavel is supplied by the insert in both layouts, even where
// the table itself has no default.
TEST_P(RegistryTables, aPaymentMeansInsertedWithoutItsInstalmentFlagGetsTheClientDefault) {
    const MeioPagamentoTable &table = db->meioPagamento();
    // The starting record has isParcelavel true, so the 0 found later cannot be a leftover of it.
    sql::Insertable values =
        table.insertable(MeioPagamentoData{"mp1", "Dinheiro", false, true, "e1", "jurosCliente", "dinheiro", "x"});
    // reset() makes the value absent, which is not the same as null: an absent value may be
    // replaced by the default. With a gap in it the set no longer stands for a whole record, so
    // isRow is cleared too.
    values.values[size_t(table.info().indexOf(QStringLiteral("is_parcelavel")))].reset();
    values.isRow = false;
    table.info().insert(c(), values, clock, QStringLiteral("INSERT"));
    EXPECT_EQ(c().selectFirst(QStringLiteral("SELECT is_parcelavel FROM meio_pagamento"))->at(0), sql::SqlValue(0));
    EXPECT_FALSE(table.select(c()).at(0).isParcelavel);
}

// A client is reached through two inner joins, client to address and address to region. Both links
// have to exist, or the client is missing from the result.
TEST_P(RegistryTables, aClientReadsWithItsAddressAndRegionAndIsNotReadWithoutThem) {
    put(QStringLiteral("regiao"),
        {{"id", "r1"}, {"empresa_id", "e1"}, {"data_criacao", "2026-01-01"}, {"data_atualizacao", "2026-01-02"}});
    put(QStringLiteral("endereco"), {{"id", "end1"},
                                     {"rua", "Rua das Flores"},
                                     {"cep", "01001000"},
                                     {"numero", "S/N"},
                                     {"referencia", "Perto da praça"},
                                     {"regiao_id", "r1"},
                                     {"empresa_id", "e1"},
                                     {"data_criacao", "2026-01-01"},
                                     {"data_atualizacao", "2026-01-02"}});
    // Two clients that differ only in their address: c1 has a stored one, and c2 names one that
    // does not exist.
    for (const auto &[id, endereco] : {std::pair{"c1", "end1"}, std::pair{"c2", "sem-endereco"}}) {
        put(QStringLiteral("cliente"), {{"id", id},
                                        {"nome", "Maria"},
                                        {"empresa_id", "e1"},
                                        {"endereco_id", endereco},
                                        {"ativo", 1},
                                        {"data_criacao", "2026-01-01T10:00:00Z"},
                                        {"data_atualizacao", "2026-01-02T10:00:00Z"}});
    }
    const auto rows = c().select(QStringLiteral("SELECT %1, %2, %3 FROM cliente INNER JOIN endereco ON endereco.id = "
                                                "cliente.endereco_id INNER JOIN regiao ON regiao.id = "
                                                "endereco.regiao_id")
                                     .arg(db->cliente().joinColumnsSql(), db->endereco().joinColumnsSql(),
                                          db->regiao().joinColumnsSql()));
    ASSERT_EQ(rows.size(), 1u);
    const ClienteData cliente = db->cliente().map(rows[0], QStringLiteral("cliente"));
    EXPECT_EQ(cliente, (ClienteData{"c1", "Maria", std::nullopt, std::nullopt, std::nullopt, true, std::nullopt,
                                    std::nullopt, "e1", "end1", "2026-01-01T10:00:00Z", "2026-01-02T10:00:00Z",
                                    std::nullopt}));
    // Thirteen fields, six of them null, leave these seven columns. The JSON below keeps all
    // thirteen keys.
    EXPECT_EQ(keysOf(db->cliente().toColumns(cliente)),
              QStringList({"id", "nome", "ativo", "empresa_id", "endereco_id", "data_criacao", "data_atualizacao"}));
    Json json;
    db->cliente().toJson(cliente, json);
    EXPECT_EQ(keysOf(json), QStringList({"id", "nome", "razaoSocial", "telefone", "email", "ativo", "cpf", "cnpj",
                                         "empresaId", "enderecoId", "dataCriacao", "dataAtualizacao",
                                         "dataExclusao"}));
    EXPECT_TRUE(json.at("razaoSocial").is_null());

    const EnderecoData endereco = db->endereco().map(rows[0], QStringLiteral("endereco"));
    EXPECT_EQ(endereco.numero, QStringLiteral("S/N"));
    EXPECT_FALSE(endereco.bairro.has_value());
    // The copy differs only in that its reference is gone. A field with text and an empty one must
    // not compare as equal.
    EnderecoData semReferencia = endereco;
    semReferencia.referencia.reset();
    EXPECT_NE(endereco, semReferencia);

    const RegiaoData regiao = db->regiao().map(rows[0], QStringLiteral("regiao"));
    EXPECT_FALSE(regiao.cidade.has_value());
    EXPECT_FALSE(regiao.estado.has_value());
    EXPECT_EQ(db->regiao().toText(regiao),
              QStringLiteral("RegiaoData(id: r1, cidade: null, estado: null, codigoCidadeIbge: null, "
                             "codigoEstadoIbge: null, empresaId: e1, dataCriacao: 2026-01-01, "
                             "dataAtualizacao: 2026-01-02)"));
}

// The order of the pairs matters: another test removes the password by its position, index 3.
// Insert new pairs after it, or adjust that test.
const sql::ColumnMap kUsuario{{"id", "u1"},
                              {"nome", "Ana"},
                              {"ativo", 1},
                              {"password", "s3nh4-secreta"},
                              {"perfil_pdv_id", "pf1"},
                              {"empresa_id", "e1"},
                              {"data_criacao", "2026-01-01"},
                              {"data_atualizacao", "2026-01-02"}};

// The password has to survive where the data is needed, in the record, the column map and the
// JSON, and stay out of text meant for people or logs.
TEST_P(RegistryTables, aUsersPasswordStaysInItsJsonButNeverInItsTextOrInAFailure) {
    put(QStringLiteral("usuario_pdv"), kUsuario);
    const UsuarioPdvData usuario = db->usuarioPdv().select(c()).at(0);
    EXPECT_EQ(usuario.password, QStringLiteral("s3nh4-secreta"));
    // Nine fields are printed although the record has ten: the password is left out entirely, not
    // masked.
    EXPECT_EQ(db->usuarioPdv().toText(usuario),
              QStringLiteral("UsuarioPdvData(id: u1, nome: Ana, telefone: null, ativo: true, perfilPdvId: pf1, "
                             "empresaId: e1, dataCriacao: 2026-01-01, dataAtualizacao: 2026-01-02, "
                             "dataExclusao: null)"));
    // Ten fields minus the null telefone and dataExclusao. The password is one of these 8 columns.
    EXPECT_EQ(keysOf(db->usuarioPdv().toColumns(usuario)).size(), 8);
    Json json;
    db->usuarioPdv().toJson(usuario, json);
    EXPECT_EQ(keysOf(json).size(), 10);
    EXPECT_EQ(json.at("password"), "s3nh4-secreta");

    // A refused write quotes the row without its password.
    sql::Insertable semNome = db->usuarioPdv().insertable(usuario);
    // Index 1 is nome, following the column order. A default FieldValue is a present null, which a
    // required column refuses, and this forces the failure whose message is examined.
    semNome.values[1] = sql::FieldValue();
    const QString failure = messageOf([&] { db->usuarioPdv().info().checkIntegrity(semNome, true); });
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Sorry, UsuarioPdvData(id: u1, nome: null, telefone: null, "
                                                  "ativo: true, perfilPdvId: pf1,")))
        << failure.toStdString();
    // Neither the value nor the field's name may appear in the failure text.
    EXPECT_FALSE(failure.contains(QStringLiteral("s3nh4"))) << failure.toStdString();
    EXPECT_FALSE(failure.contains(QStringLiteral("password")));
}

/// A profile with every flag off but the given ones; the reason flag is left to the layout.
sql::ColumnMap perfil(const QString &id, const QStringList &on = {}) {
    // The result has 25 columns: id and role, 20 flags, the company and two dates.
    // exigir_motivo_cancelamento would be the 26th and is left out on purpose.
    sql::ColumnMap row{{"id", id}, {"role", "Garçom"}};
    for (const char *flag :
         {"cancelar_venda", "cancelar_produto", "aplicar_desconto_produto", "aplicar_desconto_venda",
          "aplicar_acrescimo_produto", "aplicar_acrescimo_venda", "remover_produto_lancado", "remover_pagamento",
          "reimprimir", "acesso_visao_geral", "acesso_historico", "acesso_mesa", "acesso_balcao",
          "acesso_configuracoes", "crud_cardapio", "crud_usuario", "crud_cliente", "encerrar_caixa", "lancar_taxa",
          "remover_taxa"}) {
        // A name in `on` that matches none of the listed flags is ignored without an error, so a
        // misspelt flag leaves the profile with everything off.
        row.emplace_back(QString::fromLatin1(flag), on.contains(QLatin1String(flag)) ? 1 : 0);
    }
    row.emplace_back(QStringLiteral("empresa_id"), QStringLiteral("e1"));
    row.emplace_back(QStringLiteral("data_criacao"), QStringLiteral("2026-01-01"));
    row.emplace_back(QStringLiteral("data_atualizacao"), QStringLiteral("2026-01-02"));
    return row;
}

// The same stored row gives different records in the two layouts, because only the class-made
// table has an SQL default for the reason flag. The test spells out both results.
TEST_P(RegistryTables, aProfileStoredWithoutTheReasonFlagReadsAsItsLayoutLeftIt) {
    put(QStringLiteral("perfil_pdv"), perfil(QStringLiteral("pf1"), {QStringLiteral("acesso_mesa")}));
    const PerfilPdvData read = db->perfilPdv().select(c()).at(0);
    EXPECT_TRUE(read.acessoMesa);
    EXPECT_FALSE(read.cancelarVenda);
    Json json;
    db->perfilPdv().toJson(read, json);
    // The JSON has 26 keys in either layout, since it includes the reason flag even when that is
    // null. The column count below is the one that varies.
    EXPECT_EQ(keysOf(json).size(), 26);
    const auto columns = keysOf(db->perfilPdv().toColumns(read));
    if (GetParam() == Layout::Class) {
        // The column's SQL default.
        EXPECT_EQ(read.exigirMotivoCancelamento, std::optional<bool>(true));
        EXPECT_EQ(json.at("exigirMotivoCancelamento"), true);
        EXPECT_EQ(columns.size(), 26);
    } else {
        // The sync table has no default, so the flag stays null. It reads as "not known", which is
        // neither true nor false, and drops out of the column map, leaving 25.
        EXPECT_FALSE(read.exigirMotivoCancelamento.has_value());
        EXPECT_TRUE(json.at("exigirMotivoCancelamento").is_null());
        EXPECT_EQ(columns.size(), 25);
        EXPECT_FALSE(columns.contains(QStringLiteral("exigir_motivo_cancelamento")));
    }
    PerfilPdvData outro = read;
    // Changing the last of the flags has to affect both equality and hash, which shows that the
    // comparison does not stop early in this long record.
    outro.removerTaxa = true;
    EXPECT_NE(outro, read);
    EXPECT_NE(db->perfilPdv().hash(outro), db->perfilPdv().hash(read));

    put(QStringLiteral("perfil_pdv_acesso_meios_pagamento_map"),
        {{"id", "a1"}, {"meio_pagamento_nome", "PIX"}, {"empresa_id", "e1"}, {"perfil_pdv_id", "pf1"}});
    const auto acesso = db->perfilPdvAcessoMeiosPagamentoMap().select(c()).at(0);
    EXPECT_EQ(db->perfilPdvAcessoMeiosPagamentoMap().toText(acesso),
              QStringLiteral("PerfilPdvAcessoMeiosPagamentoMapData(id: a1, meioPagamentoNome: PIX, empresaId: e1, "
                             "perfilPdvId: pf1)"));
}

const sql::ColumnMap kGrupoComplementos{{"id", "g1"},
                                        {"nome", "Molhos"},
                                        {"obrigatorio", 1},
                                        {"qtd_minima", 1},
                                        {"qtd_maxima", 0},
                                        {"ordem", 5},
                                        {"ativo", 1},
                                        {"empresa_id", "e1"},
                                        {"data_criacao", "2026-01-01"},
                                        {"data_atualizacao", "2026-01-02"}};

// Reads a group in its record, column, JSON and text forms, and checks that a link row is returned
// even if the group it names is not stored.
TEST_P(RegistryTables, complementGroupsReadWithTheirFormsAndLinksToMissingGroupsAreKept) {
    put(QStringLiteral("grupo_complementos"), kGrupoComplementos);
    put(QStringLiteral("complemento_grupo_complementos_map"), {{"id", "cg1"},
                                                               {"complemento_id", "c1"},
                                                               {"grupo_complementos_id", "g-removido"},
                                                               {"empresa_id", "e1"},
                                                               {"data_criacao", "2026-01-01"}});
    const GrupoComplemento grupo = db->grupoComplementos().select(c()).at(0);
    // The minimum is 1 and the maximum 0, and the row still reads as stored: the read does not
    // compare the two quantities.
    EXPECT_EQ(grupo, (GrupoComplemento{"g1", "Molhos", true, 1, 0, 5, true, "e1", "2026-01-01", "2026-01-02",
                                       std::nullopt}));
    const GrupoComplemento again = db->grupoComplementos().select(c()).at(0);
    EXPECT_EQ(again, grupo);
    EXPECT_EQ(db->grupoComplementos().hash(again), db->grupoComplementos().hash(grupo));
    EXPECT_EQ(keysOf(db->grupoComplementos().toColumns(grupo)).size(), 10);
    EXPECT_TRUE(db->grupoComplementos().toText(grupo).endsWith(QStringLiteral(", dataExclusao: null)")));
    Json json;
    db->grupoComplementos().toJson(grupo, json);
    EXPECT_EQ(keysOf(json), QStringList({"id", "nome", "obrigatorio", "qtdMinima", "qtdMaxima", "ordem", "ativo",
                                         "empresaId", "dataCriacao", "dataAtualizacao", "dataExclusao"}));
    EXPECT_EQ(db->complementoGrupoComplementosMap().select(c()).at(0).grupoComplementosId,
              QStringLiteral("g-removido"));

    // The group read under an alias, as a join gives it.
    const GrupoComplementosTable alias = db->grupoComplementos().createAlias(QStringLiteral("gc"));
    const auto aliased = c().select(QStringLiteral("SELECT %1 FROM grupo_complementos gc").arg(alias.joinColumnsSql()));
    EXPECT_EQ(alias.map(aliased.at(0), QStringLiteral("gc")), grupo);
}

// A companion made from the ten required values says nothing about the deletion date. Absent and
// null differ here, because a null would be written.
TEST(RegistryIntegrity, aNewGroupCompanionLeavesTheDeletionDateOutUnlessGiven) {
    VirtualTime clock;
    AppDatabase db([] { return std::shared_ptr<sql::Connection>(sql::Connection::open(QStringLiteral(":memory:"))); },
                   clock);
    const auto novo = GrupoComplementosCompanion::insert("g1", "Molhos", true, 1, 3, 2, true, "e1", "a", "b");
    EXPECT_EQ(keysOf(db.grupoComplementos().toColumns(novo)).size(), 10);
    EXPECT_FALSE(keysOf(db.grupoComplementos().toColumns(novo)).contains(QStringLiteral("data_exclusao")));
    EXPECT_TRUE(db.grupoComplementos().validateIntegrity(novo, true).empty());
    // With the last two arguments given, the deletion date is a present null and the rowid is 7. A
    // companion's column map keeps both, unlike a record's map, which drops nulls.
    auto comRowid = GrupoComplementosCompanion::insert("g1", "Molhos", true, 1, 3, 2, true, "e1", "a", "b",
                                                       std::optional<QString>(), qint64(7));
    EXPECT_EQ(keysOf(db.grupoComplementos().toColumns(comRowid)),
              QStringList({"id", "nome", "obrigatorio", "qtd_minima", "qtd_maxima", "ordem", "ativo", "empresa_id",
                           "data_criacao", "data_atualizacao", "data_exclusao", "rowid"}));
    // Only the nullable column may be given as null.
    comRowid.nome = QString();
    // This table sets no minimum length for nome, so an empty name passes here, whereas an empty
    // modelo is refused in the printer settings.
    EXPECT_TRUE(db.grupoComplementos().validateIntegrity(comRowid).empty());
    const auto link = ProdutoGrupoComplementoMapCompanion::insert("pg1", "p1", "g1", "e1", "a");
    EXPECT_EQ(db.produtoGrupoComplementoMap().toText(link),
              QStringLiteral("ProdutoGrupoComplementoMapCompanion(id: Value(pg1), produtoId: Value(p1), "
                             "grupoComplementosId: Value(g1), empresaId: Value(e1), dataCriacao: Value(a), "
                             "rowid: Value.absent())"));
}

// The counterpart of the preferences test for clients and profiles: valid rows go in first, and
// then a flag is pushed to 2, which the CHECK has to refuse.
TEST(RegistryIntegrity, classCreatedPeopleTablesRefuseBooleansOtherThanZeroOrOne) {
    VirtualTime clock;
    AppDatabase db([] { return std::shared_ptr<sql::Connection>(sql::Connection::open(QStringLiteral(":memory:"))); },
                   clock);
    auto &c = db.connection();
    c.execute(QStringLiteral("INSERT INTO cliente (id, nome, ativo, empresa_id, endereco_id, data_criacao, "
                             "data_atualizacao) VALUES ('c1', 'Maria', 1, 'e1', 'end1', 'a', 'b')"));
    EXPECT_THROW(c.execute(QStringLiteral("UPDATE cliente SET ativo = 2")), sql::SqlError);
    // Names all the flags except exigir_motivo_cancelamento, so that the next check sees the value
    // that the table's own default puts there.
    c.execute(QStringLiteral("INSERT INTO perfil_pdv (id, role, cancelar_venda, cancelar_produto, "
                             "aplicar_desconto_produto, aplicar_desconto_venda, aplicar_acrescimo_produto, "
                             "aplicar_acrescimo_venda, remover_produto_lancado, remover_pagamento, reimprimir, "
                             "acesso_visao_geral, acesso_historico, acesso_mesa, acesso_balcao, acesso_configuracoes, "
                             "crud_cardapio, crud_usuario, crud_cliente, encerrar_caixa, lancar_taxa, remover_taxa, "
                             "empresa_id, data_criacao, data_atualizacao) VALUES ('pf1', 'Caixa', 0, 0, 0, 0, 0, 0, "
                             "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'e1', 'a', 'b')"));
    EXPECT_EQ(c.selectFirst(QStringLiteral("SELECT exigir_motivo_cancelamento FROM perfil_pdv"))->at(0),
              sql::SqlValue(1));
    for (const char *column : {"cancelar_venda", "exigir_motivo_cancelamento"}) {
        EXPECT_THROW(c.execute(QStringLiteral("UPDATE perfil_pdv SET \"%1\" = 2").arg(QLatin1String(column))),
                     sql::SqlError)
            << column;
    }
    // A null reason flag is allowed, and reads as absent.
    c.execute(QStringLiteral("UPDATE perfil_pdv SET exigir_motivo_cancelamento = NULL"));
    EXPECT_FALSE(db.perfilPdv().select(c).at(0).exigirMotivoCancelamento.has_value());
}

// The same check as for the terminal and company rows, now for addresses, fees, users and fiscal
// forms.
TEST_P(SyncedRows, peopleFeesAndPaymentRowsWithANullInANotNullColumnFailTheRead) {
    struct Case {
        const char *table;
        sql::ColumnMap row;
        std::function<void(AppDatabase &, sql::Connection &)> read;
        const char *column;
    };
    sql::ColumnMap semValor = kTaxa;
    // Removes the fourth pair, valor, from a copy of kTaxa. The erase goes by position, so
    // reordering kTaxa would remove another column and break the expected message. The user copy
    // loses its password in the same way.
    semValor.erase(semValor.begin() + 3);
    sql::ColumnMap semSenha = kUsuario;
    semSenha.erase(semSenha.begin() + 3);
    const std::vector<Case> cases{
        {"endereco",
         {{"id", "end1"}, {"rua", "R"}, {"cep", "1"}, {"regiao_id", "r1"}, {"empresa_id", "e1"}, {"data_criacao", "a"},
          {"data_atualizacao", "b"}},
         [](AppDatabase &d, sql::Connection &c) { (void)d.endereco().select(c); },
         "endereco.numero"},
        {"taxa", semValor, [](AppDatabase &d, sql::Connection &c) { (void)d.taxa().select(c); }, "taxa.valor"},
        {"usuario_pdv", semSenha, [](AppDatabase &d, sql::Connection &c) { (void)d.usuarioPdv().select(c); },
         "usuario_pdv.password"},
        {"forma_pagamento_fiscal",
         {{"id", "sync-id"}, {"nome", "pix"}},
         [](AppDatabase &d, sql::Connection &c) { (void)d.formaPagamentoFiscal().select(c); },
         "forma_pagamento_fiscal.data_criacao"},
    };
    for (const auto &k : cases) {
        // In the fiscal form's row the id belongs to the sync layer's table only and is ignored by
        // the read, so the failure has to name data_criacao.
        put(QString::fromLatin1(k.table), k.row);
        const QString message = messageOf([&] { k.read(*db, c()); });
        EXPECT_EQ(message, QStringLiteral("Valor nulo na coluna obrigatória ") + QLatin1String(k.column)) << k.table;
    }
}

// A synced flag holds 0 or 1: any other value is outside what the contract allows, and the row is refused
// (its list leaves it out and counts it) rather than read as true.
TEST_P(SyncedRows, aSyncedFlagOtherThanZeroOrOneRefusesItsRow) {
    put(QStringLiteral("perfil_pdv"), perfil(QStringLiteral("pf1")));
    // Sets one flag to 1 and the reason flag to 0 first, to show that both allowed values read
    // normally. The stored 0 gives a present false, not an empty optional.
    c().execute(QStringLiteral("UPDATE perfil_pdv SET cancelar_venda = 1, exigir_motivo_cancelamento = 0"));
    const PerfilPdvData read = db->perfilPdv().select(c()).at(0);
    EXPECT_TRUE(read.cancelarVenda);
    EXPECT_EQ(read.exigirMotivoCancelamento, std::optional<bool>(false));
    // One flag out of range is enough to fail the select for this otherwise valid row. The message
    // gives the column and the value found, so it can be told apart from the one for a NULL.
    c().execute(QStringLiteral("UPDATE perfil_pdv SET cancelar_venda = 2"));
    EXPECT_EQ(messageOf([&] { (void)db->perfilPdv().select(c()); }),
              QStringLiteral("Valor fora do contrato na coluna perfil_pdv.cancelar_venda: 2"));

    put(QStringLiteral("cliente"), {{"id", "c1"},
                                    {"nome", "Maria"},
                                    {"ativo", 7},
                                    {"empresa_id", "e1"},
                                    {"endereco_id", "end1"},
                                    {"data_criacao", "a"},
                                    {"data_atualizacao", "b"}});
    EXPECT_EQ(messageOf([&] { (void)db->cliente().select(c()); }),
              QStringLiteral("Valor fora do contrato na coluna cliente.ativo: 7"));
}

// Ties the sync layer's list of tables to the descriptions the database uses, so that a table or
// column added on one side only is noticed.
TEST(RegistrySchema, everySyncedTableIsOneTheDatabaseOpensWithTheSameDescription) {
    VirtualTime clock;
    AppDatabase db([] { return std::shared_ptr<sql::Connection>(sql::Connection::open(QStringLiteral(":memory:"))); },
                   clock);
    QHash<QString, const sql::TableInfo *> tables;
    for (const auto &entity : db.allSchemaEntities()) {
        // Entities without a table description are skipped; the rest are indexed by name for the
        // lookup below.
        if (entity.table) tables.insert(entity.name, entity.table);
    }
    for (const auto &synced : syncSchema()) {
        SCOPED_TRACE(synced.name.toStdString());
        // An ASSERT, because the lines below dereference the pointer; it ends the whole test at
        // the first table without a description.
        ASSERT_NE(synced.rows, nullptr);
        // Compares addresses: both sides must use the very same description object, not merely an
        // equal one. An unknown name looks up as a null pointer and fails as well.
        EXPECT_EQ(tables.value(synced.name), synced.rows);
        // Only the terminal's launch date, which the terminal never reads, is the sync layer's alone; its "id"
        // is implicit.
        const std::size_t onlySynced = synced.name == QLatin1String("terminal") ? 1 : 0;
        // Counts the columns other than "id" instead of subtracting one from the size, because a
        // table need not declare an id; the fiscal form is keyed by its name. For the terminal,
        // nine columns give 8 without the id, plus 1 for the launch date, so its synced list must
        // have 9.
        const auto read = std::count_if(synced.rows->columns().begin(), synced.rows->columns().end(),
                                        [](const sql::ColumnDef &c) { return c.sqlName != QLatin1String("id"); });
        EXPECT_EQ(synced.columns.size(), std::size_t(read) + onlySynced);
    }
}

} // namespace
} // namespace pdv
