#pragma once

// The loopback back office (tests/peers/backoffice) as a process of a test, on free ports of its own, with
// the calls the tests make to it: its REST routes, its control API and its printer sinks. The test
// defines PDV_PEERS_DIR.
//
// It holds every request to the written contract: a test during which it recorded a contract problem fails
// (checked at the end of each test and when the back office is destroyed), whoever sent the request. A test
// that breaks the contract on purpose takes the problems it caused with takeContractProblems().

#include "shared/helpers/json.h"
#include "support/escpos_decoder.h"
#include "support/socket_io_peer.h"
#include "support/wait_until.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <set>

namespace pdv::test {

/// The seed's demo login.
inline const QString demoUser = QStringLiteral("demo");
inline const QString demoPassword = QStringLiteral("demo123");

struct HttpAnswer {
    int status = 0; // 0: no answer (connection dropped or refused)
    QByteArray body;
    [[nodiscard]] QJsonValue json() const {
        const QJsonDocument document = QJsonDocument::fromJson(body);
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }
};

/// One blocking HTTP exchange on 127.0.0.1, turning the event loop meanwhile.
inline HttpAnswer httpExchange(const QByteArray &method, const QString &url, const QByteArray &body = {},
                               const QList<QPair<QByteArray, QByteArray>> &headers = {}) {
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    if (!body.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    for (const auto &[name, value] : headers) request.setRawHeader(name, value);
    // A HEAD answer announces a body it doesn't carry: only the manager's own head() knows not to wait for it.
    std::unique_ptr<QNetworkReply> reply(method == "HEAD" ? manager.head(request) : manager.sendCustomRequest(request, method, body));
    waitUntil([&] { return reply->isFinished(); }, 60'000);
    HttpAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    return answer;
}

/// The four headers by which the terminal's client stack names its build and device; a plain client (the
/// login, the sync service, the printer switch, the preferences and localities) sends none of them.
inline QList<QPair<QByteArray, QByteArray>> appHeaders() {
    return {{QByteArrayLiteral("App-Version"), QByteArrayLiteral("1.0.0")},
            {QByteArrayLiteral("App-Build"), QByteArrayLiteral("1")},
            {QByteArrayLiteral("Platform"), QByteArrayLiteral("Windows")},
            {QByteArrayLiteral("Device-Model"), QByteArrayLiteral("PDV-TESTE")}};
}

/// A back office session: the bearer token and the terminal the login named.
struct BackOfficeSession {
    QString token;
    QString terminalId;
    /// The token alone, as a plain client sends it.
    [[nodiscard]] QList<QPair<QByteArray, QByteArray>> authorization() const {
        return {{QByteArrayLiteral("Authorization"), "Bearer " + token.toUtf8()}};
    }
    /// The token and the app headers, as the terminal's client stack sends them.
    [[nodiscard]] QList<QPair<QByteArray, QByteArray>> asTerminal() const { return authorization() + appHeaders(); }
};

/// A fresh id as the terminal makes its sales, lines and payments: a version-4 UUID.
inline QString novoId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// ---- bodies as the terminal writes them, for tests that speak to the back office in another terminal's place ----

/// Now, as the terminal writes a time it sends: UTC with milliseconds and a Z.
inline QString utcNow() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

/// A lock record: who holds a table, from which terminal, since now.
inline Json lockRegistro(const QString &usuarioNome, const QString &usuarioId = QStringLiteral("usuario-teste"),
                         const QString &terminalId = QStringLiteral("terminal-teste")) {
    return Json{{"usuarioId", usuarioId},         {"usuarioNome", usuarioNome}, {"terminalId", terminalId},
                {"codigoTerminal", "PDV-TESTE"}, {"nomeTerminal", "Terminal de teste"}, {"dataBloqueio", utcNow()}};
}

/// A payment of a shared sale, made on a card terminal when tefIdentifier is given.
inline Json pagamentoCompartilhado(const QString &id, const QString &vendaId, double valor, const QString &tefIdentifier = {},
                                   const QString &meioPagamentoId = QStringLiteral("meio-teste")) {
    const bool tef = !tefIdentifier.isEmpty();
    return Json{{"id", id},
                {"valor", valor},
                {"cancelado", false},
                {"empresaId", "empresa-teste"},
                {"terminalId", "terminal-teste"},
                {"isTefUsed", tef},
                {"isTefConfirmed", tef ? Json(false) : Json(nullptr)},
                {"tefIdentifier", tef ? Json(tefIdentifier) : Json(nullptr)},
                {"tefAdquirente", nullptr},
                {"cnpjAdquirente", nullptr},
                {"codigoAutorizacao", nullptr},
                {"tipoIntegracao", nullptr},
                {"bandeiraCartao", nullptr},
                {"dataCriacao", utcNow()},
                {"dataCancelamento", nullptr},
                {"vendaId", vendaId},
                {"realizadoPorId", "usuario-teste"},
                {"canceladoPorId", nullptr},
                {"meioPagamentoId", meioPagamentoId}};
}

/// Who a shared table sale names, for a test that posts one in another terminal's place.
struct MesaAutoria {
    QString empresaId = QStringLiteral("empresa-teste");
    QString terminalId = QStringLiteral("terminal-teste");
    QString usuarioId = QStringLiteral("usuario-teste");
    QString usuarioNome = QStringLiteral("Ana");
    /// When it was opened and last changed: now when not given.
    QString quando;
};

/// A shared table sale as a terminal posts it: every key of the document, in its order, no item, then its
/// "resumoMesa".
inline Json vendaMesaCompartilhada(const QString &id, const QString &numeroMesa, const MesaAutoria &quem = {},
                                   Json pagamentos = Json::array(), const QString &status = QStringLiteral("aberta")) {
    const QString agora = quem.quando.isEmpty() ? utcNow() : quem.quando;
    return Json{{"id", id},
                {"numeroVenda", 0},
                {"codigoVenda", "TESTEABC"},
                {"senha", nullptr},
                {"tipoVenda", "mesa"},
                {"identificacao", nullptr},
                {"operacaoCaixaTerminalId", nullptr},
                {"vendaCompartilhada", true},
                {"numeroMesa", numeroMesa},
                {"statusMesa", status},
                {"empresaId", quem.empresaId},
                {"terminalId", quem.terminalId},
                {"valorFinal", 0},
                {"totalDesconto", 0},
                {"totalAcrescimo", 0},
                {"tipoDesconto", nullptr},
                {"valorDesconto", nullptr},
                {"tipoAcrescimo", nullptr},
                {"valorAcrescimo", nullptr},
                {"dataCriacao", agora},
                {"dataUltimaModificacao", agora},
                {"dataUltimoProdutoLancado", agora},
                {"dataFinalizacao", nullptr},
                {"dataCancelamento", nullptr},
                {"motivoCancelamento", nullptr},
                {"firstSyncedAt", nullptr},
                {"finalizacaoSyncedAt", nullptr},
                {"feedbackEmissaoFiscal", nullptr},
                {"documentoCpfCnpj", nullptr},
                {"clientId", nullptr},
                {"ultimoResponsavelId", quem.usuarioId},
                {"abertoPorId", quem.usuarioId},
                {"canceladoPorId", nullptr},
                {"produtosLancados", Json::array()},
                {"pagamentos", std::move(pagamentos)},
                {"taxasLancadas", Json::array()},
                {"resumoMesa", Json{{"id", id},
                                    {"numeroMesa", numeroMesa},
                                    {"status", status},
                                    {"abertoPorNome", quem.usuarioNome},
                                    {"ultimoUsuarioNome", quem.usuarioNome},
                                    {"identificacao", nullptr},
                                    {"clienteNome", nullptr},
                                    {"documentoCpfCnpj", nullptr},
                                    {"dataCriacao", agora},
                                    {"dataUltimaModificacao", agora},
                                    {"dataUltimoProdutoLancado", agora}}}};
}

/// An order-print event as a terminal posts it: one line of a product, printed (local time, no zone) at dataImpressao.
inline Json eventoImpressao(const QString &id, const QString &vendaId, const QString &dataImpressao,
                            const QString &produto = QStringLiteral("Feijoada")) {
    return Json{{"id", id},
                {"vendaId", vendaId},
                {"produtosPrinting", Json::array({Json{{"produtoLancadoId", novoId()},
                                                       {"produtoId", "produto-teste"},
                                                       {"nome", produto},
                                                       {"valorUnitario", 10.0},
                                                       {"quantidade", 1.0},
                                                       {"complementosPrinting", Json::array()},
                                                       {"observacoesProdutoPrinting", Json::array()},
                                                       {"success", nullptr},
                                                       {"isFicha", false},
                                                       {"impressoraNome", nullptr},
                                                       {"impressoraId", nullptr}}})},
                {"tipoVenda", "mesa"},
                {"codigoVenda", "TESTEABC"},
                {"senha", ""},
                {"numeroMesa", "7"},
                {"nomeUsuarioPdvResponsavel", "Ana"},
                {"identificacao", nullptr},
                {"dataImpressao", dataImpressao}};
}

class BackOfficePeer;

namespace detail {

inline std::set<BackOfficePeer *> &livePeers() {
    static std::set<BackOfficePeer *> peers;
    return peers;
}

/// Fails the test that just ended when a back office still running recorded a contract problem during it.
class ContractProblemsListener final : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo &) override;
};

inline void listenForContractProblems() {
    [[maybe_unused]] static const bool installed = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new ContractProblemsListener);
        return true;
    }();
}

} // namespace detail

class BackOfficePeer {
public:
    /// Why it can't run here (no node, no packages), or empty when it can.
    [[nodiscard]] static QString unavailableReason() { return SocketIoPeer::unavailableReason(); }

    /// Starts it with extra arguments (--seed, --port-base) and waits for its "ready" line; started()
    /// says whether it came up, output() why not.
    explicit BackOfficePeer(const QStringList &arguments = {}) {
        m_process.setProgram(QStandardPaths::findExecutable(QStringLiteral("node")));
        QStringList all{QStringLiteral(PDV_PEERS_DIR "/backoffice"), QStringLiteral("--data"), m_data.path()};
        if (!arguments.contains(QStringLiteral("--port-base"))) all << QStringLiteral("--port-base") << QStringLiteral("0");
        m_process.setArguments(all + arguments);
        m_process.setWorkingDirectory(QStringLiteral(PDV_PEERS_DIR));
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
        m_process.start();
        waitUntil([this] { return m_port != 0 || m_process.state() == QProcess::NotRunning; }, 30'000);
        detail::listenForContractProblems();
        detail::livePeers().insert(this);
    }
    ~BackOfficePeer() {
        detail::livePeers().erase(this);
        failOnContractProblems();
        stop();
    }
    BackOfficePeer(const BackOfficePeer &) = delete;
    BackOfficePeer &operator=(const BackOfficePeer &) = delete;

    [[nodiscard]] bool started() const { return m_port != 0; }
    [[nodiscard]] bool running() const { return m_process.state() != QProcess::NotRunning; }
    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] int exitCode() const { return m_process.exitCode(); }
    [[nodiscard]] QString url(const QString &path = {}) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }
    [[nodiscard]] QString dataDir() const { return m_data.path(); }
    [[nodiscard]] int printerPort(const QString &name) const { return m_ready.value(QStringLiteral("printers")).toObject().value(name).toInt(); }

    /// Everything it wrote to stdout and stderr so far.
    [[nodiscard]] QString output() {
        readLines();
        m_output += QString::fromUtf8(m_process.readAllStandardError());
        return m_output;
    }

    /// The terminal's configuration lines for this back office.
    [[nodiscard]] QString environment() const {
        QFile file(m_data.path() + QStringLiteral("/terminal.env"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    void stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    /// Its HTTP side goes away as a lost link would show it (every connection cut, the port closed) while
    /// the printer sinks stay; comeBack() opens the same port again with the same state. Each returns once
    /// the back office has done it.
    bool goAway() { return signalAndWait(SIGUSR1, [this] { return m_away; }); }
    bool comeBack() { return signalAndWait(SIGUSR2, [this] { return !m_away; }); }

    // ---- the written contract ----

    /// The contract problems recorded since the last look, one line each ("POST /path: problem; problem"),
    /// now counted as seen. Read from the back office's file, so it answers while the back office is away.
    QStringList takeContractProblems() {
        QFile file(m_data.path() + QStringLiteral("/contract-problems.ndjson"));
        QStringList found;
        if (!file.open(QIODevice::ReadOnly) || !file.seek(m_contractSeen)) return found;
        const QByteArray text = file.readAll();
        // Only whole lines: one being written now is read next time.
        for (qsizetype start = 0, end = text.indexOf('\n'); end >= 0; start = end + 1, end = text.indexOf('\n', start)) {
            const QByteArray line = text.mid(start, end - start + 1);
            m_contractSeen += line.size();
            const QJsonObject record = QJsonDocument::fromJson(line).object();
            QStringList problems;
            for (const QJsonValue &problem : record.value(QStringLiteral("problems")).toArray()) problems << problem.toString();
            found << record.value(QStringLiteral("route")).toString() + QStringLiteral(": ") + problems.join(QStringLiteral("; "));
        }
        return found;
    }

    /// Fails the running test (or the suite, between tests) with every contract problem not seen yet.
    void failOnContractProblems() {
        const QStringList problems = takeContractProblems();
        if (problems.isEmpty()) return;
        ADD_FAILURE() << "O back office de teste recebeu requisições fora do contrato:\n  "
                      << problems.join(QStringLiteral("\n  ")).toStdString();
    }

    // ---- HTTP ----

    HttpAnswer call(const QByteArray &method, const QString &path, const QByteArray &body = {},
                    const QList<QPair<QByteArray, QByteArray>> &headers = {}) const {
        return httpExchange(method, url(path), body, headers);
    }
    /// QJsonObject writes its keys sorted: for a body whose key order the contract fixes, pass a Json.
    HttpAnswer call(const QByteArray &method, const QString &path, const QJsonObject &body,
                    const QList<QPair<QByteArray, QByteArray>> &headers = {}) const {
        return call(method, path, QJsonDocument(body).toJson(QJsonDocument::Compact), headers);
    }
    HttpAnswer call(const QByteArray &method, const QString &path, const Json &body,
                    const QList<QPair<QByteArray, QByteArray>> &headers = {}) const {
        return call(method, path, QByteArray::fromStdString(body.dump()), headers);
    }

    /// The body of a terminal's login, as the terminal sends it; codigoTerminal names another terminal.
    [[nodiscard]] static Json loginBody(const QString &user = demoUser, const QString &password = demoPassword,
                                        const QString &codigoTerminal = {}) {
        Json body{{"username", user}, {"password", password}, {"identificadorFisico", "teste-e2e"},
                  {"versaoApk", "1.0.0"}, {"modeloDispositivo", "Windows"}, {"firstLogin", false}};
        if (!codigoTerminal.isEmpty()) body["codigoTerminal"] = codigoTerminal;
        return body;
    }

    /// A back office login; an empty token when it was refused.
    [[nodiscard]] BackOfficeSession login(const QString &user = demoUser, const QString &password = demoPassword,
                                          const QString &codigoTerminal = {}) const {
        const HttpAnswer answer = call("POST", QStringLiteral("/api/v1/auth/login/pdv"), loginBody(user, password, codigoTerminal));
        const QJsonObject object = answer.json().toObject();
        if (answer.status != 200) return {};
        return {object.value(QStringLiteral("accessToken")).toString(), object.value(QStringLiteral("terminalId")).toString()};
    }

    // ---- control ----

    /// Every request so far, oldest first (secrets masked).
    [[nodiscard]] QJsonArray log() const { return call("GET", QStringLiteral("/_control/log")).json().toArray(); }
    /// The log entries of one route ("POST /api/v1/powersync/sync-updates").
    [[nodiscard]] QList<QJsonObject> logOf(const QString &route) const {
        QList<QJsonObject> found;
        for (const QJsonValue &value : log()) {
            const QJsonObject entry = value.toObject();
            if (entry.value(QStringLiteral("method")).toString() + u' ' + entry.value(QStringLiteral("path")).toString() == route) {
                found.push_back(entry);
            }
        }
        return found;
    }
    bool reset() const { return call("POST", QStringLiteral("/_control/reset")).status == 204; }
    /// See tests/peers/backoffice/lib/control.js for the fault's keys.
    bool addFault(const QJsonObject &fault) const { return call("POST", QStringLiteral("/_control/faults"), fault).status == 204; }
    bool setPrinterMode(const QString &name, const QString &mode) const {
        return call("POST", QStringLiteral("/_control/printers/") + name, QJsonObject{{QStringLiteral("mode"), mode}}).status == 204;
    }
    /// The jobs a printer sink kept: { file, bytes, time } each.
    [[nodiscard]] QJsonArray printerJobs(const QString &name) const {
        for (const QJsonValue &printer : call("GET", QStringLiteral("/_control/printers")).json().toArray()) {
            if (printer.toObject().value(QStringLiteral("name")).toString() == name) {
                return printer.toObject().value(QStringLiteral("jobs")).toArray();
            }
        }
        return {};
    }
    /// The job at index (oldest first) a printer sink kept, decoded as the printer would print it; empty
    /// while it has not come.
    [[nodiscard]] QString printedJob(const QString &name, int index) const {
        const QJsonArray jobs = printerJobs(name);
        if (jobs.size() <= index) return {};
        QFile file(jobs.at(index).toObject().value(QStringLiteral("file")).toString());
        return file.open(QIODevice::ReadOnly) ? decodeEscPos(file.readAll()) : QString();
    }
    /// Every back-office session is refused from now on (401) until a new login.
    bool revokeSessions() const { return call("POST", QStringLiteral("/_control/sessions/revoke")).status == 204; }
    /// Pushes one socket event, payload as given, to every table-sharing socket.
    bool emitSocketEvent(const QString &event, const Json &payload) const {
        return call("POST", QStringLiteral("/_control/sockets/emit"), Json{{"event", event}, {"payload", payload}}).status == 204;
    }
    /// Every sync token is refused from now on (401) until the terminal fetches a new one.
    bool revokeSyncTokens() const {
        return call("POST", QStringLiteral("/_control/sessions/revoke"), QJsonObject{{QStringLiteral("kind"), QStringLiteral("sync")}}).status == 204;
    }
    /// Closes one table-sharing socket's connection (by the id the server gave it) as a failing network would.
    bool dropSocket(const QString &id) const {
        return call("POST", QStringLiteral("/_control/sockets/") + QString::fromUtf8(QUrl::toPercentEncoding(id)) +
                                QStringLiteral("/drop")).status == 204;
    }
    /// The back office's rows of a synced table.
    [[nodiscard]] QJsonArray rows(const QString &table) const {
        return call("GET", QStringLiteral("/_control/store/") + table).json().toArray();
    }
    /// Writes a row into the back office's store as its own services would; it syncs down.
    bool putRow(const QString &table, const QString &id, const QJsonObject &columns) const {
        return call("PUT", QStringLiteral("/_control/store/") + table + u'/' + id, columns).status == 200;
    }
    /// Puts a shared sale's document on the table-sharing server as it is, unchecked ("resumoMesa" in it, if
    /// given, becomes the table's summary; without one the summary stays). Its lock stays.
    bool putMesa(const QString &id, const QJsonObject &documento) const {
        QJsonObject corpo{{QStringLiteral("documento"), documento}};
        if (documento.contains(QStringLiteral("resumoMesa"))) {
            QJsonObject semResumo = documento;
            corpo[QStringLiteral("resumoMesa")] = semResumo.take(QStringLiteral("resumoMesa"));
            corpo[QStringLiteral("documento")] = semResumo;
        }
        return call("PUT", QStringLiteral("/_control/mesas/") + QString::fromUtf8(QUrl::toPercentEncoding(id)), corpo)
                   .status == 200;
    }
    [[nodiscard]] QJsonObject row(const QString &table, const QString &id) const {
        for (const QJsonValue &value : rows(table)) {
            if (value.toObject().value(QStringLiteral("id")).toString() == id) return value.toObject();
        }
        return {};
    }

private:
    bool signalAndWait(int signal, const std::function<bool()> &done) {
        if (m_process.state() != QProcess::Running) return false;
        ::kill(pid_t(m_process.processId()), signal);
        return waitUntil([&] {
            readLines();
            return done();
        }, 30'000);
    }

    void readLines() {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine();
            m_output += QString::fromUtf8(line);
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            if (object.contains(QStringLiteral("ready"))) {
                m_ready = object.value(QStringLiteral("ready")).toObject();
                m_port = m_ready.value(QStringLiteral("http")).toInt();
            }
            if (object.contains(QStringLiteral("away"))) m_away = true;
            if (object.contains(QStringLiteral("back"))) m_away = false;
        }
    }

    QTemporaryDir m_data;
    qint64 m_contractSeen = 0;
    QProcess m_process;
    QJsonObject m_ready;
    QString m_output;
    int m_port = 0;
    bool m_away = false;
};

inline void detail::ContractProblemsListener::OnTestEnd(const ::testing::TestInfo &) {
    for (BackOfficePeer *peer : livePeers()) peer->failOnContractProblems();
}

} // namespace pdv::test
