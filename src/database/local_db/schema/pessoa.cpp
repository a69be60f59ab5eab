#include "database/local_db/schema/pessoa.h"

namespace pdv {

namespace {

std::shared_ptr<const sql::TableDescription<ClienteData, sql::NoCompanion>> describeClienteTable() {
    sql::TableDescription<ClienteData, sql::NoCompanion> d;
    using R = ClienteData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome);
    d.column(QStringLiteral("razao_social"), QStringLiteral("razaoSocial"), &R::razaoSocial);
    d.column(QStringLiteral("telefone"), QStringLiteral("telefone"), &R::telefone);
    d.column(QStringLiteral("email"), QStringLiteral("email"), &R::email);
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo).clientDefault = sql::FieldValue(true);
    d.column(QStringLiteral("cpf"), QStringLiteral("cpf"), &R::cpf);
    d.column(QStringLiteral("cnpj"), QStringLiteral("cnpj"), &R::cnpj);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("endereco_id"), QStringLiteral("enderecoId"), &R::enderecoId).constraint =
        QStringLiteral("REFERENCES endereco (id)");
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
    d.column(QStringLiteral("data_atualizacao"), QStringLiteral("dataAtualizacao"), &R::dataAtualizacao);
    d.column(QStringLiteral("data_exclusao"), QStringLiteral("dataExclusao"), &R::dataExclusao);
    d.fromPeers();
    return d.build(QStringLiteral("cliente"), QStringLiteral("ClienteData"), QString(), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<ClienteData, sql::NoCompanion>> clienteDescription() {
    static const auto description = describeClienteTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<UsuarioPdvData, sql::NoCompanion>> describeUsuarioPdvTable() {
    sql::TableDescription<UsuarioPdvData, sql::NoCompanion> d;
    using R = UsuarioPdvData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome);
    d.column(QStringLiteral("telefone"), QStringLiteral("telefone"), &R::telefone);
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo).clientDefault = sql::FieldValue(true);
    d.column(QStringLiteral("password"), QStringLiteral("password"), &R::password).hiddenInText = true;
    d.column(QStringLiteral("perfil_pdv_id"), QStringLiteral("perfilPdvId"), &R::perfilPdvId).constraint =
        QStringLiteral("REFERENCES perfil_pdv (id)");
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
    d.column(QStringLiteral("data_atualizacao"), QStringLiteral("dataAtualizacao"), &R::dataAtualizacao);
    d.column(QStringLiteral("data_exclusao"), QStringLiteral("dataExclusao"), &R::dataExclusao);
    d.fromPeers();
    return d.build(QStringLiteral("usuario_pdv"), QStringLiteral("UsuarioPdvData"), QString(), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<UsuarioPdvData, sql::NoCompanion>> usuarioPdvDescription() {
    static const auto description = describeUsuarioPdvTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<PerfilPdvData, sql::NoCompanion>> describePerfilPdvTable() {
    sql::TableDescription<PerfilPdvData, sql::NoCompanion> d;
    using R = PerfilPdvData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("role"), QStringLiteral("role"), &R::role);
    d.column(QStringLiteral("cancelar_venda"), QStringLiteral("cancelarVenda"), &R::cancelarVenda);
    d.column(QStringLiteral("cancelar_produto"), QStringLiteral("cancelarProduto"), &R::cancelarProduto);
    d.column(QStringLiteral("exigir_motivo_cancelamento"), QStringLiteral("exigirMotivoCancelamento"),
             &R::exigirMotivoCancelamento)
        .defaultLiteral = QStringLiteral("1");
    d.column(QStringLiteral("aplicar_desconto_produto"), QStringLiteral("aplicarDescontoProduto"),
             &R::aplicarDescontoProduto);
    d.column(QStringLiteral("aplicar_desconto_venda"), QStringLiteral("aplicarDescontoVenda"),
             &R::aplicarDescontoVenda);
    d.column(QStringLiteral("aplicar_acrescimo_produto"), QStringLiteral("aplicarAcrescimoProduto"),
             &R::aplicarAcrescimoProduto);
    d.column(QStringLiteral("aplicar_acrescimo_venda"), QStringLiteral("aplicarAcrescimoVenda"),
             &R::aplicarAcrescimoVenda);
    d.column(QStringLiteral("remover_produto_lancado"), QStringLiteral("removerProdutoLancado"),
             &R::removerProdutoLancado);
    d.column(QStringLiteral("remover_pagamento"), QStringLiteral("removerPagamento"), &R::removerPagamento);
    d.column(QStringLiteral("reimprimir"), QStringLiteral("reimprimir"), &R::reimprimir);
    d.column(QStringLiteral("acesso_visao_geral"), QStringLiteral("acessoVisaoGeral"), &R::acessoVisaoGeral);
    d.column(QStringLiteral("acesso_historico"), QStringLiteral("acessoHistorico"), &R::acessoHistorico);
    d.column(QStringLiteral("acesso_mesa"), QStringLiteral("acessoMesa"), &R::acessoMesa);
    d.column(QStringLiteral("acesso_balcao"), QStringLiteral("acessoBalcao"), &R::acessoBalcao);
    d.column(QStringLiteral("acesso_configuracoes"), QStringLiteral("acessoConfiguracoes"), &R::acessoConfiguracoes);
    d.column(QStringLiteral("crud_cardapio"), QStringLiteral("crudCardapio"), &R::crudCardapio);
    d.column(QStringLiteral("crud_usuario"), QStringLiteral("crudUsuario"), &R::crudUsuario);
    d.column(QStringLiteral("crud_cliente"), QStringLiteral("crudCliente"), &R::crudCliente);
    d.column(QStringLiteral("encerrar_caixa"), QStringLiteral("encerrarCaixa"), &R::encerrarCaixa);
    d.column(QStringLiteral("lancar_taxa"), QStringLiteral("lancarTaxa"), &R::lancarTaxa);
    d.column(QStringLiteral("remover_taxa"), QStringLiteral("removerTaxa"), &R::removerTaxa);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
    d.column(QStringLiteral("data_atualizacao"), QStringLiteral("dataAtualizacao"), &R::dataAtualizacao);
    d.fromPeers();
    return d.build(QStringLiteral("perfil_pdv"), QStringLiteral("PerfilPdvData"), QString(), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<PerfilPdvData, sql::NoCompanion>> perfilPdvDescription() {
    static const auto description = describePerfilPdvTable();
    return description;
}

std::shared_ptr<const sql::TableDescription<PerfilPdvAcessoMeiosPagamentoMapData, sql::NoCompanion>>
describePerfilPdvAcessoMeiosPagamentoMapTable() {
    sql::TableDescription<PerfilPdvAcessoMeiosPagamentoMapData, sql::NoCompanion> d;
    using R = PerfilPdvAcessoMeiosPagamentoMapData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("meio_pagamento_nome"), QStringLiteral("meioPagamentoNome"), &R::meioPagamentoNome)
        .constraint = QStringLiteral("REFERENCES meio_pagamento (nome)");
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("perfil_pdv_id"), QStringLiteral("perfilPdvId"), &R::perfilPdvId).constraint =
        QStringLiteral("REFERENCES perfil_pdv (id)");
    d.fromPeers();
    return d.build(QStringLiteral("perfil_pdv_acesso_meios_pagamento_map"),
                   QStringLiteral("PerfilPdvAcessoMeiosPagamentoMapData"), QString(), {QStringLiteral("id")});
}

std::shared_ptr<const sql::TableDescription<PerfilPdvAcessoMeiosPagamentoMapData, sql::NoCompanion>>
perfilPdvAcessoMeiosPagamentoMapDescription() {
    static const auto description = describePerfilPdvAcessoMeiosPagamentoMapTable();
    return description;
}

} // namespace

ClienteTable::ClienteTable(sql::Database *database) : Table(database, clienteDescription()) {}

UsuarioPdvTable::UsuarioPdvTable(sql::Database *database) : Table(database, usuarioPdvDescription()) {}

PerfilPdvTable::PerfilPdvTable(sql::Database *database) : Table(database, perfilPdvDescription()) {}

PerfilPdvAcessoMeiosPagamentoMapTable::PerfilPdvAcessoMeiosPagamentoMapTable(sql::Database *database)
    : Table(database, perfilPdvAcessoMeiosPagamentoMapDescription()) {}

} // namespace pdv
