/*
 * Builds and changes table sales without altering an existing one. A new sale goes through create,
 * which checks the table number and adds the table's fields to those prepared by nova. Each later
 * change, be it identification, closing, cancelling or behaviour, is expressed as a Changes value
 * and passes through copyWith, which overlays it on a copy of the fields and stamps the
 * modification time.
 */
#include "core/mesa/domain/entities/venda_mesa_entity.h"

#include "shared/async/clock.h"
#include "shared/errors/errors.h"
#include "shared/helpers/decimal.h"

namespace pdv {

namespace {

// Far longer than any table number; the text comes from the keyboard and is refused before parsing.
constexpr qsizetype kMaxNumeroMesaLength = 32;

// Plain notation only: exponents, NaN and the infinities are not table numbers.
bool isNumeroMesaValido(const QString &numeroMesa) {
    // The limit counts the trimmed text, so spaces around "12.5" don't use up the 32 characters.
    const QString numero = numeroMesa.trimmed();
    if (numero.size() > kMaxNumeroMesaLength) return false;
    return Decimal::parse(numero.toStdString()).has_value();
}

} // namespace

VendaMesaEntity VendaMesaEntity::create(const Clock &clock, bool vendaCompartilhada, QString numeroMesa,
                                        std::vector<ProdutoLancadoEntity> produtosLancados,
                                        RegistroPagamentosEntity registroPagamentos, UsuarioPdvEntity usuario) {
    // Checked before nova, so a refused number throws with no sale built.
    if (!isNumeroMesaValido(numeroMesa)) {
        throw ValidationDomainError(QStringLiteral("Valor inválido para número da mesa"));
    }
    Fields f = nova(clock, std::move(produtosLancados), std::move(registroPagamentos), std::move(usuario));
    f.numeroMesa = std::move(numeroMesa);
    f.vendaCompartilhada = vendaCompartilhada;
    f.status = StatusMesa::aberta;
    return VendaMesaEntity(std::move(f));
}

// Presence decides, not the value: a numeroVenda of 0 is still applied. Only identificacao and
// motivoCancelamento can be cleared, because their inner Optional may hold nothing; the other
// fields can be set but not emptied here.
VendaMesaEntity VendaMesaEntity::copyWith(const Clock &clock, Changes changes) const {
    Fields f = m_f;
    if (changes.canceladoPor) f.canceladoPor = std::move(changes.canceladoPor);
    if (changes.comportamento) f.comportamento = std::move(*changes.comportamento);
    if (changes.dataCancelamento) f.dataCancelamento = std::move(changes.dataCancelamento);
    if (changes.dataFinalizacao) f.dataFinalizacao = std::move(changes.dataFinalizacao);
    if (changes.numeroVenda) f.numeroVenda = changes.numeroVenda;
    if (changes.status) f.status = *changes.status;
    if (changes.identificacao) f.identificacao = changes.identificacao->value();
    if (changes.motivoCancelamento) f.motivoCancelamento = changes.motivoCancelamento->value();
    f.dataUltimaModificacao = clock.now().toUTC();
    return VendaMesaEntity(std::move(f));
}

VendaMesaEntity VendaMesaEntity::setIdentificacao(const Clock &clock, const QString &identificacao) const {
    // Empty text must reach copyWith as a present Optional holding nothing; leaving the change out
    // would keep the old identification.
    std::optional<QString> nova;
    if (!identificacao.isEmpty()) nova = identificacao;
    return copyWith(clock, {.identificacao = Optional<QString>::present(std::move(nova))});
}

VendaMesaEntity VendaMesaEntity::finalizeVenda(const Clock &clock, int numeroVenda) const {
    // The closing time is read before copyWith reads the clock again for dataUltimaModificacao, so
    // the two may differ slightly.
    return copyWith(clock, {
                               .dataFinalizacao = clock.now().toUTC(),
                               .numeroVenda = numeroVenda,
                               .status = StatusMesa::encerrada,
                           });
}

VendaMesaEntity VendaMesaEntity::cancelVenda(const Clock &clock, const UsuarioPdvEntity &usuario, int numeroVenda,
                                             std::optional<QString> motivo) const {
    // Status becomes encerrada, as in finalizeVenda; canceladoPor and dataCancelamento mark the
    // cancellation, and dataFinalizacao is left untouched.
    return copyWith(clock, {
                               .canceladoPor = usuario,
                               .dataCancelamento = clock.now().toUTC(),
                               .numeroVenda = numeroVenda,
                               .status = StatusMesa::encerrada,
                               .motivoCancelamento = Optional<QString>::present(std::move(motivo)),
                           });
}

VendaPtr VendaMesaEntity::withComportamento(const Clock &clock, VendaComportamento comportamento) const {
    return std::make_shared<const VendaMesaEntity>(copyWith(clock, {.comportamento = std::move(comportamento)}));
}

} // namespace pdv
