// The events' reading from their stored rows; kept beside the rows so that the records stay free of SQL.
#include "core/print/infra/models/order_printing_job_row.h"

#include "core/print/domain/entities/order_printing_job_entity.h"

namespace pdv {

// The braces fill the entity by position, so the values must keep the order the entity declares.
ComplementoPrintingEntity ComplementoPrintingEntity::fromDatabase(const ComplementoPrintingData &row) {
    return {row.complementoId, row.nome, row.quantidade, row.tipoImpactoPreco};
}

ObservacaoProdutoPrintingEntity ObservacaoProdutoPrintingEntity::fromDatabase(const ObservacaoProdutoPrintingData &row) {
    return {row.observacaoId, row.observacao};
}

// Rebuilds a line with its complements and notes in the order the row holds them. The row's own id
// and its event's id are not carried over: produtoPrintingRowId builds the line's id again from
// event, line and printer at the next write.
ProdutoPrintingEntity ProdutoPrintingEntity::fromDb(const ProdutoPrintingRow &row) {
    ProdutoPrintingEntity linha;
    const ProdutoPrintingData &p = row.produto;
    linha.produtoLancadoId = p.produtoLancadoId;
    linha.produtoId = p.produtoId;
    linha.nome = p.nome;
    linha.valorUnitario = p.valorUnitario;
    linha.quantidade = p.quantidade;
    for (const auto &complemento : row.complementos) {
        linha.complementosPrinting.push_back(ComplementoPrintingEntity::fromDatabase(complemento));
    }
    for (const auto &observacao : row.observacoes) {
        linha.observacoesProdutoPrinting.push_back(ObservacaoProdutoPrintingEntity::fromDatabase(observacao));
    }
    linha.success = p.success;
    linha.isFicha = p.isFicha;
    linha.impressoraNome = p.impressoraNome;
    linha.impressoraId = p.impressoraId;
    return linha;
}

// Nests the lines through fromDb. A kind of sale that getTipoVendaFromString rejects fails the
// whole entity, and readEvents calls this inside tryReadRow so that just that event is omitted and
// the others still come back.
OrderPrintingJobEntity OrderPrintingJobEntity::fromRow(const OrderPrintingJobRow &row) {
    OrderPrintingJobEntity event;
    const OrderPrintingJobData &j = row.job;
    event.id = j.id;
    event.vendaId = j.vendaId;
    event.tipoVenda = getTipoVendaFromString(j.tipoVenda);
    event.codigoVenda = j.codigoVenda;
    event.senha = j.senha;
    event.numeroMesa = j.numeroMesa;
    event.nomeUsuarioPdvResponsavel = j.nomeUsuarioResponsavel;
    event.identificacao = j.identificacao;
    event.dataImpressao = j.dataImpressao;
    event.produtosPrinting.reserve(row.produtos.size());
    for (const auto &produto : row.produtos) event.produtosPrinting.push_back(ProdutoPrintingEntity::fromDb(produto));
    return event;
}

} // namespace pdv
