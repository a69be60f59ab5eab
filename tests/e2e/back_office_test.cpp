// The loopback back office itself: how it refuses to start, how it answers bad input, what its control
// API keeps and what its faults, printer sinks and print-event routes do.
#include "shared/async/scheduler.h"
#include "shared/helpers/json.h"
#include "shared/http/socket_io/socket_io_client.h"
#include "support/back_office_peer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace pdv {
namespace {

using test::BackOfficePeer;
using test::HttpAnswer;

// GTEST_SKIP returns from the function it stands in, so this must be used directly in a test body
// or in SetUp, before anything that needs the back office. An empty reason means that node can be
// used.
#define SKIP_WITHOUT_NODE()                                                                                     \
    if (const QString reason = BackOfficePeer::unavailableReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString()

// Reads the seed from the peers folder. A file that can't be opened and one that isn't a JSON
// object both come back as an empty object, so a caller has to check for that or compare in a way
// that fails on it.
QJsonObject readSeed() {
    QFile file(QStringLiteral(PDV_PEERS_DIR "/backoffice/seed.json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

/// A new product as the product form sends it: every flag written, false ones too.
Json novoProduto() {
    // The order of the keys is part of the body: the contract has one and refuses keys out of it.
    // A new key has to go in at its place in the contract, not simply at the end.
    return Json{{"nome", "Suco"},         {"ativo", true},           {"valor", 9.5},         {"grupoId", "g1"},
                {"favorito", false},      {"abreComplementos", false}, {"incideTaxa", false}, {"permiteAcrescimo", true},
                {"permiteDesconto", true}, {"ativoDelivery", true},   {"ativoLocal", true}};
}

TEST(BackOffice, aTakenPortStopsTheStartAtOnceNamingIt) {
    SKIP_WITHOUT_NODE();
    // Has to stay alive until the end of the test, since its hold on the port is what the second
    // back office runs into.
    const BackOfficePeer first;
    ASSERT_TRUE(first.started());
    // Given the very port the first one answers on as its base, so the clash is certain and
    // doesn't hang on which ports happen to be free on the machine.
    BackOfficePeer second({QStringLiteral("--port-base"), QString::number(first.port())});
    EXPECT_FALSE(second.started());
    // Not started and not running together tell a process that gave up from one that still hangs
    // without its ready line.
    EXPECT_FALSE(second.running());
    EXPECT_NE(second.exitCode(), 0);
    EXPECT_TRUE(second.output().contains(QStringLiteral("127.0.0.1:%1 já está em uso").arg(first.port())))
        << second.output().toStdString();
}

struct SeedCase {
    const char *name;
    // Changes the seed's tables in place. The cases use lambdas without captures, since only those
    // turn into a plain function pointer.
    void (*spoil)(QJsonObject &tables);
    // The part of the back office's output that must name the fault, in UTF-8.
    const char *named;
};

TEST(BackOffice, refusesASeedThatDoesNotFitTheTerminalsSchemaNamingWhatIsWrong) {
    SKIP_WITHOUT_NODE();
    const SeedCase cases[] = {
        {"unknown table", [](QJsonObject &tables) { tables.insert(QStringLiteral("mesa"), QJsonArray{}); },
         "tabela desconhecida: mesa"},
        {"unknown column",
         [](QJsonObject &tables) {
             // Qt's JSON values are copied out, not referenced: changing `product` alone would
             // leave the seed whole. So the product goes back into the array, and the array back
             // into the tables.
             QJsonArray products = tables.value(QStringLiteral("produto")).toArray();
             QJsonObject product = products.first().toObject();
             product.insert(QStringLiteral("sabor"), QStringLiteral("doce"));
             products.replace(0, product);
             tables.insert(QStringLiteral("produto"), products);
         },
         "coluna desconhecida: produto.sabor"},
        {"missing column",
         [](QJsonObject &tables) {
             QJsonArray fees = tables.value(QStringLiteral("taxa")).toArray();
             QJsonObject fee = fees.first().toObject();
             // The key is taken out altogether, since a column set to null would still be present
             // and would not test a missing one.
             fee.remove(QStringLiteral("valor"));
             fees.replace(0, fee);
             tables.insert(QStringLiteral("taxa"), fees);
         },
         "coluna ausente: taxa.valor"},
    };
    const QJsonObject seed = readSeed();
    // With an empty seed the cases would have no tables to spoil, and a refusal would say nothing
    // about the schema.
    ASSERT_FALSE(seed.isEmpty());
    for (const SeedCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own copy of the good seed, so it carries one fault only and
        // the name in the output can come from nothing else.
        QJsonObject spoilt = seed;
        QJsonObject tables = spoilt.value(QStringLiteral("tabelas")).toObject();
        c.spoil(tables);
        spoilt.insert(QStringLiteral("tabelas"), tables);
        // Declared before the back office, so it is destroyed after it: the folder with the seed
        // outlives the process that reads it.
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("seed.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(spoilt).toJson());
        // Closed before the process starts, so that what is still buffered is on disk when the
        // other side reads the file.
        file.close();

        BackOfficePeer backOffice({QStringLiteral("--seed"), file.fileName()});
        EXPECT_FALSE(backOffice.started());
        // The exit code matters as well as the message: a script that starts the back office
        // learns of the refusal from it.
        EXPECT_NE(backOffice.exitCode(), 0);
        EXPECT_TRUE(backOffice.output().contains(QString::fromUtf8(c.named))) << backOffice.output().toStdString();
    }
}

/// The back office started as a person starts it by hand: from the repository, node and its folder, with or
/// without the schema's folder named. Waits for its "ready" line; the first line of its stderr.
struct StartedByHand {
    // Stays false when the process ends, or the wait runs out, before the ready line is seen.
    bool ready = false;
    // Empty when the process wrote nothing to stderr, which is what a start with the variable
    // given must show.
    QString firstErrorLine;
};

// Without a value the variable is taken out of the child's environment; with one it is set to it,
// an empty string included. The process is stopped before this returns, so only what it said is
// left to check.
StartedByHand startByHand(const std::optional<QString> &schemaDir) {
    // Declared before the process, so the data folder is removed only after the process object is
    // gone.
    QTemporaryDir data;
    QProcess node;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tests themselves may run with the variable set, and a child inherits it. Without this
    // removal the start by hand would never have to look for a schema.
    environment.remove(QStringLiteral("PDV_BACKOFFICE_SCHEMA_DIR"));
    if (schemaDir) environment.insert(QStringLiteral("PDV_BACKOFFICE_SCHEMA_DIR"), *schemaDir);
    node.setProcessEnvironment(environment);
    // The script is given as a path relative to the repository, so the working directory must be
    // its root, two levels above the peers folder.
    node.setWorkingDirectory(QStringLiteral(PDV_PEERS_DIR "/../.."));
    node.start(QStandardPaths::findExecutable(QStringLiteral("node")),
               {QStringLiteral("tests/peers/backoffice"), QStringLiteral("--port-base"), QStringLiteral("0"),
                QStringLiteral("--data"), data.path()});
    // Gathers the output over all the polls: each read returns only what is new, and the ready
    // line may arrive in pieces.
    QByteArray out;
    StartedByHand started;
    test::waitUntil([&] {
        out += node.readAllStandardOutput();
        started.ready = out.contains("{\"ready\":");
        // A process that has ended will not become ready, so the wait stops there instead of
        // running to its limit.
        return started.ready || node.state() == QProcess::NotRunning;
    });
    // Stderr is read only after the process was told to stop and given up to ten seconds to do so,
    // so that its first line is not read while still being written.
    node.terminate();
    node.waitForFinished(10'000);
    started.firstErrorLine = QString::fromUtf8(node.readAllStandardError()).section(u'\n', 0, 0);
    return started;
}

// A person who has just built the terminal starts the back office with no variable: it takes the schema the
// newest build under build/ wrote and says which first; with the variable it says nothing of the kind.
TEST(BackOffice, startedByHandItTakesTheNewestBuildsSchemaAndSaysWhichFirst) {
    SKIP_WITHOUT_NODE();
    // The optional without a value is what makes this the case of a person who set nothing.
    const StartedByHand byHand = startByHand(std::nullopt);
    ASSERT_TRUE(byHand.ready) << byHand.firstErrorLine.toStdString();
    const QString prefix =
        QStringLiteral("backoffice: PDV_BACKOFFICE_SCHEMA_DIR não foi dado; esquema da construção mais recente: ");
    ASSERT_TRUE(byHand.firstErrorLine.startsWith(prefix)) << byHand.firstErrorLine.toStdString();
    // What follows the prefix on the line is the schema's folder, which the next checks take
    // apart.
    const QString named = byHand.firstErrorLine.mid(prefix.size());
    // The folder must have the form build/<one build>/backoffice. Two levels up from
    // build/x/backoffice is build, and cleanPath works the ".." out on the text, so both sides
    // compare equal whatever the build is called.
    EXPECT_EQ(QDir(named).dirName(), QStringLiteral("backoffice"));
    EXPECT_EQ(QDir::cleanPath(named + QStringLiteral("/../..")),
              QDir::cleanPath(QStringLiteral(PDV_PEERS_DIR "/../../build")));
    EXPECT_TRUE(QFile::exists(named + QStringLiteral("/sync_schema.json")));

    // Passes on the folder this test run was itself given. The optional holds a value here even if
    // the variable is unset, so the child would then get an empty one.
    const StartedByHand given = startByHand(qEnvironmentVariable("PDV_BACKOFFICE_SCHEMA_DIR"));
    ASSERT_TRUE(given.ready) << given.firstErrorLine.toStdString();
    // Any first line on stderr fails this, not only the one about the newest build.
    EXPECT_TRUE(given.firstErrorLine.isEmpty()) << given.firstErrorLine.toStdString();
}

// GoogleTest makes a new fixture object for each test, so each one has its own back office,
// session and sync token, and what one test does to the store or the log can't reach another.
// SetUp logs in first because the sync token is asked for with the terminal id that the login
// returned.
class BackOfficeRunning : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the tests of this fixture
        // don't need the macro themselves.
        SKIP_WITHOUT_NODE();
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        session = backOffice.login();
        // Checked here so that a failed login shows as such, and not as a puzzling 401 in some
        // later call.
        ASSERT_FALSE(session.token.isEmpty());
        // The body's keys go in this order on purpose: the same route refuses a password that
        // comes before the username. No authorization is sent, as the credentials are in the body.
        const HttpAnswer token = backOffice.call("POST", QStringLiteral("/api/v1/powersync/token"),
                                                 Json{{"username", test::demoUser}, {"password", test::demoPassword},
                                                      {"terminalId", session.terminalId}});
        ASSERT_EQ(token.status, 200);
        syncToken = token.json().toObject().value(QStringLiteral("accessToken")).toString();
    }

    // The sync routes take this token instead of the session's, and without the app headers.
    // Before SetUp has filled `syncToken` it would give a bare "Bearer ".
    [[nodiscard]] QList<QPair<QByteArray, QByteArray>> syncAuthorization() const {
        return {{QByteArrayLiteral("Authorization"), "Bearer " + syncToken.toUtf8()}};
    }

    BackOfficePeer backOffice;
    test::BackOfficeSession session;
    // A token apart from `session.token`, issued by the powersync route and used for uploads.
    QString syncToken;
};

/// Who sends a request: a plain client with the session's token, the terminal's client stack (the token and
/// the app headers), or the sync service's client with its own token.
enum class Sender { plain, terminal, sync };

struct OutsideTheContract {
    const char *name;
    QByteArray method;
    const char *route;
    // Raw bytes and not Json, so that a body which isn't JSON at all, or has its keys in a chosen
    // order, goes out exactly as written.
    QByteArray body;
    Sender sender;
    // A part of the expected text is enough, since one message may name other problems of the same
    // request too.
    const char *problem;
};

// Whatever a back office written from the same contract by other people would refuse, this one refuses too:
// 422 naming the problem, kept in the request's log entry and in the list the harness fails tests on.
TEST_F(BackOfficeRunning, aRequestOutsideTheWrittenContractIsAnswered422NamingTheProblemAndKept) {
    // Each row is one request, and each request must leave exactly one entry in the list of
    // problems. A new row therefore needs something wrong with it, or both the check in the loop
    // and the final count will fail.
    const OutsideTheContract cases[] = {
        {"not JSON", "POST", "/api/v1/auth/login/pdv", "{\"username\": ", Sender::plain, "corpo: não é JSON"},
        {"a list for an object", "POST", "/api/v1/auth/login/pdv", "[1, 2]", Sender::plain, "corpo: esperado objeto, veio lista"},
        {"a key missing", "POST", "/api/v1/operacao-pdv/terminais/checkin", R"({"modeloDispositivo":"W","versaoApk":"1"})", Sender::terminal,
         "falta a chave \"buildNumber\""},
        {"a number as text", "POST", "/api/v1/operacao-pdv/terminais/checkin",
         R"({"modeloDispositivo":"W","versaoApk":"1","buildNumber":"7"})", Sender::terminal, "corpo.buildNumber: esperado inteiro"},
        {"keys out of order", "POST", "/api/v1/powersync/token", R"({"password":"x","username":"demo","terminalId":"35eaaaf1-35ba-53b7-b802-32880cd76a40"})", Sender::plain,
         "chaves fora de ordem"},
        {"a key the contract doesn't have", "POST", "/api/v1/powersync/sync-updates",
         R"([{"op":"delete","table":"cliente","data":{"id":"1"},"opId":"k1"}])", Sender::sync, "chave fora do contrato \"opId\""},
        {"an unknown table", "POST", "/api/v1/powersync/sync-updates", R"([{"op":"put","table":"mesa","data":{"id":"1"}}])", Sender::sync,
         "corpo[0].table"},
        {"an unknown column", "POST", "/api/v1/powersync/sync-updates",
         R"([{"op":"put","table":"cliente","data":{"id":"1","sabor":"doce"}}])", Sender::sync, "coluna fora do contrato \"sabor\""},
        {"a column in the store's spelling", "POST", "/api/v1/powersync/sync-updates",
         R"([{"op":"put","table":"cliente","data":{"id":"1","razao_social":"X"}}])", Sender::sync, "coluna fora do contrato \"razao_social\""},
        {"a 0/1 flag the contract sends as a boolean", "POST", "/api/v1/powersync/sync-updates",
         R"([{"op":"put","table":"cliente","data":{"id":"1","ativo":1}}])", Sender::sync, "corpo[0].data.ativo: esperado booleano"},
        {"a deletion carrying columns", "POST", "/api/v1/powersync/sync-updates",
         R"([{"op":"delete","table":"cliente","data":{"id":"1","nome":"X"}}])", Sender::sync, "uma exclusão leva só \"id\""},
        {"a print event short of keys", "POST", "/compartilhador/api/v2/impressoes", R"({"id":"e1"})", Sender::terminal,
         "falta a chave \"vendaId\""},
        {"a lock short of keys", "POST", "/compartilhador/api/v1/mesas/m1/lock", R"({"usuarioNome":"Ana"})", Sender::terminal,
         "falta a chave \"usuarioId\""},
        {"a body on a read", "GET", "/compartilhador/api/v1/mesas/resumo", "{}", Sender::terminal, "não leva corpo"},
        {"a query value outside the contract", "GET", "/api/v1/operacao-pdv/vendas/v1/danfe?largura=70", {}, Sender::terminal,
         "consulta.largura"},
        {"a route the contract doesn't have", "GET", "/api/v1/empresas/e1", {}, Sender::plain, "rota fora do contrato"},
    };
    for (const OutsideTheContract &c : cases) {
        SCOPED_TRACE(c.name);
        // The headers have to fit the route: the wrong set would be a problem of its own and hide
        // the one the row is about.
        const auto headers = c.sender == Sender::sync       ? syncAuthorization()
                             : c.sender == Sender::terminal ? session.asTerminal()
                                                            : session.authorization();
        const HttpAnswer answer = backOffice.call(c.method, QString::fromUtf8(c.route), c.body, headers);
        // The log names a request by method and path without the query. The row with
        // "danfe?largura=70" is found as "GET /api/v1/operacao-pdv/vendas/v1/danfe".
        const QString path = QUrl(QString::fromUtf8(c.route)).path();
        const QList<QJsonObject> logged = backOffice.logOf(QString::fromLatin1(c.method) + u' ' + path);
        ASSERT_FALSE(logged.isEmpty());
        // Hands over only what was kept since the last call, which is why the count is one in
        // every round and not a growing number. Taking the problems here also keeps them from
        // failing the test as unexpected ones.
        const QStringList problems = backOffice.takeContractProblems();
        ASSERT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
        EXPECT_TRUE(problems.first().contains(QString::fromUtf8(c.problem))) << problems.first().toStdString();
        // Only the row with the unknown route may end here. The names are compared as byte views,
        // since two `const char *` would be compared by address.
        if (answer.status == 404) {
            // An unknown route is still answered as one, and kept as a problem all the same.
            EXPECT_EQ(QByteArrayView(c.name), QByteArrayView("a route the contract doesn't have"));
            continue;
        }
        // This table holds only routes whose refusal stands under "mensagem"; those that use
        // another key are in the test with `reasonKey`.
        EXPECT_EQ(answer.status, 422) << answer.body.toStdString();
        EXPECT_TRUE(answer.json().toObject().value(QStringLiteral("mensagem")).toString().contains(QString::fromUtf8(c.problem)))
            << answer.body.toStdString();
        // Several rows share a route, such as sync-updates, and the log keeps them all, so the
        // entry of this request is the last one.
        EXPECT_EQ(logged.last().value(QStringLiteral("status")).toInt(), 422);
        QStringList kept;
        // The entry holds its problems as a list. They are joined so that the wanted text may
        // stand in any of them.
        for (const QJsonValue &problem : logged.last().value(QStringLiteral("contract")).toArray()) kept << problem.toString();
        EXPECT_TRUE(kept.join(u'\n').contains(QString::fromUtf8(c.problem))) << kept.join(u'\n').toStdString();
    }
    // Nothing refused changed the store; the control API lists what was kept, and what is kept on purpose.
    EXPECT_TRUE(backOffice.row(QStringLiteral("cliente"), QStringLiteral("1")).isEmpty());
    const QJsonObject contract = backOffice.call("GET", QStringLiteral("/_control/contract")).json().toObject();
    // Taking the problems one by one didn't empty the back office's own list: the control route
    // still counts one for each row.
    EXPECT_EQ(contract.value(QStringLiteral("problems")).toArray().size(), qsizetype(std::size(cases)));
    EXPECT_FALSE(contract.value(QStringLiteral("divergences")).toArray().isEmpty());
}

struct BrokenCall {
    const char *name;
    QByteArray method;
    QString route;
    Json body; // null: none
    QList<QPair<QByteArray, QByteArray>> headers;
    // Every one of these must be found both in the kept problem and in the answer, so that a
    // refusal can't stop at the first fault it meets.
    std::vector<const char *> problems;
    const char *reasonKey; // where the refusal says why: the key its caller reads
};

/// A shared table as a terminal posts it, with some of its keys set to other values.
Json mesaCom(const Json &changes) {
    // Starts from a sale the back office would take, with a new id and table "5", so that only the
    // changed keys can be the reason for a refusal.
    Json venda = test::vendaMesaCompartilhada(test::novoId(), QStringLiteral("5"));
    // Assigning to a key the sale already has changes its value only; a key it lacks would be
    // added and become a problem of its own.
    for (const auto &[key, value] : changes.items()) venda[key] = value;
    return venda;
}

/// A shared table whose line (with a complement and a note), payment and fee carry money in fractions of a
/// centavo and times in other forms, beside the sale's own totals.
Json mesaComCentavosPartidosEDatasEmOutraForma() {
    // The sale's and the line's ids are made first, as the complement, the note, the payment and
    // the fee point back to them.
    const QString vendaId = test::novoId();
    const QString linhaId = test::novoId();
    const QString agora = test::utcNow();
    // 0.255 is 25.5 centavos. The time has its milliseconds but no "Z", so it doesn't say that it
    // is UTC.
    const Json complemento{{"id", test::novoId()}, {"grupoComplementoId", "g1"}, {"quantidade", 1}, {"empresaId", "empresa-teste"},
                           {"terminalId", "terminal-teste"}, {"valorUnitario", 0.255}, {"dataLancamento", "2026-03-01T15:00:00.000"},
                           {"complementoId", "c1"}, {"nomeComplemento", "Bacon"}, {"produtoLancadoId", linhaId}};
    // "ontem" is no date in any form; this row has no money, so the time is its only fault.
    const Json observacao{{"id", test::novoId()}, {"observacao", "sem sal"}, {"empresaId", "empresa-teste"},
                          {"terminalId", "terminal-teste"}, {"dataLancamento", "ontem"}, {"produtoLancadoId", linhaId}};
    // 2.505 is 250.5 centavos and 5.015 is 501.5. The time has a space for the "T" and no zone.
    // The quantity, the flags and the nulls are as they should be, and none of them is among the
    // expected problems.
    const Json linha{{"id", linhaId}, {"quantidade", 2}, {"valorUnitario", 2.505}, {"valorUnitarioOriginal", 2.505},
                     {"valorFinal", 5.015}, {"empresaId", "empresa-teste"}, {"terminalId", "terminal-teste"}, {"removido", false},
                     {"incidiuTaxa", true}, {"tipoDesconto", nullptr}, {"valorDesconto", nullptr}, {"tipoAcrescimo", nullptr},
                     {"valorAcrescimo", nullptr}, {"dataLancamento", "2026-03-01 15:00:00"}, {"dataRemocao", nullptr},
                     {"motivoRemocao", nullptr}, {"produtoId", "p1"}, {"nomeProduto", "Suco"}, {"vendaId", vendaId},
                     {"lancadoPorId", "usuario-teste"}, {"removidoPorId", nullptr}, {"complementos", Json::array({complemento})},
                     {"observacoesLancadas", Json::array({observacao})}};
    // 3.333 is 333.3 centavos. The time set below is in UTC and still refused, because it has no
    // fraction of a second: the times the contract takes carry three or six digits there.
    Json pagamento = test::pagamentoCompartilhado(test::novoId(), vendaId, 3.333);
    pagamento["dataCriacao"] = "2026-03-01T15:00:00Z";
    // 0.5015 is 50.15 centavos. `valor` is 10 per cent here and not expected as a problem, and
    // `dataLancamento` is a good time, so only the calculated value and the removal date, which
    // has no time of day, are at fault.
    const Json taxa{{"id", test::novoId()}, {"vendaId", vendaId}, {"taxaId", "t1"}, {"empresaId", "empresa-teste"},
                    {"terminalId", "terminal-teste"}, {"nome", "Serviço"}, {"tipo", "porcentagem"}, {"valor", 10},
                    {"quantidade", 1}, {"valorCalculado", 0.5015}, {"lancadoAutomatico", true}, {"lancadoPorId", "usuario-teste"},
                    {"removidoPorId", nullptr}, {"dataLancamento", agora}, {"dataRemocao", "2026-03-01"}};
    // The payment goes in through the helper; the totals, lines and fees are then written over
    // what the helper made.
    Json venda = test::vendaMesaCompartilhada(vendaId, QStringLiteral("5"), {}, Json::array({pagamento}));
    // 0.001 is a tenth of a centavo: an amount that would vanish if it were rounded must be
    // refused all the same. The 1.999 below is 199.9 centavos.
    venda["totalDesconto"] = 0.001;
    venda["totalAcrescimo"] = 1.999;
    // The list is spelled out as an array, since the shape of a braced initializer alone can be
    // read in more than one way by the JSON library.
    venda["produtosLancados"] = Json::array({linha});
    venda["taxasLancadas"] = Json::array({taxa});
    return venda;
}

/// One sale's rows as an upload, each money column in a fraction of a centavo and each time in another form.
Json uploadComCentavosPartidosEDatasEmOutraForma() {
    // Wraps one row as the upload sends it: operation, table and data, in that order.
    const auto put = [](const char *table, Json data) { return Json{{"op", "put"}, {"table", table}, {"data", std::move(data)}}; };
    // The position in this list is the index in the messages, so venda is corpo[0] and
    // taxa_lancada is corpo[5]. Moving a row means changing the expected texts. "12:00:00-03:00"
    // is a real instant, 15:00 in UTC, but its offset is not the form the contract takes; nor are
    // the four digits of ".0000Z".
    return Json::array({
        put("venda", Json{{"id", "v1"}, {"valorFinal", 10.005}, {"totalDesconto", 0.001}, {"totalAcrescimo", 1.999},
                          {"dataCriacao", "2026-03-01T12:00:00-03:00"}, {"dataFinalizacao", "2026-03-01 12:00:00"}}),
        put("produto_lancado", Json{{"id", "p1"}, {"valorUnitario", 2.505}, {"valorUnitarioOriginal", 2.505},
                                    {"valorFinal", 5.015}, {"dataLancamento", "2026-03-01T15:00:00Z"}}),
        put("complemento_lancado", Json{{"id", "c1"}, {"valorUnitario", 0.255}, {"dataLancamento", "2026-03-01T15:00:00.000"}}),
        put("observacao_lancada", Json{{"id", "o1"}, {"dataLancamento", "ontem"}}),
        put("pagamento", Json{{"id", "g1"}, {"valor", 3.333}, {"dataCriacao", "2026-03-01T15:00:00.0000Z"}}),
        put("taxa_lancada", Json{{"id", "t1"}, {"valorCalculado", 0.5015}, {"dataRemocao", "2026-03-01"}}),
    });
}

// What a terminal of the same contract never sends, each refused 422 naming every problem, kept, and said
// under the key the call's own caller reads.
TEST_F(BackOfficeRunning, whatTheTerminalNeverSendsIsRefusedNamingEachProblem) {
    const QString caixa = QStringLiteral("/api/v1/caixa/operacao-caixa-terminal/current/");
    // A well-formed id that belongs to no session here, so the refusal can only be about whose
    // terminal it is and not about the id's form.
    const QString outroTerminal = test::novoId();
    // The width is one the contract allows, which leaves the Accept header as the only thing wrong
    // in the rows that use this.
    const QString danfe = QStringLiteral("/api/v1/operacao-pdv/vendas/v1/danfe?largura=80");
    // The terminal's usual headers with an Accept added, so that the type asked for is the one
    // thing that changes.
    const auto aceitando = [&](const QByteArray &type) { return session.asTerminal() << qMakePair(QByteArrayLiteral("Accept"), type); };
    // Unlike the table before, a row here may break several rules at once and must hear of all of
    // them in one answer. The new product and the withdrawal are answered under "message", the
    // other rows under "mensagem".
    const BrokenCall cases[] = {
        {"the app headers left out where the client stack sends them", "GET", caixa + session.terminalId + QStringLiteral("?tipoRetorno=detalhado"),
         nullptr, session.authorization(),
         {"falta o cabeçalho \"App-Version\"", "falta o cabeçalho \"App-Build\"", "falta o cabeçalho \"Platform\"",
          "falta o cabeçalho \"Device-Model\""},
         "mensagem"},
        {"the app headers on the login", "POST", QStringLiteral("/api/v1/auth/login/pdv"), BackOfficePeer::loginBody(), test::appHeaders(),
         {"cabeçalho fora do contrato \"App-Version\"", "cabeçalho fora do contrato \"Device-Model\""}, "mensagem"},
        {"a shared table's kinds and numbers outside their values", "POST", QStringLiteral("/compartilhador/api/v1/mesas"),
         mesaCom(Json{{"tipoVenda", "balcao"}, {"senha", "12"}, {"numeroVenda", 17}, {"codigoVenda", "x"}, {"tipoDesconto", "brinde"}}),
         session.asTerminal(),
         {"corpo.tipoVenda", "corpo.senha", "corpo.numeroVenda: uma mesa aberta vai com 0", "corpo.codigoVenda: esperado 8 letras maiúsculas",
          "corpo.tipoDesconto"},
         "mensagem"},
        {"a shared table's id, money and times in other forms", "POST", QStringLiteral("/compartilhador/api/v1/mesas"),
         mesaCom(Json{{"id", "mesa-5"}, {"valorFinal", 1.005}, {"dataCriacao", "2026-03-01T12:00:00-03:00"},
                      {"dataUltimaModificacao", "2026-03-01T15:00:00Z"}}),
         session.asTerminal(),
         {"corpo.id: esperado UUID", "corpo.valorFinal: esperado valor em centavos inteiros", "corpo.dataCriacao: esperado data ISO-8601 em UTC",
          "corpo.dataUltimaModificacao: esperado data ISO-8601 em UTC"},
         "mensagem"},
        {"a new product with its flags left out", "POST", QStringLiteral("/api/v1/cardapio/produtos"), Json{{"nome", "Suco"}, {"valor", 9.5}},
         session.asTerminal(), {"falta a chave \"ativo\"", "falta a chave \"incideTaxa\"", "falta a chave \"ativoLocal\""}, "message"},
        {"a sync token for no terminal", "POST", QStringLiteral("/api/v1/powersync/token"),
         Json{{"username", test::demoUser}, {"password", test::demoPassword}, {"terminalId", ""}}, {}, {"corpo.terminalId: esperado UUID"},
         "mensagem"},
        {"a state in the query other than the path's", "GET", QStringLiteral("/localidades/api/v1/localidades/estados/SP/municipios?sigla=RJ"),
         nullptr, {}, {"consulta.sigla"}, "mensagem"},
        {"another terminal's cash register", "GET", caixa + outroTerminal + QStringLiteral("?tipoRetorno=detalhado"), nullptr,
         session.asTerminal(), {"terminal: a sessão é do terminal"}, "mensagem"},
        {"a withdrawal in a fraction of a centavo", "POST", caixa + session.terminalId + QStringLiteral("/sangrias"),
         Json{{"valor", 10.005}, {"descricao", "Troco"}, {"realizadoPorId", "u1"}}, session.asTerminal(),
         {"corpo.valor: esperado valor em centavos inteiros"}, "message"},
        {"a shared table's lines, payments and fees in fractions of a centavo and times in other forms", "POST",
         QStringLiteral("/compartilhador/api/v1/mesas"), mesaComCentavosPartidosEDatasEmOutraForma(), session.asTerminal(),
         {"corpo.totalDesconto: esperado valor em centavos inteiros", "corpo.totalAcrescimo: esperado valor em centavos inteiros",
          "corpo.produtosLancados[0].valorUnitario: esperado valor em centavos inteiros",
          "corpo.produtosLancados[0].valorUnitarioOriginal: esperado valor em centavos inteiros",
          "corpo.produtosLancados[0].valorFinal: esperado valor em centavos inteiros",
          "corpo.produtosLancados[0].dataLancamento: esperado data ISO-8601 em UTC",
          "corpo.produtosLancados[0].complementos[0].valorUnitario: esperado valor em centavos inteiros",
          "corpo.produtosLancados[0].complementos[0].dataLancamento: esperado data ISO-8601 em UTC",
          "corpo.produtosLancados[0].observacoesLancadas[0].dataLancamento: esperado data ISO-8601 em UTC",
          "corpo.pagamentos[0].valor: esperado valor em centavos inteiros", "corpo.pagamentos[0].dataCriacao: esperado data ISO-8601 em UTC",
          "corpo.taxasLancadas[0].valorCalculado: esperado valor em centavos inteiros",
          "corpo.taxasLancadas[0].dataRemocao: esperado data ISO-8601 em UTC"},
         "mensagem"},
        {"a sale's upload in fractions of a centavo and times in other forms", "POST", QStringLiteral("/api/v1/powersync/sync-updates"),
         uploadComCentavosPartidosEDatasEmOutraForma(), syncAuthorization(),
         {"corpo[0].data.valorFinal: esperado valor em centavos inteiros", "corpo[0].data.totalDesconto: esperado valor em centavos inteiros",
          "corpo[0].data.totalAcrescimo: esperado valor em centavos inteiros", "corpo[0].data.dataCriacao: esperado data ISO-8601 em UTC",
          "corpo[0].data.dataFinalizacao: esperado data ISO-8601 em UTC",
          "corpo[1].data.valorUnitario: esperado valor em centavos inteiros",
          "corpo[1].data.valorUnitarioOriginal: esperado valor em centavos inteiros",
          "corpo[1].data.valorFinal: esperado valor em centavos inteiros", "corpo[1].data.dataLancamento: esperado data ISO-8601 em UTC",
          "corpo[2].data.valorUnitario: esperado valor em centavos inteiros", "corpo[2].data.dataLancamento: esperado data ISO-8601 em UTC",
          "corpo[3].data.dataLancamento: esperado data ISO-8601 em UTC", "corpo[4].data.valor: esperado valor em centavos inteiros",
          "corpo[4].data.dataCriacao: esperado data ISO-8601 em UTC", "corpo[5].data.valorCalculado: esperado valor em centavos inteiros",
          "corpo[5].data.dataRemocao: esperado data ISO-8601 em UTC"},
         "mensagem"},
        // The printer reads the answer as an image: a DANFE asked for as anything else is not what it prints.
        {"a DANFE asked for without naming the image", "GET", danfe, nullptr, session.asTerminal(),
         {"cabeçalho \"Accept\": esperado image/png, veio \"nenhum\""}, "mensagem"},
        {"a DANFE asked for as another type", "GET", danfe, nullptr, aceitando("application/json"),
         {"cabeçalho \"Accept\": esperado image/png, veio \"application/json\""}, "mensagem"},
    };
    for (const BrokenCall &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpAnswer answer =
            backOffice.call(c.method, c.route, c.body.is_null() ? QByteArray() : QByteArray::fromStdString(c.body.dump()), c.headers);
        EXPECT_EQ(answer.status, 422) << answer.body.toStdString();
        const QStringList problems = backOffice.takeContractProblems();
        // However many faults the request has, they are kept as one entry; the upload with its
        // sixteen wrong fields is still a single problem here.
        ASSERT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
        // A missing key gives an empty string, so an answer that puts its reason under another key
        // fails the checks below.
        const QString reason = answer.json().toObject().value(QString::fromUtf8(c.reasonKey)).toString();
        for (const char *problem : c.problems) {
            EXPECT_TRUE(problems.first().contains(QString::fromUtf8(problem))) << problem << "\n" << problems.first().toStdString();
            EXPECT_TRUE(reason.contains(QString::fromUtf8(problem))) << problem << "\n" << answer.body.toStdString();
        }
    }
}

// Every route whose body carries money or a time, from the contract's own list of them (a route added with
// such a field is in it by its shape): the contract's example body is taken, and the same body with each of
// those fields in another form (a fraction of a centavo, a time without its zone) is refused 422 naming every
// one. A key named as money or a time is one, unless the contract says why not.
TEST_F(BackOfficeRunning, eachRouteCarryingMoneyOrTimesRefusesEveryOneOfThemInAnotherForm) {
    const HttpAnswer contract = backOffice.call("GET", QStringLiteral("/_control/contract"));
    ASSERT_EQ(contract.status, 200);
    // Parsed in its own order: a body's keys must go in the contract's.
    const Json typed = Json::parse(contract.body.toStdString()).at("typed");
    // Each entry becomes a failure of its own without stopping the test, so one run shows every
    // key that still has to be dealt with in the contract.
    for (const Json &untyped : typed.at("untyped")) ADD_FAILURE() << untyped.get<std::string>();
    // An empty list would let the loop below pass without having checked a single route.
    ASSERT_FALSE(typed.at("routes").empty());
    // How each kind is sent wrong, and how the refusal names it.
    const std::map<std::string, std::pair<Json, std::string>> wrong{
        {"money", {10.005, "esperado valor em centavos inteiros"}},
        {"date", {"2026-03-01 12:00:00", "esperado data ISO-8601 em UTC"}},
        {"localDate", {"2026-03-01T12:00:00-03:00", "esperado data ISO-8601 local"}},
    };
    for (const Json &route : typed.at("routes")) {
        const QString name = QString::fromStdString(route.at("route").get<std::string>());
        SCOPED_TRACE(name.toStdString());
        // A route is written as "METHOD /path", so the part before the space is the method and the
        // rest is the path.
        const QByteArray method = name.section(u' ', 0, 0).toLatin1();
        // The path begins with a slash, so the first part is empty, and joining the parts again
        // restores that slash.
        QStringList path = name.section(u' ', 1).split(u'/');
        for (QString &part : path) {
            // This one must be the session's own terminal, since a request for another is refused
            // for that reason alone. Any other parameter gets a new id, which is well formed but
            // names nothing in the store.
            if (part == QLatin1String(":terminalId")) part = session.terminalId;
            else if (part.startsWith(u':')) part = test::novoId();
        }
        // Uploads need the sync token. For the rest the contract says whether the route is called
        // with the app headers, as either a missing or an extra one would be a problem too.
        const auto headers = name.endsWith(QLatin1String("/sync-updates")) ? syncAuthorization()
                             : route.at("appHeaders").get<bool>()            ? session.asTerminal()
                                                                             : session.authorization();
        const Json &body = route.at("body");
        // The untouched example goes first: if it were refused, the refusal of its altered copy
        // would prove nothing about the altered fields.
        const HttpAnswer kept = backOffice.call(method, path.join(u'/'), body, headers);
        // Only 422 is ruled out. The ids in the path are made up, so the route may well answer
        // that it knows no such thing, and that still means the body was accepted.
        EXPECT_NE(kept.status, 422) << kept.body.toStdString();
        EXPECT_TRUE(backOffice.takeContractProblems().isEmpty()) << "o exemplo do contrato não o cumpre";

        Json broken = body;
        std::vector<std::string> expected;
        for (const Json &field : route.at("fields")) {
            std::string pointer;
            std::string where = "corpo";
            // Builds two spellings of one field. The steps "produtosLancados", 0, "valorFinal"
            // give the pointer "/produtosLancados/0/valorFinal", which finds the value, and
            // "corpo.produtosLancados[0].valorFinal", which is how the refusal names it.
            for (const Json &step : field.at("path")) {
                const std::string key = step.is_number() ? std::to_string(step.get<int>()) : step.get<std::string>();
                pointer += '/' + key;
                where += step.is_number() ? '[' + key + ']' : '.' + key;
            }
            // A kind that has no entry above makes `at` throw and the test fail, so a new kind in
            // the contract can't be passed over in silence.
            const auto &[value, said] = wrong.at(field.at("kind").get<std::string>());
            // All the fields of the route are spoilt in the same body, so the single refusal has
            // to name each of them.
            broken[Json::json_pointer(pointer)] = value;
            expected.push_back(where + ": " + said);
        }
        const HttpAnswer refused = backOffice.call(method, path.join(u'/'), broken, headers);
        EXPECT_EQ(refused.status, 422) << refused.body.toStdString();
        const QStringList problems = backOffice.takeContractProblems();
        // The good body left nothing behind, as was checked above, so the one entry belongs to the
        // spoilt one.
        ASSERT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
        for (const std::string &problem : expected) {
            EXPECT_TRUE(problems.first().contains(QString::fromStdString(problem))) << problem << "\n" << problems.first().toStdString();
        }
    }
}

// A refusal that is no contract problem says why under the same key as the call's caller reads; a printer
// switch whose "ativo" the terminal left null is taken and switches nothing.
TEST_F(BackOfficeRunning, aRefusalSaysWhyWhereItsCallerReadsAndANullSwitchIsTaken) {
    // The body is complete, since the contract is checked too: a short one would get 422 and not
    // show what happens with an unknown product.
    const HttpAnswer produto = backOffice.call("PATCH", QStringLiteral("/api/v1/cardapio/produtos/nenhum"), novoProduto(), session.asTerminal());
    EXPECT_EQ(produto.status, 404);
    EXPECT_TRUE(produto.json().toObject().value(QStringLiteral("message")).toString().contains(QStringLiteral("nenhum"))) << produto.body.toStdString();
    // This route's caller reads "mensagem", while the product's above reads "message".
    const HttpAnswer nota = backOffice.call("POST", QStringLiteral("/api/v1/operacao-pdv/vendas/nenhuma/emitir-nota"),
                                            QByteArray(R"({"modelo":65})"), session.asTerminal());
    EXPECT_EQ(nota.status, 404);
    EXPECT_FALSE(nota.json().toObject().value(QStringLiteral("mensagem")).toString().isEmpty()) << nota.body.toStdString();

    const QJsonArray maps = backOffice.rows(QStringLiteral("impressora_terminal_map"));
    ASSERT_FALSE(maps.isEmpty());
    // Taken before the change, to be compared with the store afterwards: the test depends on the
    // switch staying as it was, not on whether the seed has it on or off.
    const QJsonObject map = maps.first().toObject();
    // The null is sent on purpose; leaving the key out would be another case.
    const Json semEstado{{"terminais", Json::array({Json{{"terminalId", session.terminalId}, {"config", Json{{"ativo", nullptr}}}}})}};
    EXPECT_EQ(backOffice.call("PATCH", QStringLiteral("/api/v1/preferencias/impressoras/") + map.value(QStringLiteral("impressora_id")).toString(),
                              semEstado, session.authorization()).status,
              200);
    // Read again from the store, since the answer's 200 alone doesn't tell whether the null was
    // written over the switch.
    EXPECT_EQ(backOffice.row(QStringLiteral("impressora_terminal_map"), map.value(QStringLiteral("id")).toString()).value(QStringLiteral("ativo")),
              map.value(QStringLiteral("ativo")));
}

// The contract's own bodies pass, and the root answers 404 as an API server's does, which is no problem.
TEST_F(BackOfficeRunning, theContractsOwnBodiesPassAndTheRootAnswers404) {
    // HEAD and GET are both tried, as a client that only probes for the server may use either.
    EXPECT_EQ(backOffice.call("HEAD", QStringLiteral("/")).status, 404);
    EXPECT_EQ(backOffice.call("GET", QStringLiteral("/")).status, 404);
    EXPECT_EQ(backOffice.call("POST", QStringLiteral("/api/v1/operacao-pdv/terminais/checkin"),
                              Json{{"modeloDispositivo", "Windows"}, {"versaoApk", "1.0.0"}, {"buildNumber", 7}},
                              session.asTerminal()).status,
              200);
    // A shared table and a new product answer 201 because they are created; the check-in above
    // answers 200.
    EXPECT_EQ(backOffice.call("POST", QStringLiteral("/compartilhador/api/v1/mesas"),
                              test::vendaMesaCompartilhada(test::novoId(), QStringLiteral("4")), session.asTerminal()).status,
              201);
    EXPECT_EQ(backOffice.call("POST", QStringLiteral("/api/v1/cardapio/produtos"), novoProduto(), session.asTerminal()).status, 201);
    // Money a double holds only near whole centavos, and both forms of a time the terminal writes.
    const QByteArray upload(R"([{"op":"put","table":"venda","data":{"id":"v-contrato","tipoVenda":"balcao","valorFinal":10.05,)"
                            R"("totalDesconto":0.07,"dataCriacao":"2026-03-01T12:00:00.000Z","dataFinalizacao":"2026-03-01T12:30:00.123456Z"}}])");
    // In a double 0.07 times 100 is 7.000000000000001, so a check for exact whole centavos would
    // wrongly refuse this sale. The two times have three and six digits of seconds' fraction.
    EXPECT_EQ(backOffice.call("POST", QStringLiteral("/api/v1/powersync/sync-updates"), upload, syncAuthorization()).status, 204);
    // Covers everything sent in this test, so the two 404s at the root must not have been kept as
    // problems either.
    EXPECT_TRUE(backOffice.takeContractProblems().isEmpty());
}

// Sends secrets along four ways: in a header, in a JSON body, in a body that isn't JSON, and as a
// number where text belongs. The last two matter because a message about a broken body could
// easily quote it.
TEST_F(BackOfficeRunning, secretsReachNeitherTheLogNorTheOutput) {
    backOffice.call("GET", QStringLiteral("/api/v1/auth/me"), QByteArray(), session.authorization());
    backOffice.call("POST", QStringLiteral("/api/v1/pessoas/usuarios-pdv"),
                    QJsonObject{{QStringLiteral("nome"), QStringLiteral("Nova")}, {QStringLiteral("password"), QStringLiteral("senha-secreta-9")}},
                    session.asTerminal());
    // The body is form-encoded, so masking by JSON key can't find the password in it.
    backOffice.call("POST", QStringLiteral("/api/v1/auth/login/pdv"), QByteArray("username=demo&password=demo123"));
    // Given as a number, the password is of the wrong kind, and the refusal must say so without
    // repeating the value.
    backOffice.call("POST", QStringLiteral("/api/v1/powersync/token"), Json{{"username", "demo"}, {"password", 123456789}, {"terminalId", "t"}});

    const QByteArray log = QJsonDocument(backOffice.log()).toJson();
    const QString problems = backOffice.takeContractProblems().join(u'\n');
    // The problems are joined by line breaks, so one break means two problems.
    EXPECT_EQ(problems.count(u'\n'), 1) << "the form body and the number for a password break the contract";
    for (const QString &secret : {test::demoPassword, session.token, syncToken, QStringLiteral("senha-secreta-9"),
                                  QStringLiteral("123456789")}) {
        // The whole log is searched as text, so a secret is found in whatever field it ended up.
        // The sync token is looked for too, though it was issued in SetUp.
        EXPECT_FALSE(log.contains(secret.toUtf8())) << secret.toStdString();
        EXPECT_FALSE(backOffice.output().contains(secret)) << secret.toStdString();
        EXPECT_FALSE(problems.contains(secret)) << secret.toStdString();
    }
    // Masked, not dropped: a test still sees that a secret was sent.
    const QJsonObject me = backOffice.logOf(QStringLiteral("GET /api/v1/auth/me")).first();
    // The scheme stays and only the token is replaced, so a test can still tell how the request
    // was authorized.
    EXPECT_EQ(me.value(QStringLiteral("headers")).toObject().value(QStringLiteral("authorization")).toString(), QStringLiteral("Bearer ***"));
}

struct FaultCase {
    const char *kind;
    // A delay still ends in 200: the answer is late, not wrong.
    int faultedStatus; // 0: the connection is dropped
    // For "drop" a count of one would be used up by the first attempt, and the repeated request
    // would then get a 200. With two, both attempts fail and the caller sees status 0.
    int times;         // Qt's client sends a request again once when the connection closes unanswered
};

TEST_F(BackOfficeRunning, aFaultHitsItsRouteAsManyTimesAsAskedThenTheRouteAnswersAgain) {
    // All the cases run on one route of one back office, so each fault must be fully used up
    // before the next is added, or it would hit the wrong case.
    const FaultCase cases[] = {{"status", 500, 1}, {"unauthorized", 401, 1}, {"drop", 0, 2}, {"delay", 200, 1}};
    const QString route = QStringLiteral("/api/v1/preferencias/icones");
    for (const FaultCase &c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(backOffice.addFault({{QStringLiteral("route"), QStringLiteral("GET ") + route},
                                         {QStringLiteral("kind"), QString::fromUtf8(c.kind)},
                                         {QStringLiteral("ms"), 50},
                                         {QStringLiteral("times"), c.times}}));
        EXPECT_EQ(backOffice.call("GET", route, QByteArray(), session.authorization()).status, c.faultedStatus);
        // The same request once more: the count given above is spent, so the route answers
        // normally.
        EXPECT_EQ(backOffice.call("GET", route, QByteArray(), session.authorization()).status, 200);
        const QList<QJsonObject> logged = backOffice.logOf(QStringLiteral("GET ") + route);
        // The route's log grows from case to case, so it is read from the end: the last entry is
        // the clean request and the one before it the faulted one.
        EXPECT_EQ(logged[logged.size() - 2].value(QStringLiteral("fault")).toString(), QString::fromUtf8(c.kind));
        // The entry must hold "fault" with a null. A key that is absent gives an undefined value
        // in Qt, and isNull() is false for that.
        EXPECT_TRUE(logged.last().value(QStringLiteral("fault")).isNull());
    }
    // Another route is never hit.
    ASSERT_TRUE(backOffice.addFault({{QStringLiteral("route"), QStringLiteral("GET ") + route}, {QStringLiteral("kind"), QStringLiteral("status")}}));
    // The fault set just above is still waiting for its own route, so a 200 here shows that it
    // looks at the route and doesn't take the next request that comes.
    EXPECT_EQ(backOffice.call("GET", QStringLiteral("/api/v1/preferencias/cores-disponiveis"), QByteArray(), session.authorization()).status, 200);
}

TEST_F(BackOfficeRunning, resetBringsBackTheSeedAndForgetsLogSessionsAndFaults) {
    // Deletes the first product of the store, to have a change that the reset must undo. The body
    // is put together around the product's id, which comes from the seed and isn't fixed here.
    backOffice.call("POST", QStringLiteral("/api/v1/powersync/sync-updates"),
                    QByteArray(R"([{"op":"delete","table":"produto","data":{"id":")") +
                        backOffice.rows(QStringLiteral("produto")).first().toObject().value(QStringLiteral("id")).toString().toUtf8() + "\"}}]",
                    syncAuthorization());
    // Counted in the seed file and not in the running store, so the check after the reset doesn't
    // rest on what the back office itself says it had.
    const qsizetype products = readSeed().value(QStringLiteral("tabelas")).toObject().value(QStringLiteral("produto")).toArray().size();
    ASSERT_EQ(backOffice.rows(QStringLiteral("produto")).size(), products - 1);
    ASSERT_TRUE(backOffice.addFault({{QStringLiteral("route"), QStringLiteral("GET /api/v1/auth/me")}, {QStringLiteral("kind"), QStringLiteral("status")}}));

    ASSERT_TRUE(backOffice.reset());
    EXPECT_EQ(backOffice.rows(QStringLiteral("produto")).size(), products);
    // Checked before any further API call, since the next one would add an entry. Reading the rows
    // through the control API leaves none.
    EXPECT_TRUE(backOffice.log().isEmpty());
    // The old token must be unknown now. A fault that had survived would show here as well,
    // because a "status" fault with no code given answers 500 and not 401.
    EXPECT_EQ(backOffice.call("GET", QStringLiteral("/api/v1/auth/me"), QByteArray(), session.authorization()).status, 401);
    // A new login works again, so the 401 was about the forgotten session and not about the route.
    EXPECT_EQ(backOffice.call("GET", QStringLiteral("/api/v1/auth/me"), QByteArray(), backOffice.login().authorization()).status, 200);
}

// Sends one job to a printer sink as the terminal's TCP driver does: connect, write, close.
bool sendJob(int port, const QByteArray &bytes) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    // False means only that no connection came about. Once connected the result is true, whatever
    // the sink then does with the bytes.
    if (!socket.waitForConnected(5000)) return false;
    socket.write(bytes);
    socket.waitForBytesWritten(5000);
    // Closing waits for the bytes still to be written, and the close is what tells the sink that
    // the job is complete.
    socket.disconnectFromHost();
    // The socket may already be closed at this point, and waiting on an unconnected one is an
    // error in Qt.
    if (socket.state() != QAbstractSocket::UnconnectedState) socket.waitForDisconnected(5000);
    return true;
}

TEST_F(BackOfficeRunning, aPrinterSinkKeepsEachJobAsAFileUnlessAFaultStopsIt) {
    const int kitchen = backOffice.printerPort(QStringLiteral("Cozinha"));
    // The length is given because the ticket ends in a zero byte, which would otherwise be taken
    // as the end of the string. It counts 12 bytes up to the first line break, 12 for the second
    // line and 3 for the last command.
    const QByteArray ticket = QByteArray("\x1b@PEDIDO 12\n2x Feijoada\n\x1dV\x00", 27);
    ASSERT_TRUE(sendJob(kitchen, ticket));
    // The job is kept by another process after the connection closes, so it can't be expected to
    // be listed as soon as sendJob returns.
    ASSERT_TRUE(test::waitUntil([&] { return backOffice.printerJobs(QStringLiteral("Cozinha")).size() == 1; }, 10'000));
    QFile kept(backOffice.printerJobs(QStringLiteral("Cozinha")).first().toObject().value(QStringLiteral("file")).toString());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), ticket);
    // Each back office keeps its jobs under its own data folder, so runs side by side don't mix
    // their files.
    EXPECT_TRUE(kept.fileName().startsWith(backOffice.dataDir()));
    // The sinks are apart from each other: a job for the kitchen must not appear at the bar.
    EXPECT_TRUE(backOffice.printerJobs(QStringLiteral("Bar")).isEmpty());

    ASSERT_TRUE(backOffice.setPrinterMode(QStringLiteral("Cozinha"), QStringLiteral("refuse")));
    EXPECT_FALSE(sendJob(kitchen, ticket));
    ASSERT_TRUE(backOffice.setPrinterMode(QStringLiteral("Cozinha"), QStringLiteral("close_mid_job")));
    // The result is left unread: the connection does open, and how far the writing gets depends on
    // when the sink closes. What counts is that no job is kept, which the count below shows.
    sendJob(kitchen, ticket);
    ASSERT_TRUE(backOffice.setPrinterMode(QStringLiteral("Cozinha"), QStringLiteral("none")));
    ASSERT_TRUE(sendJob(kitchen, "segundo"));
    // Exactly two: the first ticket and this one. A third would mean that the refused or the
    // cut-off job was kept.
    ASSERT_TRUE(test::waitUntil([&] { return backOffice.printerJobs(QStringLiteral("Cozinha")).size() == 2; }, 10'000));
    // "segundo" has seven letters, each one byte.
    EXPECT_EQ(backOffice.printerJobs(QStringLiteral("Cozinha"))[1].toObject().value(QStringLiteral("bytes")).toInt(), 7);
}

TEST_F(BackOfficeRunning, printEventsAreKeptPerSaleOnePerIdInPrintTimeOrder) {
    const QString base = QStringLiteral("/compartilhador/api/v2/impressoes");
    const QString sale = QStringLiteral("venda/1 ç"); // travels percent-encoded as one segment
    const QString a = test::novoId();
    const QString b = test::novoId();
    const auto post = [&](const Json &body) { return backOffice.call("POST", base, body, session.asTerminal()); };
    // The later print is posted first. Kept in order of arrival the list would be b, a; by print
    // time it is a, b.
    EXPECT_EQ(post(test::eventoImpressao(b, sale, QStringLiteral("2026-03-01T12:05:00.000"))).status, 201);
    EXPECT_EQ(post(test::eventoImpressao(a, sale, QStringLiteral("2026-03-01T11:00:00.000"))).status, 201);
    // The same id as the first event with a new time and product, so it must replace that event
    // and not stand beside it.
    const HttpAnswer replaced =
        post(test::eventoImpressao(b, sale, QStringLiteral("2026-03-01T12:06:00.000"), QStringLiteral("Pudim")));
    EXPECT_EQ(replaced.status, 201);
    const auto produto = [](const QJsonValue &event) {
        return event.toObject().value(QStringLiteral("produtosPrinting")).toArray().first().toObject().value(QStringLiteral("nome")).toString();
    };
    // The answer to the post already carries the new product, not the one it replaced.
    EXPECT_EQ(produto(replaced.json()), QStringLiteral("Pudim"));

    // The slash has to be encoded as well, or the id would split into two segments: "venda/1 ç"
    // goes out as "venda%2F1%20%C3%A7".
    const QString path = base + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(sale));
    const HttpAnswer read = backOffice.call("GET", path, QByteArray(), session.asTerminal());
    ASSERT_EQ(read.status, 200);
    const QJsonArray events = read.json().toArray();
    // Three posts with two ids leave two events.
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].toObject().value(QStringLiteral("id")).toString(), a);
    EXPECT_EQ(produto(events[1]), QStringLiteral("Pudim"));

    // The app headers alone are not enough; the session's token is what opens the route.
    EXPECT_EQ(backOffice.call("GET", path, QByteArray(), test::appHeaders()).status, 401);
    // A sale without events is answered 404 and not with an empty list, which is also how the
    // deletion shows at the end.
    EXPECT_EQ(backOffice.call("GET", base + QStringLiteral("/outra"), QByteArray(), session.asTerminal()).status, 404);
    const int deleted = backOffice.call("DELETE", path, QByteArray(), session.asTerminal()).status;
    // Either code says that the deletion was done, and the 404 that follows proves it.
    EXPECT_TRUE(deleted == 200 || deleted == 204) << deleted;
    EXPECT_EQ(backOffice.call("GET", path, QByteArray(), session.asTerminal()).status, 404);
}

TEST_F(BackOfficeRunning, aTableLockIsTakenOnceUntilReleased) {
    const QString base = QStringLiteral("/compartilhador/api/v1/mesas");
    const QString mesa = test::novoId();
    // A lock belongs to a shared table, so the table has to be posted first; a lock on an unknown
    // one gets 404.
    ASSERT_EQ(backOffice.call("POST", base, test::vendaMesaCompartilhada(mesa, QStringLiteral("7")), session.asTerminal()).status, 201);
    const Json lock = test::lockRegistro(QStringLiteral("Ana"));
    const auto take = [&] { return backOffice.call("POST", base + u'/' + mesa + QStringLiteral("/lock"), lock, session.asTerminal()); };
    EXPECT_EQ(take().json().toObject().value(QStringLiteral("status")).toString(), QStringLiteral("created"));
    const HttpAnswer again = take();
    // The second attempt gets 201 just as the first did. Only "status" in the body tells whether
    // the lock was newly taken, so a caller that looks at the HTTP code alone can't know.
    EXPECT_EQ(again.status, 201);
    EXPECT_EQ(again.json().toObject().value(QStringLiteral("status")).toString(), QStringLiteral("already_exists"));
    const QJsonArray open = backOffice.call("GET", base + QStringLiteral("/resumo"), QByteArray(), session.asTerminal()).json().toArray();
    // The fixture's back office is new, so the table posted above is the only one open.
    ASSERT_EQ(open.size(), 1);
    EXPECT_TRUE(open[0].toObject().value(QStringLiteral("bloqueada")).toBool());
    EXPECT_EQ(backOffice.call("DELETE", base + u'/' + mesa + QStringLiteral("/lock"), QByteArray(), session.asTerminal()).status, 204);
    // Taken anew after the release: "already_exists" here would mean that the deletion answered
    // 204 without freeing the table.
    EXPECT_EQ(take().json().toObject().value(QStringLiteral("status")).toString(), QStringLiteral("created"));
    EXPECT_EQ(backOffice.call("POST", base + QStringLiteral("/nenhuma/lock"), lock, session.asTerminal()).status, 404);
    EXPECT_EQ(backOffice.call("DELETE", base + QStringLiteral("/nenhuma/lock"), QByteArray(), session.asTerminal()).status, 404);
}

TEST_F(BackOfficeRunning, aTerminalPaymentConfirmationUpdatesThePaymentOfItsSale) {
    const QString mesas = QStringLiteral("/compartilhador/api/v1/mesas");
    const QString mesa = test::novoId();
    // "tef-9" is the identifier the payment is later found by; the confirmation itself names
    // neither the sale nor the payment's id.
    const Json pagamento = test::pagamentoCompartilhado(test::novoId(), mesa, 30.0, QStringLiteral("tef-9"));
    ASSERT_EQ(backOffice.call("POST", mesas, test::vendaMesaCompartilhada(mesa, QStringLiteral("3"), {}, Json::array({pagamento})),
                              session.asTerminal()).status,
              201);
    const QString confirm = QStringLiteral("/compartilhador/api/v1/pagamentos/confirm-tef-payment");
    Json confirmacao{{"tefIdentifier", "tef-9"}, {"codigoAutorizacao", "A1B2"}, {"cnpjAdquirente", "01425787000104"},
                     {"tipoIntegracao", "1"}, {"bandeiraCartao", "01"}};
    EXPECT_EQ(backOffice.call("POST", confirm, confirmacao, session.asTerminal()).status, 200);
    // Read back from the table rather than from the confirmation's answer. The search by the
    // identifier returns the whole sale, with the payment in its list.
    const QJsonObject lida = backOffice.call("GET", mesas + QStringLiteral("/by-tefid/tef-9"), QByteArray(), session.asTerminal())
                                 .json().toObject().value(QStringLiteral("pagamentos")).toArray().first().toObject();
    EXPECT_EQ(lida.value(QStringLiteral("codigoAutorizacao")).toString(), QStringLiteral("A1B2"));
    EXPECT_EQ(lida.value(QStringLiteral("bandeiraCartao")).toString(), QStringLiteral("01"));
    // A copy that differs in the identifier only, so the 404 can have no other reason.
    Json outra = confirmacao;
    outra["tefIdentifier"] = "tef-nenhum";
    EXPECT_EQ(backOffice.call("POST", confirm, outra, session.asTerminal()).status, 404);
}

// The table-sharing socket takes only a live session's token, and tells its clients of a table's lock.
TEST_F(BackOfficeRunning, theTableSharingSocketRefusesAnEmptyOrWrongTokenAndCarriesTheTableEvents) {
    // Declared before the clients that hold on to it, so it is destroyed after them.
    QtScheduler scheduler;
    SocketIoOptions options;
    options.path = QStringLiteral("/ws");
    // A refused client that tried again would add further entries to the log, and the exact list
    // of statuses below would no longer hold.
    options.reconnection = false;
    // The handler and the token are set before connecting, so the token is there for the handshake
    // and no early event is missed. The handler keeps a reference to `locks`, so that list has to
    // be declared before the client and outlive it.
    const auto open = [&](const QString &token, std::vector<Json> &locks) {
        auto client = std::make_unique<SocketIoClient>(QUrl(backOffice.url()), options, scheduler);
        client->on(QStringLiteral("MESA_LOCK"), [&locks](const Json &args) { locks.push_back(args); });
        client->setAuth(Json{{"token", token.toStdString()}});
        client->connect();
        return client;
    };
    // Waits until the log shows that many handshakes. Each client is opened only after the one
    // before was answered, which fixes the order of the statuses.
    const auto answered = [&](std::size_t count) {
        return test::waitUntil([&] { return std::size_t(backOffice.logOf(QStringLiteral("SOCKET /ws")).size()) >= count; }, 20'000);
    };
    std::vector<Json> ignored;
    // The scheme with nothing after it, which is what a client without a session would send.
    const auto refusedEmpty = open(QStringLiteral("Bearer "), ignored);
    ASSERT_TRUE(answered(1));
    const auto refusedWrong = open(QStringLiteral("Bearer errado"), ignored);
    ASSERT_TRUE(answered(2));
    std::vector<Json> locks;
    const auto accepted = open(QStringLiteral("Bearer ") + session.token, locks);
    ASSERT_TRUE(test::waitUntil([&] { return accepted->connected(); }, 20'000));
    // Asked only now, when the good client is already connected, so the refused ones have had
    // their time as well.
    EXPECT_FALSE(refusedEmpty->connected());
    EXPECT_FALSE(refusedWrong->connected());
    QList<int> statuses;
    for (const QJsonObject &entry : backOffice.logOf(QStringLiteral("SOCKET /ws"))) statuses << entry.value(QStringLiteral("status")).toInt();
    // 101 is the HTTP answer that switches a connection to WebSocket; the two before it never got
    // that far.
    EXPECT_EQ(statuses, (QList<int>{401, 401, 101}));

    const QString base = QStringLiteral("/compartilhador/api/v1/mesas");
    const QString mesa = test::novoId();
    ASSERT_EQ(backOffice.call("POST", base, test::vendaMesaCompartilhada(mesa, QStringLiteral("2")), session.asTerminal()).status, 201);
    const Json lock = test::lockRegistro(QStringLiteral("Bruno"));
    // The lock is taken over plain HTTP, and the connected client must hear of it without having
    // asked.
    ASSERT_EQ(backOffice.call("POST", base + u'/' + mesa + QStringLiteral("/lock"), lock, session.asTerminal()).status, 201);
    ASSERT_TRUE(test::waitUntil([&] { return !locks.empty(); }, 20'000));
    // The event's arguments come as a list, here with one object that names the table and carries
    // the lock just as it was posted.
    EXPECT_EQ(locks.front(), (Json::array({Json{{"mesaId", mesa}, {"bloqueioInfo", lock}}})));
    // Objects handed to deleteLater() are freed only when that event is delivered, and no event
    // loop goes on after the test body, so it is delivered here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(BackOfficeRunning, theFiscalRoutesIssueAnUploadedFinishedSaleAndAnswerAsScripted) {
    const QString vendas = QStringLiteral("/api/v1/operacao-pdv/vendas/");
    const auto emitir = [&](const QString &id) {
        return backOffice.call("POST", vendas + id + QStringLiteral("/emitir-nota"), QByteArray(R"({"modelo":65})"),
                               session.asTerminal());
    };
    // The sale hasn't been uploaded yet, so there is nothing to issue a note for. This is also the
    // first of the three entries counted in the log below.
    EXPECT_EQ(emitir(QStringLiteral("v-fiscal")).status, 404);
    const HttpAnswer upload = backOffice.call(
        "POST", QStringLiteral("/api/v1/powersync/sync-updates"),
        QByteArray(R"([{"op":"put","table":"venda","data":{"id":"v-fiscal","tipoVenda":"balcao",)"
                   R"("dataFinalizacao":"2026-03-10T15:20:00.000Z"}}])"),
        syncAuthorization());
    ASSERT_EQ(upload.status, 204);
    // The upload doesn't carry this column: the back office fills it in itself when a finished
    // sale arrives.
    EXPECT_FALSE(backOffice.row(QStringLiteral("venda"), QStringLiteral("v-fiscal"))
                     .value(QStringLiteral("finalizacao_synced_at")).toString().isEmpty());

    // A scripted answer is used up, then the route issues the note itself.
    ASSERT_EQ(backOffice.call("POST", QStringLiteral("/_control/fiscal"),
                              QJsonObject{{QStringLiteral("route"), QStringLiteral("emitir-nota")},
                                          {QStringLiteral("status"), 500},
                                          {QStringLiteral("body"), QStringLiteral("quebrou")},
                                          {QStringLiteral("times"), 1}})
                  .status,
              204);
    // The scripted body is plain text and comes back byte for byte, so a caller can be tested with
    // an answer that isn't JSON.
    const HttpAnswer recusada = emitir(QStringLiteral("v-fiscal"));
    EXPECT_EQ(recusada.status, 500);
    EXPECT_EQ(recusada.body, "quebrou");
    EXPECT_EQ(emitir(QStringLiteral("v-fiscal")).status, 201);
    // The summary's id is "resumo-" followed by the sale's, so the row can be fetched directly.
    const QJsonObject resumo = backOffice.row(QStringLiteral("resumo_fiscal"), QStringLiteral("resumo-v-fiscal"));
    EXPECT_EQ(resumo.value(QStringLiteral("status")).toString(), QStringLiteral("EMITIDA"));
    EXPECT_EQ(resumo.value(QStringLiteral("venda_pos_id")).toString(), QStringLiteral("v-fiscal"));
    // A Brazilian fiscal access key has 44 digits.
    EXPECT_EQ(resumo.value(QStringLiteral("chave_fiscal")).toString().size(), 44);
    const QList<QJsonObject> logged = backOffice.logOf(QStringLiteral("POST ") + vendas + QStringLiteral("v-fiscal/emitir-nota"));
    // The 404 before the upload, the scripted 500 and the 201. Only the middle one was answered by
    // the script, and its entry says so.
    ASSERT_EQ(logged.size(), 3);
    EXPECT_EQ(logged[1].value(QStringLiteral("fault")).toString(), QStringLiteral("script"));

    // The DANFE route refuses a request that doesn't ask for image/png, so the plain terminal
    // headers would not do.
    const auto pedindoPng = session.asTerminal() << qMakePair(QByteArrayLiteral("Accept"), QByteArrayLiteral("image/png"));
    const HttpAnswer danfe = backOffice.call("GET", vendas + QStringLiteral("v-fiscal/danfe?largura=58"), QByteArray(), pedindoPng);
    EXPECT_EQ(danfe.status, 200);
    // The printer decodes it whole, so the signature alone is not enough.
    EXPECT_FALSE(QImage::fromData(danfe.body, "PNG").isNull());
    // The sale and its note exist by now, so it is the width alone that is refused.
    EXPECT_EQ(backOffice.call("GET", vendas + QStringLiteral("v-fiscal/danfe?largura=70"), QByteArray(), pedindoPng).status, 422);
    EXPECT_EQ(backOffice.takeContractProblems().size(), 1) << "the width is the contract's, 80 or 58";
    EXPECT_EQ(backOffice.call("PATCH", vendas + QStringLiteral("v-fiscal"), QByteArray(R"({"solicitarEmissaoFiscal":true})"),
                              session.asTerminal()).status,
              200);
    EXPECT_EQ(backOffice.call("POST", vendas + QStringLiteral("v-fiscal/reemitir-nota"), QByteArray(R"({"numero":1042})"),
                              session.asTerminal()).status,
              200);
    const HttpAnswer semJustificativa = backOffice.call("POST", vendas + QStringLiteral("v-fiscal/cancelar-nota"),
                                                        QByteArray(R"({"justificativa":"  "})"), session.asTerminal());
    // Two spaces are a string, so the contract has no objection and the answer is 400, not 422: it
    // is the route itself that treats a blank justification as none. Its text stands under
    // "mensagemAmigavel".
    EXPECT_EQ(semJustificativa.status, 400);
    EXPECT_EQ(semJustificativa.json().toObject().value(QStringLiteral("mensagemAmigavel")).toString(),
              QStringLiteral("Justificativa é obrigatória"));
    // Without the session's token nothing fiscal is answered.
    EXPECT_EQ(backOffice.call("POST", vendas + QStringLiteral("v-fiscal/emitir-nota"), QByteArray(R"({"modelo":65})"), test::appHeaders()).status, 401);
}

} // namespace
} // namespace pdv
