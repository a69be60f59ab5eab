#pragma once

#include "core/venda/domain/ports/venda_local_remote_repository.h"
#include "core/venda/domain/ports/venda_local_repository.h"

#include <functional>
#include <memory>

namespace pdv {

class AppDatabase;
class ClientesDbRepository;
class PagamentoDbRepository;
class PessoasDbRepository;
namespace sql {
class Connection;
}

/// A sale this terminal finished, with what the jobs table and the fiscal summaries hold for it.
struct FechamentoGravado {
    QString vendaId;
    QString tipoVenda;
    /// The stored fiscal feedback's reason ("INQUEUE", "ENVIOUPARANFE", …); none without a feedback.
    std::optional<QString> motivoFiscal;
    bool temFeedback = false;
    /// A job of each kind for the sale, in any status.
    bool temEmissao = false;
    bool temSolicitacao = false;
    bool temResumoFiscal = false;
};

/// The sales kept in the local database. Each write runs in one transaction, the read-back of the stored
/// sale included, so a failure anywhere leaves nothing half written. A sale is read back whole: a line
/// whose product or group left the registry, a payment whose means is gone and a user row that is missing
/// still come back (the user as a placeholder carrying only its id), so that no stored sale becomes
/// unreadable because of a registry change.
class VendaDbRepository final : public VendaLocalOrRemoteRepository, public VendaLocalRepository {
public:
    using TerminalIdProvider = std::function<QString()>;

    /// `terminalId` is asked for when a child row is written (the loaded terminal context in the app).
    VendaDbRepository(QString empresaId, std::shared_ptr<AppDatabase> database,
                      std::shared_ptr<PessoasDbRepository> pessoas, std::shared_ptr<ClientesDbRepository> clientes,
                      std::shared_ptr<PagamentoDbRepository> pagamentos, TerminalIdProvider terminalId);
    ~VendaDbRepository() override;

    [[nodiscard]] QCoro::Task<std::optional<VendaRow>> saveVenda(QString empresaId, int numeroVenda,
                                                               QString terminalId, VendaPtr venda) override;
    /// ValidationDomainError "Número da venda não fornecido no update" without a sale number; a sale that
    /// is not stored fails and leaves nothing written.
    [[nodiscard]] QCoro::Task<std::optional<VendaRow>> updateVenda(VendaPtr venda) override;
    /// An id that is not stored changes nothing. The sale's fiscal summaries stay.
    [[nodiscard]] QCoro::Task<> deleteVendaById(QString vendaId) override;
    /// "Pagamento tef com identificador <id> não encontrado" without such a payment; more than one fails
    /// too, and nothing changes.
    [[nodiscard]] QCoro::Task<> confirmTefPayment(ConfirmTefPayment confirmacao) override;
    [[nodiscard]] QCoro::Task<std::optional<VendaRow>> getVendaById(QString vendaId) override;
    /// More than one payment with the identifier fails.
    [[nodiscard]] QCoro::Task<std::optional<VendaRow>> getVendaByTefIdentifier(QString tefIdentifier) override;
    /// The sale that holds this terminal's newest terminal (TEF) payment, by the payment's data_criacao.
    [[nodiscard]] QCoro::Task<std::optional<VendaRow>> getLastVendaWithTefPayment(QString terminalId) override;
    [[nodiscard]] QCoro::Task<std::vector<MesaResumidaResponse>> findManyMesasResumidas() override;

    [[nodiscard]] QCoro::Task<int> getLastNumeroVenda() override;
    [[nodiscard]] QCoro::Task<VendaRow> storeWithNextNumeroVenda(QString empresaId, QString terminalId,
                                                                 VendaNumeradaBuilder build) override;
    [[nodiscard]] QCoro::Task<FindManyVendasResult> findManyVendas(VendaFilters filters,
                                                                   PaginationParams params) override;
    [[nodiscard]] QCoro::Task<std::optional<VendaRow>> getUltimaVendaNaoFinalizada(TipoVenda tipo) override;
    [[nodiscard]] Stream<QSet<QString>> watchSyncedVendaIdsByIds(QSet<QString> ids) override;
    [[nodiscard]] QCoro::Task<std::optional<VendaSyncInfo>> getVendaSyncInfo(QString vendaId) override;

    /// Stores the table as a new sale (number 0) or rewrites the stored one, then runs `also` on the same
    /// connection before the commit: what the save promises (its print event and job) is written with the
    /// sale or not at all.
    [[nodiscard]] QCoro::Task<VendaRow> upsertVendaWith(QString empresaId, QString terminalId, VendaPtr venda,
                                                        std::function<void(sql::Connection &)> also);

    /// Stores a sale as its finish closes it and, on the same connection before the commit, runs `also`:
    /// what the finish promises (its kitchen event and its jobs) is written with the finished sale or not
    /// at all. `build` gets the highest stored number plus one; a sale already stored keeps its own number
    /// when `keepStoredNumber` is set (a counter sale, numbered when first saved), and takes that next one
    /// otherwise (a table, numbered when it closes).
    [[nodiscard]] QCoro::Task<VendaRow> storeFinishedWith(QString empresaId, QString terminalId, bool keepStoredNumber,
                                                          VendaNumeradaBuilder build,
                                                          std::function<void(sql::Connection &)> also);

    /// The sales finished at or after `since`, not cancelled, by the terminal whose preferences this
    /// database holds (other terminals' sales come down by sync), oldest first.
    [[nodiscard]] QCoro::Task<std::vector<FechamentoGravado>> findFechamentosSince(QDateTime since);
    /// Stores the feedback on a sale that has none; a sale that has one keeps it.
    [[nodiscard]] QCoro::Task<> setFeedbackIfNone(QString vendaId, QString feedbackJson);

    /// The stored sale as a complete row, read on a connection already in use.
    [[nodiscard]] VendaRow readBack(sql::Connection &c, VendaData venda) const;

private:
    class ChildWriter;

    VendaRow insertVenda(sql::Connection &c, const QString &empresaId, int numeroVenda, const QString &terminalId,
                         const VendaDomain &venda) const;
    VendaRow rewriteVenda(sql::Connection &c, const VendaDomain &venda, int numeroVenda) const;
    void writeChildren(sql::Connection &c, const VendaDomain &venda) const;
    void setFinalizacao(sql::Connection &c, const VendaDomain &venda) const;
    void deleteChildren(sql::Connection &c, const QString &vendaId) const;
    [[nodiscard]] VendaRow readBackById(sql::Connection &c, const QString &vendaId) const;
    /// The stored sales as complete rows, in their order, in one statement per child table.
    [[nodiscard]] std::vector<VendaRow> readBackAll(sql::Connection &c, std::vector<VendaData> vendas) const;
    [[nodiscard]] std::optional<VendaRow> readVendaWhere(sql::Connection &c, const QString &tail,
                                                         const sql::SqlParams &params) const;

    QString m_empresaId;
    std::shared_ptr<AppDatabase> m_db;
    std::shared_ptr<PessoasDbRepository> m_pessoas;
    std::shared_ptr<ClientesDbRepository> m_clientes;
    std::shared_ptr<PagamentoDbRepository> m_pagamentos;
    TerminalIdProvider m_terminalId;
};

} // namespace pdv
