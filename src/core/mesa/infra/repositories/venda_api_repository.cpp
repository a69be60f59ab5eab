/*
 * Stores and loads table sales through the RemoteVendaHandler port. A write checks that the sale
 * is a table sale, maps it to a document and a summary, and sends both. A read fetches the
 * document first, then collects the ids it names, loads those rows from the local database and
 * assembles a VendaRow, using RemoteRows to fill the gaps. Before that row is returned, it is
 * mapped once to a sale as a test. Deleting, confirming a TEF payment and listing summaries go
 * straight to the handler.
 */
#include "core/mesa/infra/repositories/venda_api_repository.h"

#include "core/cardapio/repositories/cardapio_db_repository.h"
#include "core/mesa/application/mappers/venda_mesa_mapper.h"
#include "core/mesa/domain/entities/venda_mesa_entity.h"
#include "core/pagamento/infra/repositories/pagamento_db_repository.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pessoa/infra/repositories/clientes_db_repository.h"
#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "core/shared/domain/confirm_tef_payment.h"
#include "shared/errors/errors.h"
#include "shared/errors/invalid_document_error.h"
#include "shared/log/log_service.h"

namespace pdv {

namespace {

const QString apiRepositoryTag = QStringLiteral("(VendaApiRepository): ");

// Narrows a sale to a table sale. A null pointer fails the cast as well and gets the same error.
// The reference points into the object that venda holds, so the caller must keep venda alive while
// it uses the result.
const VendaMesaEntity &vendaMesaOf(const VendaPtr &venda) {
    const auto *mesa = dynamic_cast<const VendaMesaEntity *>(venda.get());
    if (!mesa) throw ValidationDomainError(QStringLiteral("Apenas vendas de mesa são compartilhadas"));
    return *mesa;
}

// The rows that the document names, from this terminal's database. What is missing here is replaced by
// what the document itself carries, so that a table keeps opening while the registry catches up.
class RemoteRows {
public:
    // Each map is keyed by the id that the document uses. toVendaRow fills all four before the
    // first lookup; an id missing from a map is treated as a row missing from the database.
    QHash<QString, UsuarioPdvRow> usuarios;
    QHash<QString, ProdutoRow> produtos;
    QHash<QString, ComplementoProdutoData> complementos;
    QHash<QString, MeioPagamentoRow> meios;

    UsuarioPdvRow usuario(const QString &id) const {
        const auto found = usuarios.constFind(id);
        if (found != usuarios.constEnd()) return *found;
        LogService::w(apiRepositoryTag + QStringLiteral("Usuário pdv com o id ") + id + QStringLiteral(" não encontrado"));
        return usuarioPdvAusente(id);
    }
    std::optional<UsuarioPdvRow> usuarioOrNull(const std::optional<QString> &id) const {
        if (!id || id->isEmpty()) return std::nullopt;
        return usuario(*id);
    }
    MeioPagamentoRow meio(const QString &id) const {
        const auto found = meios.constFind(id);
        if (found != meios.constEnd()) return *found;
        LogService::w(apiRepositoryTag + QStringLiteral("Meio pagamentocom o id ") + id + QStringLiteral(" não encontrado"));
        // With no fiscal form the payment mappers take it as the placeholder means of this id.
        MeioPagamentoRow ausente;
        ausente.meioPagamento.id = id;
        return ausente;
    }
};

ProdutoLancadoRow linhaRow(const ProdutoLancadoFromApi &linha, const RemoteRows &rows) {
    ProdutoLancadoRow out;
    out.produtoLancado = linha.produtoLancado;
    const QString &produtoId = linha.produtoLancado.produtoId;
    const auto produto = rows.produtos.constFind(produtoId);
    if (produto != rows.produtos.constEnd()) {
        out.produto = produto->produto;
        out.grupoProduto = produto->grupoProdutos;
    } else {
        // The line's own id, name and original price stand in for it (see ProdutoLancadoMapper).
        LogService::w(apiRepositoryTag + QStringLiteral("Produto com id ") + produtoId + QStringLiteral(" não encontrado"));
    }
    for (const ComplementoLancadoFromApi &complemento : linha.complementos) {
        ComplementoLancadoRow row;
        row.complementoLancado = complemento.complementoLancado;
        // The lookup below uses the document's complementoId, so the row is given the same id,
        // whatever its nested data held.
        row.complementoLancado.complementoId = complemento.complementoId;
        const auto menu = rows.complementos.constFind(complemento.complementoId);
        if (menu != rows.complementos.constEnd()) {
            row.complemento = *menu;
        } else {
            // The row is still added, with its menu data left unfilled, so an unknown complement
            // isn't dropped from the line.
            LogService::w(apiRepositoryTag + QStringLiteral("Complemento com id ") + complemento.complementoId +
                          QStringLiteral(" não encontrado"));
        }
        out.complementos.push_back(std::move(row));
    }
    for (const ObservacaoLancadaFromApi &observacao : linha.observacoesLancadas) {
        out.observacoes.push_back(ObservacaoProdutoLancadaRow{observacao.observacaoLancada});
    }
    out.lancadoPor = rows.usuario(linha.produtoLancado.lancadoPorId);
    out.removidoPor = rows.usuarioOrNull(linha.produtoLancado.removidoPorId);
    return out;
}

} // namespace

VendaApiRepository::VendaApiRepository(std::shared_ptr<PessoasDbRepository> pessoas,
                                       std::shared_ptr<ClientesDbRepository> clientes,
                                       std::shared_ptr<CardapioDbRepository> cardapio,
                                       std::shared_ptr<PagamentoDbRepository> pagamentos,
                                       std::shared_ptr<RemoteVendaHandler> handler)
    : m_pessoas(std::move(pessoas)), m_clientes(std::move(clientes)), m_cardapio(std::move(cardapio)),
      m_pagamentos(std::move(pagamentos)), m_handler(std::move(handler)) {}

VendaApiRepository::~VendaApiRepository() = default;

MesaResumidaRequest VendaApiRepository::resumoMesaOf(const VendaMesaEntity &venda) {
    MesaResumidaRequest resumo;
    resumo.id = venda.id();
    resumo.numeroMesa = venda.numeroMesa();
    resumo.status = enumName(venda.status());
    resumo.abertoPorNome = venda.abertoPor().nome;
    resumo.ultimoUsuarioNome = venda.ultimoResponsavel().nome;
    resumo.identificacao = venda.identificacao();
    // Client and document are optional on a sale: without them the summary's fields stay as
    // constructed.
    if (venda.cliente()) resumo.clienteNome = venda.cliente()->nome;
    if (venda.documentoCpfCnpj()) resumo.documentoCpfCnpj = venda.documentoCpfCnpj()->formatted();
    resumo.dataCriacao = venda.dataCriacao();
    resumo.dataUltimaModificacao = venda.dataUltimaModificacao();
    resumo.dataUltimoProdutoLancado = venda.dataUltimoProdutoLancado();
    return resumo;
}

QCoro::Task<std::optional<VendaRow>> VendaApiRepository::saveVenda(QString empresaId, int numeroVenda,
                                                                 QString terminalId, VendaPtr venda) {
    // Checked and mapped before the await, so a sale of another kind, or one that can't be mapped,
    // is refused with nothing sent.
    const VendaMesaEntity &mesa = vendaMesaOf(venda);
    VendaFromApiEntity documento = VendaDomainMapper::toVendaApiEntity(mesa, numeroVenda);
    MesaResumidaRequest resumo = resumoMesaOf(mesa);
    co_await m_handler->saveNewVendaMesa(std::move(empresaId), numeroVenda, std::move(resumo), std::move(terminalId),
                                         std::move(documento));
    co_return std::nullopt;
}

QCoro::Task<std::optional<VendaRow>> VendaApiRepository::updateVenda(VendaPtr venda) {
    const VendaMesaEntity &mesa = vendaMesaOf(venda);
    // The number comes from the sale itself here, not from the caller, and the check must come
    // before it is dereferenced below.
    if (!mesa.numeroVenda()) throw ValidationDomainError(QStringLiteral("Número da venda não encontado no update venda"));
    VendaFromApiEntity documento = VendaDomainMapper::toVendaApiEntity(mesa, *mesa.numeroVenda());
    MesaResumidaRequest resumo = resumoMesaOf(mesa);
    co_await m_handler->updateVendaMesa(std::move(documento), std::move(resumo));
    co_return std::nullopt;
}

// Returns the handler's own task without awaiting it, so its result and failures reach the caller
// unchanged.
QCoro::Task<> VendaApiRepository::deleteVendaById(QString vendaId) { return m_handler->deleteVendaMesaById(std::move(vendaId)); }

QCoro::Task<> VendaApiRepository::confirmTefPayment(ConfirmTefPayment confirmacao) {
    return m_handler->confirmTefPayment(std::move(confirmacao));
}

QCoro::Task<std::vector<MesaResumidaResponse>> VendaApiRepository::findManyMesasResumidas() {
    return m_handler->getAllMesasResumidas();
}

QCoro::Task<std::optional<VendaRow>> VendaApiRepository::getVendaById(QString vendaId) {
    // The remote read comes first because the document tells which local rows are needed. If the
    // handler finds no sale, the local database isn't touched.
    std::optional<VendaFromApiEntity> venda = co_await m_handler->getVendaMesaById(std::move(vendaId));
    std::optional<VendaRow> row = co_await toVendaRowOrNull(std::move(venda));
    co_return row;
}

QCoro::Task<std::optional<VendaRow>> VendaApiRepository::getVendaByTefIdentifier(QString tefIdentifier) {
    std::optional<VendaFromApiEntity> venda = co_await m_handler->getVendaByTefIdentifier(std::move(tefIdentifier));
    std::optional<VendaRow> row = co_await toVendaRowOrNull(std::move(venda));
    co_return row;
}

QCoro::Task<std::optional<VendaRow>> VendaApiRepository::getLastVendaWithTefPayment(QString terminalId) {
    std::optional<VendaFromApiEntity> venda = co_await m_handler->getLastVendaWithTefPayment(std::move(terminalId));
    std::optional<VendaRow> row = co_await toVendaRowOrNull(std::move(venda));
    co_return row;
}

QCoro::Task<std::optional<VendaRow>> VendaApiRepository::toVendaRowOrNull(std::optional<VendaFromApiEntity> venda) {
    if (!venda) co_return std::nullopt;
    VendaRow row = co_await toVendaRow(std::move(*venda));
    co_return row;
}

QCoro::Task<VendaRow> VendaApiRepository::toVendaRow(VendaFromApiEntity venda) {
    // Started together, awaited in turn.
    auto usuariosLidos = m_pessoas->fetchUsuariosPdvMap(venda.getAllUsuariosPdvsIds());
    auto clienteLido = m_clientes->getClienteRowOrNull(venda.venda.clientId);
    auto produtosLidos = m_cardapio->fetchProdutosRowsMap(venda.getProdutosIds());
    auto complementosLidos = m_cardapio->fetchComplementosMap(venda.getComplementosIds());
    auto meiosLidos = m_pagamentos->fetchMeiosPagamentoMap(venda.getMeiosPagamentoIds());
    RemoteRows rows;
    // The reads must be in before the rows are built, since linhaRow and the lookups below take a
    // missing entry as a missing row.
    rows.usuarios = co_await std::move(usuariosLidos);
    std::optional<ClienteRow> cliente = co_await std::move(clienteLido);
    rows.produtos = co_await std::move(produtosLidos);
    rows.complementos = co_await std::move(complementosLidos);
    rows.meios = co_await std::move(meiosLidos);

    VendaRow out;
    out.produtosLancados.reserve(venda.produtosLancados.size());
    for (const ProdutoLancadoFromApi &linha : venda.produtosLancados) out.produtosLancados.push_back(linhaRow(linha, rows));
    out.pagamentos.reserve(venda.pagamentos.size());
    for (PagamentoData &pagamento : venda.pagamentos) {
        PagamentoRow row;
        row.meioPagamento = rows.meio(pagamento.meioPagamentoId);
        row.realizadoPor = rows.usuario(pagamento.realizadoPorId);
        // Kept, unlike a bare read: the next store of this document must still say who cancelled it.
        row.canceladoPor = rows.usuarioOrNull(pagamento.canceladoPorId);
        // Moved last because the lookups above read their ids from pagamento. The loop takes a
        // non-const reference so that this can move the payment out of the document instead of
        // copying it.
        row.pagamento = std::move(pagamento);
        out.pagamentos.push_back(std::move(row));
    }
    out.abertoPor = rows.usuario(venda.venda.abertoPorId);
    out.canceladoPor = rows.usuarioOrNull(venda.venda.canceladoPorId);
    out.ultimoResponsavel = rows.usuario(venda.venda.ultimoResponsavelId);
    out.cliente = std::move(cliente);
    out.taxasLancadas = std::move(venda.taxasLancadas);
    // Moved after the three user lookups, which still read their ids from venda.venda.
    out.venda = std::move(venda.venda);
    // What the reader let through must also make a sale: a rule of the sale it breaks (a line of quantity
    // 0.2, a date that can't be read) refuses the document as a bad value does, saying which rule.
    try {
        (void)VendaMesaMapper::fromRow(out);
    } catch (const PdvError &e) {
        // The mapped sale is thrown away; the rows are what is returned. Only PdvError and its
        // subclasses become InvalidDocumentError, with the message kept, and other exceptions pass
        // through as they are.
        throw InvalidDocumentError(e.message());
    }
    co_return out;
}

} // namespace pdv
