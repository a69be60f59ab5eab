#pragma once

#include "core/cardapio/domain/entities/complemento_produto_entity.h"
#include "core/venda/domain/value_objects/sale_value.h"

#include <QDateTime>
#include <QString>

namespace pdv {

class Clock;
class ComplementoLancadoEntityStruct;

/// A complement chosen for a launched line through one complement group, with its units. Immutable.
class ComplementoLancadoEntity {
public:
    /// One unit of the complement, chosen now through the group.
    [[nodiscard]] static ComplementoLancadoEntity create(const Clock &clock, ComplementoProdutoEntity complemento,
                                                         QString grupoComplementoId);
    /// A complement as stored or carried by a record. The price comes from the complement (a negative
    /// one fails with "O valor da venda não pode ser negativo"); the quantity is kept to 3 places and must
    /// be at least 1 ("A quantidade do complemento lançado tem que ser maior que 0").
    [[nodiscard]] static ComplementoLancadoEntity load(ComplementoProdutoEntity complemento, QDateTime dataLancamento,
                                                       QString grupoComplementoId, QString id, double quantidade);

    /// The same complement with another quantity, checked as by load.
    [[nodiscard]] ComplementoLancadoEntity copyWith(double quantidade) const;
    [[nodiscard]] ComplementoLancadoEntity addUnit() const;
    /// One unit less; refused below 1 unit.
    [[nodiscard]] ComplementoLancadoEntity popUnit() const;

    /// The catalogue price, or 0 for a complement that does not move the price.
    [[nodiscard]] SaleValue valorUnitario() const;
    /// What the complement adds to its line: the price times the units, negative for one that lowers
    /// the price, 0 for one that does not move it.
    [[nodiscard]] SaleValue valorTotal() const;
    /// The displayed unit value and the total as doubles, the launch time in local time.
    [[nodiscard]] ComplementoLancadoEntityStruct toStruct() const;

    [[nodiscard]] const QString &id() const noexcept { return m_id; }
    [[nodiscard]] const ComplementoProdutoEntity &complemento() const noexcept { return m_complemento; }
    [[nodiscard]] double quantidade() const noexcept { return m_quantidade; }
    [[nodiscard]] const QString &grupoComplementoId() const noexcept { return m_grupoComplementoId; }
    [[nodiscard]] const QDateTime &dataLancamento() const noexcept { return m_dataLancamento; }

    /// The same complement chosen through the same group; units, ids and dates do not count.
    friend bool operator==(const ComplementoLancadoEntity &a, const ComplementoLancadoEntity &b) {
        return a.m_complemento.id == b.m_complemento.id && a.m_grupoComplementoId == b.m_grupoComplementoId;
    }

private:
    ComplementoLancadoEntity(QString id, ComplementoProdutoEntity complemento, double quantidade,
                             QString grupoComplementoId, QDateTime dataLancamento);

    SaleValue m_valorUnitario;   // the catalogue price, whatever the impact
    double m_quantidade;
    ComplementoProdutoEntity m_complemento;
    QString m_grupoComplementoId;
    QDateTime m_dataLancamento;
    QString m_id;
};

} // namespace pdv
