#pragma once

#include "shared/sql/table.h"

namespace pdv {

/// A registered client of the restaurant, with one address.
struct ClienteData {
    QString id;
    QString nome;
    std::optional<QString> razaoSocial;
    std::optional<QString> telefone;
    std::optional<QString> email;
    bool ativo = false;
    std::optional<QString> cpf;
    std::optional<QString> cnpj;
    QString empresaId;
    /// None for a client registered without an address.
    std::optional<QString> enderecoId;
    QString dataCriacao;
    QString dataAtualizacao;
    std::optional<QString> dataExclusao;

    bool operator==(const ClienteData &) const = default;
};

/// The columns of cliente, in column order: a column is its member above and its line here.
template <class Description>
void describeClienteColumns(Description &d) {
    using R = ClienteData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome);
    d.column(QStringLiteral("razao_social"), QStringLiteral("razaoSocial"), &R::razaoSocial);
    d.column(QStringLiteral("telefone"), QStringLiteral("telefone"), &R::telefone);
    d.column(QStringLiteral("email"), QStringLiteral("email"), &R::email);
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo).asBooleanOnUpload().clientDefault =
        sql::FieldValue(true);
    d.column(QStringLiteral("cpf"), QStringLiteral("cpf"), &R::cpf);
    d.column(QStringLiteral("cnpj"), QStringLiteral("cnpj"), &R::cnpj);
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("endereco_id"), QStringLiteral("enderecoId"), &R::enderecoId).constraint =
        QStringLiteral("REFERENCES endereco (id)");
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
    d.column(QStringLiteral("data_atualizacao"), QStringLiteral("dataAtualizacao"), &R::dataAtualizacao);
    d.column(QStringLiteral("data_exclusao"), QStringLiteral("dataExclusao"), &R::dataExclusao);
}

/// The synced clients; the terminal only reads them, with their address and region.
class ClienteTable : public sql::Table<ClienteData, sql::NoCompanion> {
public:
    explicit ClienteTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

/// A person who may operate the terminal, with a permission profile. The password is typed into the
/// password gate and compared with this one: it is never put in a text form, log or message.
struct UsuarioPdvData {
    QString id;
    QString nome;
    std::optional<QString> telefone;
    bool ativo = false;
    QString password;
    QString perfilPdvId;
    QString empresaId;
    QString dataCriacao;
    QString dataAtualizacao;
    std::optional<QString> dataExclusao;

    bool operator==(const UsuarioPdvData &) const = default;
};

/// The columns of usuario_pdv, in column order: a column is its member above and its line here.
template <class Description>
void describeUsuarioPdvColumns(Description &d) {
    using R = UsuarioPdvData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("nome"), QStringLiteral("nome"), &R::nome);
    d.column(QStringLiteral("telefone"), QStringLiteral("telefone"), &R::telefone);
    d.column(QStringLiteral("ativo"), QStringLiteral("ativo"), &R::ativo).asBooleanOnUpload().clientDefault =
        sql::FieldValue(true);
    d.column(QStringLiteral("password"), QStringLiteral("password"), &R::password).hiddenInText = true;
    d.column(QStringLiteral("perfil_pdv_id"), QStringLiteral("perfilPdvId"), &R::perfilPdvId).constraint =
        QStringLiteral("REFERENCES perfil_pdv (id)");
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("data_criacao"), QStringLiteral("dataCriacao"), &R::dataCriacao);
    d.column(QStringLiteral("data_atualizacao"), QStringLiteral("dataAtualizacao"), &R::dataAtualizacao);
    d.column(QStringLiteral("data_exclusao"), QStringLiteral("dataExclusao"), &R::dataExclusao);
}

/// The synced terminal users; the terminal only reads them.
class UsuarioPdvTable : public sql::Table<UsuarioPdvData, sql::NoCompanion> {
public:
    explicit UsuarioPdvTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

/// A permission profile: one flag per protected action of the terminal.
struct PerfilPdvData {
    QString id;
    QString role;
    bool cancelarVenda = false;
    bool cancelarProduto = false;
    /// Whether a cancellation needs a reason; readers take nothing as yes.
    std::optional<bool> exigirMotivoCancelamento;
    bool aplicarDescontoProduto = false;
    bool aplicarDescontoVenda = false;
    bool aplicarAcrescimoProduto = false;
    bool aplicarAcrescimoVenda = false;
    bool removerProdutoLancado = false;
    bool removerPagamento = false;
    bool reimprimir = false;
    bool acessoVisaoGeral = false;
    bool acessoHistorico = false;
    bool acessoMesa = false;
    bool acessoBalcao = false;
    bool acessoConfiguracoes = false;
    bool crudCardapio = false;
    bool crudUsuario = false;
    bool crudCliente = false;
    bool encerrarCaixa = false;
    bool lancarTaxa = false;
    bool removerTaxa = false;
    QString empresaId;
    QString dataCriacao;
    QString dataAtualizacao;

    bool operator==(const PerfilPdvData &) const = default;
};

/// The columns of perfil_pdv, in column order: a column is its member above and its line here.
template <class Description>
void describePerfilPdvColumns(Description &d) {
    using R = PerfilPdvData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("role"), QStringLiteral("role"), &R::role);
    d.column(QStringLiteral("cancelar_venda"), QStringLiteral("cancelarVenda"), &R::cancelarVenda);
    d.column(QStringLiteral("cancelar_produto"), QStringLiteral("cancelarProduto"), &R::cancelarProduto);
    d.column(QStringLiteral("exigir_motivo_cancelamento"), QStringLiteral("exigirMotivoCancelamento"),
             &R::exigirMotivoCancelamento)
        .asBooleanOnUpload()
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
}

/// The synced permission profiles; the terminal only reads them.
class PerfilPdvTable : public sql::Table<PerfilPdvData, sql::NoCompanion> {
public:
    explicit PerfilPdvTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

/// A grant of one payment means (named by its `nome`) to one profile.
struct PerfilPdvAcessoMeiosPagamentoMapData {
    QString id;
    QString meioPagamentoNome;
    QString empresaId;
    QString perfilPdvId;

    bool operator==(const PerfilPdvAcessoMeiosPagamentoMapData &) const = default;
};

/// The columns of perfil_pdv_acesso_meios_pagamento_map, in column order: a column is its member above and its line here.
template <class Description>
void describePerfilPdvAcessoMeiosPagamentoMapColumns(Description &d) {
    using R = PerfilPdvAcessoMeiosPagamentoMapData;
    d.column(QStringLiteral("id"), QStringLiteral("id"), &R::id);
    d.column(QStringLiteral("meio_pagamento_nome"), QStringLiteral("meioPagamentoNome"), &R::meioPagamentoNome)
        .constraint = QStringLiteral("REFERENCES meio_pagamento (nome)");
    d.column(QStringLiteral("empresa_id"), QStringLiteral("empresaId"), &R::empresaId);
    d.column(QStringLiteral("perfil_pdv_id"), QStringLiteral("perfilPdvId"), &R::perfilPdvId).constraint =
        QStringLiteral("REFERENCES perfil_pdv (id)");
}

/// The synced payment-means grants of the profiles; the terminal only reads them.
class PerfilPdvAcessoMeiosPagamentoMapTable
    : public sql::Table<PerfilPdvAcessoMeiosPagamentoMapData, sql::NoCompanion> {
public:
    explicit PerfilPdvAcessoMeiosPagamentoMapTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

} // namespace pdv
