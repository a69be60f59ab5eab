/*
 * Sends the fiscal requests, each for one sale, and sorts the outcomes into results and typed
 * errors. An operation builds its URL and request, waits in answerOf, which turns a missing answer
 * into an exception, and then judges the status itself. Re-issue and cancellation share
 * postDecoded and return the answer's JSON; the emission and its flag return nothing, and the
 * DANFE request returns the image bytes. They all share the base address, the Authorization value
 * built in the constructor, and the one owned client.
 */
#include "core/fiscal/infra/gateways/fiscal_http_gateway.h"

#include "core/fiscal/infra/gateways/fiscal_answers.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

namespace pdv {

namespace {

const QString kGatewayTag = QStringLiteral("(FiscalHttpGateway) ");
const QString kPostSemConexao = QStringLiteral("(POST failed): No Internet connection");
const QString kPostFalhou = QStringLiteral("(POST failed): ");
const QString kPatchSemConexao = QStringLiteral("(PATCH failed): No Internet connection");
const QString kPatchFalhou = QStringLiteral("(PATCH failed): ");
const QString kDanfeSemConexao = QStringLiteral("Sem conexão com a internet");
const QString kGetFalhou = QStringLiteral("(GET failed): ");

// Only 200 and 201 count as success; a 202 or 204 is handled as a refusal.
bool accepted(const HttpResponse &response) { return response.statusCode == 200 || response.statusCode == 201; }

// For logs and error texts only: bytes that are not valid UTF-8 come out as replacement
// characters, so the image is not passed through here.
QString bodyText(const HttpResponse &response) { return QString::fromUtf8(response.body); }

QByteArray encoded(const Json &body) { return QByteArray::fromStdString(body.dump()); }

} // namespace

// The Authorization value is built once and stays the same for the gateway's life.
FiscalHttpGateway::FiscalHttpGateway(QString backendBaseUrl, QString token, std::unique_ptr<HttpClient> client)
    : m_baseUrl(std::move(backendBaseUrl)), m_authorization(QByteArrayLiteral("Bearer ") + token.toUtf8()),
      m_client(std::move(client)) {}

FiscalHttpGateway::~FiscalHttpGateway() = default;

// With the id "A/1" and the suffix "/emitir-nota" the path ends in
// "/operacao-pdv/vendas/A%2F1/emitir-nota". The suffix is not encoded, so the caller must pass it
// in valid URL form.
QUrl FiscalHttpGateway::vendaUrl(const QString &vendaId, const QByteArray &suffix) const {
    // Encoded by hand: QUrl would read a "/", "?" or "#" of the id as the address's own structure.
    return QUrl::fromEncoded(QUrl(m_baseUrl).toEncoded() + QByteArrayLiteral("/operacao-pdv/vendas/") +
                                 QUrl::toPercentEncoding(vendaId) + suffix,
                             QUrl::StrictMode);
}

HttpRequest FiscalHttpGateway::jsonRequest(QByteArray method, QUrl url, const Json &body) const {
    HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
                       {QByteArrayLiteral("Authorization"), m_authorization}};
    request.body = encoded(body);
    return request;
}

// The parameters are taken by value because the coroutine keeps them in its frame while it is
// suspended; a reference to a caller's temporary could dangle by then.
QCoro::Task<HttpResponse> FiscalHttpGateway::answerOf(HttpRequest request, QString semConexao, QString falhou) {
    HttpResponse response;
    std::exception_ptr failure;
    try {
        response = co_await m_client->send(std::move(request));
    } catch (...) {
        // The exception is only stored here; the second try below decides which error the caller
        // sees.
        failure = std::current_exception();
    }
    if (!failure) co_return response;
    try {
        // Handlers are tried in order, so the connection and timeout ones must stay above
        // std::exception, which would otherwise take whichever of them derives from it.
        std::rethrow_exception(failure);
    } catch (const TransportError &) {
        throw ConnectionError(semConexao);
    } catch (const TimeoutError &) {
        // A back office that stops answering is treated as one that can't be reached: the job parks
        // instead of holding every job behind it.
        throw ConnectionError(semConexao);
    } catch (const std::exception &e) {
        throw ApiError(falhou + errorText(e));
    } catch (...) {
        throw ApiError(falhou + errorText(std::current_exception()));
    }
}

QCoro::Task<> FiscalHttpGateway::emitirNotaFromVendaPos(QString vendaId, ModeloNotaFiscal modelo) {
    Json body = Json::object();
    // The model travels as its number: nfce is sent as 65.
    body["modelo"] = modeloNumero(modelo);
    HttpRequest request = jsonRequest(QByteArrayLiteral("POST"), vendaUrl(vendaId, "/emitir-nota"), body);
    const HttpResponse response = co_await answerOf(std::move(request), kPostSemConexao, kPostFalhou);
    if (!accepted(response)) {
        // The status goes both into the text and into the error's own field. A 422 reads "(POST
        // Error) emitir nota 422: " followed by the raw body.
        throw ApiError(QStringLiteral("(POST Error) emitir nota ") + QString::number(response.statusCode) +
                           QStringLiteral(": ") + bodyText(response),
                       response.statusCode);
    }
    LogService::i(kGatewayTag + QStringLiteral("(POST success) emissão de nota solicitada para a venda ") + vendaId);
}

QCoro::Task<> FiscalHttpGateway::solicitarEmissaoVenda(QString vendaId) {
    Json body = Json::object();
    body["solicitarEmissaoFiscal"] = true;
    // No suffix here: the PATCH goes to the sale's own address.
    HttpRequest request = jsonRequest(QByteArrayLiteral("PATCH"), vendaUrl(vendaId), body);
    const HttpResponse response = co_await answerOf(std::move(request), kPatchSemConexao, kPatchFalhou);
    if (!accepted(response)) {
        throw ApiError(QStringLiteral("(PATCH Error) Solicitar emissão de venda ") +
                           QString::number(response.statusCode) + QStringLiteral(": ") + bodyText(response),
                       response.statusCode);
    }
    LogService::i(kGatewayTag + QStringLiteral("(PATCH success) emissão fiscal solicitada para a venda ") + vendaId);
}

QCoro::Task<Json> FiscalHttpGateway::reemitirNotaFromVendaPos(QString vendaId, std::optional<int> numero) {
    Json body = Json::object();
    // Without a number the key is left out and the body is {}, not a null value.
    if (numero) body["numero"] = *numero;
    return postDecoded(std::move(vendaId), QByteArrayLiteral("/reemitir-nota"), std::move(body), false);
}

QCoro::Task<Json> FiscalHttpGateway::cancelarNotaFromVendaPos(QString vendaId, QString justificativa) {
    Json body = Json::object();
    body["justificativa"] = justificativa;
    return postDecoded(std::move(vendaId), QByteArrayLiteral("/cancelar-nota"), std::move(body), true);
}

// The flag selects only the texts and the log level; the request, the decoding and the error type
// are the same for both operations.
QCoro::Task<Json> FiscalHttpGateway::postDecoded(QString vendaId, QByteArray suffix, Json body, bool cancelamento) {
    HttpRequest request = jsonRequest(QByteArrayLiteral("POST"), vendaUrl(vendaId, suffix), body);
    const HttpResponse response = co_await answerOf(std::move(request), kPostSemConexao, kPostFalhou);
    // Because of this order, a proxy's HTML page under a 502 never becomes a FiscalError, and
    // mensagemDaRecusa can rely on getting an object.
    Json decoded = fiscalAnswerObject(response.body);

    if (accepted(response)) {
        LogService::i(kGatewayTag +
                      (cancelamento ? QStringLiteral("(POST success) solicitação de cancelamento de nota enviada com "
                                                     "sucesso response: ")
                                    : QStringLiteral("(POST sucess) solicitação de reemissão de nota enviada com "
                                                     "sucesso response: ")) +
                      bodyText(response));
        co_return decoded;
    }
    const QString mensagem = mensagemDaRecusa(decoded, cancelamento ? QStringLiteral("Tentativa de cancelamento falhou")
                                                                     : QStringLiteral("Tentativa de reemissão falhou"));
    // A refused cancellation is logged as an error, a refused re-issue only as information.
    if (cancelamento) {
        LogService::e(kGatewayTag + QStringLiteral("(POST Error) erro ao solicitar cancelamento de nota: ") +
                      bodyText(response));
    } else {
        LogService::i(kGatewayTag + QStringLiteral("(POST Error) erro ao solicitar reemissão de nota: ") +
                      bodyText(response));
    }
    // Carries just the message for the operator; the raw body has gone to the log above.
    throw FiscalError(mensagem);
}

QCoro::Task<QByteArray> FiscalHttpGateway::buscarDanfePng(QString vendaId, LarguraDanfeNfce largura) {
    HttpRequest request;
    // The width is part of the suffix, and the "?" still separates the query because vendaUrl
    // appends the suffix unencoded.
    request.url = vendaUrl(vendaId, QByteArrayLiteral("/danfe?largura=") + QByteArray::number(larguraDanfe(largura)));
    request.headers = {{QByteArrayLiteral("Accept"), QByteArrayLiteral("image/png")},
                       {QByteArrayLiteral("Authorization"), m_authorization}};
    const HttpResponse response = co_await answerOf(std::move(request), kDanfeSemConexao, kGetFalhou);
    // Stricter than accepted(): a 201 fails here too.
    if (response.statusCode != 200) throw ApiError(QStringLiteral("Erro ao buscar danfe"), response.statusCode);
    // Lowercased and then searched as a substring, so a value such as "Image/PNG; charset=binary"
    // passes as well.
    const QString contentType = QString::fromLatin1(response.headers.value("content-type")).toLower();
    if (!contentType.contains(QLatin1String("image/png"))) {
        LogService::e(kGatewayTag +
                      QStringLiteral("(GET Error) DANFE retornou payload inválido. status=200, content-type=") +
                      contentType);
        // Without this check a text or HTML page sent with status 200 would be returned to the
        // caller as if it were the image.
        throw ApiError(QStringLiteral("DANFE retornou payload inválido"), response.statusCode);
    }
    LogService::i(kGatewayTag + QStringLiteral("(GET success) DANFE da venda ") + vendaId + QStringLiteral(" recebido"));
    // The response is const, so this is a copy, but a cheap one: QByteArray shares its buffer
    // until one side changes.
    QByteArray png = response.body;
    co_return png;
}

} // namespace pdv
