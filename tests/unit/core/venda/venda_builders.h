/*
 * Builds sale lines and fee entries from small specs whose defaults make a usable object, so a
 * test names just the fields it cares about. The builders fill the entities' Fields directly,
 * which lets a test choose ids and whether an entry was stored before.
 */
#pragma once

// Lines and fee entries built as storage or a screen would hand them to a sale, for the sale's tests.

#include "core/taxas/factories/make_taxa_calculator_strategy.h"
#include "core/venda/domain/entities/produto_lancado_entity.h"
#include "core/venda/domain/entities/taxa_lancada_entity.h"
#include "unit/core/venda/sale_value_printer.h"
#include "unit/core/venda/venda_fixtures.h"

#include <QString>

namespace pdv::test {

struct LinhaSpec {
    const char *id = "linha-1";
    double valor = 10;
    bool taxavel = true;
    // Decides what removal does: a stored line stays in the sale marked as removed, a new one is
    // dropped.
    bool lancadoPreviamente = false;
    const char *produtoId = "prod-1";
    const char *nome = "X-Burguer";
    double quantidade = 1;
    bool permiteAlterarPreco = false;
};

inline ProdutoLancadoEntity linha(const LinhaSpec &s) {
    ProdutoLancadoEntity::Fields f;
    f.id = QString::fromLatin1(s.id);
    // This assignment replaces the whole product, so the overrides below must come after it.
    f.produto = produto(s.valor);
    f.produto.id = QString::fromLatin1(s.produtoId);
    f.produto.nome = QString::fromUtf8(s.nome);
    f.produto.incideTaxa = s.taxavel;
    f.produto.permiteAlterarPreco = s.permiteAlterarPreco;
    f.quantidade = s.quantidade;
    f.lancadoPreviamente = s.lancadoPreviamente;
    f.lancadoPor = usuario();
    f.incidiuTaxa = s.taxavel;
    // Rounds to cents and throws on a negative or non-finite valor.
    f.valorUnitario = SaleValue::fromDouble(s.valor);
    f.valorUnitarioOriginal = f.valorUnitario;
    f.dataLancamento = utc("2026-01-01T10:00:00.000Z");
    return ProdutoLancadoEntity::load(std::move(f));
}

struct TaxaSpec {
    const char *taxaId = "taxa-1";
    TipoTaxa tipo = TipoTaxa::percentual;
    // A fraction for a percentage, an amount of money per unit for a fixed fee.
    double valor = 0.1;
    int quantidade = 1;
    bool lancadaPreviamente = false;
    const char *id = nullptr;   // the entry's own id; the catalogue id with a suffix when left out
    const char *lancadoPorId = "user-1";
};

inline TaxaLancadaEntity taxaLancada(const TaxaSpec &s) {
    TaxaLancadaEntity::Fields f;
    // With taxaId "servico" and no id, the entry is called "servico-lancada", which tests rely on
    // to tell an existing entry from a new one.
    f.id = s.id ? QString::fromLatin1(s.id) : QString::fromLatin1(s.taxaId) + QStringLiteral("-lancada");
    f.vendaId = QStringLiteral("venda-1");
    f.taxaId = QString::fromLatin1(s.taxaId);
    f.nome = QStringLiteral("Taxa ") + f.taxaId;
    f.calculator = makeTaxaCalculatorStrategy(s.tipo, s.valor);
    f.quantidade = s.quantidade;
    f.lancadaPreviamente = s.lancadaPreviamente;
    f.lancadoPorId = QString::fromLatin1(s.lancadoPorId);
    f.dataLancamento = utc("2026-01-01T10:00:00.000Z");
    return TaxaLancadaEntity(std::move(f));
}

} // namespace pdv::test
