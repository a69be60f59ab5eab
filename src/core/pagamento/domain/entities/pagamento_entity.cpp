/*
 * Creates payments, derives cancelled or terminal-bound ones from them, and flattens them into
 * records. Each change copies the data, alters the copy and wraps it in a new entity, so the
 * caller must keep the returned value: the original stays as it was. Moments set here are in UTC
 * and become local time only in toStruct.
 */
#include "core/pagamento/domain/entities/pagamento_entity.h"

#include "backend/schema/structs/pagamento_structs.h"
#include "core/venda/domain/value_objects/sale_limits.h"
#include "shared/async/clock.h"
#include "shared/errors/errors.h"

#include <QUuid>

namespace pdv {

namespace {

std::optional<QDateTime> localTime(const std::optional<QDateTime> &moment) {
    if (!moment) return std::nullopt;
    return moment->toLocalTime();
}

} // namespace

PagamentoEntity PagamentoEntity::create(const Clock &clock, MeioPagamentoEntity meioPagamento,
                                        UsuarioPdvEntity realizadoPor, double valor) {
    Data d;
    // The limit check gets the raw amount, before SaleValue rounds it to cents.
    checkValorLimite(valor, QStringLiteral("pagamento"));
    d.valor = SaleValue::fromDouble(valor);
    d.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    d.realizadoPor = std::move(realizadoPor);
    d.meioPagamento = std::move(meioPagamento);
    // Set explicitly because the field is optional: a new payment says "not confirmed" rather than
    // leaving it absent.
    d.isTefConfirmed = false;
    d.dataCriacao = clock.now().toUTC();
    return PagamentoEntity(std::move(d));
}

PagamentoEntity PagamentoEntity::cancelPagamento(const Clock &clock, UsuarioPdvEntity usuario) const {
    // Refusing a second cancellation keeps the first user and time from being overwritten.
    if (m_d.cancelado) throw ValidationDomainError(QStringLiteral("Pagamento já está cancelado"));
    Data d = m_d;
    d.cancelado = true;
    d.canceladoPor = std::move(usuario);
    d.dataCancelamento = clock.now().toUTC();
    return PagamentoEntity(std::move(d));
}

PagamentoEntity PagamentoEntity::convertToTef(QString tefIdentifier, Adquirente adquirente) const {
    Data d = m_d;
    d.isTefUsed = true;
    // A confirmation copied from the earlier state must not count for the new terminal request.
    d.isTefConfirmed = false;
    d.tefIdentifier = std::move(tefIdentifier);
    d.tefAdquirente = adquirente;
    return PagamentoEntity(std::move(d));
}

PagamentoEntityStruct PagamentoEntity::toStruct() const {
    PagamentoEntityStruct::Fields f;
    f.id = m_d.id;
    f.valor = m_d.valor.toDouble();
    f.realizadoPor = m_d.realizadoPor.toStruct();
    f.meioPagamento = m_d.meioPagamento.toStruct();
    f.cancelado = m_d.cancelado;
    if (m_d.canceladoPor) f.canceladoPor = m_d.canceladoPor->toStruct();
    // Only the representation changes, not the instant: 15:00 UTC is shown as 12:00 on a machine
    // at UTC-3.
    f.dataCriacao = m_d.dataCriacao.toLocalTime();
    f.dataCancelamento = localTime(m_d.dataCancelamento);
    f.isTefUsed = m_d.isTefUsed;
    f.isTefConfirmed = m_d.isTefConfirmed;
    f.tefIdentifier = m_d.tefIdentifier;
    if (m_d.tefAdquirente) f.tefAdquirente = codigo(*m_d.tefAdquirente);
    f.codigoAutorizacao = m_d.codigoAutorizacao;
    f.cnpjAdquirente = m_d.cnpjAdquirente;
    if (m_d.tipoIntegracao) f.tipoIntegracao = codigo(*m_d.tipoIntegracao);
    if (m_d.bandeiraCartao) f.bandeiraCartao = m_d.bandeiraCartao->codigo();
    return PagamentoEntityStruct(std::move(f));
}

} // namespace pdv
