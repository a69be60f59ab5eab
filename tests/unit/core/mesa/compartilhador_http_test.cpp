// The table-sharing REST client against an HTTP peer on 127.0.0.1 that answers from a script.

#include "core/mesa/factories/make_remote_venda_repository.h"
#include "core/mesa/infra/http/lock_http_mesa_handler.h"
#include "core/mesa/infra/http/remote_http_venda_handler.h"
#include "core/shared/domain/confirm_tef_payment.h"
#include "fakes/fake_http_server.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "shared/errors/invalid_document_error.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/json.h"
#include "shared/http/network_http_client.h"
#include "support/golden.h"
#include "support/run_task.h"
#include "unit/core/print/print_http_stack.h"

#include <QFile>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <functional>

namespace pdv {
namespace {

using test::FakeHttpServer;
using test::runTask;

// Path without host or port, as the fake server records it, so expectations don't depend on the
// port it got.
const QString kMesas = QStringLiteral("/compartilhador/api/v1/mesas");

// Reads and parses the file anew on each call, so a test can alter its copy without touching
// another's. If the file can't be opened, the failure is recorded and parsing the empty text then
// throws.
Json documentoCompartilhado() {
    QFile file(QStringLiteral(PDV_TEST_DATA_DIR "/mesa/venda_compartilhada.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return Json::parse(file.readAll().toStdString());
}

MesaResumidaRequest resumoDaMesa() {
    MesaResumidaRequest resumo;
    resumo.id = QStringLiteral("3f1c2a9e-7b4d-4c8e-9a6f-1d2e3f4a5b6c");
    resumo.numeroMesa = QStringLiteral("12");
    resumo.status = QStringLiteral("aberta");
    resumo.abertoPorNome = QStringLiteral("Ana");
    resumo.ultimoUsuarioNome = QStringLiteral("Bia");
    // The trailing Z makes this a UTC time, so the expected JSON doesn't depend on the machine's
    // time zone.
    resumo.dataCriacao = QDateTime::fromString(QStringLiteral("2026-03-10T18:00:00.000Z"), Qt::ISODateWithMs);
    resumo.dataUltimaModificacao = resumo.dataCriacao;
    resumo.dataUltimoProdutoLancado = resumo.dataCriacao;
    return resumo;
}

// The user id "u-ana" and terminal id "term-a" matter beyond this function: the lock cases answer
// with the same or other ids to tell one's own lock from somebody else's.
LockRegister bloqueio() {
    return LockRegister{QStringLiteral("u-ana"), QStringLiteral("Ana"), QStringLiteral("term-a"), QStringLiteral("01"),
                        QStringLiteral("Caixa 1"),
                        QDateTime::fromString(QStringLiteral("2026-03-10T18:05:00.000Z"), Qt::ISODateWithMs)};
}

// The outcome of a call: what it returned ("ok", "nada", "venda"), or the class, carried status ("-" for
// none) and text of what it threw.
QString resultadoDe(const std::function<QString()> &call) {
    // Clauses are tried from top to bottom, so a derived error must stand before its base or the
    // base would name it. std::exception comes last and marks with "outro" whatever the tests
    // don't expect by class.
    try {
        return call();
    } catch (const MesaAlreadyLockedError &e) {
        return QStringLiteral("MesaAlreadyLockedError ") + e.message();
    } catch (const ConnectionError &e) {
        return QStringLiteral("ConnectionError ") + e.message();
    } catch (const NotFoundApiError &e) {
        // A missing status would show as 0 here, while the ApiError clause below shows it as "-".
        return QStringLiteral("NotFoundApiError %1 ").arg(e.status().value_or(0)) + e.message();
    } catch (const ApiError &e) {
        // The status field is shown apart from the message: an error may quote 500 in its text and
        // still carry no status, which gives "ApiError - (POST Error) 500: falhou".
        const QString status = e.status() ? QString::number(*e.status()) : QStringLiteral("-");
        return QStringLiteral("ApiError %1 ").arg(status) + e.message();
    } catch (const InvalidDocumentError &e) {
        return QStringLiteral("InvalidDocumentError ") + e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("outro ") + QString::fromUtf8(e.what());
    }
}

struct HandlersCompartilhador {
    // The clock parameter is moved into time first, so the clients have to be built from the
    // member and not from relogio. Both share that clock, and one advance moves the time-outs of
    // sales and locks together.
    explicit HandlersCompartilhador(const QString &base, std::shared_ptr<VirtualTime> relogio = std::make_shared<VirtualTime>())
        : time(std::move(relogio)),
          vendas(base, QStringLiteral("tok"), std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), time)),
          locks(base, QStringLiteral("tok"), std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), time)) {}
    // Must stay declared before the two handlers, since members are initialised in declaration
    // order and both initialisers read it.
    std::shared_ptr<VirtualTime> time;
    RemoteHttpVendaHandler vendas;
    LockHttpMesaHandler locks;
};

struct ClienteCompartilhador {
    // Declared before h because h takes its base address from the server's URL. In reverse order
    // of destruction, the handlers go before the server they talk to.
    FakeHttpServer server;
    HandlersCompartilhador h{server.url(QStringLiteral("/compartilhador/api/v1")).toString()};
};

QString achada(const std::optional<VendaFromApiEntity> &venda) { return venda ? QStringLiteral("venda") : QStringLiteral("nada"); }

// Each call of both handlers, started (not awaited) with fixed arguments.
struct OperacaoCompartilhador {
    // The key by which executa finds the operation and by which the case tables refer to it.
    const char *name;
    // The returned task works on the handlers passed in, so they have to outlive it.
    std::function<QCoro::Task<QString>(HandlersCompartilhador &)> start;
};

// Turns a task without a result into one that yields text, so all operations fit the same table
// type. Taking the task by value keeps it in this coroutine's frame until it is done; an exception
// from it passes through to the caller.
QCoro::Task<QString> concluida(QCoro::Task<> call) {
    co_await std::move(call);
    co_return QStringLiteral("ok");
}
QCoro::Task<QString> vendaLida(QCoro::Task<std::optional<VendaFromApiEntity>> call) {
    const std::optional<VendaFromApiEntity> lida = co_await std::move(call);
    co_return achada(lida);
}
QCoro::Task<QString> resumosLidos(QCoro::Task<std::vector<MesaResumidaResponse>> call) {
    const std::vector<MesaResumidaResponse> lidos = co_await std::move(call);
    // The count is part of the outcome: an empty list gives "0 mesas", which differs from a sale
    // that wasn't found.
    co_return QStringLiteral("%1 mesas").arg(lidos.size());
}

const std::vector<OperacaoCompartilhador> &operacoesCompartilhador() {
    // Built once and shared by the tests. The arguments are fixed because the expectations repeat
    // them: "m1", "tef-77" and "term-a" come back in the paths, and "e9", 0 and "term-b" in the
    // body of a new table. The documents are made inside the lambdas, so each start gets a fresh
    // one.
    static const std::vector<OperacaoCompartilhador> all = {
        {"save", [](HandlersCompartilhador &h) { return concluida(h.vendas.saveNewVendaMesa(QStringLiteral("e9"), 0, resumoDaMesa(), QStringLiteral("term-b"),
                                                                         VendaFromApiEntity::fromJson(documentoCompartilhado()))); }},
        {"update", [](HandlersCompartilhador &h) { return concluida(h.vendas.updateVendaMesa(VendaFromApiEntity::fromJson(documentoCompartilhado()),
                                                                          resumoDaMesa())); }},
        {"confirm", [](HandlersCompartilhador &h) {
             return concluida(h.vendas.confirmTefPayment(ConfirmTefPayment{QStringLiteral("tef-77"), QStringLiteral("A1"),
                                                                      QStringLiteral("123"), TipoIntegracaoPagamento::Integrado,
                                                                      BandeiraCartao::fromCodigo(QStringLiteral("01"))}));
         }},
        {"resumo", [](HandlersCompartilhador &h) { return resumosLidos(h.vendas.getAllMesasResumidas()); }},
        {"byId", [](HandlersCompartilhador &h) { return vendaLida(h.vendas.getVendaMesaById(QStringLiteral("m1"))); }},
        {"byTef", [](HandlersCompartilhador &h) { return vendaLida(h.vendas.getVendaByTefIdentifier(QStringLiteral("tef-77"))); }},
        {"lastTef", [](HandlersCompartilhador &h) { return vendaLida(h.vendas.getLastVendaWithTefPayment(QStringLiteral("term-a"))); }},
        {"delete", [](HandlersCompartilhador &h) { return concluida(h.vendas.deleteVendaMesaById(QStringLiteral("m1"))); }},
        {"lock", [](HandlersCompartilhador &h) { return concluida(h.locks.createLockRegister(QStringLiteral("m1"), bloqueio())); }},
        {"unlock", [](HandlersCompartilhador &h) { return concluida(h.locks.deleteLockRegister(QStringLiteral("m1"))); }},
    };
    return all;
}

QString executa(HandlersCompartilhador &h, const char *name) {
    for (const OperacaoCompartilhador &op : operacoesCompartilhador()) {
        // Comparing the two pointers directly would compare addresses, so the views compare the
        // characters. The operation is started inside the callback, which lets resultadoDe also
        // catch an exception thrown before a task exists.
        if (QByteArrayView(op.name) == QByteArrayView(name)) return resultadoDe([&] { return runTask(op.start(h)); });
    }
    // Matches no expected outcome, so a mistyped name in a case table fails its test instead of
    // passing unnoticed.
    return QStringLiteral("operação desconhecida");
}

TEST(RemoteHttpVendaHandler, aNewTableSendsTheDocumentWithItsThreeValuesInPlaceThenItsSummary) {
    ClienteCompartilhador f;
    f.server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(201, "{}"); };
    const Json documento = documentoCompartilhado();
    Json venda = documento;
    // Set in a second copy, while documento keeps the values from the file as the reference for
    // the checks below.
    venda["statusMesa"] = "aberta";
    // Sends the unaltered document first. The call after it sends the altered one, and back()
    // below picks that second request.
    EXPECT_EQ(executa(f.h, "save"), QStringLiteral("ok"));
    runTask(f.h.vendas.saveNewVendaMesa(QStringLiteral("e9"), 0, resumoDaMesa(), QStringLiteral("term-b"),
                                        VendaFromApiEntity::fromJson(venda)));
    ASSERT_EQ(f.server.requests.size(), 2U);
    const FakeHttpServer::Request &sent = f.server.requests.back();

    // Every top-level key as it arrived, repeats included.
    std::vector<std::string> keys;
    // The callback is needed because a parsed object can't show that a key came twice, whereas the
    // parser reports every key it meets. Depth 1 is the outermost object; returning true keeps the
    // value in body.
    const Json body = Json::parse(sent.body.toStdString(), [&keys](int depth, Json::parse_event_t event, Json &parsed) {
        if (depth == 1 && event == Json::parse_event_t::key) keys.push_back(parsed.get<std::string>());
        return true;
    });
    std::vector<std::string> expected;
    for (const auto &item : documento.items()) expected.push_back(item.key());
    // The summary has to come after all of the document's own keys, since the vectors are compared
    // in order.
    expected.push_back("resumoMesa");
    EXPECT_EQ(keys, expected);
    // 36 keys from the document and resumoMesa make 37. A value written beside the old key instead
    // of in its place would raise the count.
    EXPECT_EQ(keys.size(), 37U);
    // This and the next two values are arguments of saveNewVendaMesa, which take the place of what
    // the document held.
    EXPECT_EQ(body["numeroVenda"], 0);
    EXPECT_EQ(body["empresaId"], "e9");
    EXPECT_EQ(body["terminalId"], "term-b");
    EXPECT_EQ(body["statusMesa"], "aberta");
    EXPECT_EQ(body["vendaCompartilhada"], true);
    EXPECT_EQ(body["resumoMesa"], resumoDaMesa().toJson());
    EXPECT_EQ(test::withoutNullKeysTheGoldenLacks(body["produtosLancados"], documento["produtosLancados"]),
              documento["produtosLancados"]);
}

TEST(RemoteHttpVendaHandler, eachCallGoesToItsPathWithTheBearerTokenAndJsonOnlyWhenPosting) {
    struct Case {
        const char *op;
        const char *method;
        QString encodedPath;
    };
    const std::vector<Case> cases = {
        {"save", "POST", kMesas},
        {"update", "POST", kMesas},
        {"confirm", "POST", QStringLiteral("/compartilhador/api/v1/pagamentos/confirm-tef-payment")},
        {"resumo", "GET", kMesas + QStringLiteral("/resumo")},
        {"byId", "GET", kMesas + QStringLiteral("/m1")},
        {"byTef", "GET", kMesas + QStringLiteral("/by-tefid/tef-77")},
        {"lastTef", "GET", kMesas + QStringLiteral("/last-tef/term-a")},
        {"delete", "DELETE", kMesas + QStringLiteral("/m1")},
        {"lock", "POST", kMesas + QStringLiteral("/m1/lock")},
        {"unlock", "DELETE", kMesas + QStringLiteral("/m1/lock")},
    };
    // One valid document serves the three calls that read a sale, so they end in "venda".
    const QByteArray documento = QByteArray::fromStdString(documentoCompartilhado().dump());
    for (const Case &c : cases) {
        // A new server for each case starts with no requests, which makes the count of one below
        // meaningful.
        ClienteCompartilhador f;
        f.server.handler = [&](const FakeHttpServer::Request &request) {
            // This test must come before the one for GET: the summary call is also a GET but reads
            // a list, and a sale document would make it fail.
            if (request.path.endsWith(QStringLiteral("/resumo"))) return FakeHttpServer::Reply(200, "[]");
            if (request.method == "GET") return FakeHttpServer::Reply(200, documento);
            // Answers the POST and DELETE calls. The lock is the one that needs this body, as it
            // reads a JSON object from a successful answer.
            return FakeHttpServer::Reply(200, R"({"status":"created"})");
        };
        const QString outcome = executa(f.h, c.op);
        // These are the three forms of success: a call without a result, a sale that was found,
        // and the empty list of summaries.
        EXPECT_TRUE(outcome == QStringLiteral("ok") || outcome == QStringLiteral("venda") || outcome == QStringLiteral("0 mesas"))
            << c.op << ": " << outcome.toStdString();
        ASSERT_EQ(f.server.requests.size(), 1U) << c.op;
        const FakeHttpServer::Request &sent = f.server.requests.front();
        EXPECT_EQ(sent.method, QByteArray(c.method)) << c.op;
        EXPECT_EQ(sent.encodedPath, c.encodedPath) << c.op;
        EXPECT_EQ(sent.header("Authorization"), "Bearer tok") << c.op;
        QList<QByteArray> names;
        for (const auto &[name, value] : sent.headers) {
            // Other headers are left out, because the HTTP stack adds some of its own. Names are
            // matched and stored without regard to case, as HTTP treats them.
            if (name.compare("content-type", Qt::CaseInsensitive) == 0 || name.compare("authorization", Qt::CaseInsensitive) == 0) {
                names << name.toLower();
            }
        }
        const bool posts = QByteArrayView(c.method) == QByteArrayView("POST");
        // The lists are compared in order, so Content-Type must precede Authorization, a header
        // sent twice fails, and a GET or DELETE with a Content-Type fails too.
        EXPECT_EQ(names, posts ? (QList<QByteArray>{"content-type", "authorization"}) : (QList<QByteArray>{"authorization"}))
            << c.op;
        if (posts) {
            EXPECT_EQ(sent.header("Content-Type"), "application/json") << c.op;
        }
    }
}

TEST(LockHttpMesaHandler, theLockSendsItsSixKeys) {
    ClienteCompartilhador f;
    f.server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(201, R"({"status":"created"})"); };
    EXPECT_EQ(executa(f.h, "lock"), QStringLiteral("ok"));
    ASSERT_EQ(f.server.requests.size(), 1U);
    // Whole objects are compared, so an extra key fails just as a missing or altered one does.
    EXPECT_EQ(Json::parse(f.server.requests.front().body.toStdString()),
              Json::parse(R"({"usuarioId":"u-ana","usuarioNome":"Ana","terminalId":"term-a","codigoTerminal":"01",)"
                          R"("nomeTerminal":"Caixa 1","dataBloqueio":"2026-03-10T18:05:00.000Z"})"));
}

TEST(RemoteHttpVendaHandler, idsGoIntoThePathAsOneEncodedSegment) {
    ClienteCompartilhador f;
    // With 404 the three reads give "nada", which lets the test go on to look at the paths. The
    // unlock throws on it, so its call is wrapped in resultadoDe and the outcome dropped.
    f.server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(404, R"({"status":"x"})"); };
    // Holds the characters that would change the meaning of a URL: "/" starts a segment, "?" a
    // query, "#" a fragment and "%" an escape. They must arrive as %2F, %3F, %23 and %25, each
    // encoded once.
    const QString id = QStringLiteral("a/b?c#d%");
    EXPECT_EQ(achada(runTask(f.h.vendas.getVendaByTefIdentifier(id))), QStringLiteral("nada"));
    EXPECT_EQ(achada(runTask(f.h.vendas.getVendaMesaById(id))), QStringLiteral("nada"));
    EXPECT_EQ(achada(runTask(f.h.vendas.getLastVendaWithTefPayment(id))), QStringLiteral("nada"));
    (void)resultadoDe([&]() -> QString { runTask(f.h.locks.deleteLockRegister(id)); return {}; });
    ASSERT_EQ(f.server.requests.size(), 4U);
    EXPECT_EQ(f.server.requests[0].encodedPath, kMesas + QStringLiteral("/by-tefid/a%2Fb%3Fc%23d%25"));
    EXPECT_EQ(f.server.requests[1].encodedPath, kMesas + QStringLiteral("/a%2Fb%3Fc%23d%25"));
    EXPECT_EQ(f.server.requests[2].encodedPath, kMesas + QStringLiteral("/last-tef/a%2Fb%3Fc%23d%25"));
    EXPECT_EQ(f.server.requests[3].encodedPath, kMesas + QStringLiteral("/a%2Fb%3Fc%23d%25/lock"));
    // A bare "?" in the id would have moved the rest of it into the query.
    for (const auto &request : f.server.requests) EXPECT_TRUE(request.query.isEmpty());
}

TEST(RemoteHttpVendaHandler, statusesOutsideTheAcceptedSetFailAsTheirRowSays) {
    struct Case {
        const char *op;
        // Sets are per call: 204 is a success for delete but a failure for confirm, and 201 fails
        // for lastTef. A 404 means "nada" for the three sale reads, yet is an error for the
        // summary list.
        int status;
        // For lock the body weighs as much as the status. "already_exists" means a held table even
        // with 200 or 201, and 409 means it even when the body isn't JSON. With other statuses
        // unreadable JSON is reported first, so a 404 with "sumiu" isn't a NotFoundApiError, but
        // one with an object is.
        const char *body;
        // In the text of a held table the terminal's name goes before its code: "Caixa 2" is shown
        // although "T2" came along, and "T2" appears when no name came. Without a terminal that
        // part is left out, and without a user the text speaks of another user.
        const char *expected;
    };
    // A lock counts as one's own when both user and terminal match those of bloqueio(). Ana at
    // "term-b" and Bia at "term-a" each match in one and are refused.
    const std::vector<Case> cases = {
        {"save", 500, "falhou", "ApiError - (POST Error) 500: falhou"},
        {"update", 404, "falhou", "ApiError - (POST Error) 404: falhou"},
        {"confirm", 204, "", "ApiError - (POST Error) 204: "},
        {"resumo", 500, "falhou", "ApiError - (GET Error) 500: falhou"},
        {"resumo", 404, "falhou", "ApiError - (GET Error) 404: falhou"},
        {"byId", 500, "falhou", "ApiError - (GET Error) em venda 500: falhou"},
        {"byId", 404, "falhou", "nada"},
        {"byTef", 403, "falhou", "ApiError - (GET Error) em venda 403: falhou"},
        {"byTef", 404, "", "nada"},
        {"lastTef", 201, "falhou", "ApiError - (GET Error) em venda 201: falhou"},
        {"lastTef", 404, "", "nada"},
        {"delete", 404, "sumiu", "NotFoundApiError 404 (DELETE Error) 404: sumiu"},
        {"delete", 500, "falhou", "ApiError 500 (DELETE Error) 500: falhou"},
        {"delete", 204, "", "ok"},
        {"lock", 201, R"({"status":"already_exists"})", "MesaAlreadyLockedError A mesa está sendo utilizada por outro usuário no momento"},
        {"lock", 200, R"({"status":"already_exists"})", "MesaAlreadyLockedError A mesa está sendo utilizada por outro usuário no momento"},
        {"lock", 409, R"({"status":"already_exists"})", "MesaAlreadyLockedError A mesa está sendo utilizada por outro usuário no momento"},
        // Who holds the table, when the answer names them: in its lock record or at the top.
        {"lock", 409, R"({"bloqueioInfo":{"usuarioNome":"Bia","codigoTerminal":"T2","nomeTerminal":"Caixa 2"}})",
         "MesaAlreadyLockedError A mesa está sendo utilizada por Bia no terminal Caixa 2 no momento"},
        {"lock", 201, R"({"status":"already_exists","bloqueioInfo":{"usuarioNome":"Bia","codigoTerminal":"T2"}})",
         "MesaAlreadyLockedError A mesa está sendo utilizada por Bia no terminal T2 no momento"},
        {"lock", 409, R"({"message":"Mesa em uso","usuarioNome":"Bia"})",
         "MesaAlreadyLockedError A mesa está sendo utilizada por Bia no momento"},
        // Taken by the same user at the same terminal (its release never reached the server): it is held.
        {"lock", 201, R"({"status":"already_exists","bloqueioInfo":{"usuarioId":"u-ana","usuarioNome":"Ana","terminalId":"term-a"}})",
         "ok"},
        {"lock", 409, R"({"usuarioId":"u-ana","terminalId":"term-a"})", "ok"},
        {"lock", 201, R"({"status":"already_exists","bloqueioInfo":{"usuarioId":"u-ana","usuarioNome":"Ana","terminalId":"term-b","nomeTerminal":"Caixa 2"}})",
         "MesaAlreadyLockedError A mesa está sendo utilizada por Ana no terminal Caixa 2 no momento"},
        {"lock", 201, R"({"status":"already_exists","bloqueioInfo":{"usuarioId":"u-bia","usuarioNome":"Bia","terminalId":"term-a","nomeTerminal":"Caixa 1"}})",
         "MesaAlreadyLockedError A mesa está sendo utilizada por Bia no terminal Caixa 1 no momento"},
        {"lock", 409, "Mesa em uso", "MesaAlreadyLockedError A mesa está sendo utilizada por outro usuário no momento"},
        {"lock", 404, R"({"m":"x"})", R"(NotFoundApiError 404 Mesa não encontrada: {"m":"x"})"},
        {"lock", 500, R"({"m":"x"})", R"(ApiError - Falha ao bloquear mesa: 500: {"m":"x"})"},
        {"lock", 200, "", "ApiError - Falha ao bloquear mesa: Resposta não é um JSON válido"},
        {"lock", 404, "sumiu", "ApiError - Falha ao bloquear mesa: Resposta não é um JSON válido"},
        {"lock", 201, "[]", "ApiError - Falha ao bloquear mesa: Resposta do bloqueio não é um objeto JSON"},
        {"lock", 200, R"({"status":"created"})", "ok"},
        {"unlock", 404, "sumiu", "ApiError - Erro ao bloquear mesa: 404: sumiu"},
        {"unlock", 500, "falhou", "ApiError - Erro ao bloquear mesa: 500: falhou"},
        {"unlock", 200, "", "ok"},
    };
    for (const Case &c : cases) {
        ClienteCompartilhador f;
        // Capturing c by reference works because the server is destroyed at the end of the same
        // pass of the loop.
        f.server.handler = [&c](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(c.status, c.body); };
        // The expected texts hold accented letters as UTF-8 bytes, so they need decoding before
        // the comparison.
        EXPECT_EQ(executa(f.h, c.op), QString::fromUtf8(c.expected)) << c.op << " " << c.status;
    }
}

TEST(RemoteHttpVendaHandler, answersThatDontReadAreOtherFailures) {
    struct Case {
        const char *op;
        const char *body;
        // Compared as a prefix, since a message may go on with details of what couldn't be read.
        const char *expectedStart;
    };
    // The status is 200 throughout, so it is reading the body that fails. The summary list reports
    // this as an ApiError and the sale reads as an InvalidDocumentError; neither becomes a
    // ConnectionError.
    const std::vector<Case> cases = {
        {"resumo", "não é json", "ApiError - (GET failed): Resposta não é um JSON válido"},
        {"resumo", "{}", "ApiError - (GET failed): Resumo das mesas não é uma lista"},
        {"resumo", R"([{"id":"m1"}])", "ApiError - (GET failed): "},
        // A shared sale's document that doesn't read is refused as what it is, not as a failed connection.
        {"byId", "[", "InvalidDocumentError Resposta não é um JSON válido"},
        {"byTef", R"({"id":"v1"})", "InvalidDocumentError Valor inválido em numeroVenda"},
        {"lastTef", "null", "InvalidDocumentError Valor inválido no documento"},
    };
    for (const Case &c : cases) {
        ClienteCompartilhador f;
        f.server.handler = [&c](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(200, c.body); };
        const QString outcome = executa(f.h, c.op);
        EXPECT_TRUE(outcome.startsWith(QString::fromUtf8(c.expectedStart))) << c.op << ": " << outcome.toStdString();
        // The row whose expected start stops at the colon would also accept a message with no
        // reason after it. This check turns that into a failure.
        if (outcome.endsWith(QStringLiteral(": "))) ADD_FAILURE() << c.op << ": sem o texto da falha";
    }
}

TEST(RemoteHttpVendaHandler, aSharedSaleWithAnAbsurdAmountIsRefusedWhole) {
    // The three calls that read a whole sale must refuse the amount with the same text.
    for (const char *op : {"byId", "byTef", "lastTef"}) {
        Json documento = documentoCompartilhado();
        // 1e300 is valid JSON and fits a double, so parsing succeeds and it is the check of the
        // field that has to refuse it. The expected text names the place, with products counted
        // from 0.
        documento["produtosLancados"][0]["quantidade"] = 1e300;
        ClienteCompartilhador f;
        f.server.handler = [&documento](const FakeHttpServer::Request &) {
            return FakeHttpServer::Reply(200, QByteArray::fromStdString(documento.dump()));
        };
        EXPECT_EQ(executa(f.h, op), QStringLiteral("InvalidDocumentError Valor inválido em produtosLancados[0].quantidade"))
            << op;
    }
    // More than 1 MiB is refused whole, read or not.
    Json grande = documentoCompartilhado();
    // 1024 * 1024 is 1,048,576 characters, exactly 1 MiB in this one field, so the rest of the
    // document takes the body over the limit.
    grande["identificacao"] = std::string(1024 * 1024, 'x');
    ClienteCompartilhador f;
    f.server.handler = [&grande](const FakeHttpServer::Request &) {
        return FakeHttpServer::Reply(200, QByteArray::fromStdString(grande.dump()));
    };
    EXPECT_EQ(executa(f.h, "byId"), QStringLiteral("InvalidDocumentError Documento da mesa com mais de 1 MiB"));
}

TEST(RemoteHttpVendaHandler, bodiesAreReadInTheirDeclaredCharset) {
    ClienteCompartilhador f;
    // In Latin-1 the "ã" is a single byte, which read as UTF-8 here would be invalid, so a reader
    // that ignored the charset would give another text.
    const QByteArray latin1 = QStringLiteral("Mesa não existe").toLatin1();
    f.server.handler = [&](const FakeHttpServer::Request &request) {
        if (request.method == "GET") {
            Json documento = documentoCompartilhado();
            documento["identificacao"] = "Aniversário";
            // The dump is UTF-8, so it is decoded first and then written as Latin-1 to agree with
            // the header.
            return FakeHttpServer::Reply(200, QString::fromStdString(documento.dump()).toLatin1(),
                                         {{"Content-Type", "application/json; charset=ISO-8859-1"}});
        }
        // Here the charset is in lower case and in quotes, while the GET answer has it in upper
        // case without them; both forms must be understood. The failure status shows that error
        // texts are decoded too.
        return FakeHttpServer::Reply(500, latin1, {{"Content-Type", "text/plain; charset=\"iso-8859-1\""}});
    };
    const std::optional<VendaFromApiEntity> lida = runTask(f.h.vendas.getVendaMesaById(QStringLiteral("m1")));
    ASSERT_TRUE(lida.has_value());
    EXPECT_EQ(lida->venda.identificacao, QStringLiteral("Aniversário"));
    EXPECT_EQ(executa(f.h, "unlock"), QStringLiteral("ApiError - Erro ao bloquear mesa: 500: Mesa não existe"));
}

TEST(RemoteHttpVendaHandler, anUnreachableServerGivesOnlyEachCallsLostConnection) {
    QTcpServer probe;
    // Port 0 lets the system choose a free port. Closing the socket leaves nobody listening there,
    // so connections to it are refused.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    // Built without ClienteCompartilhador, whose own server would answer.
    HandlersCompartilhador h(QStringLiteral("http://127.0.0.1:%1/compartilhador/api/v1").arg(port));
    // The prefix differs by call: the three sale reads have a space before the colon, the summary
    // list has none, and the lock calls use their own words.
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"save", "(POST failed): No Internet connection"},
        {"update", "(POST failed): No Internet connection"},
        {"confirm", "(POST failed): No Internet connection"},
        {"resumo", "(GET failed): No Internet connection"},
        {"byId", "(GET failed) : No Internet connection"},
        {"byTef", "(GET failed) : No Internet connection"},
        {"lastTef", "(GET failed) : No Internet connection"},
        {"delete", "(DELETE failed): No Internet connection"},
        {"lock", "Falha ao bloquear mesa: No Internet connection"},
        {"unlock", "Erro ao bloquear mesa: No Internet connection"},
    };
    for (const auto &[op, text] : cases) {
        // The whole outcome is compared, so a second prefix around the message or a different
        // error class would fail.
        EXPECT_EQ(executa(h, op), QStringLiteral("ConnectionError ") + QString::fromUtf8(text)) << op;
    }
}

TEST(RemoteHttpVendaHandler, aStalledServerEndsAtTheTransferTimeOutAsALostConnection) {
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"save", "(POST failed): No Internet connection"},
        {"byId", "(GET failed) : No Internet connection"},
        {"lock", "Falha ao bloquear mesa: No Internet connection"},
    };
    for (const auto &[op, text] : cases) {
        ClienteCompartilhador f;
        f.server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply::stalled(); };
        // The operation is looked up here because executa returns once the call is over, and this
        // test has to move the clock while the call still waits.
        const OperacaoCompartilhador *operation = nullptr;
        for (const OperacaoCompartilhador &candidate : operacoesCompartilhador()) {
            if (QByteArrayView(candidate.name) == QByteArrayView(op)) operation = &candidate;
        }
        ASSERT_NE(operation, nullptr);
        bool finished = false;
        QString outcome;
        // The flag and the text come in as reference parameters, and both are declared before
        // running, so they outlive the coroutine that writes to them.
        auto watch = [](QCoro::Task<QString> call, bool &over, QString &result) -> QCoro::Task<> {
            try {
                result = co_await std::move(call);
            } catch (const ConnectionError &e) {
                result = QStringLiteral("ConnectionError ") + e.message();
            } catch (const std::exception &e) {
                result = QStringLiteral("outro ") + QString::fromUtf8(e.what());
            }
            // Set last and on each of the paths above, so once finished is true the outcome has
            // been written.
            over = true;
        };
        auto running = watch(operation->start(f.h), finished, outcome);
        // The clock may move once the request has reached the server; before that the test
        // wouldn't show a server that took the request and then stalled.
        ASSERT_TRUE(test::waitUntil([&] { return !f.server.requests.empty(); })) << op;
        test::settleForOtherThreads();
        // 29,999 ms must leave the call waiting, and the single millisecond added below ends it,
        // which pins the limit at 30 seconds.
        f.h.time->advance(std::chrono::milliseconds(29'999));
        // Gives a time-out that came too early the chance to finish the call, so the check that
        // follows would notice it.
        test::drainEvents();
        EXPECT_FALSE(finished) << op;
        f.h.time->advance(std::chrono::milliseconds(1));
        ASSERT_TRUE(test::waitUntil([&] { return finished; })) << op;
        EXPECT_EQ(outcome, QStringLiteral("ConnectionError ") + QString::fromUtf8(text)) << op;
    }
}

// The message handler that Qt calls for every log line, kept for one test.
class LogCapturado {
public:
    // The pointer is set before the handler is installed, so the first message already has a list
    // to go to. Qt accepts a plain function, which can reach the object through static data alone.
    LogCapturado() { s_lines = &m_lines; m_previous = qInstallMessageHandler(&LogCapturado::handle); }
    // Undone in reverse: the handler is taken out first, and then the pointer to the dying list is
    // cleared.
    ~LogCapturado() { qInstallMessageHandler(m_previous); s_lines = nullptr; }
    // A copy would restore the handler a second time and clear s_lines while the first object
    // still relied on it.
    LogCapturado(const LogCapturado &) = delete;
    LogCapturado &operator=(const LogCapturado &) = delete;
    [[nodiscard]] QString all() const { return m_lines.join(u'\n'); }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message) {
        if (s_lines) s_lines->push_back(message);
    }
    // A single slot for the process, so there can be one capture at a time; a second would
    // redirect the lines and then clear the pointer.
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

TEST(RemoteHttpVendaHandler, logsHoldNeitherTheTokenNorABody) {
    // Declared before the client, so it also catches what is logged while the server and handlers
    // are set up and torn down.
    LogCapturado log;
    ClienteCompartilhador f;
    const QByteArray documento = QByteArray::fromStdString(documentoCompartilhado().dump());
    f.server.handler = [&](const FakeHttpServer::Request &request) {
        if (request.path.endsWith(QStringLiteral("/resumo"))) return FakeHttpServer::Reply(200, "[]");
        if (request.method == "GET") return FakeHttpServer::Reply(200, documento);
        return FakeHttpServer::Reply(200, R"({"status":"created"})");
    };
    for (const OperacaoCompartilhador &op : operacoesCompartilhador()) (void)executa(f.h, op.name);
    // One request for each operation proves that they all reached the server. Without it, an empty
    // log from calls that didn't run would pass the checks below.
    EXPECT_EQ(f.server.requests.size(), operacoesCompartilhador().size());
    // Searched as a substring, so "tok" inside a longer word such as "token" would fail as well.
    EXPECT_FALSE(log.all().contains(QStringLiteral("tok"))) << log.all().toStdString();
    EXPECT_FALSE(log.all().contains(QStringLiteral("Aniversário"))) << log.all().toStdString();
    // A key from the body of the lock request; finding it in the log would mean that the body was
    // written there.
    EXPECT_FALSE(log.all().contains(QStringLiteral("dataBloqueio"))) << log.all().toStdString();
}

TEST(RemoteHttpVendaHandler, factoriesReadTheBaseWhenBuiltAndSendTheSessionTokenOfEachRequestsMoment) {
    FakeHttpServer server;
    test::TokenSession session;
    session.token = QStringLiteral("da-sessao");
    const test::InstalledSession installed(session);
    // Answers a login request with a default outcome, so the shared stack can be built without a
    // real login.
    class NoLogin final : public SessionLoginGateway {
    public:
        QCoro::Task<SessionLoginOutcome> safeLogin() override { co_return SessionLoginOutcome{}; }
    };
    const test::SharedHttpStack stack(std::make_shared<NoLogin>());
    Environment::load({{QStringLiteral("COMPARTILHADOR_BASE_URL"), server.url(QStringLiteral("/compartilhador/api/v1")).toString()}});
    // Both calls below are deletes, and they accept 204 with no body.
    server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(204); };
    // The base address is read here, so the environment has to be loaded before the factories run.
    // The session still holds "da-sessao" at this point.
    const auto vendas = makeRemoteHttpVendaHandler();
    const auto locks = makeLockHttpMesaHandler();
    // A login since the handlers were built: they send its token, not the one they were built with.
    session.token = QStringLiteral("mais-nova");
    runTask(vendas->deleteVendaMesaById(QStringLiteral("m1")));
    runTask(locks->deleteLockRegister(QStringLiteral("m1")));
    ASSERT_EQ(server.requests.size(), 2U);
    for (const auto &request : server.requests) {
        EXPECT_EQ(request.header("Authorization"), "Bearer mais-nova");
        EXPECT_EQ(request.header("App-Version"), "2.3.1");
    }
    // Comes after the requests because it removes the base address. A factory without one must
    // throw when it is called, before any request is made.
    Environment::load({});
    EXPECT_THROW((void)makeRemoteHttpVendaHandler(), StateError);
    EXPECT_THROW((void)makeLockHttpMesaHandler(), StateError);
}

} // namespace
} // namespace pdv
