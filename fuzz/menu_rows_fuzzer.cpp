// The menu as the sale screens read it: a product row and its group, and a complement row, each holding
// whatever the sync stream left (a null, an integer, a real of any bit pattern, a text up to a few
// kilobytes or of a million characters), read by the peers' row reader and made the menu entity the grid
// and the complements dialog show, with the tile's price text. A row either fails with RowMappingError (and
// is left out and counted) or gives what a screen can show and a sale can charge: a name cut to 500
// characters, a price within the amount bounds, a price impact the terminal knows.
#include "core/cardapio/application/cardapio_mapper.h"
#include "core/venda/domain/value_objects/sale_limits.h"
#include "database/local_db/schema/cardapio.h"
#include "shared/helpers/format_money.h"
#include "shared/helpers/outside_text.h"
#include "shared/sql/sql_error.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

/// What a sound row holds in each column, so that most inputs change a few columns of a row that reads.
pdv::sql::SqlValue sound(const pdv::sql::ColumnDef &column) {
    if (column.sqlName.startsWith(QLatin1String("data_"))) {
        return column.sqlName == QLatin1String("data_exclusao") ? pdv::sql::SqlValue()
                                                               : pdv::sql::SqlValue(QStringLiteral("2026-01-05T10:00:00.000Z"));
    }
    if (column.sqlName == QLatin1String("tipo_impacto_preco")) return QStringLiteral("aumenta");
    if (column.sqlName == QLatin1String("grupo_produtos_id")) return QStringLiteral("g");
    switch (column.kind) {
    case pdv::sql::ColumnKind::Integer: return qint64(1);
    case pdv::sql::ColumnKind::Real: return 12.5;
    case pdv::sql::ColumnKind::Boolean: return qint64(1);
    default: return QStringLiteral("Suco de laranja");
    }
}

// Made once and shared: a name of a million characters, and a text of more than 1 MiB in UTF-8.
const QString &milhao() {
    static const QString texto(1'000'000, u'N');
    return texto;
}
const QString &megaEmUtf8() {
    static const QString texto(600'000, QChar(0xE7));
    return texto;
}

/// A row of the table; the column `enorme` counts down to (across the rows of one input) gets one of the
/// huge texts instead, each costing a pass over a million characters.
template <class Row, class Companion>
pdv::sql::SqlRow rowOf(FuzzedDataProvider &input, const pdv::sql::Table<Row, Companion> &table, int &enorme) {
    auto names = std::make_shared<QStringList>();
    std::vector<pdv::sql::SqlValue> values;
    for (const auto &column : table.info().columns()) {
        names->append(column.sqlName);
        if (enorme-- == 0) {
            values.emplace_back(input.ConsumeBool() ? milhao() : megaEmUtf8());
            continue;
        }
        // 0, what an exhausted input gives, keeps the sound value.
        switch (input.ConsumeIntegralInRange<int>(0, 15)) {
        case 8: values.emplace_back(); break;
        case 9: values.emplace_back(qint64(input.ConsumeIntegral<std::int64_t>())); break;
        case 10: values.emplace_back(qint64(input.ConsumeIntegralInRange<int>(-1, 9))); break;
        case 11: values.emplace_back(std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>())); break;
        case 12:
        case 13:
        case 14:
        case 15: values.emplace_back(QString::fromStdString(input.ConsumeRandomLengthString(4096))); break;
        default: values.push_back(sound(column)); break;
        }
    }
    return pdv::sql::SqlRow(std::move(names), std::move(values));
}

void checkPreco(double valor) {
    if (!(valor >= 0)) std::abort();
    pdv::checkValorLimite(valor, QStringLiteral("valor"));
    if (pdv::formatMoney(valor, true).isEmpty()) std::abort();
}

void checkNome(const QString &nome) {
    if (nome.size() > pdv::kLimiteNome + 1) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    static const pdv::GrupoProdutosTable grupos(nullptr);
    static const pdv::ProdutoTable produtos(nullptr);
    static const pdv::ComplementoProdutoTable complementos(nullptr);
    int enorme = input.ConsumeIntegralInRange<int>(-1, 63);
    const pdv::sql::SqlRow grupoRow = rowOf(input, grupos, enorme);
    const pdv::sql::SqlRow produtoRow = rowOf(input, produtos, enorme);
    const pdv::sql::SqlRow complementoRow = rowOf(input, complementos, enorme);
    try {
        const pdv::GrupoProduto grupo = grupos.map(grupoRow);
        checkNome(grupo.nome);
        const pdv::ProdutoEntity produto = pdv::CardapioMapper::produtoFromRowToEntity(produtos.map(produtoRow), grupo);
        checkNome(produto.nome);
        checkNome(produto.nomeGrupo);
        if (produto.descricao) checkNome(*produto.descricao);
        checkPreco(produto.valor);
    } catch (const pdv::sql::RowMappingError &) {
    }
    try {
        const pdv::ComplementoProdutoEntity complemento =
            pdv::CardapioMapper::complementoFromRowToEntity(complementos.map(complementoRow));
        checkNome(complemento.nome);
        checkPreco(complemento.valor);
        if (complemento.tipoImpactoPreco != QLatin1String("nenhum") && complemento.tipoImpactoPreco != QLatin1String("aumenta") &&
            complemento.tipoImpactoPreco != QLatin1String("diminui")) {
            std::abort();
        }
    } catch (const pdv::sql::RowMappingError &) {
    }
    return 0;
}
