/*
 * Checks that the user, client and profile list actions return the same ids in the same order as
 * the data providers they read through. The fixture fills one database, and both the actions and
 * the providers read it through the same source, so any difference comes from the action and not
 * from the data. Both results are reduced to id lists before they are compared. Fixed expectations
 * then cover what such a comparison cannot show: that a search narrows the list, that passwords
 * are left out and that payment means arrive with their profile.
 */
#include "core/pdv_application/actions/registry_list_actions.h"

#include "core/pessoa/application/cliente_data_provider.h"
#include "core/pessoa/application/perfil_pdv_data_provider.h"
#include "core/pessoa/application/usuario_pdv_data_provider.h"
#include "core/pessoa/factories/make_cliente_data_provider.h"
#include "core/pessoa/factories/make_usuario_pdv_data_provider.h"
#include "unit/core/pessoa/pessoa_test_support.h"

namespace pdv {
namespace {

using test::runTask;

// The same reduction serves both sides of a comparison and keeps the order, so a reordered list
// fails as surely as a missing row. Because the row type depends on the template, the branch that
// does not fit it is discarded and need not compile.
template <class Rows>
QStringList idsOf(const Rows &rows) {
    QStringList ids;
    for (const auto &row : rows) {
        // Structs answer id(); the provider's entities carry it as a field.
        if constexpr (requires { row.id(); }) {
            ids << row.id();
        } else {
            ids << row.id;
        }
    }
    return ids;
}

// Users, profiles and clients as the registration screens and the pickers list them: the provider's rows
// in the provider's order, each as its struct.
class PessoaListActions : public test::PessoaDbFixture {
protected:
    // Rows go in from the referenced to the referring: profiles before their users, then region,
    // address and client, each naming an id from the step before.
    PessoaListActions() {
        putPerfil(QStringLiteral("perfil-caixa"), {}, false, QStringLiteral("Caixa"));
        putPerfil(QStringLiteral("perfil-gerente"), {}, true, QStringLiteral("Gerente"));
        // Only the manager's profile receives payment means, which gives the profile test one
        // filled list and one empty one.
        putDinheiroECredito(QStringLiteral("perfil-gerente"));
        putUsuario(QStringLiteral("u-bia"), QStringLiteral("Bia"), QStringLiteral("1111"), QStringLiteral("perfil-caixa"));
        putUsuario(QStringLiteral("u-ana"), QStringLiteral("Ana"), QStringLiteral("2222"),
                   QStringLiteral("perfil-gerente"));
        putUsuario(QStringLiteral("u-caio"), QStringLiteral("Caio"), QStringLiteral("3333"),
                   QStringLiteral("perfil-caixa"));
        c().execute(QStringLiteral("INSERT INTO regiao (id, cidade, estado, codigo_cidade_ibge, codigo_estado_ibge, "
                                   "empresa_id, data_criacao, data_atualizacao) VALUES ('r1', 'Curitiba', 'PR', "
                                   "'4106902', '41', 'e1', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')"));
        c().execute(QStringLiteral("INSERT INTO endereco (id, rua, cep, numero, bairro, regiao_id, empresa_id, "
                                   "data_criacao, data_atualizacao) VALUES ('end1', 'Rua XV', '80000-000', '1', "
                                   "'Centro', 'r1', 'e1', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')"));
        // The names are entered out of alphabetical order, so a list sorted by name differs from
        // one in insertion order. The accented "Mário" is why the bytes are read as UTF-8 below.
        const char *clientes[][2] = {{"cli-zeca", "Zeca"}, {"cli-maria", "Maria"}, {"cli-mario", "Mário"}};
        for (const auto &cliente : clientes) {
            c().execute(QStringLiteral("INSERT INTO cliente (id, nome, telefone, ativo, empresa_id, endereco_id, "
                                       "data_criacao, data_atualizacao) VALUES (?, ?, '41999990000', 1, 'e1', 'end1', "
                                       "'2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')"),
                        {QString::fromUtf8(cliente[0]), QString::fromUtf8(cliente[1])});
        }
    }

    test::FixedDatabaseSource databases{db};
};

TEST_F(PessoaListActions, usersAndClientsComeAsTheProviderOrdersThem) {
    const auto usuarios = makeUsuarioPdvDataProvider(databases);
    const auto clientes = makeClienteDataProvider(databases);
    // No search, a null string and a real text are three different inputs to the action, and each
    // must reach the provider with the same outcome as a direct call.
    for (const std::optional<QString> &search :
         {std::optional<QString>(), std::optional<QString>(QString()), std::optional<QString>(QStringLiteral("a"))}) {
        SCOPED_TRACE(search.value_or(QStringLiteral("<none>")).toStdString());
        const QStringList esperados = idsOf(runTask(usuarios->getAll(search)));
        // Two empty lists would compare equal and prove nothing, so the provider must return rows
        // first.
        ASSERT_FALSE(esperados.isEmpty());
        EXPECT_EQ(idsOf(runTask(usuariosPdvListAction(databases, search))), esperados);
        const QStringList clientesEsperados = idsOf(runTask(clientes->getAll(search)));
        ASSERT_FALSE(clientesEsperados.isEmpty());
        EXPECT_EQ(idsOf(runTask(clientesListAction(databases, search))), clientesEsperados);
    }
    // A search narrows both.
    EXPECT_EQ(idsOf(runTask(usuariosPdvListAction(databases, QStringLiteral("Caio")))), QStringList{"u-caio"});
    // These ids are written out instead of being taken from the provider, so a search ignored on
    // both sides would still be noticed.
    EXPECT_EQ(idsOf(runTask(clientesListAction(databases, QStringLiteral("Zeca")))), QStringList{"cli-zeca"});
    // The list never carries a password out to the screens.
    for (const UsuarioPdvEntityStruct &usuario : runTask(usuariosPdvListAction(databases, std::nullopt))) {
        EXPECT_TRUE(usuario.password().isEmpty()) << usuario.id().toStdString();
    }
}

TEST_F(PessoaListActions, everyProfileComesWithItsPaymentMeans) {
    const auto provider = makePerfilPdvDataProvider(databases);
    const std::vector<PerfilPdvEntityStruct> perfis = runTask(perfisPdvListAction(databases));
    // Order and completeness are compared with the provider first; the loop below then looks up
    // each profile by id and does not depend on its position.
    EXPECT_EQ(idsOf(perfis), idsOf(runTask(provider->getAll())));
    ASSERT_EQ(perfis.size(), 2u);
    for (const PerfilPdvEntityStruct &perfil : perfis) {
        SCOPED_TRACE(perfil.id().toStdString());
        // A profile without payment means still comes, with an empty list: 2 entries for the
        // manager, 0 for the cashier.
        EXPECT_EQ(perfil.acessoMeiosPagamento().size(), perfil.id() == QStringLiteral("perfil-gerente") ? 2u : 0u);
    }
}

} // namespace
} // namespace pdv
