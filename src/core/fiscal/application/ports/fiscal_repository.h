#pragma once

#include "core/fiscal/domain/entities/resumo_fiscal_entity.h"
#include "shared/async/stream.h"

#include <QHash>
#include <QStringList>

#include <exception>

namespace pdv {

/// One emission of the fiscal summaries watch: the newest summary of each shown sale that has one, or the
/// failure that kept this run from reading them (the next change runs the query again).
struct ResumosFiscaisPorVenda {
    QHash<QString, ResumoFiscalEntity> resumos{};
    std::exception_ptr error{};
};

/// The back office's fiscal summaries of sales, as sync stores them locally.
class FiscalRepository {
public:
    virtual ~FiscalRepository() = default;
    /// The newest summary (greatest data_criacao) of each of these sales, at subscription and after each
    /// committed change of the summaries. No ids: one empty emission and nothing after it.
    [[nodiscard]] virtual Stream<ResumosFiscaisPorVenda> watchResumoFiscalByVendaIds(QStringList vendaIds) = 0;
};

} // namespace pdv
