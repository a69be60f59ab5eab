#pragma once

#include "core/fiscal/domain/ports/fiscal_gateway.h"
#include "shared/http/http_client.h"

#include <QUrl>

#include <memory>

namespace pdv {

/// The fiscal requests over HTTP, under BACKEND_BASE_URL + "/operacao-pdv/vendas/". Each failure is told
/// apart for its caller: a lost or stalled connection is a ConnectionError (the jobs park on it), a refusal
/// of the emission or the flag an ApiError with status and body, a refused re-issue or cancellation a
/// FiscalError with the back office's own explanation.
class FiscalHttpGateway final : public FiscalGateway {
public:
    /// `token` is the session's login token as it is now; the client stack resends with a newer one
    /// after a re-login.
    FiscalHttpGateway(QString backendBaseUrl, QString token, std::unique_ptr<HttpClient> client);
    ~FiscalHttpGateway() override;

    [[nodiscard]] QCoro::Task<> emitirNotaFromVendaPos(QString vendaId, ModeloNotaFiscal modelo) override;
    [[nodiscard]] QCoro::Task<Json> reemitirNotaFromVendaPos(QString vendaId, std::optional<int> numero) override;
    [[nodiscard]] QCoro::Task<Json> cancelarNotaFromVendaPos(QString vendaId, QString justificativa) override;
    [[nodiscard]] QCoro::Task<> solicitarEmissaoVenda(QString vendaId) override;
    [[nodiscard]] QCoro::Task<QByteArray> buscarDanfePng(QString vendaId, LarguraDanfeNfce largura) override;

private:
    /// The sale's address: the id as one percent-encoded path segment, then the suffix as it is.
    [[nodiscard]] QUrl vendaUrl(const QString &vendaId, const QByteArray &suffix = {}) const;
    [[nodiscard]] HttpRequest jsonRequest(QByteArray method, QUrl url, const Json &body) const;
    /// The answer whatever its status; no answer becomes the operation's ConnectionError (socket or
    /// stall) or ApiError (anything else).
    [[nodiscard]] QCoro::Task<HttpResponse> answerOf(HttpRequest request, QString semConexao, QString falhou);
    /// Re-issue and cancellation: decoded before the status is looked at.
    [[nodiscard]] QCoro::Task<Json> postDecoded(QString vendaId, QByteArray suffix, Json body, bool cancelamento);

    QString m_baseUrl;
    QByteArray m_authorization;
    std::unique_ptr<HttpClient> m_client;
};

} // namespace pdv
