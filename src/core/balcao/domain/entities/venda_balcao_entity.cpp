/*
 * Opens counter sales and derives changed ones while leaving the original untouched. Closing,
 * cancelling, identifying and changing the behaviour all go through copyWith, which copies the
 * fields, lays the given changes over them and stamps the modification time. A new kind of change
 * should take the same path, or its copy will miss that stamp.
 */
#include "core/balcao/domain/entities/venda_balcao_entity.h"

#include "shared/async/clock.h"

namespace pdv {

VendaBalcaoEntity VendaBalcaoEntity::create(const Clock &clock, std::vector<ProdutoLancadoEntity> produtosLancados,
                                            RegistroPagamentosEntity registroPagamentos, UsuarioPdvEntity usuario) {
    return VendaBalcaoEntity(
        nova(clock, std::move(produtosLancados), std::move(registroPagamentos), std::move(usuario)));
}

VendaBalcaoEntity VendaBalcaoEntity::copyWith(const Clock &clock, Changes changes) const {
    Fields f = m_f;
    // An absent change keeps the old value, so the fields set this way can be replaced here but
    // not emptied.
    if (changes.canceladoPor) f.canceladoPor = std::move(changes.canceladoPor);
    if (changes.comportamento) f.comportamento = std::move(*changes.comportamento);
    if (changes.dataCancelamento) f.dataCancelamento = std::move(changes.dataCancelamento);
    if (changes.dataFinalizacao) f.dataFinalizacao = std::move(changes.dataFinalizacao);
    if (changes.identificacao) f.identificacao = std::move(changes.identificacao);
    if (changes.senha) f.senha = std::move(changes.senha);
    // The outer optional says whether to touch the reason, the inner one what to put there: a
    // stored "erro" stays when the change is left out and becomes nothing when the change is
    // present(nullopt).
    if (changes.motivoCancelamento) f.motivoCancelamento = changes.motivoCancelamento->value();
    f.dataUltimaModificacao = clock.now().toUTC();
    return VendaBalcaoEntity(std::move(f));
}

VendaBalcaoEntity VendaBalcaoEntity::setIdentificacao(const Clock &clock, const QString &identificacao) const {
    return copyWith(clock, {.identificacao = identificacao});
}

VendaBalcaoEntity VendaBalcaoEntity::finalizeVenda(const Clock &clock) const {
    return copyWith(clock, {.dataFinalizacao = clock.now().toUTC()});
}

VendaBalcaoEntity VendaBalcaoEntity::cancelVenda(const Clock &clock, const UsuarioPdvEntity &usuario,
                                                 std::optional<QString> motivo) const {
    // The closing time is not among these changes, so a sale that was already closed keeps it when
    // cancelled.
    return copyWith(clock, {
                               .canceladoPor = usuario,
                               .dataCancelamento = clock.now().toUTC(),
                               .motivoCancelamento = Optional<QString>::present(std::move(motivo)),
                           });
}

VendaPtr VendaBalcaoEntity::withComportamento(const Clock &clock, VendaComportamento comportamento) const {
    return std::make_shared<const VendaBalcaoEntity>(copyWith(clock, {.comportamento = std::move(comportamento)}));
}

} // namespace pdv
