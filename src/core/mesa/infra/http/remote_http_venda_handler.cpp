/*
 * Sends shared table sales to the table-sharing server and reads them back, writing documents as
 * JSON on the way out and reading replies into entities on the way in. The two table writes and
 * the TEF confirmation build a body and hand it to postVenda; the three single-sale reads pick a
 * URL and go through getOneVenda. Each request follows one pattern: build, send and check the
 * status inside a try, keep any exception, and give it to CompartilhadorHttp::rethrowAs with the
 * texts chosen for that request, ahead of the success log.
 */
#include "core/mesa/infra/http/remote_http_venda_handler.h"

#include "core/shared/domain/confirm_tef_payment.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

namespace pdv {

namespace {

const QString vendaLogTag = QStringLiteral("(RemoteHttpVendaHandler): ");

const CompartilhadorFailureTexts postTexts{QStringLiteral("(POST failed): No Internet connection"),
                                           QStringLiteral("(POST failed): ")};
const CompartilhadorFailureTexts getTexts{QStringLiteral("(GET failed): No Internet connection"),
                                          QStringLiteral("(GET failed): ")};
// The space before the colon is what the rest of the system has always matched on.
const CompartilhadorFailureTexts getVendaTexts{QStringLiteral("(GET failed) : No Internet connection"),
                                               QStringLiteral("(GET failed): ")};
const CompartilhadorFailureTexts deleteTexts{QStringLiteral("(DELETE failed): No Internet connection"),
                                             QStringLiteral("(DELETE failed): ")};

// Joins prefix, status code and body text: with "(GET Error) ", status 500 and the body text
// "falha", the result is "(GET Error) 500: falha". The prefix brings its own trailing space.
QString statusText(const QString &prefix, const HttpResponse &response) {
    return prefix + QString::number(response.statusCode) + QStringLiteral(": ") + CompartilhadorHttp::bodyText(response);
}

} // namespace

RemoteHttpVendaHandler::RemoteHttpVendaHandler(QString compartilhadorBaseUrl, const QString &token,
                                               std::unique_ptr<HttpClient> client)
    : m_http(std::move(compartilhadorBaseUrl), token, std::move(client)) {}

Json RemoteHttpVendaHandler::newVendaMesaBody(const QString &empresaId, int numeroVenda,
                                              const MesaResumidaRequest &resumo, const QString &terminalId,
                                              const VendaFromApiEntity &venda) {
    // The document is serialised first, so the assignments below win over what it carries: if it
    // holds numeroVenda 12 and the argument is 15, the server gets 15.
    Json body = venda.toJson();
    // Replaced where they stand: the server reads the document by key, but keeps it as sent.
    body["numeroVenda"] = numeroVenda;
    body["empresaId"] = empresaId;
    body["terminalId"] = terminalId;
    body["resumoMesa"] = resumo.toJson();
    return body;
}

// Shared by the two table writes and the TEF confirmation. The parameters come by value because
// the coroutine may suspend and must own what it uses afterwards.
QCoro::Task<> RemoteHttpVendaHandler::postVenda(QUrl url, Json body, QString logText) {
    std::exception_ptr failure;
    try {
        HttpRequest request = m_http.post(std::move(url), body);
        // The await stays inside the try because a failed send shows up as an exception here, when
        // the task is awaited.
        const HttpResponse response = co_await m_http.send(std::move(request));
        if (response.statusCode != 200 && response.statusCode != 201) {
            // Carries two texts: the status line with the body, and the message that serverMessage
            // takes from the reply. Thrown inside the try, it goes through rethrowAs too.
            throw CompartilhadorRefusal(statusText(QStringLiteral("(POST Error) "), response),
                                        CompartilhadorHttp::serverMessage(response));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) CompartilhadorHttp::rethrowAs(failure, postTexts);
    LogService::i(vendaLogTag + logText);
}

QCoro::Task<> RemoteHttpVendaHandler::saveNewVendaMesa(QString empresaId, int numeroVenda, MesaResumidaRequest resumo,
                                                      QString terminalId, VendaFromApiEntity venda) {
    // Covers only the building of the body, so that a document that can't be serialised fails with
    // the POST texts, as a failed request does.
    std::exception_ptr failure;
    Json body;
    try {
        body = newVendaMesaBody(empresaId, numeroVenda, resumo, terminalId, venda);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) CompartilhadorHttp::rethrowAs(failure, postTexts);
    // Awaited outside the try: postVenda has already passed its own failures through rethrowAs,
    // and catching them here would convert them twice.
    co_await postVenda(m_http.mesasUrl(), std::move(body), QStringLiteral("Mesa %1 salva no compartilhador").arg(resumo.numeroMesa));
}

QCoro::Task<> RemoteHttpVendaHandler::updateVendaMesa(VendaFromApiEntity venda, MesaResumidaRequest resumo) {
    std::exception_ptr failure;
    Json body;
    try {
        // Unlike for a new table, whatever numeroVenda, empresaId and terminalId the document
        // carries are sent as they stand; only resumoMesa is set. The URL and verb are the same as
        // for a new one.
        body = venda.toJson();
        body["resumoMesa"] = resumo.toJson();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) CompartilhadorHttp::rethrowAs(failure, postTexts);
    co_await postVenda(m_http.mesasUrl(), std::move(body),
                       QStringLiteral("Mesa %1 atualizada no compartilhador").arg(resumo.numeroMesa));
}

QCoro::Task<> RemoteHttpVendaHandler::confirmTefPayment(ConfirmTefPayment payload) {
    std::exception_ptr failure;
    Json body;
    try {
        body = payload.toJson();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) CompartilhadorHttp::rethrowAs(failure, postTexts);
    co_await postVenda(m_http.rootUrl(QStringLiteral("/pagamentos/confirm-tef-payment")), std::move(body),
                       QStringLiteral("Pagamento TEF confirmado no compartilhador"));
}

QCoro::Task<std::vector<MesaResumidaResponse>> RemoteHttpVendaHandler::getAllMesasResumidas() {
    std::exception_ptr failure;
    std::vector<MesaResumidaResponse> mesas;
    try {
        HttpRequest request = m_http.get(m_http.mesasUrl("/resumo"));
        const HttpResponse response = co_await m_http.send(std::move(request));
        if (response.statusCode != 200) throw ApiError(statusText(QStringLiteral("(GET Error) "), response));
        mesas = MesaResumidaResponse::listFromJson(CompartilhadorHttp::bodyJson(response));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) CompartilhadorHttp::rethrowAs(failure, getTexts);
    LogService::i(vendaLogTag + QStringLiteral("%1 mesas lidas do compartilhador").arg(mesas.size()));
    co_return mesas;
}

QCoro::Task<std::optional<VendaFromApiEntity>> RemoteHttpVendaHandler::getOneVenda(QUrl url, QString logText) {
    std::exception_ptr failure;
    std::optional<VendaFromApiEntity> venda;
    try {
        HttpRequest request = m_http.get(std::move(url));
        const HttpResponse response = co_await m_http.send(std::move(request));
        // Three outcomes: 404 leaves venda empty and counts as success, 200 fills it, and other
        // codes throw. A 200 whose body can't be read as a sale also ends in the catch below.
        if (response.statusCode != 404) {
            if (response.statusCode != 200) throw ApiError(statusText(QStringLiteral("(GET Error) em venda "), response));
            venda = VendaFromApiEntity::fromJson(CompartilhadorHttp::documentJson(response));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) CompartilhadorHttp::rethrowAs(failure, getVendaTexts);
    LogService::i(vendaLogTag + logText + (venda ? QStringLiteral(": encontrada") : QStringLiteral(": não encontrada")));
    co_return venda;
}

// Not a coroutine: id ends with this call, but the URL and the log text built from it are passed
// by value into getOneVenda's own frame, so the returned task doesn't depend on it.
QCoro::Task<std::optional<VendaFromApiEntity>> RemoteHttpVendaHandler::getVendaMesaById(QString id) {
    return getOneVenda(m_http.mesasUrl("/", id), QStringLiteral("Venda %1 lida do compartilhador").arg(id));
}

QCoro::Task<std::optional<VendaFromApiEntity>> RemoteHttpVendaHandler::getVendaByTefIdentifier(QString tefId) {
    return getOneVenda(m_http.mesasUrl("/by-tefid/", tefId), QStringLiteral("Venda do TEF %1 lida do compartilhador").arg(tefId));
}

QCoro::Task<std::optional<VendaFromApiEntity>> RemoteHttpVendaHandler::getLastVendaWithTefPayment(QString terminalId) {
    return getOneVenda(m_http.mesasUrl("/last-tef/", terminalId),
                       QStringLiteral("Última venda com TEF do terminal %1 lida do compartilhador").arg(terminalId));
}

QCoro::Task<> RemoteHttpVendaHandler::deleteVendaMesaById(QString id) {
    std::exception_ptr failure;
    try {
        HttpRequest request = m_http.deleteOf(m_http.mesasUrl("/", id));
        const HttpResponse response = co_await m_http.send(std::move(request));
        // A missing sale gets its own error type here, whereas the single-sale reads return none
        // for it. It is tested before the general check, which would otherwise take 404 as a plain
        // ApiError.
        if (response.statusCode == 404) throw NotFoundApiError(statusText(QStringLiteral("(DELETE Error) "), response));
        if (response.statusCode != 200 && response.statusCode != 204) {
            throw ApiError(statusText(QStringLiteral("(DELETE Error) "), response), response.statusCode);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) CompartilhadorHttp::rethrowAs(failure, deleteTexts);
    LogService::i(vendaLogTag + QStringLiteral("Venda %1 removida do compartilhador").arg(id));
}

} // namespace pdv
