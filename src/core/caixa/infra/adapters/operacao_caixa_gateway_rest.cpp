/*
 * Carries the cash operations over HTTP: it builds an address and a request, sends it, and reads
 * the answer through the caixa_answers helpers. What fails inside an operation's guarded block is
 * kept as an exception_ptr and goes to caixaRethrow once the block is left, which makes it a
 * ConnectionError or an ApiError. On reads a 404 means there is nothing to return; on writes it is
 * a refusal. Withdrawals and top-ups share one read path and one write path, told apart by
 * TipoMovimentacao.
 */
#include "core/caixa/infra/adapters/operacao_caixa_gateway_rest.h"

#include "core/caixa/domain/vos/operacao_caixa/caixa_json.h"
#include "core/caixa/infra/adapters/caixa_answers.h"
#include "core/shared/cache/tovra_app_state.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/helpers/persisted_app_state.h"
#include "shared/log/log_service.h"

#include <QStringList>

#include <algorithm>

namespace pdv {

namespace {

const QString kCaixaTag = QStringLiteral("(CAIXA) ");
// The two connection texts are complete messages, while kCaixaGetFalhou is a prefix that the
// failure's own text follows.
const QString kCaixaGetSemConexao = QStringLiteral("(GET failed) : No Internet connection");
const QString kCaixaPostSemConexao = QStringLiteral("(POST failed): No Internet connection");
const QString kCaixaGetFalhou = QStringLiteral("(GET failed): ");

/// Turns what went wrong inside an operation into what its caller tells apart: no connection (the
/// connection failed or the back office stopped answering) or an ApiError carrying the failure's text.
[[noreturn]] void caixaRethrow(const std::exception_ptr &failure, const QString &semConexao, const QString &prefixo) {
    try {
        // An exception_ptr can't be examined directly, so it is thrown again to let the handlers
        // below sort it by type.
        std::rethrow_exception(failure);
    } catch (const SocketError &error) {
        LogService::e(kCaixaTag + semConexao, error);
        throw ConnectionError(semConexao);
    } catch (const TimeoutError &error) {
        // A stalled back office leaves the operator exactly where a lost connection does.
        LogService::e(kCaixaTag + semConexao, error);
        throw ConnectionError(semConexao);
    } catch (...) {
        // An ApiError raised by an operation lands here too and is thrown anew with the prefix
        // before its text. Operations that pass an empty prefix add nothing to it.
        const QString text = errorText(std::current_exception());
        LogService::e(kCaixaTag + prefixo + text);
        throw ApiError(prefixo + text);
    }
}

// These words are path segments as well as message text, so rewording one changes the address that
// is called.
QString caixaPlural(TipoMovimentacao tipo) {
    return tipo == TipoMovimentacao::sangria ? QStringLiteral("sangrias") : QStringLiteral("suprimentos");
}

/// One movement list, its failure kept for the caller that waits for both.
struct CaixaListaMovimentacoes {
    // An empty vector is an answer without movements, which is not the same as none. A failure
    // leaves this at none too, so falha has to be looked at first.
    std::optional<std::vector<Movimentacao>> itens;   // none: answered 404
    std::exception_ptr falha;
};

// Turns an exception into a value, so that awaiting one list can't throw while the other is still
// under way. The task is taken by value and so lives in this coroutine's frame until it ends.
QCoro::Task<CaixaListaMovimentacoes> caixaCapture(QCoro::Task<std::optional<std::vector<Movimentacao>>> lista) {
    CaixaListaMovimentacoes out;
    try {
        out.itens = co_await std::move(lista);
    } catch (...) {
        out.falha = std::current_exception();
    }
    co_return out;
}

// Newest first, with dataCriacaoMicros deciding between equal dates: at the same dataCriacao, 700
// comes before 200. Two equal movements give false both ways, as the sort requires of its
// comparison.
bool caixaMaisNova(const Movimentacao &a, const Movimentacao &b) {
    if (a.dataCriacao != b.dataCriacao) return a.dataCriacao > b.dataCriacao;
    return a.dataCriacaoMicros > b.dataCriacaoMicros;
}

} // namespace

// The path is appended as plain text, so the base address is expected without a trailing slash;
// with one, the address would hold "//caixa".
OperacaoCaixaGatewayRest::OperacaoCaixaGatewayRest(QString backendBaseUrl, std::unique_ptr<HttpClient> client)
    : m_base(std::move(backendBaseUrl) + QStringLiteral("/caixa/operacao-caixa-terminal")), m_client(std::move(client)) {}

OperacaoCaixaGatewayRest::~OperacaoCaixaGatewayRest() = default;

QUrl OperacaoCaixaGatewayRest::url(const QStringList &segments, const QByteArray &query) const {
    // Encoded by hand: QUrl would read a "/", "?" or "#" inside an id as the address's own structure.
    QByteArray encoded = QUrl(m_base).toEncoded();
    // The separating slash is added outside the encoding, so one inside a segment can't split it:
    // {"current", "a/b"} ends in "/current/a%2Fb".
    for (const QString &segment : segments) encoded += '/' + QUrl::toPercentEncoding(segment);
    // The query isn't encoded here, so a caller has to percent-encode any value that may hold
    // reserved characters.
    if (!query.isEmpty()) encoded += '?' + query;
    // StrictMode refuses a malformed address instead of repairing it. The result is then an
    // invalid QUrl, not an exception.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

// Sets no method, so reads depend on the default that HttpRequest carries.
HttpRequest OperacaoCaixaGatewayRest::readRequest(QUrl url) const {
    HttpRequest request;
    request.url = std::move(url);
    request.headers = {{QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + getAuthToken().toUtf8()}};
    return request;
}

HttpRequest OperacaoCaixaGatewayRest::writeRequest(QUrl url, QByteArray body) const {
    HttpRequest request;
    request.method = QByteArrayLiteral("POST");
    request.url = std::move(url);
    request.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
                       {QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + getAuthToken().toUtf8()}};
    request.body = std::move(body);
    return request;
}

// Shared by the two reads of a single operation. Failures leave it untranslated, because each
// caller catches them and picks its own prefix.
QCoro::Task<std::optional<OperacaoCaixa>> OperacaoCaixaGatewayRest::getOperacao(QUrl url) {
    HttpRequest request = readRequest(std::move(url));
    const HttpResponse response = co_await m_client->send(std::move(request));
    // Has to come before the general status check, which would turn a missing operation into an
    // error.
    if (response.statusCode == 404) co_return std::nullopt;
    if (response.statusCode != 200) {
        throw ApiError(QStringLiteral("(GET Error) em recuperar operação ") + caixaStatusEBody(response));
    }
    std::optional<OperacaoCaixa> operacao = OperacaoCaixa::fromJson(caixaJsonOf(response));
    // An operation without an id is still returned; just the log line shows a gap.
    LogService::i(kCaixaTag + QStringLiteral("(GET success) operação ") + operacao->id.value_or(QString()) +
                  QStringLiteral(" recuperada"));
    co_return operacao;
}

QCoro::Task<std::optional<OperacaoCaixa>> OperacaoCaixaGatewayRest::getCurrentOperacao(TipoRetornoOperacaoCaixa tipo) {
    std::optional<OperacaoCaixa> operacao;
    std::exception_ptr failure;
    try {
        // The terminal id is read inside the block, so a failure there goes through caixaRethrow
        // like a failed request.
        QUrl address = url({QStringLiteral("current"), TovraAppState::terminalId()},
                           QByteArrayLiteral("tipoRetorno=") + enumName(tipo).toUtf8());
        operacao = co_await getOperacao(std::move(address));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) caixaRethrow(failure, kCaixaGetSemConexao, kCaixaGetFalhou);
    co_return operacao;
}

QCoro::Task<std::optional<OperacaoCaixa>> OperacaoCaixaGatewayRest::getOperacaoById(QString id,
                                                                                   TipoRetornoOperacaoCaixa tipo) {
    std::optional<OperacaoCaixa> operacao;
    std::exception_ptr failure;
    try {
        QUrl address = url({id}, QByteArrayLiteral("tipoRetorno=") + enumName(tipo).toUtf8());
        operacao = co_await getOperacao(std::move(address));
    } catch (...) {
        failure = std::current_exception();
    }
    // With the empty prefix the ApiError carries the failure's text alone, where
    // getCurrentOperacao puts kCaixaGetFalhou in front.
    if (failure) caixaRethrow(failure, kCaixaGetSemConexao, QString());
    co_return operacao;
}

// Asks for a single page with a limit of 50 and requests no further one, so the result must not be
// taken for the terminal's full history.
QCoro::Task<std::vector<FindManyOperacoesFinalizadasRes>> OperacaoCaixaGatewayRest::findManyOperacoesFinalizadas() {
    // Outside the guarded block: without a loaded terminal the caller hears the terminal context's own error.
    QUrl address = url({}, QByteArrayLiteral("limit=50&terminalId=") + QUrl::toPercentEncoding(TovraAppState::terminalId()) +
                               QByteArrayLiteral("&status=fechado"));
    std::vector<FindManyOperacoesFinalizadasRes> operacoes;
    std::exception_ptr failure;
    try {
        HttpRequest request = readRequest(std::move(address));
        const HttpResponse response = co_await m_client->send(std::move(request));
        // A 404 leaves the list empty, so the caller sees no difference between it and a page
        // without items.
        if (response.statusCode != 404) {
            if (response.statusCode != 200) {
                throw ApiError(QStringLiteral("(GET Error) em recuperar operações ") + caixaStatusEBody(response));
            }
            operacoes = readOperacoesFinalizadas(caixaJsonOf(response));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) caixaRethrow(failure, kCaixaGetSemConexao, QString());
    co_return operacoes;
}

// Gives none on a 404 and an empty list when the back office answers with one;
// listCurrentMovimentacoes relies on that difference.
QCoro::Task<std::optional<std::vector<Movimentacao>>> OperacaoCaixaGatewayRest::listCurrent(TipoMovimentacao tipo) {
    std::optional<std::vector<Movimentacao>> movimentacoes;
    std::exception_ptr failure;
    try {
        HttpRequest request = readRequest(url({QStringLiteral("current"), TovraAppState::terminalId(), caixaPlural(tipo)}));
        const HttpResponse response = co_await m_client->send(std::move(request));
        if (response.statusCode != 404) {
            if (response.statusCode != 200) {
                throw ApiError(QStringLiteral("(GET Error) em recuperar ") + caixaPlural(tipo) + u' ' +
                               caixaStatusEBody(response));
            }
            movimentacoes = readMovimentacoes(caixaJsonOf(response), tipo);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) caixaRethrow(failure, kCaixaGetSemConexao, kCaixaGetFalhou);
    co_return movimentacoes;
}

QCoro::Task<std::optional<std::vector<Movimentacao>>> OperacaoCaixaGatewayRest::listCurrentMovimentacoes() {
    // Both lists are asked at once: each task starts as it is made, and both are awaited before anything
    // is thrown, so no request outlives this call.
    QCoro::Task<CaixaListaMovimentacoes> sangrias = caixaCapture(listCurrent(TipoMovimentacao::sangria));
    QCoro::Task<CaixaListaMovimentacoes> suprimentos = caixaCapture(listCurrent(TipoMovimentacao::suprimento));
    CaixaListaMovimentacoes retiradas = co_await std::move(sangrias);
    CaixaListaMovimentacoes reforcos = co_await std::move(suprimentos);
    // listCurrent has already logged and translated these failures, so they go on unchanged. When
    // both lists failed, the caller hears the withdrawals' failure.
    if (retiradas.falha) std::rethrow_exception(retiradas.falha);
    if (reforcos.falha) std::rethrow_exception(reforcos.falha);
    // The back office answers 404 to both once the register is closed, until a sale opens the next one.
    std::optional<std::vector<Movimentacao>> todas;
    // A single 404 counts as an empty list as long as the other request was answered; it takes two
    // to return none.
    if (retiradas.itens || reforcos.itens) {
        todas = std::move(retiradas.itens).value_or(std::vector<Movimentacao>{});
        if (reforcos.itens) {
            todas->insert(todas->end(), std::make_move_iterator(reforcos.itens->begin()),
                          std::make_move_iterator(reforcos.itens->end()));
        }
        // Withdrawals were put first, and a stable sort keeps them ahead of top-ups of the same
        // instant. Withdrawals at 10:05 and 10:00 with top-ups at 10:05 and 10:03 come out as
        // withdrawal 10:05, top-up 10:05, top-up 10:03, withdrawal 10:00.
        std::stable_sort(todas->begin(), todas->end(), &caixaMaisNova);
    }
    co_return todas;
}

// The one write path for both kinds of movement: tipo changes the last path segment and the log
// text, while the body has the same three keys.
QCoro::Task<> OperacaoCaixaGatewayRest::registryMovimentacao(TipoMovimentacao tipo, QString descricao,
                                                             QString realizadoPorId, double valor) {
    // Outside the guarded block: without a loaded terminal the caller hears the terminal context's own error.
    const QString terminal = TovraAppState::terminalId();
    Json body = Json::object();
    body["valor"] = valor;
    body["descricao"] = descricao;
    body["realizadoPorId"] = realizadoPorId;
    std::exception_ptr failure;
    try {
        HttpRequest request = writeRequest(url({QStringLiteral("current"), terminal, caixaPlural(tipo)}),
                                           QByteArray::fromStdString(body.dump()));
        const HttpResponse response = co_await m_client->send(std::move(request));
        // Any 2xx means the movement is recorded: calling it failed would have the operator record it twice.
        if (response.statusCode < 200 || response.statusCode > 299) {
            LogService::e(QStringLiteral("(POST ERROR): ") + caixaBodyText(response));
            // Thrown inside the block, so it passes through caixaRethrow as well; the empty prefix
            // there keeps the operator's text free of additions.
            throw ApiError(caixaRecusa(response));
        }
        LogService::i(kCaixaTag + QStringLiteral("(POST success) ") + toString(tipo) + QStringLiteral(" registrada"));
    } catch (...) {
        failure = std::current_exception();
    }
    // A timeout also becomes a ConnectionError here, so that error doesn't prove that the movement
    // was not recorded.
    if (failure) caixaRethrow(failure, kCaixaPostSemConexao, QString());
}

QCoro::Task<> OperacaoCaixaGatewayRest::registrySangria(QString descricao, QString realizadoPorId, double valor) {
    co_await registryMovimentacao(TipoMovimentacao::sangria, std::move(descricao), std::move(realizadoPorId), valor);
}

QCoro::Task<> OperacaoCaixaGatewayRest::registrySuprimento(QString descricao, QString realizadoPorId, double valor) {
    co_await registryMovimentacao(TipoMovimentacao::suprimento, std::move(descricao), std::move(realizadoPorId), valor);
}

QCoro::Task<EncerraOperacaoRes> OperacaoCaixaGatewayRest::encerraCurrentOperacao(QString fechadoPorId,
                                                                                double valorFornecido) {
    // The terminal id and the body are prepared before the block, so a failure in either reaches
    // the caller as it was thrown.
    const QString terminal = TovraAppState::terminalId();
    Json body = Json::object();
    body["valorFornecido"] = valorFornecido;
    body["fechadoPorId"] = fechadoPorId;
    // Encoded once, so the log line and the request hold the same bytes.
    const QByteArray encoded = QByteArray::fromStdString(body.dump());
    // Passing the three values in one arg() call replaces the markers in a single pass, so a "%1"
    // inside an id or the body isn't taken for a marker.
    LogService::i(kCaixaTag + QStringLiteral("encerrando operação: valor fornecido %1, fechado por %2, corpo %3")
                                  .arg(QString::number(valorFornecido), fechadoPorId, QString::fromUtf8(encoded)));
    EncerraOperacaoRes resultado;
    std::exception_ptr failure;
    try {
        HttpRequest request = writeRequest(url({QStringLiteral("current"), terminal, QStringLiteral("fechamento")}), encoded);
        const HttpResponse response = co_await m_client->send(std::move(request));
        // Narrower than the 2xx range of registryMovimentacao, as this answer must bring a body to
        // decode: a 204 is success there and a refusal here.
        if (response.statusCode != 200 && response.statusCode != 201) {
            LogService::e(QStringLiteral("(POST ERROR): ") + caixaBodyText(response));
            throw ApiError(caixaRecusa(response));
        }
        resultado = EncerraOperacaoRes::fromJson(caixaJsonOf(response));
        LogService::i(kCaixaTag + QStringLiteral("(POST success) operação ") + resultado.operacaoCaixaTerminalId +
                      QStringLiteral(" encerrada"));
    } catch (...) {
        failure = std::current_exception();
    }
    // caixaRethrow doesn't return, so a resultado that was never filled can't reach the caller.
    if (failure) caixaRethrow(failure, kCaixaPostSemConexao, QString());
    co_return resultado;
}

} // namespace pdv
