#pragma once

#include "backend/schema/structs/menu_structs.h"
#include "backend/schema/structs/produto_lancado_structs.h"

#include <QAbstractListModel>
#include <QtQmlIntegration>

#include <vector>

namespace pdv {

/// The product groups of a sale screen, in the order loaded, with the colours they are drawn in.
class VendaGrupoListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a sale screen's model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { GrupoIdRole = Qt::UserRole + 1, NomeRole, IconNameRole, CorRole, TintRole };

    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return static_cast<int>(m_rows.size()); }
    /// The same groups in the same order only change the rows that differ; any other list resets the model.
    void reset(std::vector<GrupoProdutoEntityStruct> rows);
    /// The row's group; none for a row that is not there.
    [[nodiscard]] const GrupoProdutoEntityStruct *at(int row) const;
    [[nodiscard]] const std::vector<GrupoProdutoEntityStruct> &rows() const { return m_rows; }

signals:
    void countChanged();

private:
    std::vector<GrupoProdutoEntityStruct> m_rows;
};

/// Product tiles: a group's products or a search's results.
class VendaProdutoListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a sale screen's model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { ProdutoIdRole = Qt::UserRole + 1, NomeRole, PrecoTextoRole };

    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return static_cast<int>(m_rows.size()); }
    /// The same products in the same order only change the tiles that differ (a price, a name), so the grid
    /// stays where it was scrolled; any other list resets the model.
    void reset(std::vector<ProdutoEntityStruct> rows);
    [[nodiscard]] const ProdutoEntityStruct *at(int row) const;
    [[nodiscard]] const std::vector<ProdutoEntityStruct> &rows() const { return m_rows; }

signals:
    void countChanged();

private:
    std::vector<ProdutoEntityStruct> m_rows;
};

/// The sale's lines that are not removed, in the sale's order, with their texts in both window widths.
class ProdutoLancadoListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a sale screen's model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        ProdutoIdRole = Qt::UserRole + 1,
        NomeRole,
        ObservacoesRole,
        ComplementosRole,
        QuantidadeRole,
        QuantidadeWideRole,
        QuantidadeNarrowRole,
        UnitarioWideRole,
        UnitarioNarrowRole,
        FinalWideRole,
        FinalNarrowRole,
        LancadoPreviamenteRole,
        /// Whether the steppers may change the line: one already sent to the kitchen is refused.
        AlteravelRole,
    };

    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return static_cast<int>(m_rows.size()); }
    void reset(std::vector<ProdutoLancadoEntityStruct> rows);
    [[nodiscard]] const ProdutoLancadoEntityStruct *at(int row) const;

signals:
    void countChanged();

private:
    std::vector<ProdutoLancadoEntityStruct> m_rows;
};

} // namespace pdv
