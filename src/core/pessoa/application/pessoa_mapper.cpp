/*
 * Turns stored user and profile rows into entities. A user carries its whole profile, so mapping
 * one user also maps that profile and its payment means, and a failure in any of them fails the
 * user too. Both methods keep no state and read only the row they are given.
 */
#include "core/pessoa/application/pessoa_mapper.h"

#include "core/pagamento/application/pagamento_mapper.h"
#include "core/pessoa/infra/models/usuario_pdv_row.h"

namespace pdv {

UsuarioPdvEntity PessoaMapper::usuarioPdvFromRowToEntity(const UsuarioPdvRow &row) {
    const UsuarioPdvData &usuario = row.usuarioPdv;
    std::optional<Telefone> telefone;
    // Telefone::create sees only a non-null column, so whatever checks it makes never apply to a
    // user without a phone.
    if (usuario.telefone) telefone = Telefone::create(*usuario.telefone);
    return UsuarioPdvEntity{
        .id = usuario.id,
        .nome = usuario.nome,
        .password = usuario.password,
        .telefone = std::move(telefone),
        .perfilPdv = perfilPdvFromRowToEntity(row.perfilPdv),
        .ativo = usuario.ativo,
    };
}

PerfilPdvEntity PessoaMapper::perfilPdvFromRowToEntity(const PerfilPdvRow &row) {
    const PerfilPdvData &p = row.perfilPdv;
    std::vector<MeioPagamentoEntity> meios;
    meios.reserve(row.meiosPagamento.size());
    // One entity per row, with no filtering or merging: three means in the row give three in the
    // profile, and none gives an empty list.
    for (const MeioPagamentoRow &meio : row.meiosPagamento) meios.push_back(PagamentoMapper::meioPagamentoFromRow(meio));
    // exigirMotivoCancelamento is the one flag with a fallback: null becomes true, while a stored
    // false stays false. Designated initializers must follow the entity's declaration order, so a
    // new flag goes in at its declared place.
    return PerfilPdvEntity{
        .id = p.id,
        .role = p.role,
        .acessoMeiosPagamento = std::move(meios),
        .cancelarVenda = p.cancelarVenda,
        .cancelarProduto = p.cancelarProduto,
        .exigirMotivoCancelamento = p.exigirMotivoCancelamento.value_or(true),
        .aplicarDescontoProduto = p.aplicarDescontoProduto,
        .aplicarDescontoVenda = p.aplicarDescontoVenda,
        .aplicarAcrescimoProduto = p.aplicarAcrescimoProduto,
        .aplicarAcrescimoVenda = p.aplicarAcrescimoVenda,
        .removerProdutoLancado = p.removerProdutoLancado,
        .removerPagamento = p.removerPagamento,
        .reimprimir = p.reimprimir,
        .acessoVisaoGeral = p.acessoVisaoGeral,
        .acessoHistorico = p.acessoHistorico,
        .acessoMesa = p.acessoMesa,
        .acessoBalcao = p.acessoBalcao,
        .acessoConfiguracoes = p.acessoConfiguracoes,
        .crudCardapio = p.crudCardapio,
        .crudUsuario = p.crudUsuario,
        .crudCliente = p.crudCliente,
        .encerrarCaixa = p.encerrarCaixa,
        .lancarTaxa = p.lancarTaxa,
        .removerTaxa = p.removerTaxa,
    };
}

} // namespace pdv
