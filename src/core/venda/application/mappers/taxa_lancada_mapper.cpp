/*
 * Carries a launched fee between its entity, the screens' struct and its database row. Reading
 * rebuilds the calculator from the type name and the value, so the fee can be worked out again on
 * another base. Writing records the amount for the base the caller passes. toCompanion takes its
 * values from toData, so an insert and a plain row agree.
 */
#include "core/venda/application/mappers/taxa_lancada_mapper.h"

#include "backend/schema/structs/fee_structs.h"
#include "core/shared/helpers/parse_stored_date.h"
#include "core/taxas/factories/make_taxa_calculator_strategy.h"
#include "database/local_db/schema/taxa_lancada.h"
#include "shared/async/clock.h"
#include "shared/helpers/date_format.h"

namespace pdv {

TaxaLancadaEntityStruct TaxaLancadaMapper::toStruct(const TaxaLancadaEntity &taxa, const SaleValue &base) {
    TaxaLancadaEntityStruct::Fields f;
    f.id = taxa.id();
    f.vendaId = taxa.vendaId();
    f.taxaId = taxa.taxaId();
    f.nome = taxa.nome();
    f.tipo = enumName(taxa.tipo());
    f.valor = taxa.valor();
    f.quantidade = taxa.quantidade();
    // Holds for this base only: when the base changes, the struct has to be made again. fromStruct
    // does not read it back.
    f.valorCalculado = taxa.valorCalculado(base).toDouble();
    f.lancadaPreviamente = taxa.lancadaPreviamente();
    f.lancadoAutomatico = taxa.lancadoAutomatico();
    f.lancadoPorId = taxa.lancadoPorId();
    f.removidoPorId = taxa.removidoPorId();
    f.dataLancamento = taxa.dataLancamento();
    f.dataRemocao = taxa.dataRemocao();
    return TaxaLancadaEntityStruct(std::move(f));
}

TaxaLancadaEntity TaxaLancadaMapper::fromStruct(const TaxaLancadaEntityStruct &s, const Clock &clock) {
    TaxaLancadaEntity::Fields f;
    f.id = s.id();
    f.vendaId = s.vendaId();
    f.taxaId = s.taxaId();
    f.nome = s.nome();
    // Undoes the enumName of toStruct. Type and value must come from the same record, since the
    // type decides how the value is applied.
    f.calculator = makeTaxaCalculatorStrategy(tipoTaxaFromName(s.tipo()), s.valor());
    f.quantidade = s.quantidade();
    f.lancadaPreviamente = s.hasLancadaPreviamente() ? s.lancadaPreviamente() : true;
    f.lancadoAutomatico = s.lancadoAutomatico();
    f.lancadoPorId = s.lancadoPorId();
    // Copied only when present, so a fee that was not removed keeps its remover unset instead of
    // taking what the getter gives for an absent field.
    if (s.hasRemovidoPorId()) f.removidoPorId = s.removidoPorId();
    // Unlike a launched line, a fee without a launch time is not refused but takes the clock's
    // current moment, so reading such a struct twice can give two different times.
    f.dataLancamento = s.dataLancamento() ? *s.dataLancamento() : clock.now();
    f.dataRemocao = s.dataRemocao();
    return TaxaLancadaEntity(std::move(f));
}

TaxaLancadaEntity TaxaLancadaMapper::fromData(const TaxaLancadaData &row) {
    TaxaLancadaEntity::Fields f;
    f.id = row.id;
    f.vendaId = row.vendaId;
    f.taxaId = row.taxaId;
    f.nome = row.nome;
    f.calculator = makeTaxaCalculatorStrategy(tipoTaxaFromName(row.tipo), row.valor);
    f.quantidade = int(row.quantidade);
    // Set by hand because toData writes no such flag: a fee read from a row counts as launched
    // before.
    f.lancadaPreviamente = true;
    f.lancadoAutomatico = row.lancadoAutomatico;
    f.lancadoPorId = row.lancadoPorId;
    f.removidoPorId = row.removidoPorId;
    f.dataLancamento = parseStoredDate(row.dataLancamento, u"taxa_lancada.data_lancamento");
    f.dataRemocao = parseStoredDate(row.dataRemocao, u"taxa_lancada.data_remocao");
    return TaxaLancadaEntity(std::move(f));
}

TaxaLancadaData TaxaLancadaMapper::toData(const QString &empresaId, const TaxaLancadaEntity &taxa,
                                          const SaleValue &base, const QString &terminalId, const QString &vendaId) {
    TaxaLancadaData d;
    d.id = taxa.id();
    // The caller's sale id is used, not the one the entity carries, so the row belongs to the sale
    // named in the call.
    d.vendaId = vendaId;
    d.taxaId = taxa.taxaId();
    d.empresaId = empresaId;
    d.terminalId = terminalId;
    d.nome = taxa.nome();
    d.tipo = enumName(taxa.tipo());
    d.valor = taxa.valor();
    d.quantidade = taxa.quantidade();
    d.valorCalculado = taxa.valorCalculado(base).toDouble();
    d.lancadoAutomatico = taxa.lancadoAutomatico();
    d.lancadoPorId = taxa.lancadoPorId();
    d.removidoPorId = taxa.removidoPorId();
    // The launch time falls back to an empty text, while a missing removal time stays null.
    d.dataLancamento = formatDateToPersist(taxa.dataLancamento()).value_or(QString());
    d.dataRemocao = formatDateToPersist(taxa.dataRemocao());
    return d;
}

TaxaLancadaCompanion TaxaLancadaMapper::toCompanion(const QString &empresaId, const TaxaLancadaEntity &taxa,
                                                    const SaleValue &base, const QString &terminalId,
                                                    const QString &vendaId) {
    TaxaLancadaData d = toData(empresaId, taxa, base, terminalId, vendaId);
    // The arguments go by position and several neighbours are strings, so their order must follow
    // that of insert. The remover and removal time are wrapped and passed even when they are null.
    return TaxaLancadaCompanion::insert(d.id, d.vendaId, d.taxaId, d.empresaId, d.terminalId, d.nome, d.tipo, d.valor,
                                        d.quantidade, d.valorCalculado, d.lancadoAutomatico, d.lancadoPorId,
                                        d.dataLancamento, sql::Value<std::optional<QString>>(d.removidoPorId),
                                        sql::Value<std::optional<QString>>(d.dataRemocao));
}

} // namespace pdv
