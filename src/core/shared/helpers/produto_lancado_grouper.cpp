/*
 * Folds sale lines into display rows in two passes. groupByProduct skips removed lines, writes
 * what must agree into a text key and looks that key up in a hash of positions in a vector, so
 * rows keep first-seen order. Complements of merged lines are only collected at that point;
 * agruparComplementos folds them afterwards under a key of its own. The strategy decides which
 * complements and notes take part, and the complements are filtered once, before both the key and
 * the group use them.
 */
#include "core/shared/helpers/produto_lancado_grouper.h"

#include "core/cardapio/enums/tipo_impacto_preco.h"
#include "core/venda/domain/entities/produto_lancado_entity.h"
#include "core/venda/enums/discount_type.h"
#include "core/venda/enums/increase_type.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace pdv {

namespace {

const QString kSep = QStringLiteral("|");

// Sums stay exact and become doubles once, at the end, so a row of 0.1 + 0.2 reads 0.3.
struct GrupoComplemento {
    QString nome;
    Decimal quantidade;
    SaleValue valorTotal;
    QString tipoImpactoPreco;
};

struct GrupoProduto {
    QString nome;
    SaleValue valorUnitario;
    bool lancadoPreviamente = false;
    Decimal quantidade;
    SaleValue valorTotal;
    // Complements of all merged lines one after another, repeats included, until
    // agruparComplementos folds them.
    std::vector<ComplementoLancadoEntity> complementos;
    QStringList observacoes;
};

// A fixed number of places gives equal amounts equal text in the keys: 10 and 10.0 both become
// "10.000".
QString fixed(const SaleValue &value, int places) { return QString::fromStdString(value.decimal().toFixed(places)); }

QString fixed(double value, int places) { return QString::number(value, 'f', places); }

// A quantity that cannot be converted falls back to a default Decimal, so it does not stop the
// grouping.
Decimal exactQuantity(double quantidade) {
    // Quantities are kept to 3 places by the lines and complements themselves.
    return Decimal::fromDouble(quantidade, SaleValue::kQuantityPlaces).value_or(Decimal());
}

// The impact is stored as text, so only the exact name of nenhum counts as no impact; a complement
// with any other text is kept.
bool semImpacto(const ComplementoLancadoEntity &complemento) {
    return complemento.complemento().tipoImpactoPreco == enumName(TipoImpactoPrecoDomain::nenhum);
}

// The id, or for a record without one its name, so that such records still group among themselves.
QString identidade(const QString &id, const QString &nome) {
    const QString trimmed = id.trimmed();
    return trimmed.isEmpty() ? nome.trimmed().toLower() : trimmed;
}

QString normalizeObservacao(const QString &texto) { return texto.simplified().toLower(); }

std::vector<ComplementoLancadoEntity> complementosParaAgrupar(const ProdutoLancadoEntity &produto,
                                                              GroupingStrategy strategy) {
    std::vector<ComplementoLancadoEntity> out = produto.complementos();
    // On the receipt a complement that costs nothing is noise, and must not split two equal dishes.
    if (strategy == GroupingStrategy::print) std::erase_if(out, semImpacto);
    return out;
}

// One part per complement: group, id, quantity and unit price, e.g. "g1|c7:2.000:1.500". The parts
// are sorted, so the order in which complements were launched does not split two dishes. The
// quantity belongs to the key: a dish with 2 of an extra stays apart from one with 1.
QString combinacaoComplementoKey(const std::vector<ComplementoLancadoEntity> &complementos) {
    if (complementos.empty()) return QStringLiteral("__SEM_COMPLEMENTOS__");
    QStringList partes;
    partes.reserve(qsizetype(complementos.size()));
    for (const ComplementoLancadoEntity &c : complementos) {
        partes.append(c.grupoComplementoId().trimmed() + kSep + identidade(c.complemento().id, c.complemento().nome) +
                      QLatin1Char(':') + fixed(c.quantidade(), 3) + QLatin1Char(':') + fixed(c.valorUnitario(), 3));
    }
    partes.sort();
    return partes.join(kSep);
}

// Sorted like the complements, so the same notes in another order still match. For print each line
// gets the same marker, which takes notes out of the comparison.
QString combinacaoObservacaoKey(const ProdutoLancadoEntity &produto, GroupingStrategy strategy) {
    if (strategy == GroupingStrategy::print || produto.observacoes().empty()) {
        return QStringLiteral("__SEM_OBSERVACOES__");
    }
    QStringList partes;
    for (const ObservacaoProdutoLancadaEntity &o : produto.observacoes()) {
        partes.append(normalizeObservacao(o.observacao()));
    }
    partes.sort();
    return partes.join(kSep);
}

// A missing or blank kind, a missing value and a value of 0 or less all count as no adjustment, so
// a line with a discount of 0 groups with a line that has none. With the prefix "DESCONTO:", kind
// " Fixo " and value 5 give "DESCONTO:fixo:5.0000".
QString ajusteKey(const QString &prefixo, const QString &semAjuste, const std::optional<QString> &tipo,
                  const SaleValue *valor) {
    if (!tipo || !valor) return semAjuste;
    const QString nome = tipo->trimmed().toLower();
    if (nome.isEmpty() || valor->decimal().signum() <= 0) return semAjuste;
    return prefixo + nome + QLatin1Char(':') + fixed(*valor, 4);
}

QString descontoKey(const ProdutoLancadoEntity &produto) {
    const SaleValue *valor = produto.desconto() ? &produto.desconto()->value() : nullptr;
    return ajusteKey(QStringLiteral("DESCONTO:"), QStringLiteral("SEM_DESCONTO"), produto.tipoDesconto(), valor);
}

QString acrescimoKey(const ProdutoLancadoEntity &produto) {
    const SaleValue *valor = produto.acrescimo() ? &produto.acrescimo()->value() : nullptr;
    return ajusteKey(QStringLiteral("ACRESCIMO:"), QStringLiteral("SEM_ACRESCIMO"), produto.tipoAcrescimo(), valor);
}

// Lines share a row only when all seven parts match. The complements come in already filtered by
// complementosParaAgrupar; reading them from the line here would let those ignored on the receipt
// split rows again.
QString grupoKey(const ProdutoLancadoEntity &produto, const std::vector<ComplementoLancadoEntity> &complementos,
                 GroupingStrategy strategy) {
    return QStringList{
        identidade(produto.produto().id, produto.produto().nome),
        combinacaoComplementoKey(complementos),
        combinacaoObservacaoKey(produto, strategy),
        fixed(produto.valorUnitario(), 3),
        descontoKey(produto),
        acrescimoKey(produto),
        produto.lancadoPreviamente() ? QStringLiteral("LANCADO") : QStringLiteral("NAO_LANCADO"),
    }
        .join(kSep);
}

std::vector<ComplementoLancadoAgrupadoDto> agruparComplementos(const std::vector<ComplementoLancadoEntity> &todos) {
    std::vector<GrupoComplemento> grupos;
    QHash<QString, std::size_t> indice;
    for (const ComplementoLancadoEntity &c : todos) {
        // The quantity is left out: units of one complement spread over lines add up.
        const QString key = c.grupoComplementoId().trimmed() + kSep +
                            identidade(c.complemento().id, c.complemento().nome) + kSep + fixed(c.valorUnitario(), 3);
        const auto it = indice.constFind(key);
        if (it == indice.cend()) {
            indice.insert(key, grupos.size());
            grupos.push_back({c.complemento().nome, exactQuantity(c.quantidade()), c.valorTotal(),
                              c.complemento().tipoImpactoPreco});
        } else {
            GrupoComplemento &g = grupos[*it];
            g.quantidade = g.quantidade + exactQuantity(c.quantidade());
            g.valorTotal = g.valorTotal.sumSaleValue(c.valorTotal());
        }
    }
    std::vector<ComplementoLancadoAgrupadoDto> out;
    out.reserve(grupos.size());
    for (const GrupoComplemento &g : grupos) {
        const double quantidade = g.quantidade.toDouble();
        const double total = g.valorTotal.toDouble();
        // The unit price is worked out again from the sums, with 0 for a quantity of 0 or less to
        // avoid dividing by it.
        out.push_back({g.nome, quantidade, quantidade > 0 ? total / quantidade : 0.0, total, g.tipoImpactoPreco});
    }
    return out;
}

} // namespace

std::vector<ProdutoLancadoAgrupadoDto> ProdutoLancadoGrouper::groupByProduct(
    const std::vector<ProdutoLancadoEntity> &produtos, GroupingStrategy strategy) {
    std::vector<GrupoProduto> grupos;
    // Holds positions, not pointers, because growing the vector may move its groups.
    QHash<QString, std::size_t> indice;
    for (const ProdutoLancadoEntity &produto : produtos) {
        if (produto.removido()) continue;
        std::vector<ComplementoLancadoEntity> complementos = complementosParaAgrupar(produto, strategy);
        const QString key = grupoKey(produto, complementos, strategy);
        const auto it = indice.constFind(key);
        if (it != indice.cend()) {
            GrupoProduto &g = grupos[*it];
            g.quantidade = g.quantidade + exactQuantity(produto.quantidade());
            // Lines of quantity 1 and 2 with final values 10.00 and 20.00 end as quantity 3 and
            // total 30.00.
            g.valorTotal = g.valorTotal.sumSaleValue(produto.valorFinal());
            g.complementos.insert(g.complementos.end(), complementos.begin(), complementos.end());
            continue;
        }
        // Taken from the first line only: the ui key includes the notes, so later lines of the
        // group carry the same ones. They stay empty for print.
        QStringList observacoes;
        if (strategy == GroupingStrategy::ui) {
            for (const ObservacaoProdutoLancadaEntity &o : produto.observacoes()) {
                observacoes.append(normalizeObservacao(o.observacao()).toUpper());
            }
        }
        // The size before the push is the position the new group will get, so this has to come
        // first.
        indice.insert(key, grupos.size());
        grupos.push_back({produto.produto().nome, produto.valorUnitario(), produto.lancadoPreviamente(),
                          exactQuantity(produto.quantidade()), produto.valorFinal(), std::move(complementos),
                          std::move(observacoes)});
    }
    std::vector<ProdutoLancadoAgrupadoDto> out;
    out.reserve(grupos.size());
    for (GrupoProduto &g : grupos) {
        out.push_back({g.nome, g.quantidade.toDouble(), g.valorUnitario.toDouble(), g.valorTotal.toDouble(),
                       g.lancadoPreviamente, agruparComplementos(g.complementos), std::move(g.observacoes)});
    }
    return out;
}

} // namespace pdv
