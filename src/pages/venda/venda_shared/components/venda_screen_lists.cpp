/*
 * Feeds the sale screen's views with three lists: groups, products and launched lines. Each model
 * owns its rows by value, takes a whole new list through reset() and serves it by role through
 * data() or by row through at(), whose pointer should not be kept across a reset(). Groups and
 * products patch single rows when the ids match in order and otherwise reset the model; launched
 * lines keep the common start and end and replace the middle. A change in the number of rows is
 * also signalled through countChanged.
 */
#include "pages/venda/venda_shared/components/venda_screen_lists.h"

#include "app_kit/custom_functions.h"
#include "pages/venda/venda_shared/components/venda_layout_rules.h"
#include "pages/venda/venda_shared/helpers/produto_lancado_modification_guard.h"

#include <QStringList>

#include <algorithm>
#include <functional>

namespace pdv {

namespace {

QColor corDoGrupo(const GrupoProdutoEntityStruct &grupo) {
    const std::optional<ArgbColor> cor = grupo.cor();
    return venda_layout::grupoCor(cor ? std::optional<QRgb>(cor->argb) : std::nullopt);
}

// Accepts an index that belongs to this model, lies within its rows and has no parent, so that
// data() can use index.row() on m_rows without a further range check.
bool linhaValida(const QAbstractItemModel &model, const QModelIndex &index) {
    return model.checkIndex(index, QAbstractItemModel::CheckIndexOption::IndexIsValid |
                                       QAbstractItemModel::CheckIndexOption::ParentIsInvalid);
}

template <class Row, class Id>
bool sameIdsInOrder(const std::vector<Row> &shown, const std::vector<Row> &rows, Id id) {
    // The four-iterator form also compares lengths, so a longer or shorter list is unequal and two
    // empty ones are equal. std::invoke lets the id be a member function pointer, as for groups,
    // or a lambda, as for products.
    return std::equal(shown.begin(), shown.end(), rows.begin(), rows.end(),
                      [&id](const Row &a, const Row &b) { return std::invoke(id, a) == std::invoke(id, b); });
}

// The same items in the same order, some changed (a price, a name): only those rows are told, so the view
// keeps its delegates and where it was scrolled to.
template <class Row>
void updateInPlace(QAbstractListModel &model, std::vector<Row> &shown, std::vector<Row> rows) {
    // Needs both lists to have the same length, which sameIdsInOrder has established for the
    // callers. With five rows and a new price in the third, one dataChanged goes out, for row 2.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (shown[i] == rows[i]) continue;
        shown[i] = std::move(rows[i]);
        // The row is stored before the signal, since a view may call data() from within it. No
        // roles are listed, which tells the view that any of them may have changed.
        const QModelIndex at = model.index(int(i));
        Q_EMIT model.dataChanged(at, at);
    }
}

} // namespace

int VendaGrupoListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant VendaGrupoListModel::data(const QModelIndex &index, int role) const {
    if (!linhaValida(*this, index)) return {};
    const GrupoProdutoEntityStruct &g = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case GrupoIdRole: return g.id();
    case NomeRole: return g.nome();
    case IconNameRole: return g.iconName().isEmpty() ? QStringLiteral("food") : g.iconName();
    case CorRole: return corDoGrupo(g);
    case TintRole: return applyWhiteMask(corDoGrupo(g));
    }
    return {};
}

QHash<int, QByteArray> VendaGrupoListModel::roleNames() const {
    return {{GrupoIdRole, "grupoId"}, {NomeRole, "nome"}, {IconNameRole, "iconName"}, {CorRole, "cor"},
            {TintRole, "tint"}};
}

void VendaGrupoListModel::reset(std::vector<GrupoProdutoEntityStruct> rows) {
    // Compares ids alone: a renamed group is still the same row, while a changed order counts as
    // another list.
    if (sameIdsInOrder(m_rows, rows, &GrupoProdutoEntityStruct::id)) {
        updateInPlace(*this, m_rows, std::move(rows));
        return;
    }
    // Taken before the rows are replaced, because count() reads m_rows.
    const int before = count();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (before != count()) Q_EMIT countChanged();
}

const GrupoProdutoEntityStruct *VendaGrupoListModel::at(int row) const {
    return row >= 0 && row < count() ? &m_rows[static_cast<size_t>(row)] : nullptr;
}

int VendaProdutoListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant VendaProdutoListModel::data(const QModelIndex &index, int role) const {
    if (!linhaValida(*this, index)) return {};
    const ProdutoEntityStruct &p = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case ProdutoIdRole: return p.id;
    case NomeRole: return venda_layout::produtoTileNome(p.nome);
    case PrecoTextoRole: return venda_layout::produtoTilePreco(p.valor);
    }
    return {};
}

QHash<int, QByteArray> VendaProdutoListModel::roleNames() const {
    return {{ProdutoIdRole, "produtoId"}, {NomeRole, "nome"}, {PrecoTextoRole, "precoTexto"}};
}

void VendaProdutoListModel::reset(std::vector<ProdutoEntityStruct> rows) {
    // A search that finds the same products again takes this path too, so the results keep their
    // delegates.
    if (sameIdsInOrder(m_rows, rows, [](const ProdutoEntityStruct &p) { return p.id; })) {
        updateInPlace(*this, m_rows, std::move(rows));
        return;
    }
    const int before = count();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (before != count()) Q_EMIT countChanged();
}

const ProdutoEntityStruct *VendaProdutoListModel::at(int row) const {
    return row >= 0 && row < count() ? &m_rows[static_cast<size_t>(row)] : nullptr;
}

int ProdutoLancadoListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ProdutoLancadoListModel::data(const QModelIndex &index, int role) const {
    if (!linhaValida(*this, index)) return {};
    const ProdutoLancadoEntityStruct &l = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case ProdutoIdRole: return l.produto().id;
    case NomeRole: return l.produto().nome.isEmpty() ? QStringLiteral("produto") : l.produto().nome;
    case ObservacoesRole: {
        QStringList out;
        for (const auto &o : l.observacoes())
            out << (o.observacao().isEmpty() ? QStringLiteral("observacao") : o.observacao());
        return out;
    }
    case ComplementosRole: {
        QStringList out;
        for (const auto &c : l.complementos()) {
            const QString nome = c.complemento().nome();
            // A quantity of 2 reads "2x Bacon" and one of 0.5 reads "0,5x Bacon".
            out << venda_layout::quantidadeWide(c.quantidade()) + QStringLiteral("x ") +
                       (nome.isEmpty() ? QStringLiteral("complemento") : nome);
        }
        return out;
    }
    // The bare number, next to the two roles below that give the quantity as text.
    case QuantidadeRole: return l.quantidade();
    case QuantidadeWideRole: return venda_layout::quantidadeWide(l.quantidade());
    case QuantidadeNarrowRole: return venda_layout::quantidadeWide(l.quantidade());
    case UnitarioWideRole: return venda_layout::valorPtBr(l.valorUnitario());
    case UnitarioNarrowRole: return venda_layout::valorPtBr(l.valorUnitario());
    case FinalWideRole: return venda_layout::valorPtBr(l.valorFinal());
    case FinalNarrowRole: return venda_layout::valorPtBr(l.valorFinal());
    case LancadoPreviamenteRole: return l.lancadoPreviamente();
    case AlteravelRole: return canModifyProdutoLancadoStruct(l);
    }
    return {};
}

QHash<int, QByteArray> ProdutoLancadoListModel::roleNames() const {
    return {{ProdutoIdRole, "produtoId"},
            {NomeRole, "nome"},
            {ObservacoesRole, "observacoes"},
            {ComplementosRole, "complementos"},
            {QuantidadeRole, "quantidade"},
            {QuantidadeWideRole, "quantidadeWide"},
            {QuantidadeNarrowRole, "quantidadeNarrow"},
            {UnitarioWideRole, "unitarioWide"},
            {UnitarioNarrowRole, "unitarioNarrow"},
            {FinalWideRole, "finalWide"},
            {FinalNarrowRole, "finalNarrow"},
            {LancadoPreviamenteRole, "lancadoPreviamente"},
            {AlteravelRole, "alteravel"}};
}

void ProdutoLancadoListModel::reset(std::vector<ProdutoLancadoEntityStruct> rows) {
    // The lines the new list keeps at its start and at its end stay the same rows (each sale change launches,
    // edits or removes a few lines): their delegates, and a line's keyboard focus, survive a launch.
    const int before = count();
    const int after = static_cast<int>(rows.size());
    // Lines are matched by id alone, so one whose quantity was edited remains the same row and
    // gets its new content further down.
    const auto sameLine = [&](int oldRow, int newRow) {
        return m_rows[static_cast<size_t>(oldRow)].id() == rows[static_cast<size_t>(newRow)].id();
    };
    // From A B C to A B D C, head is 2 and tail is 1: nothing is removed and one row is inserted
    // at 2.
    int head = 0;
    while (head < before && head < after && sameLine(head, head)) ++head;
    // Limited to what head has left over in both lists, so that no line is counted at both ends;
    // from A B to A B C, tail stays 0.
    int tail = 0;
    while (tail < before - head && tail < after - head && sameLine(before - 1 - tail, after - 1 - tail)) ++tail;
    if (before - head - tail > 0) {
        // The signal takes an inclusive last row and erase() an exclusive end. From A B C D to A
        // D, rows 1 to 2 are removed.
        beginRemoveRows({}, head, before - tail - 1);
        m_rows.erase(m_rows.begin() + head, m_rows.begin() + (before - tail));
        endRemoveRows();
    }
    if (after - head - tail > 0) {
        beginInsertRows({}, head, after - tail - 1);
        // After the removal m_rows holds just the head and the tail, so the new lines go in at
        // head. They are copied, not moved, because rows is still assigned as a whole below.
        m_rows.insert(m_rows.begin() + head, rows.begin() + head, rows.begin() + (after - tail));
        endInsertRows();
    }
    // Both lists now have the same ids in the same order, so this assignment only brings in the
    // edited content of the kept lines.
    m_rows = std::move(rows);
    // Kept lines are announced without comparing their content. The tests on head and tail avoid a
    // range with no rows in it.
    if (head > 0) Q_EMIT dataChanged(index(0), index(head - 1));
    if (tail > 0) Q_EMIT dataChanged(index(after - tail), index(after - 1));
    if (before != count()) Q_EMIT countChanged();
}

const ProdutoLancadoEntityStruct *ProdutoLancadoListModel::at(int row) const {
    return row >= 0 && row < count() ? &m_rows[static_cast<size_t>(row)] : nullptr;
}

} // namespace pdv
