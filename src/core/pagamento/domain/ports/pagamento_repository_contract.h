#pragma once

#include "core/pagamento/infra/models/meio_pagamento_row.h"
#include "core/pagamento/infra/models/pagamento_row.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <qcorotask.h>

#include <vector>

namespace pdv {

/// Reads the payments of a sale and the payment means that payments name.
class PagamentoRepositoryContract {
public:
    virtual ~PagamentoRepositoryContract() = default;

    /// The sale's payments, oldest first, each with its means and users. Nothing missing from the registry
    /// drops or fails a payment: a gone means comes with its stored id only, a gone taker or canceller as
    /// the stored id with an empty name.
    [[nodiscard]] virtual QCoro::Task<std::vector<PagamentoRow>> fetchPagamentosCompletosByVendaId(QString vendaId) = 0;
    /// The means of the given ids that the registry holds, by id; the first row of an id wins and absent ids
    /// stay absent.
    [[nodiscard]] virtual QCoro::Task<QHash<QString, MeioPagamentoRow>> fetchMeiosPagamentoMap(QStringList ids) = 0;
};

} // namespace pdv
