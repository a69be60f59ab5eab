#pragma once

#include "core/venda/domain/entities/taxa_lancada_entity.h"

#include <QString>

namespace pdv {

class Clock;
class TaxaLancadaEntityStruct;
struct TaxaLancadaCompanion;
struct TaxaLancadaData;

/// A launched fee to and from the screens' record and its stored row.
class TaxaLancadaMapper {
public:
    /// Every key; valorCalculado is the fee on `base` (the taxable product sum); dates as held.
    [[nodiscard]] static TaxaLancadaEntityStruct toStruct(const TaxaLancadaEntity &taxa, const SaleValue &base);
    /// Absent texts read empty, quantidade 0, lancadaPreviamente true, lancadoAutomatico false; a type other
    /// than "percentual" or "fixo" gives the unknown calculator; no dataLancamento takes now. The struct's
    /// valorCalculado is not read.
    [[nodiscard]] static TaxaLancadaEntity fromStruct(const TaxaLancadaEntityStruct &taxa, const Clock &clock);
    /// A stored fee, always marked launched before (the mark is not stored).
    [[nodiscard]] static TaxaLancadaEntity fromData(const TaxaLancadaData &row);
    /// The row, times in UTC ending in "Z".
    [[nodiscard]] static TaxaLancadaData toData(const QString &empresaId, const TaxaLancadaEntity &taxa,
                                                const SaleValue &base, const QString &terminalId,
                                                const QString &vendaId);
    /// The insert form of toData, with removidoPorId and dataRemocao always given, so that nothing is
    /// written as null rather than left out.
    [[nodiscard]] static TaxaLancadaCompanion toCompanion(const QString &empresaId, const TaxaLancadaEntity &taxa,
                                                          const SaleValue &base, const QString &terminalId,
                                                          const QString &vendaId);
};

} // namespace pdv
