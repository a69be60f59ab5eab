#pragma once

#include "core/print/domain/entities/impressao_recusada.h"
#include "core/print/domain/ports/printing_jobs_repository.h"
#include "shared/helpers/read_list.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pdv {

class AppDatabase;
struct OrderPrintingJobRow;

/// A print that one printer did not print, still waiting to be printed or dismissed, with what the
/// operator needs to recognise it: an order print (its event on that printer) or a refused print of
/// another kind (a ticket kept whole, `eventId` empty).
struct FalhaImpressaoPendente {
    QString id;
    QString eventId;
    QString vendaId;
    QString impressoraId;
    QString impressoraNome;
    QDateTime dataFalha;
    QString codigoVenda;
    std::optional<QString> numeroMesa;
    QString tipoVenda;
    /// An order print is `pedido`, or `fichas` for a counter sale's token tickets.
    TipoImpressao tipo = TipoImpressao::pedido;
    /// How the operator recognises it: "Mesa 12", "Venda ABCD1234", "Terminal #TERM01".
    QString rotulo;

    bool operator==(const FalhaImpressaoPendente &) const = default;
};

/// How a failed print ended: sent again and printed, or dismissed by a user allowed to reprint.
enum class ResolucaoFalha { impressa, dispensada };

namespace sql {
class Connection;
}

/// The order-print events in this terminal's database: the event, line, complement and note tables.
/// Every write of several tables is one transaction, so an event is stored, replaced or deleted whole.
class OrderPrintingJobDbRepository final : public PrintingJobsRepository {
public:
    /// Makes the ids of complement and note rows; a new version-4 UUID each by default.
    using IdSource = std::function<QString()>;

    explicit OrderPrintingJobDbRepository(std::shared_ptr<AppDatabase> database, IdSource newId = {});

    /// Writes the event with its lines, complements and notes. An event stored before under the same
    /// id is replaced whole, rows of lines it no longer has included.
    [[nodiscard]] QCoro::Task<OrderPrintingJobEntity> createPrintEvent(OrderPrintingJobEntity event) override;
    /// The same write on a connection inside the caller's transaction (a sale stored with its event).
    void writePrintEvent(sql::Connection &c, const OrderPrintingJobEntity &event);
    /// The events of the sale and of the kind ("mesa", "balcao") given, both filters combined, oldest
    /// print first; every event without either. An event that can't be read, or one of whose lines,
    /// complements or notes can't, is left out and counted.
    [[nodiscard]] QCoro::Task<ReadList<OrderPrintingJobEntity>>
    findMany(std::optional<QString> vendaId = std::nullopt, std::optional<QString> tipoVenda = std::nullopt);
    /// None when there is no such event; UnreadableRecordError when it is there but can't be read.
    [[nodiscard]] QCoro::Task<std::optional<OrderPrintingJobEntity>> getPrintingJobById(QString id);
    /// Events stored since `since` with lines still to be sent and no print job of any status for them, of
    /// a sale not finished or cancelled here: what a save stored without the job that would print it.
    /// An event whose job ran (its lines answered or settled), one of a sale closed before, and one older
    /// than the jobs are kept are none of these. Oldest first; one that can't be read is left out.
    [[nodiscard]] QCoro::Task<std::vector<OrderPrintingJobEntity>> findEventsWithoutJob(QDateTime since);
    /// Replaces the event's lines by the successes, the failures and the lines that reached no printer;
    /// with none of them nothing changes. Each printer among the failures gets, in the same transaction,
    /// a failed print waiting for the operator (one per event and printer).
    [[nodiscard]] QCoro::Task<> updatePrintEventResult(std::vector<ProdutoPrintingEntity> successes, QString eventId,
                                                       std::vector<ProdutoPrintingEntity> failures,
                                                       std::vector<ProdutoPrintingEntity> semImpressora = {});
    /// Deletes the events of finalized or cancelled sales with all their rows; gives how many events. An
    /// event with a failed print still waiting stays until that is printed or dismissed.
    [[nodiscard]] QCoro::Task<int> deleteForClosedVendas();

    /// The failed prints still waiting, order prints and refused prints of other kinds together, oldest
    /// first; of one printer when given.
    [[nodiscard]] QCoro::Task<std::vector<FalhaImpressaoPendente>>
    findPendingFailures(std::optional<QString> impressoraId = std::nullopt);
    /// Ends a failed print. Printed: the event's lines on that printer are marked as printed too, in the
    /// same transaction. False when it was not waiting (already ended, or unknown).
    [[nodiscard]] QCoro::Task<bool> resolveFailure(QString falhaId, ResolucaoFalha resolucao, QDateTime quando,
                                                   std::optional<QString> usuarioId, std::optional<QString> usuarioNome);
    /// The failed prints still waiting, counted straight on the connection (for a database watch).
    [[nodiscard]] static std::vector<FalhaImpressaoPendente> pendingFailures(AppDatabase &db, sql::Connection &c,
                                                                             const std::optional<QString> &impressoraId);
    /// The id of the failed print of one event on one printer.
    [[nodiscard]] static QString falhaId(const QString &eventId, const QString &impressoraId);

    /// The stored id of a line: the event id, "_", the launched line's id, "_" and the printer's id, or
    /// "_pending" for a line not yet dispatched, or "_sem_impressora" for one that reached no printer.
    [[nodiscard]] static QString produtoPrintingRowId(const QString &eventId, const ProdutoPrintingEntity &linha);

private:
    void insertLines(sql::Connection &c, const QString &eventId, const std::vector<ProdutoPrintingEntity> &linhas);
    void recordFailures(sql::Connection &c, const QString &eventId, const std::vector<ProdutoPrintingEntity> &failures);
    /// The events chosen by `where` (over order_printing_job) with their lines, oldest print first; those
    /// that can't be read are left out and counted.
    [[nodiscard]] ReadList<OrderPrintingJobEntity> readEvents(sql::Connection &c, const QString &where,
                                                              const std::vector<QString> &params);
    /// Deletes the notes, complements and lines of the events that `jobIdsSql` selects.
    void deleteChildrenByJobIds(sql::Connection &c, const QString &jobIdsSql, const std::vector<QString> &params);

    std::shared_ptr<AppDatabase> m_db;
    IdSource m_newId;
};

} // namespace pdv
