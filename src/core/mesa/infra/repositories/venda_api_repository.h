#pragma once

#include "core/mesa/domain/ports/remote_venda_handler.h"
#include "core/venda/domain/ports/venda_remote_repository.h"

#include <memory>

namespace pdv {

class CardapioDbRepository;
class ClientesDbRepository;
class PagamentoDbRepository;
class PessoasDbRepository;
class VendaMesaEntity;

/// The sales kept on the table-sharing server, read back as the same rows as the local repository's,
/// with the menu, users, client and payment means taken from this terminal's database. A row that this
/// terminal lacks (a product that left the menu, a user or means not yet synced) is rebuilt from what the
/// document carries and logged, so that a shared table stays readable and closable.
class VendaApiRepository final : public VendaRemoteRepository {
public:
    VendaApiRepository(std::shared_ptr<PessoasDbRepository> pessoas, std::shared_ptr<ClientesDbRepository> clientes,
                       std::shared_ptr<CardapioDbRepository> cardapio, std::shared_ptr<PagamentoDbRepository> pagamentos,
                       std::shared_ptr<RemoteVendaHandler> handler);
    ~VendaApiRepository() override;

    /// Only table sales are shared: ValidationDomainError for any other. Returns nothing.
    [[nodiscard]] QCoro::Task<std::optional<VendaRow>> saveVenda(QString empresaId, int numeroVenda,
                                                               QString terminalId, VendaPtr venda) override;
    /// ValidationDomainError "Número da venda não encontado no update venda" without a sale number.
    /// Returns nothing.
    [[nodiscard]] QCoro::Task<std::optional<VendaRow>> updateVenda(VendaPtr venda) override;
    [[nodiscard]] QCoro::Task<> deleteVendaById(QString vendaId) override;
    [[nodiscard]] QCoro::Task<> confirmTefPayment(ConfirmTefPayment confirmacao) override;
    [[nodiscard]] QCoro::Task<std::optional<VendaRow>> getVendaById(QString vendaId) override;
    [[nodiscard]] QCoro::Task<std::optional<VendaRow>> getVendaByTefIdentifier(QString tefIdentifier) override;
    [[nodiscard]] QCoro::Task<std::optional<VendaRow>> getLastVendaWithTefPayment(QString terminalId) override;
    [[nodiscard]] QCoro::Task<std::vector<MesaResumidaResponse>> findManyMesasResumidas() override;

    /// The summary sent beside a table sale.
    [[nodiscard]] static MesaResumidaRequest resumoMesaOf(const VendaMesaEntity &venda);
    /// The document as rows: no fiscal summary, the fees as sent.
    [[nodiscard]] QCoro::Task<VendaRow> toVendaRow(VendaFromApiEntity venda);

private:
    [[nodiscard]] QCoro::Task<std::optional<VendaRow>> toVendaRowOrNull(std::optional<VendaFromApiEntity> venda);

    std::shared_ptr<PessoasDbRepository> m_pessoas;
    std::shared_ptr<ClientesDbRepository> m_clientes;
    std::shared_ptr<CardapioDbRepository> m_cardapio;
    std::shared_ptr<PagamentoDbRepository> m_pagamentos;
    std::shared_ptr<RemoteVendaHandler> m_handler;
};

} // namespace pdv
