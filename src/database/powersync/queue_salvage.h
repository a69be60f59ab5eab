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
/// row carried them; and what else finds it when its number was lost: when it was made (ISO-8601 text),
/// its table or its senha, its code, and what was sold in it ("2 Pudim de leite").
struct SalvagedSale {
    std::optional<qint64> numero;
    std::optional<double> valorFinal;
    QString feitaEm;
    QString mesa;
    QString senha;
    QString codigo;
    QStringList produtos;

    /// What `other` tells that this doesn't.
    void fillFrom(const SalvagedSale &other);
};

/// A line's text for a sale's name: "2 Pudim de leite", "0,5 Picanha"; empty without a product's name.
[[nodiscard]] QString produtoDaVenda(const QString &nome, std::optional<double> quantidade);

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
