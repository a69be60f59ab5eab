#pragma once

#include "core/print/domain/entities/printing_results.h"

#include <qcorotask.h>

#include <memory>
#include <vector>

namespace pdv {

class Clock;
class OrderPrintingJobDbRepository;
class PrintingJobsApiRepository;

/// Stores and reads a sale's order-print events where its printed quantities are shared: always in this
/// terminal's database and, for a sale kept on the table-sharing server, on that server too.
/// A sale's print events as the kitchen saw them, to work out what is still to send; one that can't be
/// read fails the whole history (UnreadableRecordError), since leaving it out would send its lines again.
[[nodiscard]] QCoro::Task<std::vector<OrderPrintingJobEntity>>
printedHistory(std::shared_ptr<OrderPrintingJobDbRepository> local, QString vendaId);

class OrderPrintSyncFacade {
public:
    OrderPrintSyncFacade(std::shared_ptr<OrderPrintingJobDbRepository> local,
                         std::shared_ptr<PrintingJobsApiRepository> remote, bool isRemote, const Clock &clock);

    /// Stamps the event with the current local time and stores it here. For a remote sale it then posts
    /// it and waits, or, with `removeRemoteRegistry`, starts the deletion of the sale's events on the
    /// server without waiting (its outcome never reaches the caller). A failed post reaches the caller
    /// with the local event already stored.
    [[nodiscard]] QCoro::Task<OrderPrintingJobEntity> createPendingEvent(OrderPrintingJobEntity event,
                                                                         bool removeRemoteRegistry = false);
    /// The sale's events: from the server for a remote sale, else from this terminal.
    [[nodiscard]] QCoro::Task<std::vector<OrderPrintingJobEntity>> getHistory(QString vendaId);
    /// Replaces the event's local lines by the per-printer results; without any result the event stays
    /// pending. The server keeps its pending copy, which carries the same quantities.
    [[nodiscard]] QCoro::Task<> finishEvent(QString eventId, PrintingResults results);

    [[nodiscard]] bool isRemote() const noexcept { return m_isRemote; }

private:
    std::shared_ptr<OrderPrintingJobDbRepository> m_local;
    std::shared_ptr<PrintingJobsApiRepository> m_remote;
    bool m_isRemote;
    const Clock &m_clock;
};

} // namespace pdv
