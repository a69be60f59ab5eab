// The cash requests through the real client stack against an HTTP peer on 127.0.0.1: what the back office
// receives, and what each answer, refusal or missing answer becomes for the screens.
#include "core/caixa/application/current_operacao/get_current_operacao_use_case.h"
#include "core/caixa/application/use_cases/get_operacao_by_id_use_case.h"
#include "core/caixa/factories/make_encerra_current_operacao_use_case.h"
#include "core/caixa/factories/make_find_many_current_movimentacoes.h"
#include "core/caixa/factories/make_find_many_operacoes_finalizadas.h"
#include "core/caixa/factories/make_get_current_operacao.h"
#include "core/caixa/factories/make_get_operacao_by_id_use_case.h"
#include "core/caixa/factories/make_operacao_gateway.h"
#include "core/caixa/factories/make_registry_sangria_current_operacao.h"
#include "core/caixa/factories/make_registry_suprimento_current_operacao.h"
#include "core/print/factories/make_print_encerramento_by_operacao_id.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "core/shared/cache/tovra_app_state.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_printer_link.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/json.h"
#include "shared/http/network_http_client.h"
#include "support/escpos_decoder.h"
#include "support/run_task.h"
#include "unit/core/print/print_http_stack.h"
#include "unit/core/shared/terminal_context_fakes.h"

#include <QTcpServer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace pdv {
namespace {

using test::FakeHttpServer;
using test::runTask;

// The path part the peer sees, with the /api/v1 of the base URL included, so it can be compared
// with a recorded path directly. Tests append the rest, such as "/current/t1", or cut this prefix
// off to keep the expected rows short.
const QString kBase = QStringLiteral("/api/v1/caixa/operacao-caixa-terminal");

// A full operation as JSON text. Both values go in through one arg() call, which fills %1 and %2
// in a single pass, so a "%2" inside an id would stay as it is. The result is UTF-8 because the
// company name has accents, and the closing report test follows that name to the paper.
QByteArray operacaoBody(const char *id = "op-1", const char *status = "fechado") {
    return QStringLiteral(R"({"id": "%1", "status": "%2", "empresaId": "e1", "abertoPorId": "u1", "terminalId": "t1",
      "dataAbertura": "2026-03-10T11:00:00Z", "nomeEmpresa": "Padaria São José", "codigoTerminal": "PDV01",
      "resumoFechamento": {"valorFornecido": 150, "diferencaValorFornecidoEValorCaixa": 0, "fechadoPorId": "u2",
        "tempoOperacaoInSeconds": 3600, "responsavelFechamento": "Joana", "dataFechamento": "2026-03-10T12:00:00Z"},
      "resumoOperacao": {"totalProdutoBruto": 100, "totalLiquido": 100, "totalDescontoProdutos": 0,
        "totalAcrescimoProdutos": 0, "totalComplementoAumenta": 0, "totalComplementoDiminui": 0,
        "countVendasEfetivadas": 2, "countVendasCanceladas": 0, "countProdutosVendidos": 4},
      "resumoCaixa": {"totalSuprimento": 0, "totalSangria": 0, "valorLiquidoDinheiroCaixa": 150},
      "resumoPagamentos": {"totalDinheiro": 100, "total": 100, "totalTroco": 0, "totalLiquido": 100, "meiosPagamento": []}})")
        .arg(QString::fromLatin1(id), QString::fromLatin1(status))
        .toUtf8();
}

// valor goes in without quotes, as raw JSON, so "2" becomes the number 2. quando is put between
// quotes, so it can carry a Z or an offset such as -03:00.
QByteArray movimentacaoBody(const char *valor, const char *quando) {
    return QStringLiteral(R"({"valor": %1, "descricao": "d", "nomeResponsavel": "Ana", "dataCriacao": "%2"})")
        .arg(QString::fromLatin1(valor), QString::fromLatin1(quando))
        .toUtf8();
}

/// A re-login that the back office accepts: the stored token becomes "novo".
class CaixaRelogin final : public SessionLoginGateway {
public:
    // Keeps a reference, so the session has to outlive this object. The fixture declares its
    // session first for that reason.
    explicit CaixaRelogin(test::TokenSession &session) : m_session(session) {}
    int logins = 0;
    QCoro::Task<SessionLoginOutcome> safeLogin() override {
        // The count is what shows that two writes in a row needed a single login.
        ++logins;
        // The token is replaced before the outcome is returned, so the request sent again after
        // the login already carries "Bearer novo".
        m_session.token = QStringLiteral("novo");
        co_return SessionLoginOutcome{true, {}};
    }

private:
    test::TokenSession &m_session;
};

// "ok ...", "nada" or the class and text of what the call threw.
QString caixaOutcome(const std::function<QString()> &call) {
    // The class name goes in front of the text because the screens tell the classes apart, and two
    // classes may carry the same message. std::exception stands last and gets the label "outro",
    // so an unexpected class cannot pass for one of the expected ones.
    try {
        return call();
    } catch (const ConnectionError &e) {
        return QStringLiteral("ConnectionError ") + e.message();
    } catch (const ApiError &e) {
        // No expected text in these tests has the "(com status)" suffix, so an ApiError whose
        // status() is set fails the comparison even when its message is right.
        return QStringLiteral("ApiError ") + e.message() + (e.status() ? QStringLiteral(" (com status)") : QString());
    } catch (const NotFoundDomainError &e) {
        return QStringLiteral("NotFoundDomainError ") + e.message();
    } catch (const ValidationDomainError &e) {
        return QStringLiteral("ValidationDomainError ") + e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("outro ") + QString::fromUtf8(e.what());
    }
}

/// One call of each gateway operation by name, its result in short.
QString chamarCaixa(OperacaoCaixaGateway &gateway, const QString &op) {
    // runTask waits for the coroutine and lets its exception out here, which is why caixaOutcome
    // can wrap this call. The arguments are fixed, so the expected requests can be written out in
    // full: operation "op-1", people "u1" and "u2", amounts 0, 50.25 and 150.5.
    if (op == QLatin1String("current")) {
        const auto o = runTask(gateway.getCurrentOperacao(TipoRetornoOperacaoCaixa::detalhado));
        // "nada" stands for an empty optional. An operation that came without an id still counts
        // as found and gives "ok " with nothing after it.
        return o ? QStringLiteral("ok ") + o->id.value_or(QString()) : QStringLiteral("nada");
    }
    if (op == QLatin1String("byId")) {
        const auto o = runTask(gateway.getOperacaoById(QStringLiteral("op-1"), TipoRetornoOperacaoCaixa::detalhado));
        return o ? QStringLiteral("ok ") + o->id.value_or(QString()) : QStringLiteral("nada");
    }
    if (op == QLatin1String("finalizadas")) {
        // The closed operations come as a plain list, not an optional, so this branch has no
        // "nada": a 404 shows as "ok 0".
        return QStringLiteral("ok %1").arg(runTask(gateway.findManyOperacoesFinalizadas()).size());
    }
    if (op == QLatin1String("movimentacoes")) {
        const auto lidas = runTask(gateway.listCurrentMovimentacoes());
        // Here an empty list and no list are different results: "ok 0" means the operation has no
        // movements, "nada" that there is no open operation.
        return lidas ? QStringLiteral("ok %1").arg(lidas->size()) : QStringLiteral("nada");
    }
    if (op == QLatin1String("sangria")) {
        // The amount is zero on purpose: it has to reach the back office as 0.0 and not be refused
        // or left out on the way.
        runTask(gateway.registrySangria(QStringLiteral("Troco"), QStringLiteral("u1"), 0));
        return QStringLiteral("ok");
    }
    if (op == QLatin1String("suprimento")) {
        runTask(gateway.registrySuprimento(QStringLiteral("Fundo"), QStringLiteral("u1"), 50.25));
        return QStringLiteral("ok");
    }
    // The fallthrough: a name that matches none of the tests above runs the closing, so a new
    // operation needs its own branch before this line.
    const EncerraOperacaoRes res = runTask(gateway.encerraCurrentOperacao(QStringLiteral("u2"), 150.5));
    return QStringLiteral("ok ") + res.operacaoCaixaTerminalId;
}

// The order matters to eachRequestReachesTheBackOfficeAsItExpects, which runs the names in
// sequence. The first three send one request each, so the pair sent by "movimentacoes" lands at
// positions 3 and 4 of the recorded list.
const QStringList kLeituras{QStringLiteral("current"), QStringLiteral("byId"), QStringLiteral("finalizadas"),
                            QStringLiteral("movimentacoes")};
// Kept apart from the reads because a lost connection is worded differently for the two groups,
// and because the writes have to follow the five read requests in the recorded list.
const QStringList kEscritas{QStringLiteral("sangria"), QStringLiteral("suprimento"), QStringLiteral("encerra")};

// The whole stack the factories build, over a loopback peer, for terminal "t1" with token "velho".
class CaixaGatewayTest : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the peer can give its URL. The address
    // must be in the environment before gateway() is called, since the factory throws StateError
    // without it.
    CaixaGatewayTest() {
        loadTerminal(QStringLiteral("t1"));
        Environment::load({{QStringLiteral("BACKEND_BASE_URL"), server.url(QStringLiteral("/api/v1")).toString()}});
    }
    ~CaixaGatewayTest() override {
        // The terminal state and the environment are static and outlive the fixture. Without this
        // reset the next test would start with this terminal and with the address of a peer that
        // is gone.
        TovraAppState::markNotLoaded();
        Environment::load({});
        // A destructor's body runs before the members are destroyed, so events still queued are
        // handled while the server, the session and the stack exist.
        test::drainEvents();
    }

    static void loadTerminal(const QString &id) {
        // The constructor has already loaded "t1", so a test that calls this again for another id
        // goes back to the unloaded state first.
        TovraAppState::markNotLoaded();
        runTask(TovraAppState::init(std::make_shared<test::TerminalFixo>(id), std::make_shared<test::EmpresaFixa>(),
                                    test::windows));
    }

    // The gateway receives a function that makes clients, not a client, and each client it makes
    // shares the fixture's virtual clock. The lambda captures this, so the gateway must not be
    // used after the fixture is gone.
    [[nodiscard]] std::shared_ptr<OperacaoCaixaGateway> gateway() {
        return makeOperacaoGateway([this] { return std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), time); });
    }

    /// Answers by path: each "METHOD path" given, 404 for the rest.
    void answer(std::map<QString, FakeHttpServer::Reply> replies) {
        // The map moves into the handler, which then owns the replies, and a later call to
        // answer() replaces the whole set. The key has the method because the same path serves
        // both the list and the registration of sangrias. The query is not part of it, so tests
        // check that separately.
        server.handler = [replies = std::move(replies)](const FakeHttpServer::Request &r) {
            const auto found = replies.find(QString::fromLatin1(r.method) + u' ' + r.path);
            // For some reads a 404 is a normal result, so a request to a wrong path may not show
            // up as an error: the list of closed operations would still say "ok 0". Tests that
            // care about the path compare server.requests as well.
            return found == replies.end() ? FakeHttpServer::Reply(404, "{}") : found->second;
        };
    }

    FakeHttpServer server;
    // Declared before installed, relogin and stack, which are built from it directly or through
    // relogin. Members are destroyed in reverse order, so the session is still there when
    // installed and stack are taken down.
    test::TokenSession session;
    test::InstalledSession installed{session};
    std::shared_ptr<CaixaRelogin> relogin = std::make_shared<CaixaRelogin>(session);
    test::SharedHttpStack stack{relogin};
    // Handed to the clients that gateway() makes, so the stalled-answer test can reach the
    // time-out by moving the clock and not by waiting.
    std::shared_ptr<VirtualTime> time = std::make_shared<VirtualTime>();
};

TEST_F(CaixaGatewayTest, eachRequestReachesTheBackOfficeAsItExpects) {
    // The registrations get different success codes, 201 for sangrias and 200 for suprimentos, and
    // both must count as done. The closing needs a body as well, because its result is the id
    // found there.
    answer({{QStringLiteral("GET ") + kBase + QStringLiteral("/current/t1"), FakeHttpServer::Reply(200, operacaoBody())},
            {QStringLiteral("GET ") + kBase + QStringLiteral("/op-1"), FakeHttpServer::Reply(200, operacaoBody())},
            {QStringLiteral("GET ") + kBase, FakeHttpServer::Reply(200, R"({"items": []})")},
            {QStringLiteral("GET ") + kBase + QStringLiteral("/current/t1/sangrias"), FakeHttpServer::Reply(200, "[]")},
            {QStringLiteral("GET ") + kBase + QStringLiteral("/current/t1/suprimentos"), FakeHttpServer::Reply(200, "[]")},
            {QStringLiteral("POST ") + kBase + QStringLiteral("/current/t1/sangrias"), FakeHttpServer::Reply(201)},
            {QStringLiteral("POST ") + kBase + QStringLiteral("/current/t1/suprimentos"), FakeHttpServer::Reply(200)},
            {QStringLiteral("POST ") + kBase + QStringLiteral("/current/t1/fechamento"),
             FakeHttpServer::Reply(201, R"({"operacaoCaixaTerminalId": "op-1"})")}});
    // The calls run one after the other, so the peer records them in the order of the two name
    // lists. Just the two movement lists can swap places, which is why they are sorted below.
    const auto g = gateway();
    for (const QString &op : kLeituras + kEscritas) EXPECT_TRUE(chamarCaixa(*g, op).startsWith(QStringLiteral("ok"))) << op.toStdString();

    QStringList recebidos;
    for (const FakeHttpServer::Request &r : server.requests) {
        // One row per request: method, path after kBase, query and body, then the Authorization
        // header. Empty parts keep their separator, so the list of closed operations, which has
        // nothing after kBase, reads "GET  limit=50" with two blanks, and a read without a body
        // has two before the bar.
        QString linha = QString::fromLatin1(r.method) + u' ' + r.encodedPath.mid(kBase.size()) + u' ' + r.query + u' ' +
                        QString::fromUtf8(r.body) + QStringLiteral(" | ") + QString::fromLatin1(r.header("Authorization"));
        if (r.method == "POST") {
            // The content's type leads, the token follows it.
            std::vector<QByteArray> nomes;
            // The headers are walked in the order they arrived, and names are compared without
            // regard to case, as HTTP allows. Other headers are passed over, so they may stand
            // anywhere.
            for (const auto &[name, value] : r.headers) {
                if (name.compare("Content-Type", Qt::CaseInsensitive) == 0 || name.compare("Authorization", Qt::CaseInsensitive) == 0)
                    nomes.push_back(name.toLower());
            }
            // The comparison is with the whole list, so a header that is missing or sent twice
            // also gives "(fora de ordem)", not just a swapped pair.
            const bool emOrdem = nomes == std::vector<QByteArray>{"content-type", "authorization"};
            linha += QStringLiteral(" | ") + QString::fromLatin1(r.header("Content-Type")) + (emOrdem ? "" : " (fora de ordem)");
        }
        recebidos << linha;
    }
    // The two movement lists go out together, in either order.
    std::sort(recebidos.begin() + 3, recebidos.begin() + 5);
    // Bodies are compared as text, so the order of the keys and the form of the numbers count too:
    // 0 must be written 0.0. Each request still carries "velho", since the peer never refused it.
    EXPECT_EQ(recebidos, (QStringList{
                             "GET /current/t1 tipoRetorno=detalhado  | Bearer velho",
                             "GET /op-1 tipoRetorno=detalhado  | Bearer velho",
                             "GET  limit=50&terminalId=t1&status=fechado  | Bearer velho",
                             "GET /current/t1/sangrias   | Bearer velho",
                             "GET /current/t1/suprimentos   | Bearer velho",
                             R"(POST /current/t1/sangrias  {"valor":0.0,"descricao":"Troco","realizadoPorId":"u1"} | Bearer velho | application/json)",
                             R"(POST /current/t1/suprimentos  {"valor":50.25,"descricao":"Fundo","realizadoPorId":"u1"} | Bearer velho | application/json)",
                             R"(POST /current/t1/fechamento  {"valorFornecido":150.5,"fechadoPorId":"u2"} | Bearer velho | application/json)",
                         }));
}

TEST_F(CaixaGatewayTest, theTerminalAndOperationIdsAreEachOneEncodedSegment) {
    // Each odd character in this id would damage an address if it were pasted in raw: the slash
    // would start a new segment, the question mark the query and the hash a fragment.
    loadTerminal(QStringLiteral("t 1/ç?#"));
    // With a 404 none of the three reads throws, so the test can ignore their results and look
    // just at what was sent.
    server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(404); };
    const auto g = gateway();
    (void)runTask(g->getCurrentOperacao(TipoRetornoOperacaoCaixa::detalhado));
    (void)runTask(g->getOperacaoById(QStringLiteral("op/1 2?x"), TipoRetornoOperacaoCaixa::detalhado));
    (void)runTask(g->findManyOperacoesFinalizadas());
    ASSERT_EQ(server.requests.size(), 3U);
    // Compared in encoded form, because once decoded a slash of the id looks like a separator. The
    // blank becomes %20, the slash %2F, ç its two UTF-8 bytes %C3%A7, the question mark %3F and
    // the hash %23.
    EXPECT_EQ(server.requests[0].encodedPath, kBase + QStringLiteral("/current/t%201%2F%C3%A7%3F%23"));
    EXPECT_EQ(server.requests[0].query, QStringLiteral("tipoRetorno=detalhado"));
    EXPECT_EQ(server.requests[1].encodedPath, kBase + QStringLiteral("/op%2F1%202%3Fx"));
    // In the query the question mark may stay as it is, since the query has already begun, but the
    // hash must be encoded or it would end the query and take "status=fechado" with it.
    EXPECT_EQ(server.requests[2].query, QStringLiteral("limit=50&terminalId=t%201%2F%C3%A7%3F%23&status=fechado"));
}

TEST_F(CaixaGatewayTest, eachAnswerBecomesWhatTheScreensTellApart) {
    struct Case {
        // A name that chamarCaixa knows. The same answer may appear under two names because the
        // wording depends on the operation: a 500 on "current" gets "(GET failed): " in front, on
        // "byId" it does not.
        const char *op;
        // Success depends on what the operation needs. A 204 is fine for a sangria, which returns
        // nothing, but an error for the closing, which has to read an id from the body.
        int status;
        // On a refused write the text for the user is taken from message, mensagemAmigavel or
        // mensagem, and a list of messages is joined with "; ". A body with none of these, or one
        // that is not JSON, is shown raw after the status code.
        QByteArray body;
        // Empty means that no such header is sent, and the body is then read as UTF-8. With
        // iso-8859-1 declared, the two UTF-8 bytes of ç are read as two characters, so "operação"
        // turns into "operaÃ§Ã£o": the declared charset wins.
        const char *contentType;
        const char *outcome;
    };
    // The reads treat a 404 as absence and other failures as errors. The rows with status 200 show
    // that a good code is not enough: the body must be JSON, of the right shape, with the required
    // texts present. A closed operation without dataFechamento passes, one whose fechadoPorId is
    // null fails the whole list.
    const std::vector<Case> cases = {
        {"current", 404, "{}", "", "nada"},
        {"byId", 404, "{}", "", "nada"},
        {"current", 500, "quebrou", "", "ApiError (GET failed): (GET Error) em recuperar operação 500: quebrou"},
        {"byId", 500, "quebrou", "", "ApiError (GET Error) em recuperar operação 500: quebrou"},
        {"byId", 503, "operação indisponível", "", "ApiError (GET Error) em recuperar operação 503: operação indisponível"},
        {"byId", 503, "operação", "text/plain; charset=iso-8859-1", "ApiError (GET Error) em recuperar operação 503: operaÃ§Ã£o"},
        {"current", 200, "<html>", "", "ApiError (GET failed): resposta do servidor não é um JSON válido"},
        {"current", 200, operacaoBody("op-1", "FECHADO"), "", "ApiError (GET failed): Status operação caixa não suportado"},
        {"byId", 200, "[]", "", "ApiError OperacaoCaixa: esperado objeto, recebido lista"},
        {"byId", 200, operacaoBody().replace("\"empresaId\": \"e1\",", ""), "",
         "ApiError OperacaoCaixa.empresaId: esperado texto, recebido ausente"},
        {"finalizadas", 404, "{}", "", "ok 0"},
        {"finalizadas", 200, R"({"items": [{"id": "op-1", "status": "fechado", "empresaId": "e1", "abertoPorId": "u1",
            "terminalId": "t1", "fechadoPorId": "u2", "nomeResponsavelFechamento": "Joana",
            "dataAbertura": "2026-03-10T08:00:00Z", "dataFechamento": null}]})", "", "ok 1"},
        {"finalizadas", 200, R"({"items": [{"id": "op-1", "status": "fechado", "empresaId": "e1", "abertoPorId": "u1",
            "terminalId": "t1", "fechadoPorId": null, "nomeResponsavelFechamento": "Joana",
            "dataAbertura": "2026-03-10T08:00:00Z"}]})", "",
         "ApiError FindManyOperacoesFinalizadasRes.fechadoPorId: esperado texto, recebido null"},
        {"finalizadas", 200, R"({"items": {}})", "", "ApiError OperacoesFinalizadas.items: esperado lista, recebido objeto"},
        {"finalizadas", 500, "x", "", "ApiError (GET Error) em recuperar operações 500: x"},
        {"sangria", 200, "", "", "ok"},
        {"sangria", 204, "", "", "ok"},
        {"suprimento", 202, "", "", "ok"},
        {"sangria", 400, R"({"message": "Valor inválido"})", "", "ApiError Valor inválido"},
        {"sangria", 400, R"({"message": ["valor deve ser positivo", "descricao vazia"]})", "",
         "ApiError valor deve ser positivo; descricao vazia"},
        {"suprimento", 409, R"({"mensagemAmigavel": "Nenhuma operação aberta"})", "", "ApiError Nenhuma operação aberta"},
        {"suprimento", 400, R"({"mensagem": "Recusado"})", "", "ApiError Recusado"},
        {"sangria", 400, R"({"erro": 1})", "", R"(ApiError (POST Error) 400: {"erro": 1})"},
        {"sangria", 502, "<html>Bad gateway</html>", "", "ApiError (POST Error) 502: <html>Bad gateway</html>"},
        {"encerra", 200, R"({"operacaoCaixaTerminalId": "op-7"})", "", "ok op-7"},
        {"encerra", 200, "{}", "", "ApiError EncerraOperacaoRes.operacaoCaixaTerminalId: esperado texto, recebido ausente"},
        {"encerra", 204, "", "", "ApiError (POST Error) 204: "},
        {"encerra", 409, R"({"message": "Operação já encerrada"})", "", "ApiError Operação já encerrada"},
    };
    // One gateway serves all the rows, so a failed call must leave nothing behind that changes the
    // next one.
    const auto g = gateway();
    for (const Case &c : cases) {
        std::vector<std::pair<QByteArray, QByteArray>> headers;
        if (*c.contentType) headers.emplace_back("Content-Type", c.contentType);
        // c is captured by reference, which holds because the call below ends within the same turn
        // of the loop and the next turn sets a new handler.
        server.handler = [&c, headers](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(c.status, c.body, headers); };
        const QString op = QString::fromLatin1(c.op);
        EXPECT_EQ(caixaOutcome([&] { return chamarCaixa(*g, op); }), QString::fromUtf8(c.outcome)) << c.op << ' ' << c.status;
    }
}

TEST_F(CaixaGatewayTest, theMovementListsAreJoinedNewestFirstAndFailTogether) {
    struct Case {
        // Both replies are part of a case because one call sends both requests, and the result
        // depends on the pair.
        FakeHttpServer::Reply sangrias;
        FakeHttpServer::Reply suprimentos;
        const char *outcome;
    };
    const QByteArray umaSangria = "[" + movimentacaoBody("1", "2026-03-10T10:00:00Z") + "]";
    // A 404 on one side alone counts as an empty list. Any other failure on either side fails the
    // whole call: in the row with umaSangria the movement that was read well is dropped and not
    // returned as half a result.
    const std::vector<Case> cases = {
        {FakeHttpServer::Reply(404, "{}"), FakeHttpServer::Reply(200, "[]"), "ok 0"},
        {FakeHttpServer::Reply(200, "[]"), FakeHttpServer::Reply(404, "{}"), "ok 0"},
        // Both unknown: no operation is open.
        {FakeHttpServer::Reply(404, "{}"), FakeHttpServer::Reply(404, "{}"), "nada"},
        {FakeHttpServer::Reply(200, "{}"), FakeHttpServer::Reply(200, "[]"),
         "ApiError (GET failed): (GET Error) resposta inesperada: esperado uma lista"},
        {FakeHttpServer::Reply(200, umaSangria), FakeHttpServer::Reply(200, R"({"items": []})"),
         "ApiError (GET failed): (GET Error) resposta inesperada: esperado uma lista"},
        {FakeHttpServer::Reply(500, "x"), FakeHttpServer::Reply(200, "[]"),
         "ApiError (GET failed): (GET Error) em recuperar sangrias 500: x"},
        {FakeHttpServer::Reply(200, "[]"), FakeHttpServer::Reply(502, "y"),
         "ApiError (GET failed): (GET Error) em recuperar suprimentos 502: y"},
        {FakeHttpServer::Reply(200, "[1]"), FakeHttpServer::Reply(200, "[]"),
         "ApiError (GET failed): Movimentacao: esperado objeto, recebido número"},
    };
    const auto g = gateway();
    for (const Case &c : cases) {
        answer({{QStringLiteral("GET ") + kBase + QStringLiteral("/current/t1/sangrias"), c.sangrias},
                {QStringLiteral("GET ") + kBase + QStringLiteral("/current/t1/suprimentos"), c.suprimentos}});
        EXPECT_EQ(caixaOutcome([&] { return chamarCaixa(*g, QStringLiteral("movimentacoes")); }), QString::fromUtf8(c.outcome));
    }

    // The three times use different offsets to show that moments are compared, not texts. 07:05 at
    // -03:00 is 10:05 UTC and so the newest, before the sangria at 10:00 and the suprimento at
    // 09:50. Sorted as text, 07:05 would come last.
    answer({{QStringLiteral("GET ") + kBase + QStringLiteral("/current/t1/sangrias"), FakeHttpServer::Reply(200, umaSangria)},
            {QStringLiteral("GET ") + kBase + QStringLiteral("/current/t1/suprimentos"),
             FakeHttpServer::Reply(200, "[" + movimentacaoBody("2", "2026-03-10T07:05:00-03:00") + "," +
                                            movimentacaoBody("3", "2026-03-10T09:50:00Z") + "]")}});
    // An absent result becomes an empty list, so the size check below fails cleanly and an empty
    // optional is never read.
    const std::vector<Movimentacao> todas = runTask(g->listCurrentMovimentacoes()).value_or(std::vector<Movimentacao>{});
    ASSERT_EQ(todas.size(), 3U);
    // The amounts identify the entries, so the expected order is 2, 1, 3. The sangria sits between
    // two suprimentos, which a plain joining of the two lists could not give.
    EXPECT_EQ(todas[0].tipo, TipoMovimentacao::suprimento);
    EXPECT_DOUBLE_EQ(todas[0].valor, 2.0);
    EXPECT_EQ(todas[1].tipo, TipoMovimentacao::sangria);
    EXPECT_DOUBLE_EQ(todas[2].valor, 3.0);
}

TEST_F(CaixaGatewayTest, noConnectionIsTheOperationsConnectionText) {
    QTcpServer fechado;
    // Port 0 lets the system choose a free port. Once the listener is closed nothing answers
    // there, so connecting is refused at once and the test does not wait for a time-out.
    ASSERT_TRUE(fechado.listen(QHostAddress::LocalHost, 0));
    const quint16 porta = fechado.serverPort();
    fechado.close();
    // Replaces the address the fixture loaded, and has to come before gateway() so that the
    // gateway is built for the closed port.
    Environment::load({{QStringLiteral("BACKEND_BASE_URL"), QStringLiteral("http://127.0.0.1:%1/api/v1").arg(porta)}});
    const auto g = gateway();
    // The reads share one text, with a blank before the colon, and the writes below have none. The
    // comparison is exact, so the blank is part of what this test fixes. "byId" gets the prefix
    // here too, although its other errors come without it.
    for (const QString &op : kLeituras) {
        EXPECT_EQ(caixaOutcome([&] { return chamarCaixa(*g, op); }),
                  QStringLiteral("ConnectionError (GET failed) : No Internet connection")) << op.toStdString();
    }
    for (const QString &op : kEscritas) {
        EXPECT_EQ(caixaOutcome([&] { return chamarCaixa(*g, op); }),
                  QStringLiteral("ConnectionError (POST failed): No Internet connection")) << op.toStdString();
    }
}

TEST_F(CaixaGatewayTest, aStalledAnswerEndsAtTheTransferTimeOutAsNoConnection) {
    // The peer takes the request and then leaves it without an answer, so the time-out alone can
    // end the call.
    server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply::stalled(); };
    const auto g = gateway();
    for (const char *op : {"current", "sangria"}) {
        QString outcome;
        bool done = false;
        // runTask would block until the call ends, but the clock has to be moved while it is
        // pending, so the call runs as a coroutine of its own. It takes parameters and no
        // captures: parameters live in the coroutine frame. finished and out are references to
        // locals of the loop, which therefore waits for done before its turn ends.
        auto run = [](OperacaoCaixaGateway &gateway, QString name, bool &finished, QString &out) -> QCoro::Task<> {
            try {
                if (name == QLatin1String("current")) {
                    (void)co_await gateway.getCurrentOperacao(TipoRetornoOperacaoCaixa::detalhado);
                } else {
                    co_await gateway.registrySangria(QStringLiteral("d"), QStringLiteral("u1"), 1);
                }
                out = QStringLiteral("ok");
            } catch (const ConnectionError &e) {
                out = QStringLiteral("ConnectionError ") + e.message();
            } catch (const std::exception &e) {
                out = QStringLiteral("outro ") + QString::fromUtf8(e.what());
            }
            // Set after the try block, so it is reached with or without an exception and the wait
            // below ends either way.
            finished = true;
        };
        // The recorded requests pile up over both turns of the loop, so arrival is noticed by
        // growth and not by a fixed count.
        const std::size_t antes = server.requests.size();
        auto running = run(*g, QString::fromLatin1(op), done, outcome);
        // The clock moves after the peer has the request. The time-out then falls on the wait for
        // the answer and not on the connecting.
        ASSERT_TRUE(test::waitUntil([&] { return server.requests.size() > antes; })) << op;
        test::settleForOtherThreads();
        // Exactly the default time-out and no more, so a client that waited longer would leave
        // done false and fail the next check.
        time->advance(NetworkHttpClient::defaultTransferTimeout);
        ASSERT_TRUE(test::waitUntil([&] { return done; })) << op;
        EXPECT_EQ(outcome, QString::fromLatin1(op) == QLatin1String("current")
                               ? QStringLiteral("ConnectionError (GET failed) : No Internet connection")
                               : QStringLiteral("ConnectionError (POST failed): No Internet connection"));
    }
}

TEST_F(CaixaGatewayTest, afterOneReloginNoLaterRequestMeets401Again) {
    server.handler = [](const FakeHttpServer::Request &r) {
        // Any token but "novo" is refused, so the first request, sent with "velho", meets the 401
        // that starts the login.
        if (r.header("Authorization") != "Bearer novo") return FakeHttpServer::Reply(401, R"({"message": "expirado"})");
        return FakeHttpServer::Reply(r.method == "GET" ? 200 : 201, r.method == "GET" ? QByteArray("[]") : QByteArray());
    };
    const auto g = gateway();
    // This call costs two requests, the refused one and its repeat, and the next call one, because
    // the new token is kept. That makes the three requests counted below.
    runTask(g->registrySangria(QStringLiteral("d"), QStringLiteral("u1"), 5));
    runTask(g->registrySuprimento(QStringLiteral("d"), QStringLiteral("u1"), 5));
    EXPECT_EQ(relogin->logins, 1);
    ASSERT_EQ(server.requests.size(), 3U);
    EXPECT_EQ(server.requests[0].header("Authorization"), "Bearer velho");
    EXPECT_EQ(server.requests[1].header("Authorization"), "Bearer novo");
    // The repeat must carry the same body, or the amount that gets registered would not be the one
    // the user entered.
    EXPECT_EQ(server.requests[1].body, server.requests[0].body);
    EXPECT_EQ(server.requests[2].header("Authorization"), "Bearer novo");
    EXPECT_EQ(server.requests[2].path, kBase + QStringLiteral("/current/t1/suprimentos"));
}

TEST_F(CaixaGatewayTest, withoutTheTerminalContextEachOperationFailsAsItsBlockSays) {
    // Undoes what the constructor loaded, so the gateway finds no terminal id when it needs one.
    TovraAppState::markNotLoaded();
    server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(404, "{}"); };
    const QString semContexto = QStringLiteral("Tovra app state não foi iniciado corretamente");
    const auto g = gateway();
    // The same missing context comes out as two classes: the reads of the current operation turn
    // it into an ApiError with their prefix, while the list of closed operations and the writes
    // let the ValidationDomainError through. "byId" does not need the terminal, so it gets as far
    // as the 404.
    const std::vector<std::pair<const char *, QString>> cases = {
        {"current", QStringLiteral("ApiError (GET failed): ") + semContexto},
        {"movimentacoes", QStringLiteral("ApiError (GET failed): ") + semContexto},
        {"finalizadas", QStringLiteral("ValidationDomainError ") + semContexto},
        {"sangria", QStringLiteral("ValidationDomainError ") + semContexto},
        {"encerra", QStringLiteral("ValidationDomainError ") + semContexto},
        {"byId", QStringLiteral("nada")},
    };
    for (const auto &[op, outcome] : cases) {
        EXPECT_EQ(caixaOutcome([&] { return chamarCaixa(*g, QString::fromLatin1(op)); }), outcome) << op;
    }
    // One request for six calls: the other five stopped before anything went over the network.
    ASSERT_EQ(server.requests.size(), 1U);
    EXPECT_EQ(server.requests[0].path, kBase + QStringLiteral("/op-1"));
}

TEST_F(CaixaGatewayTest, theUseCasesAddOnlyTheMissingOperationMessage) {
    const QString semOperacao =
        QStringLiteral("Nenhuma operação em andamento no momento, faça uma venda para iniciar uma nova operação");
    server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(404, "{}"); };
    // The gateway's empty result turns into an exception in the two use cases that must return an
    // operation. The one that looks up by id uses the same sentence about the current operation.
    EXPECT_EQ(caixaOutcome([] { return runTask(makeGetCurrentOperacao()->execute()).id.value_or(QString()); }),
              QStringLiteral("NotFoundDomainError ") + semOperacao);
    EXPECT_EQ(caixaOutcome([] { return runTask(makeGetOperacaoByIdUseCase()->execute(QStringLiteral("op-1"))).id.value_or(QString()); }),
              QStringLiteral("NotFoundDomainError ") + semOperacao);
    // The two lists pass through unchanged: no closed operations is an empty list, no open
    // operation stays an empty optional.
    EXPECT_TRUE(runTask(makeFindManyOperacoesFinalizadas()->execute()).empty());
    EXPECT_FALSE(runTask(makeFindManyCurrentMovimentacoes()->execute()).has_value());

    // The closing is also a POST, so its path is tested before the general POST reply, which has
    // no body and would leave the closing without an id.
    server.handler = [](const FakeHttpServer::Request &r) {
        if (r.path.endsWith(QLatin1String("/fechamento"))) return FakeHttpServer::Reply(201, R"({"operacaoCaixaTerminalId": "op-3"})");
        if (r.method == "POST") return FakeHttpServer::Reply(201);
        return FakeHttpServer::Reply(200, operacaoBody("op-2", "aberto"));
    };
    EXPECT_EQ(runTask(makeGetCurrentOperacao()->execute()).status, StatusOperacaoCaixa::aberto);
    // Nothing is checked on the way: an amount of zero or below and empty texts reach the back office.
    runTask(makeRegistrySangriaCurrentOperacao()->execute(QString(), QString(), -1));
    runTask(makeRegistrySuprimentoCurrentOperacao()->execute(QStringLiteral("Fundo"), QStringLiteral("u1"), 0));
    EXPECT_EQ(runTask(makeEncerraCurrentOperacaoUseCase()->execute(QStringLiteral("u2"), 0)).operacaoCaixaTerminalId,
              QStringLiteral("op-3"));
    // Guards the subtraction below: n is unsigned, so with fewer than three requests n - 3 would
    // wrap to a huge index.
    ASSERT_GE(server.requests.size(), 3U);
    const std::size_t n = server.requests.size();
    // Counted from the end, because the earlier reads of this test are in the same list.
    EXPECT_EQ(server.requests[n - 3].body, R"({"valor":-1.0,"descricao":"","realizadoPorId":""})");
    EXPECT_EQ(server.requests[n - 2].body, R"({"valor":0.0,"descricao":"Fundo","realizadoPorId":"u1"})");
    EXPECT_EQ(server.requests[n - 1].body, R"({"valorFornecido":0.0,"fechadoPorId":"u2"})");
}

TEST_F(CaixaGatewayTest, withoutTheBackOfficeAddressTheFactoriesFail) {
    // Some other setting is present but not the back office's address, so it is that one key that
    // is required. The failure comes when the factory is called, before there is a gateway to use.
    Environment::load({{QStringLiteral("POWERSYNC_SERVICE"), QStringLiteral("http://127.0.0.1:1")}});
    EXPECT_THROW((void)makeOperacaoGateway(), StateError);
    EXPECT_THROW((void)makeGetCurrentOperacao(), StateError);
    EXPECT_THROW((void)makeEncerraCurrentOperacaoUseCase(), StateError);
    EXPECT_TRUE(server.requests.empty());
}

// The closing report over the real query of one operation, from the back office's answer to the paper.
TEST_F(CaixaGatewayTest, theClosingReportPrintsTheOperationTheBackOfficeAnswers) {
    // The provider gets the clock by address and keeps static state, so it has to be reset before
    // this local goes out of scope.
    VirtualTime printerTime{QDateTime(QDate(2026, 3, 10), QTime(22, 0))};
    test::FakePrinterNetwork network;
    ThermalPrinterProvider::configure({&printerTime, network.factory(), nullptr});
    answer({{QStringLiteral("GET ") + kBase + QStringLiteral("/op-1"), FakeHttpServer::Reply(200, operacaoBody())}});
    ImpressoraEntity impressora;
    impressora.nome = QStringLiteral("Caixa");
    impressora.codigoInterno = QStringLiteral("CX");
    impressora.ethernetConnection = EthernetConnection{QStringLiteral("127.0.0.1"), 9100};

    // The exception is kept as text and judged later, so that the provider is cleaned up even when
    // printing fails.
    QString falha;
    try {
        runTask(makePrintEncerramentoByOpereacaoId(makeGetOperacaoByIdUseCase())->execute(QStringLiteral("op-1"), impressora));
    } catch (const std::exception &e) {
        falha = QString::fromUtf8(e.what());
    }
    // First the printers are closed, then the configuration is dropped, both while the fake
    // network and the clock still exist. The assertions come after, since a failed ASSERT leaves
    // the function at once and would skip the cleanup.
    runTask(ThermalPrinterProvider::clearAll());
    ThermalPrinterProvider::configure({});
    EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
    ASSERT_EQ(network.links.size(), 1U);
    const QString ticket = test::decodeEscPos(network.links.back()->written);
    EXPECT_TRUE(ticket.contains(QStringLiteral("FECHAMENTO TERMINAL #PDV01"))) << ticket.toStdString();
    // The back office sent "Padaria São José", but the ticket is expected without accents.
    EXPECT_TRUE(ticket.contains(QStringLiteral("Empresa: Padaria Sao Jose"))) << ticket.toStdString();
    // The report asks for the operation once, and in the detailed form.
    ASSERT_EQ(server.requests.size(), 1U);
    EXPECT_EQ(server.requests[0].query, QStringLiteral("tipoRetorno=detalhado"));
}

} // namespace
} // namespace pdv
