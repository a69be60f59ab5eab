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

/// The synced payment-means grants of the profiles; the terminal only reads them.
class PerfilPdvAcessoMeiosPagamentoMapTable
    : public sql::Table<PerfilPdvAcessoMeiosPagamentoMapData, sql::NoCompanion> {
public:
    explicit PerfilPdvAcessoMeiosPagamentoMapTable(sql::Database *database);
    /// Always under its own name.
    void createAlias(QString) const = delete;
};

} // namespace pdv
