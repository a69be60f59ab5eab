/*
 * Tests the reading of clients against database tables: listing, free search, lookup by document
 * and by id, and the conversion to and from structs. The put helpers insert regions, addresses and
 * clients straight by SQL, and the fixture starts each test with four clients whose addresses
 * range from complete to missing. A client is read together with its address and that address's
 * region, so much of the checking is about what remains when one of these is absent or unreadable.
 * The last two tests need no fixture: one converts entities, the other builds the provider through
 * its factory.
 */
#include "core/pessoa/infra/repositories/clientes_db_repository.h"

#include "backend/schema/structs/pessoa_structs.h"
#include "core/pessoa/application/cliente_data_provider.h"
#include "core/pessoa/factories/make_cliente_data_provider.h"
#include "core/shared/application/app_database_source.h"
#include "shared/errors/errors.h"
#include "shared/sql/sql_error.h"
#include "unit/core/registry_db_file.h"
#include "fakes/fixed_database_source.h"

#include <gtest/gtest.h>

namespace pdv::clientes_repo_test {
namespace {

using test::runTask;

void putRegiao(sql::Connection &c, const QString &id, const QString &cidade, const QString &estado) {
    c.execute(QStringLiteral("INSERT INTO regiao (id, cidade, estado, codigo_cidade_ibge, codigo_estado_ibge, "
                             "empresa_id, data_criacao, data_atualizacao) VALUES (?, ?, ?, '4106902', '41', 'e1', "
                             "'2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')"),
              {id, cidade, estado});
}

// complemento is stored as NULL and referencia with a text. regiaoId is not checked against
// regiao, which lets the fixture point an address at a region that does not exist.
void putEndereco(sql::Connection &c, const QString &id, const QString &rua, const QString &regiaoId) {
    c.execute(QStringLiteral("INSERT INTO endereco (id, rua, cep, numero, bairro, complemento, referencia, regiao_id, "
                             "empresa_id, data_criacao, data_atualizacao) VALUES (?, ?, '80000-000', '100', 'Centro', "
                             "NULL, 'perto da praça', ?, 'e1', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')"),
              {id, rua, regiaoId});
}

// What a test chooses of a client row; telefone, email and ativo are fixed in putCliente. The
// order of the fields matters, since callers fill them by position: a client with only a CNPJ
// passes std::nullopt for the cpf before it.
struct ClienteFixture {
    QString id;
    QString nome;
    QString enderecoId;
    QString dataCriacao;
    std::optional<QString> cpf{};
    std::optional<QString> cnpj{};
    std::optional<QString> razaoSocial{};
    QString dataAtualizacao = QStringLiteral("2026-05-01T00:00:00Z");
};

void putCliente(sql::Connection &c, const ClienteFixture &k) {
    // An absent optional is bound as an empty SqlValue and reads back as std::nullopt, so having
    // no document is told apart from an empty text.
    const auto text = [](const std::optional<QString> &v) { return v ? sql::SqlValue(*v) : sql::SqlValue(); };
    c.execute(QStringLiteral("INSERT INTO cliente (id, nome, razao_social, telefone, email, ativo, cpf, cnpj, "
                             "empresa_id, endereco_id, data_criacao, data_atualizacao) "
                             "VALUES (?, ?, ?, '41999990000', NULL, 1, ?, ?, 'e1', ?, ?, ?)"),
              {k.id, k.nome, text(k.razaoSocial), text(k.cpf), text(k.cnpj), k.enderecoId, k.dataCriacao,
               k.dataAtualizacao});
}

QStringList clienteIds(const std::vector<ClienteEntity> &clientes) {
    QStringList ids;
    for (const auto &c : clientes) ids << c.id;
    return ids;
}

// Clients with a full address, with an address whose region is missing, and with no address at all.
class ClientesDbRepositoryTest : public ::testing::Test {
protected:
    ClientesDbRepositoryTest() {
        auto &c = file.c();
        putRegiao(c, QStringLiteral("r1"), QStringLiteral("Curitiba"), QStringLiteral("PR"));
        putEndereco(c, QStringLiteral("a1"), QStringLiteral("Rua XV"), QStringLiteral("r1"));
        // r-sumida has no row in regiao: this is the address with a missing region.
        putEndereco(c, QStringLiteral("a2"), QStringLiteral("Rua Sem Região"), QStringLiteral("r-sumida"));
        putCliente(c, {QStringLiteral("cl1"), QStringLiteral("Ana Souza"), QStringLiteral("a1"),
                       QStringLiteral("2026-01-01T10:00:00Z"), QStringLiteral("123.456.789-09")});
        putCliente(c, {QStringLiteral("cl2"), QStringLiteral("Bar do Zé"), QStringLiteral("a2"),
                       QStringLiteral("2026-03-01T10:00:00Z"), std::nullopt, QStringLiteral("12.345.678/0001-95"),
                       QStringLiteral("Zé Bebidas Ltda")});
        // a-sumido has no row in endereco, which reads as no address at all. The percent sign in
        // the name serves the search test.
        putCliente(c, {QStringLiteral("cl3"), QStringLiteral("Carlos 100%"), QStringLiteral("a-sumido"),
                       QStringLiteral("2026-02-01T10:00:00Z")});
        // Written with a space and milliseconds where the others have a T and no fraction; it
        // still has to sort as the newest, April after March.
        putCliente(c, {QStringLiteral("cl4"), QStringLiteral("Rosa_Maria"), QStringLiteral("a1"),
                       QStringLiteral("2026-04-01 10:00:00.000Z")});
    }

    // Declared before repo, which is built from file.db(): members are initialised in this order.
    test::RegistryDbFile file;
    ClientesDbRepository repo{file.db()};
};

TEST_F(ClientesDbRepositoryTest, theListIsNewestFirstAndTheSearchMatchesAnyOfFourTexts) {
    const auto s = [](const char *text) { return std::optional<QString>(QString::fromUtf8(text)); };
    // Creation dates give the full order: cl4 in April, cl2 in March, cl3 in February, cl1 in
    // January. As a wildcard the percent sign would match all four, so finding cl3 alone shows
    // that it is taken literally. Case and accents do not count on either side: BAR DO ZE finds
    // Bar do Zé and sóuza finds Souza.
    const struct {
        const char *name;
        std::optional<QString> search;
        QStringList expected;
    } cases[] = {
        {"everyone, also without address or region", std::nullopt, {"cl4", "cl2", "cl3", "cl1"}},
        {"a blank search is no search", s(" "), {"cl4", "cl2", "cl3", "cl1"}},
        {"part of the name", s("Souza"), {"cl1"}},
        {"part of the CPF as stored", s("789-09"), {"cl1"}},
        {"part of the CNPJ as stored", s("/0001"), {"cl2"}},
        {"part of the company name", s("Bebidas"), {"cl2"}},
        {"a percent sign matches itself", s("%"), {"cl3"}},
        {"an underscore matches itself", s("a_M"), {"cl4"}},
        {"no match", s("Zuleica"), {}},
        {"the name without its accent, in capitals", s("BAR DO ZE"), {"cl2"}},
        {"an accent typed where the name has none", s("sóuza"), {"cl1"}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(clienteIds(runTask(repo.findManyClientes(k.search))), k.expected);
    }
}

// The back office syncs documents as digits; older versions of this terminal stored them with their mask.
// A document typed either way finds either.
TEST_F(ClientesDbRepositoryTest, aDocumentIsFoundTypedWithOrWithoutItsMaskHoweverItIsStored) {
    putCliente(file.c(), {QStringLiteral("cl5"), QStringLiteral("Eva Lima"), QStringLiteral("a1"),
                          QStringLiteral("2026-05-01T10:00:00Z"), QStringLiteral("52998224725")});
    const auto s = [](const char *text) { return std::optional<QString>(QString::fromUtf8(text)); };
    // Typed and stored documents meet by their digits: 529.982 becomes 529982, the start of
    // 52998224725. The digits of cl1 and cl2 share their first eight, 12345678, and only the rest
    // tells 12345678909 from 12345678000195, so a search for the whole document must find just one
    // of them.
    const struct {
        const char *name;
        std::optional<QString> search;
        QStringList expected;
    } cases[] = {
        {"digits of a CPF stored as digits", s("52998224725"), {"cl5"}},
        {"the mask typed, stored as digits", s("529.982.247-25"), {"cl5"}},
        {"the start of the mask typed", s("529.982"), {"cl5"}},
        {"digits typed, stored with its mask", s("12345678909"), {"cl1"}},
        {"a CNPJ's digits, stored with its mask", s("12345678000195"), {"cl2"}},
        {"a CNPJ's mask typed", s("12.345.678/0001-95"), {"cl2"}},
        {"digits in the middle", s("98224"), {"cl5"}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(clienteIds(runTask(repo.findManyClientes(k.search))), k.expected);
    }

    // The form's question, whose is this document: the whole of it, however it is stored.
    EXPECT_EQ(clienteIds(runTask(repo.findClientesByDocumento(QStringLiteral("123.456.789-09")))), QStringList{"cl1"});
    EXPECT_EQ(clienteIds(runTask(repo.findClientesByDocumento(QStringLiteral("12345678909")))), QStringList{"cl1"});
    EXPECT_EQ(clienteIds(runTask(repo.findClientesByDocumento(QStringLiteral("529.982.247-25")))), QStringList{"cl5"});
    // Ten of the eleven digits of cl5: findManyClientes accepts a part, this method only the whole
    // document.
    EXPECT_TRUE(runTask(repo.findClientesByDocumento(QStringLiteral("5299822472"))).empty()) << "a part is not it";
    // No digit is left once the mask characters are gone. The answer is nobody, not cl3 and cl4,
    // which have no document.
    EXPECT_TRUE(runTask(repo.findClientesByDocumento(QStringLiteral(".-/"))).empty());
}

TEST_F(ClientesDbRepositoryTest, aClientRegisteredWithoutAnAddressIsListedAndFound) {
    // endereco_id is NULL here, unlike that of cl3, which holds an id with no row behind it. The
    // June date puts this client at the head of the list.
    file.c().execute(QStringLiteral("INSERT INTO cliente (id, nome, ativo, empresa_id, endereco_id, data_criacao, "
                                    "data_atualizacao) VALUES ('cl5', 'Sem Endereço', 1, 'e1', NULL, "
                                    "'2026-06-01T10:00:00Z', '2026-06-01T10:00:00Z')"));
    EXPECT_EQ(clienteIds(runTask(repo.findManyClientes(std::nullopt))),
              (QStringList{QStringLiteral("cl5"), QStringLiteral("cl4"), QStringLiteral("cl2"), QStringLiteral("cl3"),
                           QStringLiteral("cl1")}));
    const ClienteEntity semEndereco = runTask(repo.getClienteById(QStringLiteral("cl5")));
    EXPECT_EQ(semEndereco.nome, QStringLiteral("Sem Endereço"));
    EXPECT_EQ(semEndereco.endereco, Endereco{});
}

TEST_F(ClientesDbRepositoryTest, aClientIsFoundWithWhatIsStoredOfItsAddress) {
    const ClienteEntity ana = runTask(repo.getClienteById(QStringLiteral("cl1")));
    EXPECT_EQ(ana.nome, QStringLiteral("Ana Souza"));
    EXPECT_EQ(ana.cpf, QStringLiteral("123.456.789-09"));
    EXPECT_EQ(ana.cnpj, std::nullopt);
    EXPECT_EQ(ana.telefone, QStringLiteral("41999990000"));
    EXPECT_EQ(ana.email, std::nullopt);
    // By position: rua, numero, bairro, cidade, estado, cep, and last the complemento stored as
    // NULL. City and state come from the regiao row, the rest from endereco.
    EXPECT_EQ(ana.endereco, (Endereco{QStringLiteral("Rua XV"), QStringLiteral("100"), QStringLiteral("Centro"),
                                      QStringLiteral("Curitiba"), QStringLiteral("PR"), QStringLiteral("80000-000"),
                                      std::nullopt}));

    const ClienteEntity bar = runTask(repo.getClienteById(QStringLiteral("cl2")));
    EXPECT_EQ(bar.razaoSocial, QStringLiteral("Zé Bebidas Ltda"));
    EXPECT_EQ(bar.endereco.rua, QStringLiteral("Rua Sem Região"));
    EXPECT_EQ(bar.endereco.cidade, std::nullopt);
    EXPECT_EQ(bar.endereco.estado, std::nullopt);

    // The back office can send an address without its region (synced tables hold what comes, unchecked);
    // that client still reads, and lists.
    file.c().execute(QStringLiteral("ALTER TABLE endereco RENAME TO endereco_local"));
    // A table made by CREATE TABLE AS SELECT has the columns and rows of its source but not its
    // constraints, so the update below can set regiao_id to NULL.
    file.c().execute(QStringLiteral("CREATE TABLE endereco AS SELECT * FROM endereco_local"));
    file.c().execute(QStringLiteral("UPDATE endereco SET regiao_id = NULL WHERE id = 'a2'"));
    const ClienteEntity semRegiao = runTask(repo.getClienteById(QStringLiteral("cl2")));
    EXPECT_EQ(semRegiao.endereco.rua, QStringLiteral("Rua Sem Região"));
    EXPECT_EQ(semRegiao.endereco.cidade, std::nullopt);
    // Still four: a missing address or region must not drop a client from the list, as an inner
    // join would.
    EXPECT_EQ(runTask(repo.findManyClientes(std::nullopt)).size(), 4U);

    const ClienteEntity carlos = runTask(repo.getClienteById(QStringLiteral("cl3")));
    EXPECT_EQ(carlos.nome, QStringLiteral("Carlos 100%"));
    EXPECT_EQ(carlos.endereco, Endereco{});

    // An unknown id, an empty one and one with quotes all give the same error. The last is
    // compared as plain text; pasted into the SQL it would become a condition true for every row.
    for (const QString &id : {QStringLiteral("cl9"), QString(), QStringLiteral("cl1' OR '1'='1")}) {
        try {
            (void)runTask(repo.getClienteById(id));
            ADD_FAILURE() << "found " << id.toStdString();
        } catch (const NotFoundDomainError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Cliente não encontrado"));
        }
    }
}

// The row keeps client, address and region apart, where ClienteEntity merges them, so referencia
// and the IBGE city code can be read here. The region is reached through the address: without the
// address both are empty.
TEST_F(ClientesDbRepositoryTest, theRowOfAClientHoldsItsAddressAndRegionOrNothing) {
    const auto row = runTask(repo.getClienteRowOrNull(QStringLiteral("cl1")));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->cliente.nome, QStringLiteral("Ana Souza"));
    ASSERT_TRUE(row->endereco.has_value());
    EXPECT_EQ(row->endereco->referencia, QStringLiteral("perto da praça"));
    ASSERT_TRUE(row->regiao.has_value());
    EXPECT_EQ(row->regiao->codigoCidadeIbge, QStringLiteral("4106902"));

    const auto semEndereco = runTask(repo.getClienteRowOrNull(QStringLiteral("cl3")));
    ASSERT_TRUE(semEndereco.has_value());
    EXPECT_EQ(semEndereco->endereco, std::nullopt);
    EXPECT_EQ(semEndereco->regiao, std::nullopt);

    // No id and an unknown id both answer with nothing, where getClienteById throws.
    EXPECT_EQ(runTask(repo.getClienteRowOrNull(std::nullopt)), std::nullopt);
    EXPECT_EQ(runTask(repo.getClienteRowOrNull(QStringLiteral("cl9"))), std::nullopt);
}

TEST_F(ClientesDbRepositoryTest, aBrokenStoredDateLeavesThatClientOutOfTheListAndFailsItsOwnRead) {
    // ontem is no date. Only data_atualizacao is broken; the creation date is good and would put
    // cl5 first in the list.
    putCliente(file.c(), {QStringLiteral("cl5"), QStringLiteral("Data Ruim"), QStringLiteral("a1"),
                          QStringLiteral("2026-06-01T00:00:00Z"), std::nullopt, std::nullopt, std::nullopt,
                          QStringLiteral("ontem")});
    // The list shows everyone else and counts the one left out.
    const ReadList<ClienteEntity> lista = runTask(repo.findManyClientes(std::nullopt));
    EXPECT_EQ(clienteIds(lista), QStringList({"cl4", "cl2", "cl3", "cl1"}));
    EXPECT_EQ(lista.omitted, 1);
    // Read alone, it is named for the operator; which column failed is the log's.
    try {
        (void)runTask(repo.getClienteById(QStringLiteral("cl5")));
        ADD_FAILURE() << "by id: nothing thrown";
    } catch (const sql::UnreadableRecordError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O cliente não pôde ser lido: há um dado inválido no seu registro."));
        EXPECT_TRUE(e.detail().contains(QLatin1String("coluna data_atualizacao"))) << e.detail().toStdString();
    }
    EXPECT_EQ(runTask(repo.getClienteById(QStringLiteral("cl1"))).id, QStringLiteral("cl1"));
}

TEST_F(ClientesDbRepositoryTest, aDatabaseErrorReachesTheCallerUnchanged) {
    // Both reads need regiao, so without the table they fail instead of giving an empty list or
    // Cliente não encontrado.
    file.c().execute(QStringLiteral("DROP TABLE regiao"));
    EXPECT_THROW((void)runTask(repo.findManyClientes(std::nullopt)), sql::SqlError);
    EXPECT_THROW((void)runTask(repo.getClienteById(QStringLiteral("cl1"))), sql::SqlError);
}

TEST(ClienteEntityStructs, aClientGoesToItsStructAndBackAndAnEmptyStructGivesEmptyTexts) {
    // ativo and dataCriacao are not given, so the struct must lack them, just as it lacks the cpf
    // set to std::nullopt.
    const ClienteEntity cliente{.razaoSocial = QStringLiteral("Zé Bebidas Ltda"),
                                .cpf = std::nullopt,
                                .cnpj = QStringLiteral("12345678000195"),
                                .telefone = QStringLiteral("41999990000"),
                                .email = std::nullopt,
                                .endereco = Endereco{QStringLiteral("Rua XV"), QStringLiteral("100"), std::nullopt,
                                                     QStringLiteral("Curitiba"), QStringLiteral("PR"),
                                                     QStringLiteral("80000-000"), std::nullopt},
                                .id = QStringLiteral("cl2"),
                                .nome = QStringLiteral("Bar do Zé")};
    const ClienteEntityStruct s = cliente.toStruct();
    EXPECT_FALSE(s.hasCpf());
    EXPECT_FALSE(s.hasAtivo());
    EXPECT_FALSE(s.hasDataCriacao());
    EXPECT_FALSE(s.endereco().hasBairro());
    EXPECT_EQ(s.endereco().cidade(), QStringLiteral("Curitiba"));

    const ClienteEntity back = ClienteEntity::fromStruct(s);
    EXPECT_EQ(back.nome, cliente.nome);
    EXPECT_EQ(back.cnpj, cliente.cnpj);
    // The round trip is not exact: cpf went out as std::nullopt and comes back as an empty text,
    // and so does bairro.
    EXPECT_EQ(back.cpf, QString());
    EXPECT_EQ(back.endereco.bairro, QString());
    EXPECT_EQ(back.endereco.rua, QStringLiteral("Rua XV"));

    const ClienteEntity vazio = ClienteEntity::fromStruct(ClienteEntityStruct());
    EXPECT_EQ(vazio.id, QString());
    EXPECT_EQ(vazio.email, QString());
    // Seven empty texts, which is not the Endereco{} that a client without an address gets from
    // the database: there the fields are std::nullopt.
    EXPECT_EQ(vazio.endereco, (Endereco{QString(), QString(), QString(), QString(), QString(), QString(), QString()}));
}

TEST(ClienteFactory, failsWithoutADatabaseAndListsWithOne) {
    // The error comes from the factory call itself, before any read: there is no task to run yet.
    try {
        (void)makeClienteDataProvider(test::FixedDatabaseSource());
        ADD_FAILURE() << "nothing thrown";
    } catch (const StateError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro."));
    }
    test::RegistryDbFile file;
    putCliente(file.c(), {QStringLiteral("cl1"), QStringLiteral("Ana"), QStringLiteral("a-sumido"),
                          QStringLiteral("2026-01-01T10:00:00Z")});
    EXPECT_EQ(clienteIds(runTask(makeClienteDataProvider(test::FixedDatabaseSource(file.db()))->getAll(
                  QStringLiteral("An")))),
              QStringList{QStringLiteral("cl1")});
}

} // namespace
} // namespace pdv::clientes_repo_test
