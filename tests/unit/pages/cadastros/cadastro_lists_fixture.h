/*
 * Extends the complement-group fixture with the data and session the other registration pages
 * need. Construction installs a fixed session, then stores an administrator profile, two users
 * holding it and three clients; destruction removes the session again. Helpers add further clients
 * and complements, build a user as a page parameter and decode one from a navigation. The
 * session's company and the company written into the clients and complements are the same "e1",
 * and must stay equal for company-bound queries to find them.
 */
#pragma once

// The registration menu and the client, complement and user lists without a window: the complement-group
// screens' database, gate and fakes, with clients, priced complements and users of every kind of access.

#include "shared/helpers/persisted_app_state.h"
#include "unit/pages/cadastros/grupo_complementos_fixture.h"

namespace pdv::test {

inline const QString kAdmin = QStringLiteral("u-admin");       // every registry; password "9999"
inline const QString kInativo = QStringLiteral("u-inativo");   // every registry but inactive; password "5555"

class CadastroListsScreens : public GrupoComplementosScreens {
protected:
    /// The counts read the company of the logged-in session.
    class Sessao final : public PersistedAppState {
    public:
        // Only the company has a value; the token and the device identifier are empty, and setting
        // the identifier does nothing.
        QString authToken() const override { return {}; }
        QString empresaId() const override { return QStringLiteral("e1"); }
        QString physicalIdentifier() const override { return {}; }
        void setPhysicalIdentifier(const QString &) override {}
    };
    // Installed globally by address, so it must live as long as the installation does.
    Sessao sessao;

    // The destructor's body runs before the members are destroyed, so the global pointer is
    // cleared while the session still exists and the next test does not inherit a dangling one.
    ~CadastroListsScreens() override { installPersistedAppState(nullptr); }
    CadastroListsScreens() {
        installPersistedAppState(&sessao);
        // Stored before the two users that refer to it.
        putPerfil(QStringLiteral("p-admin"), {QStringLiteral("crud_cardapio"), QStringLiteral("crud_cliente"),
                                              QStringLiteral("crud_usuario")});
        putUsuario(kAdmin, QStringLiteral("Administradora"), QStringLiteral("9999"), QStringLiteral("p-admin"));
        // Holds the same profile as the administrator, so what sets its access apart is the
        // inactive flag.
        putUsuario(kInativo, QStringLiteral("Zeca"), QStringLiteral("5555"), QStringLiteral("p-admin"), false);
        // Newest first: Bruna, then the client without a name, then Ana.
        putCliente(QStringLiteral("cl-ana"), QStringLiteral("Ana Souza"), QStringLiteral("2026-01-01T10:00:00Z"),
                   QStringLiteral("12345678900"));
        putCliente(QStringLiteral("cl-sem-nome"), QString(), QStringLiteral("2026-02-01T10:00:00Z"));
        // Has a company name and no CPF, the reverse of Ana, so the two fields can be told apart
        // in a list or search.
        putCliente(QStringLiteral("cl-bruna"), QStringLiteral("Bruna Lima"), QStringLiteral("2026-03-01T10:00:00Z"),
                   std::nullopt, QStringLiteral("Bar da Bruna LTDA"));
    }

    // Stores an active client. The creation time also serves as the update time, and it is what
    // places the client in the newest-first order.
    void putCliente(const QString &id, const QString &nome, const QString &criacao,
                    std::optional<QString> cpf = std::nullopt, std::optional<QString> razaoSocial = std::nullopt) {
        // An absent value is bound as an empty SqlValue rather than as empty text.
        const auto text = [](const std::optional<QString> &v) { return v ? sql::SqlValue(*v) : sql::SqlValue(); };
        // The local tables hold no client without an address and region.
        c().execute(QStringLiteral("INSERT OR IGNORE INTO regiao (id, cidade, estado, codigo_cidade_ibge, "
                                   "codigo_estado_ibge, empresa_id, data_criacao, data_atualizacao) VALUES ('r-cl', "
                                   "'Curitiba', 'PR', '4106902', '41', 'e1', '2026-01-01T00:00:00Z', "
                                   "'2026-01-01T00:00:00Z')"));
        // All clients share one region and one address with fixed ids, so from the second client
        // on both inserts are ignored. The region goes first because the address refers to it.
        c().execute(QStringLiteral("INSERT OR IGNORE INTO endereco (id, rua, cep, numero, bairro, regiao_id, empresa_id, "
                                   "data_criacao, data_atualizacao) VALUES ('end-cl', 'Rua XV', '80000-000', '1', "
                                   "'Centro', 'r-cl', 'e1', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')"));
        c().execute(QStringLiteral("INSERT INTO cliente (id, nome, razao_social, ativo, cpf, empresa_id, "
                                   "endereco_id, data_criacao, data_atualizacao) "
                                   "VALUES (?, ?, ?, 1, ?, 'e1', 'end-cl', ?, ?)"),
                    {id, nome, text(razaoSocial), text(cpf), criacao, criacao});
    }

    // Stores a complement without linking it to a group. Price and price-impact type are
    // independently optional, so a complement can have one without the other. All of them get the
    // same timestamps, so dates cannot order them.
    void putComplementoPrecificado(const QString &id, const QString &nome, const QString &descricao,
                                   std::optional<double> valor, std::optional<QString> tipo, bool ativo = true) {
        c().execute(QStringLiteral("INSERT INTO complemento_produto (id, nome, descricao, valor, tipo_impacto_preco, "
                                   "ativo, empresa_id, data_criacao, data_atualizacao) "
                                   "VALUES (?, ?, ?, ?, ?, ?, 'e1', ?, ?)"),
                    {id, nome, descricao, valor ? sql::SqlValue(*valor) : sql::SqlValue(),
                     tipo ? sql::SqlValue(*tipo) : sql::SqlValue(), ativo, kMenuCriacao, kMenuAtualizacao});
    }

    /// A user as a page receives it: the stored one, without its password.
    static UsuarioPdvEntityStruct comoParametro(const QString &id, bool ativo = true) {
        UsuarioPdvEntity user;
        // Built from the id alone, without reading the database: the id doubles as the name and no
        // profile is set, so the result matches the stored user only by id.
        user.id = id;
        user.nome = id;
        user.ativo = ativo;
        UsuarioPdvEntityStruct out = user.toStruct();
        out.setPassword(std::nullopt);
        return out;
    }

    // Returns nullopt when the parameter is absent, before trying to decode it. Callers can then
    // fall back to a default user and fail on the id instead of dereferencing nothing.
    static std::optional<UsuarioPdvEntityStruct> usuarioDe(const Router::QueryParameters &query, const QString &name) {
        if (!query.contains(name)) return std::nullopt;
        return deserializeParam<UsuarioPdvEntityStruct>(query.value(name));
    }
};

} // namespace pdv::test
