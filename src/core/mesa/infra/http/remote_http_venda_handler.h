#pragma once

#include "core/mesa/domain/ports/remote_venda_handler.h"
#include "core/mesa/infra/http/compartilhador_http.h"

namespace pdv {

/// The shared table sales over the table-sharing server's REST interface, under "/mesas".
class RemoteHttpVendaHandler final : public RemoteVendaHandler {
public:
    /// See CompartilhadorHttp for the base and the token.
    RemoteHttpVendaHandler(QString compartilhadorBaseUrl, const QString &token, std::unique_ptr<HttpClient> client);

    [[nodiscard]] QCoro::Task<> saveNewVendaMesa(QString empresaId, int numeroVenda, MesaResumidaRequest resumo,
                                                QString terminalId, VendaFromApiEntity venda) override;
    [[nodiscard]] QCoro::Task<> updateVendaMesa(VendaFromApiEntity venda, MesaResumidaRequest resumo) override;
    [[nodiscard]] QCoro::Task<std::vector<MesaResumidaResponse>> getAllMesasResumidas() override;
    [[nodiscard]] QCoro::Task<std::optional<VendaFromApiEntity>> getVendaMesaById(QString id) override;
    [[nodiscard]] QCoro::Task<> deleteVendaMesaById(QString id) override;
    [[nodiscard]] QCoro::Task<std::optional<VendaFromApiEntity>> getVendaByTefIdentifier(QString tefId) override;
    [[nodiscard]] QCoro::Task<std::optional<VendaFromApiEntity>> getLastVendaWithTefPayment(QString terminalId) override;
    [[nodiscard]] QCoro::Task<> confirmTefPayment(ConfirmTefPayment payload) override;

    /// The body of a new shared table: the document with the three values replaced where they stand,
    /// then "resumoMesa".
    [[nodiscard]] static Json newVendaMesaBody(const QString &empresaId, int numeroVenda, const MesaResumidaRequest &resumo,
                                               const QString &terminalId, const VendaFromApiEntity &venda);

private:
    /// POSTs the body; 200 or 201.
    [[nodiscard]] QCoro::Task<> postVenda(QUrl url, Json body, QString logText);
    /// One sale or none (404).
    [[nodiscard]] QCoro::Task<std::optional<VendaFromApiEntity>> getOneVenda(QUrl url, QString logText);

    CompartilhadorHttp m_http;
};

} // namespace pdv
