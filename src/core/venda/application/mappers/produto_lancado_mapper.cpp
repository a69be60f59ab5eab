/*
 * Moves a launched line, with its complements and notes, between its entity and three other forms:
 * the screens' struct, the stored row and the shared form. Reading gathers the values, leaves
 * complements and notes to their own mappers, rebuilds the adjustments through the discount and
 * increase factories and ends in the entity's load. Writing goes through one row builder per type,
 * which the shared form wraps, so both carry the same values. When a row is read, the names and
 * prices stored with the sale win over today's menu.
 */
#include "core/venda/application/mappers/produto_lancado_mapper.h"

#include "backend/schema/structs/produto_lancado_structs.h"
#include "core/cardapio/application/cardapio_mapper.h"
#include "core/pessoa/application/pessoa_mapper.h"
#include "core/shared/helpers/parse_stored_date.h"
#include "core/shared/helpers/stored_id.h"
#include "core/venda/application/factories/discount_factory.h"
#include "core/venda/application/factories/increase_factory.h"
#include "core/venda/infra/models/produto_lancado_row.h"
#include "shared/errors/errors.h"
#include "shared/helpers/date_format.h"
#include "shared/helpers/persisted_app_state.h"
#include "shared/sql/row_omissions.h"

namespace pdv {
namespace {

// Refuses a struct without a launch time instead of making one up; the key goes into the message
// so that the missing field can be told.
QDateTime requiredLinhaTime(const std::optional<QDateTime> &moment, const char *key) {
    if (!moment) throw MissingFieldError(QStringLiteral("Campo obrigatório ausente: ") + QLatin1String(key));
    return *moment;
}

// A moment that formatDateToPersist gives nothing for becomes an empty text, so a launch time is
// never written as null. Removal times call formatDateToPersist directly and can stay null.
QString utcTextLinha(const QDateTime &moment) { return formatDateToPersist(moment).value_or(QString()); }

// Chooses the product of a stored line: the menu's when its row is present and readable, otherwise
// one rebuilt from the line itself. The stored name is applied after either choice, so it has to
// stay below the branch.
ProdutoEntity produtoDaLinha(const ProdutoLancadoRow &row) {
    const ProdutoLancadoData &linha = row.produtoLancado;
    ProdutoEntity produto;
    std::optional<ProdutoEntity> doCardapio;
    if (row.produto) {
        // A menu row that can't be made a product (a date it can't read) is taken as one gone from the menu:
        // the sale is read all the same.
        sql::RowOmissions ilegiveis(QStringLiteral("produto"), sql::RowOmissions::Reading::Record);
        // An unreadable row leaves doCardapio empty, which leads to the same rebuild as a missing
        // one. A product whose group is absent is kept, with an empty group in its place.
        doCardapio = ilegiveis.tryReadRow(row.produto->id, [&] {
            return CardapioMapper::produtoFromRowToEntity(*row.produto, row.grupoProduto.value_or(GrupoProduto{}));
        });
    }
    if (doCardapio) {
        produto = std::move(*doCardapio);
    } else {
        // Gone from the menu: what the line stored is all there is of it.
        const QDateTime lancamento = parseStoredDate(linha.dataLancamento, u"produto_lancado.data_lancamento");
        produto.id = linha.produtoId;
        // The original price comes first because the unit price may have been changed for this
        // sale: with 10.00 original and 8.00 charged the product is worth 10.00. Without an
        // original, 8.00 is used.
        produto.valor = linha.valorUnitarioOriginal.value_or(linha.valorUnitario);
        produto.incideTaxa = linha.incidiuTaxa;
        // The line holds no dates of the product itself, so the launch time fills both. Fields not
        // set in this branch keep the defaults of ProdutoEntity.
        produto.dataCriacao = lancamento;
        produto.dataAtualizacao = lancamento;
    }
    produto.nome = linha.nomeProduto;   // the name as sold, not as renamed since
    return produto;
}

} // namespace

ProdutoLancadoEntity ProdutoLancadoMapper::fromStruct(const ProdutoLancadoEntityStruct &s) {
    ProdutoLancadoEntity::Fields f;
    f.id = s.id();
    f.produto = ProdutoEntity::fromStruct(s.produto());
    f.quantidade = s.quantidade();
    for (const ComplementoLancadoEntityStruct &c : s.complementos()) {
        f.complementos.push_back(ComplementoLancadoMapper::fromStruct(c));
    }
    for (const ObservacaoProdutoLancadaEntityStruct &o : s.observacoes()) {
        f.observacoes.push_back(ObservacaoProdutoLancadaMapper::fromStruct(o));
    }
    // The presence check keeps an explicit false apart from an absent field; only the absent one
    // is taken as launched before.
    f.lancadoPreviamente = s.hasLancadoPreviamente() ? s.lancadoPreviamente() : true;
    f.lancadoPor = UsuarioPdvEntity::fromStruct(s.lancadoPor());
    f.removido = s.removido();
    f.incidiuTaxa = s.incidiuTaxa();
    f.removidoPor = UsuarioPdvEntity::fromStruct(s.removidoPor());
    f.valorUnitario = SaleValue::fromDouble(s.valorUnitario());
    // A struct with a unit price of 8.00 and no original loads with 8.00 in both, as a line whose
    // price was not changed. An original of 10.00 is kept beside the 8.00.
    f.valorUnitarioOriginal =
        SaleValue::fromDouble(s.hasValorUnitarioOriginal() ? s.valorUnitarioOriginal() : s.valorUnitario());
    // loadOrNull and not createOrNull, because the struct's percentage is read as a fraction: 0.1
    // must arrive as 0.1, and a second division by 100 would make it 0.001.
    f.desconto = DiscountFactory::loadOrNull(s.desconto().tipoDesconto(), s.desconto().value());
    f.acrescimo = IncreaseFactory::loadOrNull(s.acrescimo().tipoAcrescimo(), s.acrescimo().value());
    f.dataLancamento = requiredLinhaTime(s.dataLancamento(), "dataLancamento");
    f.dataRemocao = s.dataRemocao();
    f.motivoRemocao = s.motivoRemocao();
    return ProdutoLancadoEntity::load(std::move(f));
}

ProdutoLancadoEntity ProdutoLancadoMapper::fromRow(const ProdutoLancadoRow &row) {
    const ProdutoLancadoData &d = row.produtoLancado;
    ProdutoLancadoEntity::Fields f;
    f.id = d.id;
    f.produto = produtoDaLinha(row);
    f.quantidade = d.quantidade;
    for (const ComplementoLancadoRow &c : row.complementos) f.complementos.push_back(ComplementoLancadoMapper::fromRow(c));
    for (const ObservacaoProdutoLancadaRow &o : row.observacoes) {
        f.observacoes.push_back(ObservacaoProdutoLancadaMapper::fromRow(o));
    }
    // toProdutoLancadoData does not write this flag, so a line saved while it was false comes back
    // as true.
    f.lancadoPreviamente = true;
    f.lancadoPor = PessoaMapper::usuarioPdvFromRowToEntity(row.lancadoPor);
    f.removido = d.removido;
    f.incidiuTaxa = d.incidiuTaxa;
    // Without a remover in the row the field keeps its default user. Whether the line was removed
    // is told by removido, not by this user.
    if (row.removidoPor) f.removidoPor = PessoaMapper::usuarioPdvFromRowToEntity(*row.removidoPor);
    f.valorUnitario = SaleValue::fromDouble(d.valorUnitario);
    f.valorUnitarioOriginal = SaleValue::fromDouble(d.valorUnitarioOriginal.value_or(d.valorUnitario));
    // A known type with a null value throws here, and the whole line then fails to load; an
    // unknown or null type only loses the adjustment.
    f.desconto = DiscountFactory::loadOrNull(d.tipoDesconto, d.valorDesconto);
    f.acrescimo = IncreaseFactory::loadOrNull(d.tipoAcrescimo, d.valorAcrescimo);
    f.dataLancamento = parseStoredDate(d.dataLancamento, u"produto_lancado.data_lancamento");
    f.dataRemocao = parseStoredDate(d.dataRemocao, u"produto_lancado.data_remocao");
    f.motivoRemocao = d.motivoRemocao;
    return ProdutoLancadoEntity::load(std::move(f));
}

ProdutoLancadoData ProdutoLancadoMapper::toProdutoLancadoData(const ProdutoLancadoEntity &produto,
                                                              const QString &vendaId, const QString &terminalId) {
    ProdutoLancadoData d;
    d.id = produto.id();
    d.quantidade = produto.quantidade();
    d.valorUnitario = produto.valorUnitario().toDouble();
    d.valorUnitarioOriginal = produto.valorUnitarioOriginal().toDouble();
    // Written for the row's readers but not taken back by fromRow, which restores the unit prices,
    // adjustments and complements instead.
    d.valorFinal = produto.valorFinal().toDouble();
    d.empresaId = getEmpresaId();
    d.terminalId = terminalId;
    d.removido = produto.removido();
    d.incidiuTaxa = produto.incidiuTaxa();
    d.tipoDesconto = produto.tipoDesconto();
    // value() and not displayValue(): the row keeps 0.1 for 10 %, the form loadOrNull expects. A
    // stored 10 would be refused on reading, since a percentage discount must be below 1.
    if (produto.desconto()) d.valorDesconto = produto.desconto()->value().toDouble();
    d.tipoAcrescimo = produto.tipoAcrescimo();
    // The same choice matters more here, because an increase has no upper bound: a stored 10 would
    // be accepted on reading and turn 10 % into 1000 %.
    if (produto.acrescimo()) d.valorAcrescimo = produto.acrescimo()->value().toDouble();
    d.dataLancamento = utcTextLinha(produto.dataLancamento());
    d.dataRemocao = formatDateToPersist(produto.dataRemocao());
    d.motivoRemocao = produto.motivoRemocao();
    d.produtoId = produto.produto().id;
    d.nomeProduto = produto.produto().nome;
    d.vendaId = vendaId;
    d.lancadoPorId = produto.lancadoPor().id;
    d.removidoPorId = storedIdOrNull(produto.removidoPor());
    return d;
}

ProdutoLancadoFromApi ProdutoLancadoMapper::toProdutoLancadoApi(const QString &empresaId,
                                                                const ProdutoLancadoEntity &produto,
                                                                const QString &terminalId, const QString &vendaId) {
    // The sale and terminal ids stand in opposite orders in the two signatures and are both
    // QString, so a swap would compile and store each in the other's column.
    ProdutoLancadoFromApi api{toProdutoLancadoData(produto, vendaId, terminalId), {}, {}};
    for (const ComplementoLancadoEntity &c : produto.complementos()) {
        api.complementos.push_back(ComplementoLancadoMapper::toComplementoLancadoApi(empresaId, c, produto.id(),
                                                                                     terminalId));
    }
    for (const ObservacaoProdutoLancadaEntity &o : produto.observacoes()) {
        api.observacoesLancadas.push_back(
            ObservacaoProdutoLancadaMapper::toObservacaoLancadaApi(empresaId, o, produto.id(), terminalId));
    }
    return api;
}

ComplementoLancadoEntity ComplementoLancadoMapper::fromStruct(const ComplementoLancadoEntityStruct &s) {
    return ComplementoLancadoEntity::load(ComplementoProdutoEntity::fromStruct(s.complemento()),
                                          requiredLinhaTime(s.dataLancamento(), "dataLancamento"), s.grupoComplementoId(),
                                          s.id(), s.quantidade());
}

ComplementoLancadoEntity ComplementoLancadoMapper::fromRow(const ComplementoLancadoRow &row) {
    const ComplementoLancadoData &d = row.complementoLancado;
    // Parsed outside the guarded read below, so trouble with the line's own date is not mistaken
    // for a complement gone from the menu. The rebuild also needs it.
    const QDateTime lancamento = parseStoredDate(d.dataLancamento, u"complemento_lancado.data_lancamento");
    ComplementoProdutoEntity complemento;
    std::optional<ComplementoProdutoEntity> doCardapio;
    if (row.complemento) {
        // As a line's product: one that can't be read is taken as gone from the menu.
        sql::RowOmissions ilegiveis(QStringLiteral("complemento_produto"), sql::RowOmissions::Reading::Record);
        doCardapio = ilegiveis.tryReadRow(row.complemento->id,
                                          [&] { return CardapioMapper::complementoFromRowToEntity(*row.complemento); });
    }
    if (doCardapio) {
        complemento = std::move(*doCardapio);
    } else {
        // Uses the ids and launch time the line stored; name and price follow after the branch, as
        // they do for a complement still on the menu.
        complemento.id = d.complementoId;
        complemento.tipoImpactoPreco = QStringLiteral("aumenta");
        complemento.dataCriacao = lancamento;
        complemento.dataAtualizacao = lancamento;
    }
    // The price and name as sold; the menu may have changed both since.
    complemento.nome = d.nomeComplemento;
    // Overwrites the menu's price as well: a complement sold at 3.00 that costs 4.00 today loads
    // at 3.00.
    complemento.valor = d.valorUnitario;
    return ComplementoLancadoEntity::load(std::move(complemento), lancamento, d.grupoComplementoId, d.id,
                                          d.quantidade);
}

// Copies the name and unit price into the row, which is what lets fromRow rebuild the complement
// after the menu changes or drops it.
ComplementoLancadoData ComplementoLancadoMapper::toComplementoData(const ComplementoLancadoEntity &complemento,
                                                                   const QString &empresaId, const QString &terminalId,
                                                                   const QString &produtoLancadoId) {
    ComplementoLancadoData d;
    d.id = complemento.id();
    d.grupoComplementoId = complemento.grupoComplementoId();
    d.quantidade = complemento.quantidade();
    d.empresaId = empresaId;
    d.terminalId = terminalId;
    d.valorUnitario = complemento.valorUnitario().toDouble();
    d.dataLancamento = utcTextLinha(complemento.dataLancamento());
    d.complementoId = complemento.complemento().id;
    d.nomeComplemento = complemento.complemento().nome;
    d.produtoLancadoId = produtoLancadoId;
    return d;
}

ComplementoLancadoFromApi ComplementoLancadoMapper::toComplementoLancadoApi(const QString &empresaId,
                                                                            const ComplementoLancadoEntity &complemento,
                                                                            const QString &produtoLancadoId,
                                                                            const QString &terminalId) {
    // The complement's id goes out twice, inside the row and beside it. toComplementoData takes
    // its string ids in another order than this method, so check each position when changing
    // either.
    return {toComplementoData(complemento, empresaId, terminalId, produtoLancadoId), complemento.complemento().id};
}

ObservacaoProdutoLancadaEntity ObservacaoProdutoLancadaMapper::fromStruct(const ObservacaoProdutoLancadaEntityStruct &s) {
    return ObservacaoProdutoLancadaEntity::load(s.id(), s.observacao(), requiredLinhaTime(s.dataLancamento(), "dataLancamento"));
}

ObservacaoProdutoLancadaEntity ObservacaoProdutoLancadaMapper::fromRow(const ObservacaoProdutoLancadaRow &row) {
    const ObservacaoLancadaData &d = row.observacao;
    return ObservacaoProdutoLancadaEntity::load(d.id, d.observacao,
                                                parseStoredDate(d.dataLancamento, u"observacao_lancada.data_lancamento"));
}

ObservacaoLancadaData ObservacaoProdutoLancadaMapper::toObservacaoData(const ObservacaoProdutoLancadaEntity &nota,
                                                                       const QString &empresaId,
                                                                       const QString &terminalId,
                                                                       const QString &produtoLancadoId) {
    // Filled by position: the company, terminal and line ids are all strings, so reordering the
    // struct's members would still compile and mix them up.
    return ObservacaoLancadaData{nota.id(), nota.observacao(), empresaId, terminalId, utcTextLinha(nota.dataLancamento()),
                                 produtoLancadoId};
}

ObservacaoLancadaFromApi ObservacaoProdutoLancadaMapper::toObservacaoLancadaApi(const QString &empresaId,
                                                                                const ObservacaoProdutoLancadaEntity &nota,
                                                                                const QString &produtoLancadoId,
                                                                                const QString &terminalId) {
    return {toObservacaoData(nota, empresaId, terminalId, produtoLancadoId)};
}

} // namespace pdv
