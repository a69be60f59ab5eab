/*
 * Prices one sale line and produces its edited versions. Content edits first ask guardEdit whether
 * the line is still open, then go through copyWith to the private constructor, which rounds the
 * quantity and checks the limits and the total. A refused edit therefore throws and leaves the
 * current line untouched. Totals are not stored: they are worked out on demand from price,
 * quantity and complements, with the discount applied before the increase. Removal skips guardEdit
 * but still passes the constructor's checks.
 */
#include "core/venda/domain/entities/produto_lancado_entity.h"

#include "backend/schema/rules/validity_rules.h"
#include "backend/schema/structs/produto_lancado_structs.h"
#include "core/venda/domain/entities/quantity.h"
#include "core/venda/domain/value_objects/sale_limits.h"
#include "shared/async/clock.h"
#include "shared/errors/errors.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace pdv {

// The filter of valid lines reads removido() of the entity as it does of the screens' record.
static_assert(ProdutoLancadoBase<ProdutoLancadoEntity>);

namespace {

// Keeps an absent moment absent, so a line that was not removed gets no removal date in its
// struct.
std::optional<QDateTime> localTime(const std::optional<QDateTime> &moment) {
    if (!moment) return std::nullopt;
    return moment->toLocalTime();
}

} // namespace

// Every line is built here, whether new, loaded or edited. The order matters: the quantity is
// rounded before the minimum is tested and before valorFinal reads it, so 0.9996 becomes 1 and
// passes while 0.999 is refused.
ProdutoLancadoEntity::ProdutoLancadoEntity(Fields fields) : m_f(std::move(fields)) {
    checkQuantidadeLimite(m_f.quantidade, QStringLiteral("quantidade"));
    checkValorLimite(m_f.valorUnitario, QStringLiteral("valor unitário"));
    m_f.quantidade = roundQuantity(m_f.quantidade);
    if (m_f.quantidade < 1) {
        throw ValidationDomainError(QStringLiteral("A quantidade do produto lançado tem que ser maior que 0"));
    }
    // A total of exactly 0 is refused as well, so a discount that takes the whole subtotal makes
    // the edit throw.
    if (valorFinal().decimal().signum() <= 0) {
        throw ValidationDomainError(QStringLiteral("O valor total do produto não pode ser negativo"));
    }
    checkValorLimite(valorFinal(), QStringLiteral("total do item"));
}

ProdutoLancadoEntity ProdutoLancadoEntity::create(const Clock &clock, UsuarioPdvEntity lancadoPor,
                                                  ProdutoEntity produto) {
    const SaleValue preco = SaleValue::fromDouble(produto.valor);
    if (preco.decimal().isZero()) {
        throw ValidationDomainError(QStringLiteral("Valor do produto lançado tem que ser maior que 0"));
    }
    Fields f;
    f.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Must be read before the next line moves the product away.
    f.incidiuTaxa = produto.incideTaxa;
    f.produto = std::move(produto);
    f.quantidade = 1;
    // Fields defaults this to true, which would make guardEdit refuse content edits on the new
    // line.
    f.lancadoPreviamente = false;
    f.lancadoPor = std::move(lancadoPor);
    f.valorUnitario = preco;
    f.valorUnitarioOriginal = preco;
    f.dataLancamento = clock.now().toUTC();
    return ProdutoLancadoEntity(std::move(f));
}

ProdutoLancadoEntity ProdutoLancadoEntity::load(Fields fields) { return ProdutoLancadoEntity(std::move(fields)); }

// Starts from a full copy and overwrites what was given. The id, the launching user, the launch
// price and lancadoPreviamente are not among the changes, so a locked line stays locked in its
// copies. No guardEdit runs here: a direct caller has to decide for itself whether the edit is
// allowed.
ProdutoLancadoEntity ProdutoLancadoEntity::copyWith(Changes changes) const {
    Fields f = m_f;
    if (changes.quantidade) f.quantidade = *changes.quantidade;
    if (changes.complementos) f.complementos = std::move(*changes.complementos);
    if (changes.observacoes) f.observacoes = std::move(*changes.observacoes);
    if (changes.removido) f.removido = *changes.removido;
    if (changes.removidoPor) f.removidoPor = std::move(changes.removidoPor);
    if (changes.valorUnitario) f.valorUnitario = *changes.valorUnitario;
    if (changes.dataRemocao) f.dataRemocao = std::move(changes.dataRemocao);
    // There are two levels here. An absent outer optional keeps the current discount, while a
    // given one holding nothing becomes a null pointer, which is how a line without a discount is
    // stored. The increase works the same way.
    if (changes.desconto) f.desconto = changes.desconto->value().value_or(nullptr);
    if (changes.acrescimo) f.acrescimo = changes.acrescimo->value().value_or(nullptr);
    if (changes.motivoRemocao) f.motivoRemocao = changes.motivoRemocao->value();
    return ProdutoLancadoEntity(std::move(f));
}

// The action is a verb phrase in UTF-8 that completes the message, as in "Não é possível alterar
// quantidade em um produto já lançado previamente."
void ProdutoLancadoEntity::guardEdit(const char *action) const {
    if (m_f.lancadoPreviamente) {
        throw ValidationDomainError(QStringLiteral("Não é possível ") + QString::fromUtf8(action) +
                                    QStringLiteral(" em um produto já lançado previamente."));
    }
}

ProdutoLancadoEntity ProdutoLancadoEntity::modifyQuantity(double quantidade) const {
    guardEdit("alterar quantidade");
    // NaN would otherwise fail every comparison and silently become 1.
    if (!std::isfinite(quantidade)) throw ValidationDomainError(QStringLiteral("Valor inválido"));
    // Turns 0 and -2 into 1, but hands 0.4 on unchanged for the constructor to refuse.
    return copyWith({.quantidade = quantidade > 0 ? quantidade : 1.0});
}

ProdutoLancadoEntity ProdutoLancadoEntity::setValorUnitario(double valor) const {
    guardEdit("alterar valor unitário");
    return copyWith({.valorUnitario = SaleValue::fromDouble(valor)});
}

ProdutoLancadoEntity ProdutoLancadoEntity::setDiscount(std::shared_ptr<const Discount> desconto) const {
    guardEdit("definir desconto");
    // The permission is asked for a real discount only; a null pointer passes, so an adjustment
    // can be cleared on a product that takes no discount.
    if (desconto && !m_f.produto.permiteDesconto) {
        throw ValidationDomainError(QStringLiteral("Produto não tem permissão para aplicar desconto"));
    }
    Changes changes;
    changes.desconto = Optional<std::shared_ptr<const Discount>>::present(std::move(desconto));
    // Both changes travel in one copyWith, so the constructor checks just the final state.
    // Clearing the increase in a separate step would check a line in between, whose total might be
    // refused although the final one is fine.
    changes.acrescimo = Optional<std::shared_ptr<const Increase>>::present(std::nullopt);
    return copyWith(std::move(changes));
}

ProdutoLancadoEntity ProdutoLancadoEntity::setIncrease(std::shared_ptr<const Increase> acrescimo) const {
    guardEdit("definir acréscimo");
    if (acrescimo && !m_f.produto.permiteAcrescimo) {
        throw ValidationDomainError(QStringLiteral("Produto não tem permissão para aplicar acréscimo"));
    }
    Changes changes;
    changes.acrescimo = Optional<std::shared_ptr<const Increase>>::present(std::move(acrescimo));
    changes.desconto = Optional<std::shared_ptr<const Discount>>::present(std::nullopt);
    return copyWith(std::move(changes));
}

// Equality ignores units, so a match gains exactly one unit whatever the argument carries: an
// entry of 2 met by an argument of 3 ends at 3. Without a match the argument is appended with its
// own units.
ProdutoLancadoEntity ProdutoLancadoEntity::addComplement(const ComplementoLancadoEntity &complemento) const {
    guardEdit("adicionar complemento");
    std::vector<ComplementoLancadoEntity> complementos;
    complementos.reserve(m_f.complementos.size() + 1);
    bool found = false;
    for (const ComplementoLancadoEntity &atual : m_f.complementos) {
        if (atual == complemento) {
            complementos.push_back(atual.addUnit());
            found = true;
        } else {
            complementos.push_back(atual);
        }
    }
    if (!found) complementos.push_back(complemento);
    return copyWith({.complementos = std::move(complementos)});
}

ProdutoLancadoEntity ProdutoLancadoEntity::popComplement(const ComplementoLancadoEntity &complemento) const {
    guardEdit("remover complemento");
    // Matches by complement and group, so the units of the argument play no part.
    const auto it = std::find(m_f.complementos.begin(), m_f.complementos.end(), complemento);
    if (it == m_f.complementos.end()) {
        throw NotFoundDomainError(QStringLiteral("Erro ao tentar reduzir a quantidade do complemento: o complemento "
                                                 "não foi encontrado na lista de lançados."));
    }
    // Only the entry of this complement and group: the same complement chosen through another group is a
    // separate choice and keeps its units.
    const bool lastUnit = it->quantidade() <= 1;
    std::vector<ComplementoLancadoEntity> complementos;
    complementos.reserve(m_f.complementos.size());
    for (const ComplementoLancadoEntity &atual : m_f.complementos) {
        // An entry with one unit is left out, since popUnit refuses to go below 1: 2 units become
        // 1, and the next call drops the entry. The test uses the units of the first match,
        // relying on one entry per complement and group, as addComplement keeps it.
        if (!(atual == complemento)) {
            complementos.push_back(atual);
        } else if (!lastUnit) {
            complementos.push_back(atual.popUnit());
        }
    }
    return copyWith({.complementos = std::move(complementos)});
}

ProdutoLancadoEntity ProdutoLancadoEntity::addObservacao(const ObservacaoProdutoLancadaEntity &observacao) const {
    guardEdit("adicionar observações");
    std::vector<ObservacaoProdutoLancadaEntity> observacoes = m_f.observacoes;
    observacoes.push_back(observacao);
    return copyWith({.observacoes = std::move(observacoes)});
}

// The note keeps its position in the list. An id that matches nothing gives an equal list and no
// error, unlike popComplement, which throws.
ProdutoLancadoEntity ProdutoLancadoEntity::updateObservacao(const ObservacaoProdutoLancadaEntity &observacao) const {
    guardEdit("atualizar observações");
    std::vector<ObservacaoProdutoLancadaEntity> observacoes;
    observacoes.reserve(m_f.observacoes.size());
    for (const ObservacaoProdutoLancadaEntity &atual : m_f.observacoes) {
        observacoes.push_back(atual.id() == observacao.id() ? observacao : atual);
    }
    return copyWith({.observacoes = std::move(observacoes)});
}

ProdutoLancadoEntity ProdutoLancadoEntity::removeObservacao(const ObservacaoProdutoLancadaEntity &observacao) const {
    guardEdit("remover observações");
    std::vector<ObservacaoProdutoLancadaEntity> observacoes;
    observacoes.reserve(m_f.observacoes.size());
    for (const ObservacaoProdutoLancadaEntity &atual : m_f.observacoes) {
        if (atual.id() != observacao.id()) observacoes.push_back(atual);
    }
    return copyWith({.observacoes = std::move(observacoes)});
}

// Does not call guardEdit, because a line launched earlier must still be removable. Removing a
// line again overwrites the date, user and reason, and an empty motivo clears an earlier reason.
// The amounts do not change: valorFinal ignores the removed mark, so whoever sums lines has to
// filter on removido().
ProdutoLancadoEntity ProdutoLancadoEntity::remover(const Clock &clock, UsuarioPdvEntity usuario,
                                                   std::optional<QString> motivo) const {
    Changes changes;
    changes.removido = true;
    changes.dataRemocao = clock.now().toUTC();
    changes.removidoPor = std::move(usuario);
    changes.motivoRemocao = Optional<QString>::present(std::move(motivo));
    return copyWith(std::move(changes));
}

// Two units at 10.00 with complements totalling 3.00 give 23.00, not 26.00. A complement that
// lowers the price brings a negative total and so reduces the sum.
SaleValue ProdutoLancadoEntity::subtotal() const {
    SaleValue total = m_f.valorUnitario.mulQuantity(m_f.quantidade);
    for (const ComplementoLancadoEntity &complemento : m_f.complementos) {
        total = total.sumSaleValue(complemento.valorTotal());
    }
    return total;
}

// The order affects the result when both are present: on 100.00, a discount of 10% and then an
// increase of 10% give 90.00 and then 99.00. The constructor calls this, so it may rely on nothing
// but fields already set.
SaleValue ProdutoLancadoEntity::valorFinal() const {
    SaleValue total = subtotal();
    if (m_f.desconto && m_f.desconto->value().decimal().signum() > 0) total = m_f.desconto->apply(total);
    if (m_f.acrescimo && m_f.acrescimo->value().decimal().signum() > 0) total = m_f.acrescimo->apply(total);
    return total;
}

SaleValue ProdutoLancadoEntity::descontoAplicado() const {
    if (!m_f.desconto || m_f.desconto->value().decimal().isZero()) return SaleValue();
    const SaleValue base = subtotal();
    // Since apply returns the reduced amount, the difference is what was taken off: 100.00 reduced
    // to 90.00 gives 10.00.
    return base.subSaleValue(m_f.desconto->apply(base));
}

// Must use the same base as valorFinal, or the parts would not add up. With a subtotal of 100.00,
// a discount of 10.00 and an increase of 5.00, the base is 90.00 and the result 5.00, and 100.00 -
// 10.00 + 5.00 is the final 95.00.
SaleValue ProdutoLancadoEntity::acrescimoAplicado() const {
    if (!m_f.acrescimo || m_f.acrescimo->value().decimal().isZero()) return SaleValue();
    SaleValue base = subtotal();
    if (m_f.desconto && m_f.desconto->value().decimal().signum() > 0) base = m_f.desconto->apply(base);
    return m_f.acrescimo->apply(base).subSaleValue(base);
}

std::optional<QString> ProdutoLancadoEntity::tipoDesconto() const {
    if (!m_f.desconto) return std::nullopt;
    return enumName(m_f.desconto->tipoDesconto());
}

std::optional<QString> ProdutoLancadoEntity::tipoAcrescimo() const {
    if (!m_f.acrescimo) return std::nullopt;
    return enumName(m_f.acrescimo->tipoAcrescimo());
}

// The struct is a snapshot: the final value and the applied adjustments are computed now and do
// not follow later edits, which produce other lines.
ProdutoLancadoEntityStruct ProdutoLancadoEntity::toStruct() const {
    std::vector<ComplementoLancadoEntityStruct> complementos;
    complementos.reserve(m_f.complementos.size());
    for (const ComplementoLancadoEntity &complemento : m_f.complementos) complementos.push_back(complemento.toStruct());
    std::vector<ObservacaoProdutoLancadaEntityStruct> observacoes;
    observacoes.reserve(m_f.observacoes.size());
    for (const ObservacaoProdutoLancadaEntity &observacao : m_f.observacoes) observacoes.push_back(observacao.toStruct());

    ProdutoLancadoEntityStruct::Fields s;
    s.id = m_f.id;
    s.produto = m_f.produto.toStruct();
    s.lancadoPreviamente = m_f.lancadoPreviamente;
    s.removido = m_f.removido;
    s.incidiuTaxa = m_f.incidiuTaxa;
    s.complementos = std::move(complementos);
    s.observacoes = std::move(observacoes);
    s.lancadoPor = m_f.lancadoPor.toStruct();
    if (m_f.removidoPor) s.removidoPor = m_f.removidoPor->toStruct();
    s.quantidade = m_f.quantidade;
    s.valorFinal = valorFinal().toDouble();
    s.valorUnitario = m_f.valorUnitario.toDouble();
    s.valorUnitarioOriginal = m_f.valorUnitarioOriginal.toDouble();
    if (m_f.desconto) s.desconto = m_f.desconto->toStruct();
    if (m_f.acrescimo) s.acrescimo = m_f.acrescimo->toStruct();
    s.descontoAplicado = descontoAplicado().toDouble();
    s.acrescimoAplicado = acrescimoAplicado().toDouble();
    s.dataLancamento = m_f.dataLancamento.toLocalTime();
    s.dataRemocao = localTime(m_f.dataRemocao);
    s.motivoRemocao = m_f.motivoRemocao;
    return ProdutoLancadoEntityStruct(std::move(s));
}

} // namespace pdv
