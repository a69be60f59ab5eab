// The fiscal requests against an HTTP peer on 127.0.0.1: what each sends, and what each answer or
// missing answer becomes for the caller.
#include "core/fiscal/factories/make_fiscal_use_cases.h"
#include "core/fiscal/infra/gateways/fiscal_http_gateway.h"
#include "fakes/fake_http_server.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/json.h"
#include "shared/http/network_http_client.h"
#include "support/run_task.h"
#include "unit/core/print/print_http_stack.h"

#include <QTcpServer>
#include <gtest/gtest.h>

#include <functional>

namespace pdv {
namespace {

using test::FakeHttpServer;
using test::runTask;

// Common start of the encoded path in the fiscal requests. The expected rows add only the sale id
// and, where there is one, the action.
const char *const kVendas = "/api/v1/operacao-pdv/vendas/";

// "ok", or the class, status and text of what the call threw.
QString fiscalOutcome(const std::function<void()> &call) {
    try {
        call();
    } catch (const ConnectionError &e) {
        return QStringLiteral("ConnectionError ") + e.message();
    } catch (const ApiError &e) {
        // An error that carries no HTTP status is written as 0. In the tables below, "ApiError 0"
        // therefore means that the error has no status, even where the peer did answer with 200 or
        // 400.
        return QStringLiteral("ApiError %1 ").arg(e.status().value_or(0)) + e.message();
    } catch (const FiscalError &e) {
        return QStringLiteral("FiscalError ") + e.message();
    } catch (const std::exception &e) {
        // No expected outcome starts with "outro", so an exception of another type shows up as a
        // mismatch with its text in the output.
        return QStringLiteral("outro ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("ok");
}

// One gateway with its own peer and its own virtual clock. Requests travel over a real local
// socket, while the client's time-out follows time, which moves only when a test advances it.
struct GatewayFixture {
    // With no base given, the gateway points at the fixture's own peer. A given base replaces it,
    // which the closed port test uses to aim at an address where nobody listens.
    explicit GatewayFixture(const QString &base = {}) : gateway(base.isEmpty() ? server.url(QStringLiteral("/api/v1")).toString() : base,
                                                                 QStringLiteral("tok"), std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), time)) {}
    // The server and the clock come before the gateway because the gateway's initializer uses
    // both, and members are built in declaration order.
    FakeHttpServer server;
    std::shared_ptr<VirtualTime> time = std::make_shared<VirtualTime>();
    FiscalHttpGateway gateway;
};

// One call of each operation, by name.
void chamar(FiscalHttpGateway &gateway, const QString &operacao, const QString &vendaId = QStringLiteral("v-1")) {
    // Each name selects one call, run to its end before returning. A name that matches none sends
    // nothing and returns normally, which fiscalOutcome would report as "ok", so the names in the
    // tables must match these exactly.
    if (operacao == QLatin1String("emitir")) runTask(gateway.emitirNotaFromVendaPos(vendaId, ModeloNotaFiscal::nfce));
    if (operacao == QLatin1String("reemitir")) (void)runTask(gateway.reemitirNotaFromVendaPos(vendaId, std::nullopt));
    if (operacao == QLatin1String("cancelar")) (void)runTask(gateway.cancelarNotaFromVendaPos(vendaId, QStringLiteral("x")));
    if (operacao == QLatin1String("solicitar")) runTask(gateway.solicitarEmissaoVenda(vendaId));
    if (operacao == QLatin1String("danfe")) (void)runTask(gateway.buscarDanfePng(vendaId, LarguraDanfeNfce::mm80));
}

TEST(FiscalHttpGateway, sendsEachRequestWithItsBodyAndHeadersInOrder) {
    GatewayFixture f;
    // The image request needs a PNG content type to succeed, and the others get an empty JSON
    // object, which is enough for the calls that decode an answer.
    f.server.handler = [](const FakeHttpServer::Request &r) {
        if (r.method == "GET") return FakeHttpServer::Reply(200, "png", {{"Content-Type", "image/png"}});
        return FakeHttpServer::Reply(201, "{}");
    };
    const QString id = QStringLiteral("v-1");
    // The calls run one after another, each finished before the next starts, so request i on the
    // server belongs to row i of the table below.
    runTask(f.gateway.emitirNotaFromVendaPos(id, ModeloNotaFiscal::nfce));
    (void)runTask(f.gateway.reemitirNotaFromVendaPos(id, std::nullopt));
    (void)runTask(f.gateway.reemitirNotaFromVendaPos(id, 1042));
    (void)runTask(f.gateway.cancelarNotaFromVendaPos(id, QStringLiteral("Cliente desistiu")));
    runTask(f.gateway.solicitarEmissaoVenda(id));
    (void)runTask(f.gateway.buscarDanfePng(id, LarguraDanfeNfce::mm80));
    (void)runTask(f.gateway.buscarDanfePng(id, LarguraDanfeNfce::mm58));

    struct Esperado {
        const char *method;
        const char *path;
        const char *query;
        const char *body;
    };
    // The bodies are compared byte for byte. Reissuing without a number sends an empty object, not
    // a null numero, and the sale flag is a PATCH on the sale itself with no action after the id.
    const std::vector<Esperado> esperados = {
        {"POST", "v-1/emitir-nota", "", R"({"modelo":65})"},
        {"POST", "v-1/reemitir-nota", "", "{}"},
        {"POST", "v-1/reemitir-nota", "", R"({"numero":1042})"},
        {"POST", "v-1/cancelar-nota", "", R"({"justificativa":"Cliente desistiu"})"},
        {"PATCH", "v-1", "", R"({"solicitarEmissaoFiscal":true})"},
        {"GET", "v-1/danfe", "largura=80", ""},
        {"GET", "v-1/danfe", "largura=58", ""},
    };
    // This must stop the test on a mismatch, because the loop indexes the requests by the length
    // of the table.
    ASSERT_EQ(f.server.requests.size(), esperados.size());
    for (size_t i = 0; i < esperados.size(); ++i) {
        const auto &sent = f.server.requests[i];
        const Esperado &e = esperados[i];
        EXPECT_EQ(sent.method, QByteArray(e.method)) << i;
        EXPECT_EQ(sent.encodedPath, QString::fromLatin1(kVendas) + QString::fromLatin1(e.path)) << i;
        EXPECT_EQ(sent.query, QString::fromLatin1(e.query)) << i;
        EXPECT_EQ(sent.body, QByteArray(e.body)) << i;
        // The first header names the content, the token follows it.
        std::vector<QByteArray> nomes;
        // Only these three headers are collected, so whatever else the network layer adds doesn't
        // matter. Names are matched without regard to case and stored in lower case for the
        // comparison.
        for (const auto &[name, value] : sent.headers) {
            if (name.compare("Content-Type", Qt::CaseInsensitive) == 0 || name.compare("Accept", Qt::CaseInsensitive) == 0 ||
                name.compare("Authorization", Qt::CaseInsensitive) == 0) {
                nomes.push_back(name.toLower());
            }
        }
        const QByteArray primeiro = sent.method == "GET" ? QByteArray("accept") : QByteArray("content-type");
        // Comparing the whole list checks order and count together: a repeated Authorization, or a
        // Content-Type on a GET, would make the list longer and fail.
        EXPECT_EQ(nomes, (std::vector<QByteArray>{primeiro, "authorization"})) << i;
        EXPECT_EQ(sent.header("Authorization"), "Bearer tok") << i;
        if (sent.method == "GET") {
            EXPECT_EQ(sent.header("Accept"), "image/png");
        } else {
            EXPECT_EQ(sent.header("Content-Type"), "application/json");
        }
    }
}

TEST(FiscalHttpGateway, theSaleIdIsOnePercentEncodedSegment) {
    GatewayFixture f;
    f.server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(201, "{}"); };
    // The id holds four characters that mean something in a URL: the slash must become %2F, the
    // space %20, the question mark %3F and the hash %23. Left as they are, the slash would split
    // the segment and the question mark would start a query.
    for (const char *operacao : {"emitir", "solicitar"}) chamar(f.gateway, QString::fromLatin1(operacao), QStringLiteral("a/b c?d#e"));
    ASSERT_EQ(f.server.requests.size(), 2U);
    EXPECT_EQ(f.server.requests[0].encodedPath, QString::fromLatin1(kVendas) + QStringLiteral("a%2Fb%20c%3Fd%23e/emitir-nota"));
    EXPECT_EQ(f.server.requests[1].encodedPath, QString::fromLatin1(kVendas) + QStringLiteral("a%2Fb%20c%3Fd%23e"));
    // Confirms that nothing after the question mark in the id ended up in the query.
    EXPECT_TRUE(f.server.requests[0].query.isEmpty());
}

// Runs one call per row and compares the text from fiscalOutcome, so the error class, the status
// and the message are checked together.
TEST(FiscalHttpGateway, eachAnswerBecomesWhatTheCallerTellsApart) {
    struct Case {
        const char *operacao;
        int status;
        const char *body;
        const char *contentType;
        const char *outcome;
    };
    // Issuing and flagging accept an empty body on success, and their failures quote the raw body.
    // Reissuing needs a JSON object even on success. On its failures the text comes from
    // mensagemAmigavel, then mensagem, then message, then a fixed sentence. A null is passed over,
    // as in the row that ends in "Técnica", but a number such as 7 is an error. The DANFE needs
    // exactly 200 and an image/png type, in any case and with parameters allowed.
    const std::vector<Case> cases = {
        {"emitir", 200, "", "", "ok"},
        {"emitir", 201, "", "", "ok"},
        {"emitir", 500, "quebrou", "", "ApiError 500 (POST Error) emitir nota 500: quebrou"},
        {"emitir", 401, "{\"mensagem\":\"x\"}", "", "ApiError 401 (POST Error) emitir nota 401: {\"mensagem\":\"x\"}"},
        {"solicitar", 200, "", "", "ok"},
        {"solicitar", 422, "não", "", "ApiError 422 (PATCH Error) Solicitar emissão de venda 422: não"},
        {"reemitir", 200, "{\"ok\":true}", "", "ok"},
        {"reemitir", 200, "", "", "ApiError 0 (POST failed): a resposta não é um objeto JSON"},
        {"reemitir", 201, "[1]", "", "ApiError 0 (POST failed): a resposta não é um objeto JSON"},
        {"reemitir", 400, R"({"mensagemAmigavel":"Amigável","mensagem":"Técnica"})", "", "FiscalError Amigável"},
        {"reemitir", 400, R"({"mensagemAmigavel":null,"mensagem":"Técnica"})", "", "FiscalError Técnica"},
        {"reemitir", 400, R"({"message":"Inglês"})", "", "FiscalError Inglês"},
        {"reemitir", 500, R"({})", "", "FiscalError Tentativa de reemissão falhou"},
        {"reemitir", 500, "erro", "", "ApiError 0 (POST failed): a resposta não é um objeto JSON"},
        {"reemitir", 400, R"({"mensagem":7})", "", "ApiError 0 (POST failed): o campo \"mensagem\" da resposta não é um texto"},
        {"cancelar", 201, "{}", "", "ok"},
        {"cancelar", 400, R"({"mensagem":"Prazo de cancelamento expirado"})", "", "FiscalError Prazo de cancelamento expirado"},
        {"cancelar", 500, R"({"erro":1})", "", "FiscalError Tentativa de cancelamento falhou"},
        {"danfe", 200, "\x89PNG", "IMAGE/PNG; x=y", "ok"},
        {"danfe", 200, "{}", "application/json", "ApiError 200 DANFE retornou payload inválido"},
        {"danfe", 200, "\x89PNG", "", "ApiError 200 DANFE retornou payload inválido"},
        {"danfe", 404, "", "image/png", "ApiError 404 Erro ao buscar danfe"},
        {"danfe", 201, "\x89PNG", "image/png", "ApiError 201 Erro ao buscar danfe"},
    };
    for (const Case &c : cases) {
        // A new fixture per row keeps one row's answer and requests away from the next.
        GatewayFixture f;
        f.server.handler = [&c](const FakeHttpServer::Request &) {
            std::vector<std::pair<QByteArray, QByteArray>> headers;
            // An empty string in the table means the header isn't sent at all, which is how the
            // DANFE row without a type is made.
            if (*c.contentType) headers.emplace_back("Content-Type", c.contentType);
            return FakeHttpServer::Reply(c.status, QByteArray(c.body), headers);
        };
        // The expected text is read as UTF-8 because several messages carry accents. Latin-1 would
        // garble them and fail the comparison.
        EXPECT_EQ(fiscalOutcome([&] { chamar(f.gateway, QString::fromLatin1(c.operacao)); }), QString::fromUtf8(c.outcome))
            << c.operacao << " " << c.status << " " << c.body;
    }
}

TEST(FiscalHttpGateway, returnsTheDecodedBodyAndThePngBytes) {
    GatewayFixture f;
    // The length is given because the ninth byte is zero. Built from the pointer alone, the array
    // would stop after eight bytes and the test wouldn't show that the image survives a zero byte.
    const QByteArray png("\x89PNG\r\n\x1a\n\x00\x01", 10);
    f.server.handler = [&](const FakeHttpServer::Request &r) {
        if (r.method == "GET") return FakeHttpServer::Reply(200, png, {{"Content-Type", "image/png"}});
        return FakeHttpServer::Reply(200, R"({"status":"PROCESSANDO","numero":1042})");
    };
    const Json body = runTask(f.gateway.reemitirNotaFromVendaPos(QStringLiteral("v-1"), 1042));
    // Compared as parsed JSON, so the order of keys and the spacing don't matter here.
    EXPECT_EQ(body, Json::parse(R"({"status":"PROCESSANDO","numero":1042})"));
    EXPECT_EQ(runTask(f.gateway.buscarDanfePng(QStringLiteral("v-1"), LarguraDanfeNfce::mm58)), png);
}

TEST(FiscalHttpGateway, aClosedPortIsTheOperationsLostConnection) {
    // Port 0 lets the system choose a free port. Closing the probe leaves an address where a
    // connection is refused at once, with no time-out to wait for.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    GatewayFixture f(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(port));
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"emitir", "ConnectionError (POST failed): No Internet connection"},
        {"reemitir", "ConnectionError (POST failed): No Internet connection"},
        {"cancelar", "ConnectionError (POST failed): No Internet connection"},
        {"solicitar", "ConnectionError (PATCH failed): No Internet connection"},
        {"danfe", "ConnectionError Sem conexão com a internet"},
    };
    // The JSON calls name their HTTP method in the message, while the DANFE has a sentence of its
    // own. All five must end as ConnectionError, the class the caller uses to tell a lost
    // connection from a refusal.
    for (const auto &[operacao, outcome] : cases) {
        EXPECT_EQ(fiscalOutcome([&] { chamar(f.gateway, QString::fromLatin1(operacao)); }), QString::fromUtf8(outcome))
            << operacao;
    }
}

TEST(FiscalHttpGateway, aStalledBackOfficeIsALostConnectionAfterThirtySeconds) {
    for (const auto &[operacao, outcome] :
         std::vector<std::pair<const char *, const char *>>{{"emitir", "ConnectionError (POST failed): No Internet connection"},
                                                            {"solicitar", "ConnectionError (PATCH failed): No Internet connection"},
                                                            {"danfe", "ConnectionError Sem conexão com a internet"}}) {
        GatewayFixture f;
        // The peer takes the request but never completes an answer, so only the client's own
        // time-out can end the call.
        f.server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply::stalled(); };
        bool done = false;
        QString result;
        // The coroutine captures nothing and gets what it needs as parameters. Parameters live in
        // the coroutine's frame, whereas captures live in the lambda object. The references point
        // to locals of the loop body that outlast the call.
        auto run = [](FiscalHttpGateway &gateway, QString op, bool &finished, QString &out) -> QCoro::Task<> {
            try {
                if (op == QLatin1String("emitir")) co_await gateway.emitirNotaFromVendaPos(QStringLiteral("v"), ModeloNotaFiscal::nfce);
                if (op == QLatin1String("solicitar")) co_await gateway.solicitarEmissaoVenda(QStringLiteral("v"));
                if (op == QLatin1String("danfe")) (void)co_await gateway.buscarDanfePng(QStringLiteral("v"), LarguraDanfeNfce::mm80);
                out = QStringLiteral("ok");
            } catch (const ConnectionError &e) {
                out = QStringLiteral("ConnectionError ") + e.message();
            } catch (const std::exception &e) {
                out = QStringLiteral("outro ") + QString::fromUtf8(e.what());
            }
            // Set last, after either outcome, so a test that sees done also finds result filled
            // in.
            finished = true;
        };
        // The task is held instead of being run to its end, because the test has to move the clock
        // while the call is still waiting.
        auto running = run(f.gateway, QString::fromLatin1(operacao), done, result);
        // The clock may move only once the request has reached the peer. Otherwise the advance
        // could pass before the time-out was running.
        ASSERT_TRUE(test::waitUntil([&] { return !f.server.requests.empty(); })) << operacao;
        test::settleForOtherThreads();
        // One millisecond short of the limit the call must still be waiting. The next step brings
        // the total to 30,000 ms and ends it.
        f.time->advance(std::chrono::milliseconds(29'999));
        test::drainEvents();
        EXPECT_FALSE(done) << operacao;
        f.time->advance(std::chrono::milliseconds(1));
        ASSERT_TRUE(test::waitUntil([&] { return done; })) << operacao;
        EXPECT_EQ(result, QString::fromUtf8(outcome));
    }
}

// The factory's gateway: the configured base, the session's token of the moment each request goes, the
// app's headers.
TEST(FiscalHttpGateway, theFactoryReadsTheBaseWhenItBuildsAndTheTokenWhenItSends) {
    FakeHttpServer server;
    server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(201); };
    test::SharedHttpStack stack(nullptr);
    test::TokenSession session;
    test::InstalledSession installed(session);
    // Loaded before the factory runs, since the gateway takes its base address from here.
    Environment::load({{QStringLiteral("BACKEND_BASE_URL"), server.url(QStringLiteral("/api/v1")).toString()}});
    session.token = QStringLiteral("primeiro");
    const auto gateway = makeFiscalHttpGateway();
    // The token changes between building and sending. A gateway that kept the token from its
    // creation would send "primeiro" and fail the check on the header.
    session.token = QStringLiteral("segundo");
    // Uses the other model, so the body must say 55 where the earlier tests had 65.
    runTask(gateway->emitirNotaFromVendaPos(QStringLiteral("v-9"), ModeloNotaFiscal::nfe));
    ASSERT_EQ(server.requests.size(), 1U);
    EXPECT_EQ(server.requests[0].path, QStringLiteral("/api/v1/operacao-pdv/vendas/v-9/emitir-nota"));
    EXPECT_EQ(server.requests[0].header("Authorization"), "Bearer segundo");
    EXPECT_EQ(server.requests[0].body, R"({"modelo":55})");
    // The environment is shared by the whole process, so it is emptied to keep this peer's address
    // out of later tests.
    Environment::load({});
}

} // namespace
} // namespace pdv
