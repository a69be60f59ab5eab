#pragma once

#include "core/shared/domain/pagination.h"
#include "core/venda/domain/ports/venda_domain.h"
#include "core/venda/enums/tipo_venda.h"
#include "core/venda/infra/models/venda_row.h"
#include "shared/async/stream.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <qcorotask.h>

#include <functional>
#include <optional>

namespace pdv {

/// The filter of the sales history.
struct VendaFilters {
    std::optional<TipoVenda> tipoVenda;
    std::optional<QDateTime> dataInicio;
    std::optional<QDateTime> dataFim;
    bool canceladas = false;
    bool finalizadas = false;
};

/// One page of the history with the counts of every matching sale; its rows carry no children.
struct FindManyVendasResult {
    int cancelledCount = 0;
    int finalizedCount = 0;
    PaginationResult<VendaRow> result;
    /// Sales of this page that could not be read and were left out of it (they still count in its offset).
    int omitted = 0;
};

/// When the sync service first saw a sale and its finalization.
struct VendaSyncInfo {
    std::optional<QDateTime> finalizacaoSyncedAt;
    std::optional<QDateTime> firstSyncedAt;
};

/// Builds the sale to store once its number is known; runs inside the storing transaction, so it must not
/// wait for anything.
using VendaNumeradaBuilder = std::function<VendaPtr(int numeroVenda)>;

/// What only the local database offers.
class VendaLocalRepository {
public:
    virtual ~VendaLocalRepository() = default;

    /// The highest stored sale number of any kind, company or terminal; 0 with no sale.
    [[nodiscard]] virtual QCoro::Task<int> getLastNumeroVenda() = 0;
    /// In one transaction: the highest stored number plus one goes to `build`, and the sale it returns is
    /// inserted under that number, or, when its id is stored already, updated with it. Two sales numbered
    /// this way never share a number.
    [[nodiscard]] virtual QCoro::Task<VendaRow> storeWithNextNumeroVenda(QString empresaId, QString terminalId,
                                                                         VendaNumeradaBuilder build) = 0;
    /// A page of the history: each sale's own row and its newest fiscal summary, without its children
    /// (lines, payments, users, fees), which getVendaById reads.
    [[nodiscard]] virtual QCoro::Task<FindManyVendasResult> findManyVendas(VendaFilters filters,
                                                                           PaginationParams params) = 0;
    /// One sale with every row it holds or names; none when it is not stored.
    [[nodiscard]] virtual QCoro::Task<std::optional<VendaRow>> getVendaById(QString vendaId) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<VendaRow>> getUltimaVendaNaoFinalizada(TipoVenda tipo) = 0;
    [[nodiscard]] virtual Stream<QSet<QString>> watchSyncedVendaIdsByIds(QSet<QString> ids) = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<VendaSyncInfo>> getVendaSyncInfo(QString vendaId) = 0;
};

} // namespace pdv
