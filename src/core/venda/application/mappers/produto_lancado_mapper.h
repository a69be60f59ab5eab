#pragma once

#include "core/mesa/domain/entities/venda_from_api_entity.h"
#include "core/venda/domain/entities/complemento_lancado_entity.h"
#include "core/venda/domain/entities/observacao_produto_lancada_entity.h"
#include "core/venda/domain/entities/produto_lancado_entity.h"

#include <QString>

#include <vector>

namespace pdv {

class ComplementoLancadoEntityStruct;
class ObservacaoProdutoLancadaEntityStruct;
class ProdutoLancadoEntityStruct;
struct ComplementoLancadoRow;
struct ObservacaoProdutoLancadaRow;
struct ProdutoLancadoRow;

/// A launched line to and from the screens' record, its stored rows and its shared form.
class ProdutoLancadoMapper {
public:
    /// Absent adjustments or unknown types give none; valorUnitarioOriginal falls back to the unit price;
    /// absent users read as empty ones (a line never removed carries a remover with an empty id);
    /// lancadoPreviamente reads true when absent. No dataLancamento fails with MissingFieldError. The line's
    /// own checks apply.
    [[nodiscard]] static ProdutoLancadoEntity fromStruct(const ProdutoLancadoEntityStruct &produto);
    /// A stored line, launched before. The product's name is the stored nome_produto; a product gone from
    /// the menu is rebuilt from the stored id, name and original price.
    [[nodiscard]] static ProdutoLancadoEntity fromRow(const ProdutoLancadoRow &row);
    /// The line's row with getEmpresaId's company; times in UTC ending in "Z"; a placeholder remover as null.
    [[nodiscard]] static ProdutoLancadoData toProdutoLancadoData(const ProdutoLancadoEntity &produto,
                                                                 const QString &vendaId, const QString &terminalId);
    /// The row with its complements and notes, each carrying the line's id.
    [[nodiscard]] static ProdutoLancadoFromApi toProdutoLancadoApi(const QString &empresaId,
                                                                   const ProdutoLancadoEntity &produto,
                                                                   const QString &terminalId, const QString &vendaId);
};

/// A launched complement to and from the screens' record and its stored row.
class ComplementoLancadoMapper {
public:
    /// The struct's prices are not read: the complement record prices it. Quantity 0 when absent (refused by
    /// the entity); no dataLancamento fails with MissingFieldError.
    [[nodiscard]] static ComplementoLancadoEntity fromStruct(const ComplementoLancadoEntityStruct &complemento);
    /// Priced from the stored valor_unitario and named by the stored nome_complemento; the menu complement
    /// gives only how it moves the price. One gone from the menu is rebuilt from the stored id, name and
    /// price as raising the price: a stored price is never negative, so the sign of a lowering complement
    /// can't be told any more.
    [[nodiscard]] static ComplementoLancadoEntity fromRow(const ComplementoLancadoRow &row);
    [[nodiscard]] static ComplementoLancadoData toComplementoData(const ComplementoLancadoEntity &complemento,
                                                                  const QString &empresaId, const QString &terminalId,
                                                                  const QString &produtoLancadoId);
    [[nodiscard]] static ComplementoLancadoFromApi toComplementoLancadoApi(const QString &empresaId,
                                                                           const ComplementoLancadoEntity &complemento,
                                                                           const QString &produtoLancadoId,
                                                                           const QString &terminalId);
};

/// A note to and from the screens' record and its stored row; notes read back skip the rules of new notes.
class ObservacaoProdutoLancadaMapper {
public:
    /// No dataLancamento fails with MissingFieldError.
    [[nodiscard]] static ObservacaoProdutoLancadaEntity fromStruct(const ObservacaoProdutoLancadaEntityStruct &nota);
    [[nodiscard]] static ObservacaoProdutoLancadaEntity fromRow(const ObservacaoProdutoLancadaRow &row);
    [[nodiscard]] static ObservacaoLancadaData toObservacaoData(const ObservacaoProdutoLancadaEntity &nota,
                                                                const QString &empresaId, const QString &terminalId,
                                                                const QString &produtoLancadoId);
    [[nodiscard]] static ObservacaoLancadaFromApi toObservacaoLancadaApi(const QString &empresaId,
                                                                         const ObservacaoProdutoLancadaEntity &nota,
                                                                         const QString &produtoLancadoId,
                                                                         const QString &terminalId);
};

} // namespace pdv
