#pragma once

#include "core/print/domain/entities/reprint_log_entity.h"
#include "shared/helpers/read_list.h"

#include <qcorotask.h>

#include <vector>

namespace pdv {

/// Where the reprints of order tickets are recorded.
class ReprintLogRepository {
public:
    virtual ~ReprintLogRepository() = default;
    /// Stores the log; one with the same id already stored is an error.
    [[nodiscard]] virtual QCoro::Task<> create(ReprintLogEntity log) = 0;
    /// The logs of the events given, newest reprint first; a log that can't be read is left out and counted.
    [[nodiscard]] virtual QCoro::Task<ReadList<ReprintLogEntity>> findMany(std::vector<QString> eventIds) = 0;
    /// Deletes the logs of events whose sale was finalized or cancelled; gives how many.
    [[nodiscard]] virtual QCoro::Task<int> deleteForClosedVendas() = 0;
};

} // namespace pdv
