#pragma once

#include "core/cardapio/domain/ports/cardapio_repository_contract.h"
#include "core/cardapio/repositories/models/produto_row.h"

#include <QHash>
#include <QStringList>

#include <atomic>
#include <memory>

namespace pdv {

class AppDatabase;

/// The menu over the local database; holds the database and nothing else. Reads neither filter by
/// company nor by deletion time, and none is limited in rows: every row that sync holds is a candidate.
class CardapioDbRepository final : public CardapioRepositoryContract {
public:
    explicit CardapioDbRepository(std::shared_ptr<AppDatabase> database);

    [[nodiscard]] QCoro::Task<ReadList<ProdutoEntity>> findManyProdutos(std::optional<QString> search,
                                                                         ProdutoFilterOptions filter) override;
    [[nodiscard]] QCoro::Task<ReadList<GrupoProdutoEntity>>
    findManyGruposProdutos(std::optional<bool> ativo, std::optional<bool> comProdutos, QString search) override;
    [[nodiscard]] QCoro::Task<ReadList<ComplementoProdutoEntity>>
    findManyComplementosProdutos(std::optional<QString> search, ComplementosFilterOptions filter) override;
    [[nodiscard]] QCoro::Task<ReadList<GrupoComplementosEntity>>
    findManyGruposComplementos(QString search, GrupoComplementosFilterOptions filter) override;
    [[nodiscard]] QCoro::Task<GrupoComplementosEntity> getGrupoComplementosById(QString id) override;

    /// The stored products of the ids, each with its group row; ids without a product (or whose group
    /// row is missing, or whose row can't be read) are absent.
    [[nodiscard]] QCoro::Task<QHash<QString, ProdutoRow>> fetchProdutosRowsMap(QStringList ids);
    /// The stored complements of the ids; ids without a row, or with one that can't be read, are absent.
    [[nodiscard]] QCoro::Task<QHash<QString, ComplementoProdutoData>> fetchComplementosMap(QStringList ids);

private:
    std::shared_ptr<AppDatabase> m_db;
    /// How many products the last product read gave: the next one is sized alike, so the whole menu
    /// (a few thousand large records) is not moved again each time the list grows.
    std::atomic<std::size_t> m_ultimaLeituraProdutos{0};
};

} // namespace pdv
