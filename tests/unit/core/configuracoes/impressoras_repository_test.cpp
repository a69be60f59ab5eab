/*
 * Tests how printers are listed, routed to products, read and updated through
 * ConfiguracoesDbRepository, then the row mapper alone, and last the data provider that works
 * through the repository. A printer is spread over two tables: impressora has its identity and
 * dates, impressora_terminal_map its settings, while produto_impressora_map links products to it.
 * The fixture fills these tables before each of its tests, which then add or change rows as they
 * need. Repository calls are run by runTask, which hands back the result or lets the exception
 * through. The provider test also installs a session that must be removed again before the session
 * object dies.
 */
#include "core/configuracoes/infra/mappers/config_infra_mapper.h"
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/print/application/impressora_data_provider.h"
#include "core/print/factories/make_impressora_data_provider.h"
#include "fakes/fixed_database_source.h"
#include "shared/errors/errors.h"
#include "shared/helpers/persisted_app_state.h"
#include "shared/sql/sql_error.h"
#include "unit/core/registry_db_file.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace pdv::impressoras_repo_test {
namespace {

using test::runTask;

// The first four fields have to be given; the defaults of the rest describe a valid, active
// ethernet printer. Rows are built both by position and by field name, so the order of the fields
// matters.
struct PrinterRow {
    QString id;
    QString codigo;
    QString nome;
    QString criada;   // data_criacao
    QString modelo = QStringLiteral("generico");
    bool ativo = true;
    QString tipo = QStringLiteral("ethernet");
    QString ip = QStringLiteral("127.0.0.1");
    QString porta = QStringLiteral("9100");
    // Kept as a SqlValue so that the default binds an empty value, not empty text, for a printer
    // without a USB name.
    sql::SqlValue usb{};
    QString terminal = QStringLiteral("term-1");
};

// Writes the printer and its settings together. The settings id is "map-" plus the printer id, an
// order the update test relies on when it sorts by id.
void putPrinter(sql::Connection &c, const PrinterRow &p) {
    // criada fills both the update and the creation date.
    c.execute(QStringLiteral("INSERT INTO impressora (id, codigo_interno, nome, empresa_id, data_atualizacao, "
                             "data_criacao) VALUES (?, ?, ?, 'emp-1', ?, ?)"),
              {p.id, p.codigo, p.nome, p.criada, p.criada});
    // modo_ficha is stored as 0 and imprimir_senha as 1; the update test flips both, so a setting
    // that isn't written would show.
    c.execute(QStringLiteral("INSERT INTO impressora_terminal_map (id, impressora_id, terminal_id, empresa_id, modelo, "
                             "ativo, modo_ficha, tipo_conexao, ip, porta, nome_impressora_usb, imprimir_senha) "
                             "VALUES (?, ?, ?, 'emp-1', ?, ?, 0, ?, ?, ?, ?, 1)"),
              {QStringLiteral("map-") + p.id, p.id, p.terminal, p.modelo, p.ativo, p.tipo, p.ip, p.porta, p.usb});
}

// The link id is passed in on its own, so the same product and printer can be linked more than
// once.
void mapProduct(sql::Connection &c, const QString &id, const QString &impressoraId, const QString &produtoId) {
    c.execute(QStringLiteral("INSERT INTO produto_impressora_map (id, impressora_id, produto_id, empresa_id) "
                             "VALUES (?, ?, ?, 'emp-1')"),
              {id, impressoraId, produtoId});
}

// Keeps the order of the list, so comparing names also checks the sorting.
QStringList names(const std::vector<ImpressoraEntity> &impressoras) {
    QStringList out;
    for (const auto &i : impressoras)
        out.append(i.nome);
    return out;
}

/// Three printers stored out of creation order, one printer without settings for this terminal, and a
/// product routed to an active printer (twice), to an inactive one and to none other.
class ImpressorasFixture : public ::testing::Test {
protected:
    void SetUp() override {
        sql::Connection &c = file.c();
        // Bar is stored first but created last, on 3 January. The expected order Cozinha, Caixa,
        // Bar therefore can't come from the order of insertion.
        putPrinter(c, {QStringLiteral("p-bar"), QStringLiteral("BARBAR"), QStringLiteral("Bar"),
                       QStringLiteral("2026-01-03T09:00:00.000Z")});
        putPrinter(c, {.id = QStringLiteral("p-cozinha"),
                       .codigo = QStringLiteral("COZINH"),
                       .nome = QStringLiteral("Cozinha"),
                       .criada = QStringLiteral("2026-01-01T09:00:00.000Z"),
                       .ativo = false});
        putPrinter(c, {.id = QStringLiteral("p-caixa"),
                       .codigo = QStringLiteral("CAIXAA"),
                       .nome = QStringLiteral("Caixa"),
                       .criada = QStringLiteral("2026-01-02T09:00:00.000Z"),
                       .tipo = QStringLiteral("usb"),
                       .usb = QStringLiteral("POS-80")});
        // Inserted directly because putPrinter would also write settings. With its date in
        // December 2025, Solta would head the list if printers without settings were let in.
        c.execute(QStringLiteral("INSERT INTO impressora (id, codigo_interno, nome, empresa_id, data_atualizacao, "
                                 "data_criacao) VALUES ('p-solta', 'SOLTAA', 'Solta', 'emp-1', "
                                 "'2025-12-01T00:00:00.000Z', '2025-12-01T00:00:00.000Z')"));
        // m1 and m2 link the same pair, which would list Bar twice for chopp if duplicates weren't
        // removed.
        mapProduct(c, QStringLiteral("m1"), QStringLiteral("p-bar"), QStringLiteral("chopp"));
        mapProduct(c, QStringLiteral("m2"), QStringLiteral("p-bar"), QStringLiteral("chopp"));
        // Cozinha is inactive: chopp still has Bar, while pizza is left with no active printer.
        mapProduct(c, QStringLiteral("m3"), QStringLiteral("p-cozinha"), QStringLiteral("chopp"));
        mapProduct(c, QStringLiteral("m4"), QStringLiteral("p-cozinha"), QStringLiteral("pizza"));
    }

    // Must be declared before repo, whose initializer calls file.db(); members are built in order
    // of declaration.
    test::RegistryDbFile file;
    ConfiguracoesDbRepository repo{file.db(), QStringLiteral("emp-1")};
};

TEST_F(ImpressorasFixture, listsThePrintersWithSettingsInCreationOrderOrTheActiveOnesOfAProduct) {
    // No product and an empty product id both give the whole list, including the inactive Cozinha.
    // Naming a product narrows the list to its active printers.
    const std::vector<std::pair<std::optional<QString>, QStringList>> cases = {
        {std::nullopt, {QStringLiteral("Cozinha"), QStringLiteral("Caixa"), QStringLiteral("Bar")}},
        {QString(), {QStringLiteral("Cozinha"), QStringLiteral("Caixa"), QStringLiteral("Bar")}},
        {QStringLiteral("chopp"), {QStringLiteral("Bar")}},   // once, though mapped twice
        {QStringLiteral("pizza"), {}},   // its printer is inactive
        {QStringLiteral("nada"), {}},
    };
    for (const auto &[produto, expected] : cases) {
        EXPECT_EQ(names(runTask(repo.findManyImpressoras(produto))), expected)
            << produto.value_or(QStringLiteral("-")).toStdString();
    }
}

TEST_F(ImpressorasFixture, aPrinterThatCantBeReadIsLeftOutOfTheListAndCounted) {
    // Synced as an ethernet printer without an address: the other printers stay listed.
    putPrinter(file.c(), {.id = QStringLiteral("p-sem-ip"),
                          .codigo = QStringLiteral("SEMIPP"),
                          .nome = QStringLiteral("Sem endereço"),
                          .criada = QStringLiteral("2026-01-04T09:00:00.000Z"),
                          .ip = QString()});
    const ReadList<ImpressoraEntity> lista = runTask(repo.findManyImpressoras());
    EXPECT_EQ(names(lista), QStringList({QStringLiteral("Cozinha"), QStringLiteral("Caixa"), QStringLiteral("Bar")}));
    // Counts p-sem-ip alone. p-solta is missing from the list too, but having no settings is not a
    // failed read.
    EXPECT_EQ(lista.omitted, 1);
    // Read alone (a reprint, a product's routing), it is named: it is there, not missing.
    try {
        (void)runTask(repo.getImpressoraByIdentifier(QStringLiteral("p-sem-ip")));
        // An error of another type, such as NotFoundDomainError, isn't caught here and fails the
        // test as well.
        ADD_FAILURE() << "nothing thrown";
    } catch (const sql::UnreadableRecordError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("A impressora não pôde ser lida: há um dado inválido no seu registro."));
    }
}

TEST_F(ImpressorasFixture, routesTheAskedProductsToTheirActivePrintersOneEntryPerInternalCode) {
    sql::Connection &c = file.c();
    // Two products on one printer show that a single entry collects them.
    mapProduct(c, QStringLiteral("m5"), QStringLiteral("p-caixa"), QStringLiteral("cafe"));
    mapProduct(c, QStringLiteral("m6"), QStringLiteral("p-caixa"), QStringLiteral("pao"));
    // Another printer row under the cashier's internal code is the same printer.
    putPrinter(c, {.id = QStringLiteral("p-caixa-2"),
                   .codigo = QStringLiteral("CAIXAA"),
                   .nome = QStringLiteral("Caixa 2"),
                   .criada = QStringLiteral("2026-01-04T09:00:00.000Z")});
    // suco hangs on the second row with code CAIXAA, so it can reach the cashier's entry only by
    // way of the internal code.
    mapProduct(c, QStringLiteral("m7"), QStringLiteral("p-caixa-2"), QStringLiteral("suco"));

    // Of the six products, cafe and pao go to p-caixa, suco joins them through the shared code,
    // and chopp goes to Bar. pizza and nada have no active printer and drop out without an error.
    const auto routed = runTask(repo.fetchProdutosByImpressoraEntity(
        {QStringLiteral("chopp"), QStringLiteral("pizza"), QStringLiteral("cafe"), QStringLiteral("pao"),
         QStringLiteral("suco"), QStringLiteral("nada")}));
    ASSERT_EQ(routed.size(), 2u);
    // The entry carries p-caixa, here the older of the two rows with that code, and comes before
    // Bar, which was created a day later.
    EXPECT_EQ(routed[0].impressora.id, QStringLiteral("p-caixa"));
    EXPECT_EQ(routed[0].produtoIds, QStringList({"cafe", "pao", "suco"}));
    EXPECT_EQ(routed[1].impressora.id, QStringLiteral("p-bar"));
    EXPECT_EQ(routed[1].produtoIds, QStringList({"chopp"}));   // pizza's printer is inactive
    EXPECT_TRUE(runTask(repo.fetchProdutosByImpressoraEntity({QStringLiteral("pizza")})).empty());
}

TEST_F(ImpressorasFixture, readsOnePrinterActiveOrNotAndFailsForAnUnknownOne) {
    // Reading by id doesn't filter on ativo, unlike the list for a product.
    const ImpressoraEntity cozinha = runTask(repo.getImpressoraByIdentifier(QStringLiteral("p-cozinha")));
    EXPECT_EQ(cozinha.codigoInterno, QStringLiteral("COZINH"));
    EXPECT_FALSE(cozinha.ativo);
    EXPECT_TRUE(cozinha.imprimirSenha);
    EXPECT_EQ(cozinha.dataCriacao, QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC));

    // A printer that exists without settings gives the same error as an id that isn't there at
    // all.
    for (const QString &id : {QStringLiteral("p-solta"), QStringLiteral("nenhuma")}) {
        try {
            (void)runTask(repo.getImpressoraByIdentifier(id));
            ADD_FAILURE() << id.toStdString() << ": nothing thrown";
        } catch (const NotFoundDomainError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Impressora not found"));
        }
    }
}

TEST_F(ImpressorasFixture, updatesTheEightSettingsOfThatPrinterOnly) {
    // Sync brings only this terminal's settings, so the row is found by printer id alone.
    file.c().execute(
        QStringLiteral("UPDATE impressora_terminal_map SET terminal_id = 'outro' WHERE impressora_id = 'p-bar'"));
    // This read succeeds although the settings now belong to terminal 'outro', so reading doesn't
    // depend on the terminal either.
    ImpressoraEntity bar = runTask(repo.getImpressoraByIdentifier(QStringLiteral("p-bar")));
    // The name lives in the impressora table, which the update must leave alone; the last read of
    // p-bar checks that it is still Bar.
    bar.nome = QStringLiteral("Não é gravado");
    bar.modelo = PrinterModel::sunmiIntegrada;
    bar.ativo = false;
    bar.tipoConexao = PrinterConnectionType::usb;
    bar.modoFicha = true;
    bar.imprimirSenha = false;
    // The port is a number in the entity and text in the row, so 9101 is expected back as "9101".
    bar.ethernetConnection = {QStringLiteral("127.0.0.2"), 9101};
    bar.windowsPrinterName = QStringLiteral("EPSON");
    runTask(repo.updateImpressora(bar));

    const auto rows = file.db()->impressoraTerminalMap().select(file.c(), QStringLiteral("ORDER BY id"));
    // Three rows, because p-solta has no settings. Sorted by id they are map-p-bar, map-p-caixa
    // and map-p-cozinha, which the indexes below rely on.
    ASSERT_EQ(rows.size(), 3U);
    const ImpressoraTerminalMapData &written = rows[0];   // map-p-bar
    EXPECT_EQ(written.modelo, QStringLiteral("sunmiIntegrada"));
    EXPECT_FALSE(written.ativo);
    EXPECT_EQ(written.tipoConexao, QStringLiteral("usb"));
    EXPECT_TRUE(written.modoFicha);
    EXPECT_FALSE(written.imprimirSenha);
    EXPECT_EQ(written.ip, QStringLiteral("127.0.0.2"));
    EXPECT_EQ(written.porta, QStringLiteral("9101"));
    EXPECT_EQ(written.nomeImpressoraUsb, QStringLiteral("EPSON"));
    // The update must not put the settings back under another terminal.
    EXPECT_EQ(written.terminalId, QStringLiteral("outro"));
    EXPECT_EQ(rows[1].modelo, QStringLiteral("generico"));   // map-p-caixa untouched
    EXPECT_EQ(rows[1].nomeImpressoraUsb, QStringLiteral("POS-80"));
    EXPECT_EQ(runTask(repo.getImpressoraByIdentifier(QStringLiteral("p-bar"))).nome, QStringLiteral("Bar"));

    // A printer without settings here is not reported as saved.
    ImpressoraEntity solta = bar;
    solta.id = QStringLiteral("p-solta");
    EXPECT_THROW(runTask(repo.updateImpressora(solta)), NotFoundDomainError);
}

TEST(ConfigInfraMapper, takesTheRowAsStoredWithTheWindowsNameForUsbOnly) {
    // Filled by position, with the update date ahead of the creation date. They are a day apart,
    // so the check for 2 January below would notice a swap.
    const ImpressoraData impressora{QStringLiteral("p1"),
                                    QStringLiteral("ABCDEF"),
                                    QStringLiteral("Bar"),
                                    QStringLiteral("emp-1"),
                                    QStringLiteral("2026-01-02T10:00:00.000Z"),
                                    QStringLiteral("2026-01-01T10:00:00.000Z")};
    // Holds a USB name although the type is ethernet, so the test can see the mapper leave it out.
    ImpressoraTerminalMapData terminal{QStringLiteral("m1"),
                                       QStringLiteral("p1"),
                                       QStringLiteral("t1"),
                                       QStringLiteral("emp-1"),
                                       QStringLiteral("generico"),
                                       true,
                                       true,
                                       QStringLiteral("Ethernet"),
                                       QStringLiteral("127.0.0.1"),
                                       QStringLiteral("9100"),
                                       QStringLiteral("POS-80"),
                                       false};
    const ImpressoraEntity ethernet = ConfigInfraMapper::impressoraFromRowToEntity(impressora, terminal);
    // The connection type is matched without regard to case, as "Ethernet" is accepted here. The
    // model is stricter: "Generico" is refused below.
    EXPECT_EQ(ethernet.tipoConexao, PrinterConnectionType::ethernet);
    EXPECT_EQ(ethernet.windowsPrinterName, std::nullopt);
    EXPECT_TRUE(ethernet.modoFicha);
    EXPECT_EQ(ethernet.dataAtualizacao, QDateTime(QDate(2026, 1, 2), QTime(10, 0), Qt::UTC));

    // The row stays a usb one from here on, and the cases below start from it. An invalid address
    // or port is thus refused even for a usb printer, which shows that those checks don't depend
    // on the type.
    terminal.tipoConexao = QStringLiteral("usb");
    EXPECT_EQ(ConfigInfraMapper::impressoraFromRowToEntity(impressora, terminal).windowsPrinterName,
              QStringLiteral("POS-80"));

    // One way to spoil a valid row, with the exact message it must raise; what labels the case in
    // a failure.
    struct Case {
        const char *what;
        std::function<void(ImpressoraTerminalMapData &)> change;
        QString error;
    };
    const std::vector<Case> cases = {
        {"no address: no default here", [](auto &t) { t.ip = QString(); }, QStringLiteral("IP inválido")},
        {"blanks are not trimmed here", [](auto &t) { t.ip = QStringLiteral(" 127.0.0.1"); },
         QStringLiteral("IP inválido")},
        {"no port", [](auto &t) { t.porta = QString(); }, QStringLiteral("Porta inválida")},
        {"model", [](auto &t) { t.modelo = QStringLiteral("Generico"); },
         QStringLiteral("Modelo impressora não suportada")},
        {"type", [](auto &t) { t.tipoConexao = QStringLiteral("wifi"); },
         QStringLiteral("Tipo de conexão a impressora não suportada")},
    };
    for (const Case &c : cases) {
        // Each case spoils its own copy, so one fault can't carry over and hide the next.
        ImpressoraTerminalMapData row = terminal;
        c.change(row);
        try {
            (void)ConfigInfraMapper::impressoraFromRowToEntity(impressora, row);
            ADD_FAILURE() << c.what << ": nothing thrown";
        } catch (const ValidationDomainError &e) {
            EXPECT_EQ(e.message(), c.error) << c.what;
        }
    }
}

/// A session of company emp-1.
class SessaoEmp1 final : public PersistedAppState {
public:
    QString authToken() const override { return {}; }
    // Has to match the 'emp-1' of the fixture's rows. The provider's factory takes no company
    // argument; the test supplies the company through this session.
    QString empresaId() const override { return QStringLiteral("emp-1"); }
    QString physicalIdentifier() const override { return {}; }
    void setPhysicalIdentifier(const QString &) override {}
};

TEST_F(ImpressorasFixture, theProviderReadsAndWritesThroughTheRepository) {
    SessaoEmp1 sessao;
    installPersistedAppState(&sessao);
    // The installed pointer refers to a local object. The guard is declared after sessao and so
    // runs before it is destroyed, also when a failed check or an exception ends the test early.
    const auto uninstall = qScopeGuard([] { installPersistedAppState(nullptr); });
    // A source without a database must fail when the provider is made, not later at its first
    // read.
    try {
        (void)makeImpressoraDataProvider(test::FixedDatabaseSource());
        ADD_FAILURE() << "nothing thrown";
    } catch (const StateError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro."));
    }

    const auto provider = makeImpressoraDataProvider(test::FixedDatabaseSource(file.db()));
    EXPECT_EQ(names(runTask(provider->getAll())),
              (QStringList{QStringLiteral("Cozinha"), QStringLiteral("Caixa"), QStringLiteral("Bar")}));
    EXPECT_EQ(names(runTask(provider->getAll(QStringLiteral("chopp")))), QStringList{QStringLiteral("Bar")});
    ImpressoraEntity caixa = runTask(provider->getByIdentifier(QStringLiteral("p-caixa")));
    EXPECT_EQ(caixa.windowsPrinterName, QStringLiteral("POS-80"));
    // Switching the printer off and reading it again by id proves that the write reached the
    // database, as an inactive printer can still be read this way.
    caixa.ativo = false;
    runTask(provider->update(caixa));
    EXPECT_FALSE(runTask(provider->getByIdentifier(QStringLiteral("p-caixa"))).ativo);
    // The repository's error passes through the provider with its type unchanged.
    EXPECT_THROW((void)runTask(provider->getByIdentifier(QStringLiteral("nenhuma"))), NotFoundDomainError);
}

}   // namespace
}   // namespace pdv::impressoras_repo_test
