#pragma once

#include <QString>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace pdv {

class Clock;
class ClientesRepositoryContract;
class FiscalGateway;
class JobRepository;
class VendaLocalOrRemoteRepository;

/// What a fiscal request from the statement came to: the text for the operator and whether it went out.
struct ResultadoSolicitacaoFiscal {
    QString mensagem;
    bool sucesso = false;
    bool operator==(const ResultadoSolicitacaoFiscal &) const = default;
};

/// Asks the back office to issue a sale's note again, optionally for another client (stored on the sale
/// first) and under another number. Never throws: every failure is a result.
class ReemiteNotaFiscalFromVendaUseCase {
public:
    /// The clock must outlive it.
    ReemiteNotaFiscalFromVendaUseCase(std::shared_ptr<FiscalGateway> gateway,
                                      std::shared_ptr<VendaLocalOrRemoteRepository> vendas,
                                      std::shared_ptr<ClientesRepositoryContract> clientes,
                                      std::shared_ptr<JobRepository> jobs, const Clock &clock);

    [[nodiscard]] QCoro::Task<ResultadoSolicitacaoFiscal> execute(QString vendaId, std::optional<QString> clienteId,
                                                                  std::optional<int> numero);

private:
    [[nodiscard]] QCoro::Task<> reemitir(QString vendaId, std::optional<QString> clienteId, std::optional<int> numero);

    std::shared_ptr<FiscalGateway> m_gateway;
    std::shared_ptr<VendaLocalOrRemoteRepository> m_vendas;
    std::shared_ptr<ClientesRepositoryContract> m_clientes;
    std::shared_ptr<JobRepository> m_jobs;
    const Clock &m_clock;
};

} // namespace pdv
