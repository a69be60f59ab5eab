/*
 * Translates table sales between three forms: the screens' record or a stored row becomes a
 * VendaMesaEntity, and the entity becomes a sale row or the full shared form. Both readers check
 * the table's own fields, take the common ones from VendaFieldsComuns and meet in loadMesa. On the
 * way out, toVendaApiEntity builds on toVendaData and adds the lines, payments and fees under the
 * same company and terminal.
 */
#include "core/mesa/application/mappers/venda_mesa_mapper.h"

#include "backend/schema/structs/venda_structs.h"
#include "core/pagamento/application/pagamento_mapper.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/shared/helpers/stored_id.h"
#include "core/venda/application/mappers/produto_lancado_mapper.h"
#include "core/venda/application/mappers/taxa_lancada_mapper.h"
#include "core/venda/application/mappers/venda_fields_mapper.h"
#include "core/venda/infra/models/venda_row.h"
#include "shared/errors/errors.h"
#include "shared/helpers/date_format.h"
#include "shared/helpers/persisted_app_state.h"

namespace pdv {
namespace {

// Shared by both readers, so a new common field needs adding here only once. The fields arrive by
// value and are moved out, which leaves c spent after the call. The initializers must stay in the
// order in which the target struct declares its members.
VendaMesaEntity loadMesa(VendaFieldsComuns c, QString numeroMesa, StatusMesa status, bool vendaCompartilhada) {
    return VendaMesaEntity::load({
        .id = std::move(c.id),
        .numeroMesa = std::move(numeroMesa),
        .codigoVenda = std::move(c.codigoVenda),
        .numeroVenda = c.numeroVenda,
        .vendaCompartilhada = vendaCompartilhada,
        .status = status,
        .comportamento = std::move(c.comportamento),
        .ultimoResponsavel = std::move(c.ultimoResponsavel),
        .identificacao = std::move(c.identificacao),
        .canceladoPor = std::move(c.canceladoPor),
        .motivoCancelamento = std::move(c.motivoCancelamento),
        .abertoPor = std::move(c.abertoPor),
        .dataCriacao = std::move(c.dataCriacao),
        .dataUltimaModificacao = std::move(c.dataUltimaModificacao),
        .dataCancelamento = std::move(c.dataCancelamento),
        .dataFinalizacao = std::move(c.dataFinalizacao),
        .firstSyncedAt = std::move(c.firstSyncedAt),
        .finalizacaoSyncedAt = std::move(c.finalizacaoSyncedAt),
    });
}

[[noreturn]] void semNumeroMesa() {
    throw MissingFieldError(QStringLiteral("Erro ao instanciar mesa, campo número da mesa faltante"));
}

} // namespace

VendaMesaEntity VendaMesaMapper::fromStruct(const VendaEntityStruct &s, const Clock &clock) {
    const MesaInfoStruct &mesa = s.mesaInfo();
    // The number is checked before the status, so a record with both wrong reports the number.
    if (mesa.numeroMesa().isEmpty()) semNumeroMesa();
    // An empty status isn't checked apart here: it matches none of the four names and fails with
    // ValueNotSupported, whereas fromRow reports it as a missing field.
    const StatusMesa status = getStatusMesaFromString(mesa.status());
    return loadMesa(VendaFieldsComuns::fromStruct(s, clock), mesa.numeroMesa(), status, s.vendaCompartilhada());
}

VendaMesaEntity VendaMesaMapper::fromRow(const VendaRow &row) {
    const VendaData &v = row.venda;
    // Both columns are optional; the test for a value must come before the dereference, and a
    // stored empty text counts as missing.
    if (!v.numeroMesa || v.numeroMesa->isEmpty()) semNumeroMesa();
    if (!v.statusMesa || v.statusMesa->isEmpty()) {
        throw MissingFieldError(QStringLiteral("Erro ao instanciar mesa, campo status faltante"));
    }
    const StatusMesa status = getStatusMesaFromString(*v.statusMesa);
    return loadMesa(VendaFieldsComuns::fromRow(row), *v.numeroMesa, status, v.vendaCompartilhada);
}

VendaData VendaMesaMapper::toVendaData(const VendaMesaEntity &venda, int numeroVenda) {
    // Checked first because the terminal id below is read from this state; without it a row could
    // be built for no valid terminal.
    if (!TovraAppState::isInitialized()) {
        throw ValidationDomainError(QStringLiteral("Tovra app state não foi iniciado corretamente"));
    }
    // Starts from the fields common to sales, then sets those that depend on the table, the
    // terminal or the caller.
    VendaData d = vendaDataComum(venda);
    // The caller's number goes into the row, not the entity's: with 12 passed, the row carries 12
    // whatever number the sale holds.
    d.numeroVenda = numeroVenda;
    d.vendaCompartilhada = venda.vendaCompartilhada();
    d.numeroMesa = venda.numeroMesa();
    d.statusMesa = enumName(venda.status());
    d.empresaId = getEmpresaId();
    d.terminalId = TovraAppState::terminalId();
    d.valorFinal = venda.valorFinalVenda().toDouble();
    d.dataFinalizacao = formatDateToPersist(venda.dataFinalizacao());
    return d;
}

VendaFromApiEntity VendaMesaMapper::toVendaApiEntity(const VendaMesaEntity &venda, int numeroVenda) {
    // The sale row is built first, so a missing terminal context throws before any line is mapped.
    VendaFromApiEntity api{toVendaData(venda, numeroVenda), {}, {}, {}};
    // These refer into api itself, so that each child row carries the ids of its sale row;
    // api.venda must not be replaced while the loops run.
    const QString &empresaId = api.venda.empresaId;
    const QString &terminalId = api.venda.terminalId;
    api.produtosLancados.reserve(venda.produtosLancados().size());
    for (const ProdutoLancadoEntity &p : venda.produtosLancados()) {
        api.produtosLancados.push_back(ProdutoLancadoMapper::toProdutoLancadoApi(empresaId, p, terminalId, venda.id()));
    }
    for (const PagamentoEntity &p : venda.pagamentos()) {
        api.pagamentos.push_back(PagamentoMapper::toPagamentoData(empresaId, p, terminalId, venda.id()));
    }
    // Computed once, outside the loop, so all fees are mapped against the same base.
    const SaleValue base = venda.somaProdutosTaxaveis();
    for (const TaxaLancadaEntity &t : venda.taxasLancadas()) {
        api.taxasLancadas.push_back(TaxaLancadaMapper::toData(empresaId, t, base, terminalId, venda.id()));
    }
    return api;
}

} // namespace pdv
