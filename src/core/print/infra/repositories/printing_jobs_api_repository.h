#pragma once

#include "core/print/domain/ports/printing_jobs_repository.h"
#include "shared/http/http_client.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

namespace pdv {


/// The order-print events of shared tables on the table-sharing server, under its "/api/v2" base plus
/// "/impressoes", so that every terminal serving a table sees the same printed quantities.
class PrintingJobsApiRepository final : public PrintingJobsRepository {
public:
    /// `compartilhadorBaseUrl` is COMPARTILHADOR_BASE_URL as configured; `token` the session's bearer
    /// token as it is now.
    PrintingJobsApiRepository(const QString &compartilhadorBaseUrl, QString token, std::unique_ptr<HttpClient> client);
    ~PrintingJobsApiRepository() override;

    /// POSTs the remote body; 200 or 201 give the event back.
    [[nodiscard]] QCoro::Task<OrderPrintingJobEntity> createPrintEvent(OrderPrintingJobEntity event) override;
    /// The sale's events in the server's order; none when the server has none (404).
    [[nodiscard]] QCoro::Task<std::vector<OrderPrintingJobEntity>> findManyByVendaId(QString vendaId);
    /// Deletes the sale's events; 200 or 204.
    [[nodiscard]] QCoro::Task<> deleteOrderPrintingByVendaId(QString vendaId);

    [[nodiscard]] const QString &baseUrl() const noexcept { return m_baseUrl; }
    /// The event's JSON, except that an absent senha is the empty text and an absent isFicha is false.
    [[nodiscard]] static Json buildRemotePayload(const OrderPrintingJobEntity &event);
    /// The events of a sale's answer body, a JSON list of them; anything else throws (ValueNotSupported,
    /// or the error of the first event that doesn't read).
    [[nodiscard]] static std::vector<OrderPrintingJobEntity> readEvents(const QByteArray &body);

private:
    /// The server's answer, whatever its status; no answer at all fails as the method's lost connection
    /// or failure.
    [[nodiscard]] QCoro::Task<HttpResponse> answerOf(HttpRequest request, const char *method);
    /// The base followed by the sale id as one percent-encoded path segment.
    [[nodiscard]] QUrl vendaUrl(const QString &vendaId) const;

    QString m_baseUrl;
    QByteArray m_authorization;
    std::unique_ptr<HttpClient> m_client;
};

} // namespace pdv
