#pragma once

#include "database/powersync/queued_change.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace pdv {

/// A sale named by the salvaged changes, as the operator knows it: its number and its total, when some
/// change carried them.
struct SalvagedSale {
    std::optional<qint64> numero;
    std::optional<double> valorFinal;
};

/// Where the transactions salvaged from a damaged file go.
///
/// A transaction is uploaded whole or not at all. One is whole when its first change was read with its
/// count (the queue keeps it there) and exactly that many of its changes were read; a queue laid out before
/// transactions were counted is whole only when SQLite read the queue table whole. A transaction not read
/// whole is kept aside; so is every other transaction of a sale it touches (and of the sales those touch),
/// since uploading them would leave that sale half there: a finished sale without its lines, or lines
/// without their sale. Those sales are named to the operator to be entered again.
struct SalvagePlan {
    /// The whole transactions of sales left whole, in queue order: to be queued again and uploaded.
    std::vector<QueuedChange> requeued;
    /// The rest, in queue order: never uploaded, never deleted.
    std::vector<QueuedChange> keptAside;
    /// The sales some of whose changes are kept aside, in queue order.
    QStringList heldSales;
    /// The sales the requeued changes write, in queue order.
    QStringList requeuedSales;
    /// What the changes say of each sale they name.
    QHash<QString, SalvagedSale> sales;
    /// Changes were lost: a gap in the queue's places, or a transaction not read whole. What they were is
    /// unknown, so this never means "nothing lost" when it is false after a page that could not be read
    /// held the queue's tail; the sale tables are the other record.
    bool changesLost = false;
};

/// The sale a row of the damaged file belongs to, looked up in the file itself when its own changes don't
/// say (a patch or a delete of a line carries no venda_id); nothing when it can't be read.
using SaleOfRowInFile = std::function<std::optional<QString>(const QString &table, const QString &rowId)>;

[[nodiscard]] SalvagePlan planSalvage(const SalvagedQueue &queue, const SaleOfRowInFile &saleInFile = {});

} // namespace pdv
