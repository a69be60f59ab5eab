/*
 * Checks who gets past the password prompt of each protected screen, with users and profiles
 * stored in database tables. acessoCases ties each use case to its flag, and one test repeats the
 * same passwords for all of them: the tables are emptied and refilled, the use case is built, then
 * authorizeByPassword and authorize are asked. The other tests cover errors from the lookup
 * itself, a check that outlives its use case, and the providers that list users and profiles.
 */
#include "core/pessoa/application/use_cases/acesso_use_cases.h"
#include "core/pessoa/domain/policies/user_policies.h"
#include "core/pessoa/factories/make_acesso_use_cases.h"
#include "core/pessoa/factories/make_usuario_pdv_data_provider.h"
#include "core/pessoa/application/perfil_pdv_data_provider.h"
#include "core/pessoa/application/usuario_pdv_data_provider.h"
#include "pessoa_test_support.h"
#include "shared/sql/sql_error.h"

namespace pdv {
namespace {

using test::pessoaErrorMessage;
using test::runTask;

// A screen's use case with the permission it asks for, given twice: flagColumn for rows written by
// SQL and flag for an entity built in memory. Both have to name the same permission, or the stored
// and in-memory checks would disagree.
struct AcessoCase {
    const char *name;
    std::function<std::shared_ptr<UserPolicyAuthorizer>(const AppDatabaseSource &)> make;
    const char *flagColumn;
    bool PerfilPdvEntity::*flag;
};

const std::vector<AcessoCase> &acessoCases() {
    // The lambdas turn a factory's own pointer type, such as the one to AcessoCaixaUseCase, into
    // the common UserPolicyAuthorizer pointer, so that one loop can run all the screens.
    static const std::vector<AcessoCase> cases{
        {"caixa", [](const AppDatabaseSource &s) { return makeAcessoCaixaUseCase(s); }, "encerrar_caixa",
         &PerfilPdvEntity::encerrarCaixa},
        {"cardapio", [](const AppDatabaseSource &s) { return makeAcessoCrudCardapioUseCase(s); }, "crud_cardapio",
         &PerfilPdvEntity::crudCardapio},
        {"cliente", [](const AppDatabaseSource &s) { return makeAcessoCrudClienteUseCase(s); }, "crud_cliente",
         &PerfilPdvEntity::crudCliente},
        {"usuario", [](const AppDatabaseSource &s) { return makeAcessoCrudUsuarioPdvUseCase(s); }, "crud_usuario",
         &PerfilPdvEntity::crudUsuario},
        {"historico", [](const AppDatabaseSource &s) { return makeAcessoHistoricoUseCase(s); }, "acesso_historico",
         &PerfilPdvEntity::acessoHistorico},
        {"visao geral", [](const AppDatabaseSource &s) { return makeAcessoVisaoGeralUseCase(s); },
         "acesso_visao_geral", &PerfilPdvEntity::acessoVisaoGeral},
    };
    return cases;
}

class AcessoUseCasesTest : public test::PessoaDbFixture {
protected:
    /// For each screen: a profile with only its flag, one with every other flag, an active and an
    /// inactive holder of the first and an active holder of the second.
    void putUsuariosDe(const AcessoCase &a) {
        const QString flag = QString::fromLatin1(a.flagColumn);
        // p-sem gets every flag but this one, so a use case that looked at the wrong column would
        // let Caio in.
        QStringList outras = test::perfilFlagColumns();
        outras.removeAll(flag);
        putPerfil(QStringLiteral("p-com"), {flag});
        putPerfil(QStringLiteral("p-sem"), outras);
        putUsuario(QStringLiteral("u-ativo"), QStringLiteral("Ana"), QStringLiteral("ativo-1"),
                   QStringLiteral("p-com"));
        putUsuario(QStringLiteral("u-inativo"), QStringLiteral("Bia"), QStringLiteral("inativo-1"),
                   QStringLiteral("p-com"), false);
        putUsuario(QStringLiteral("u-sem"), QStringLiteral("Caio"), QStringLiteral("sem-1"), QStringLiteral("p-sem"));
        // Both holders of dup are active and have the flag, so either would be let in alone; the
        // refusal comes from the password naming two users.
        putUsuario(QStringLiteral("u-dup1"), QStringLiteral("Duda"), QStringLiteral("dup"), QStringLiteral("p-com"));
        putUsuario(QStringLiteral("u-dup2"), QStringLiteral("Edu"), QStringLiteral("dup"), QStringLiteral("p-com"));
    }
    // putUsuariosDe reuses the same ids for each screen, so the rows of the screen before have to
    // go first.
    void clearUsuarios() {
        c().execute(QStringLiteral("DELETE FROM usuario_pdv"));
        c().execute(QStringLiteral("DELETE FROM perfil_pdv"));
    }

    test::FixedDatabaseSource source{db};
};

TEST_F(AcessoUseCasesTest, eachScreenLetsInOnlyAnActiveHolderOfItsFlag) {
    struct Case {
        const char *password;
        const char *user;      // the user given back, or nullptr
        const char *failure;   // the PermissionError's text otherwise
    };
    // A password whose user is inactive or lacks the flag gets the permission text; one that
    // matches nobody gets Senha incorreta. The comparison is exact: a change of case or a trailing
    // space is no match.
    const Case cases[] = {
        {"ativo-1", "u-ativo", nullptr},
        {"inativo-1", nullptr, "Usuário não possui permissão"},
        {"sem-1", nullptr, "Usuário não possui permissão"},
        {"ninguem", nullptr, "Senha incorreta"},
        {"ATIVO-1", nullptr, "Senha incorreta"},
        {"ativo-1 ", nullptr, "Senha incorreta"},
        {"dup", nullptr, "Senha não identifica um único usuário"},
    };
    for (const AcessoCase &a : acessoCases()) {
        c().transaction([&] {
            clearUsuarios();
            putUsuariosDe(a);
        });
        const std::shared_ptr<UserPolicyAuthorizer> acesso = a.make(source);
        // Within this loop c is the case and hides the fixture's c().
        for (const Case &c : cases) {
            const QString password = QString::fromUtf8(c.password);
            if (c.user) {
                const UsuarioPdvEntity usuario = runTask(acesso->authorizeByPassword(password));
                EXPECT_EQ(usuario.id, QString::fromUtf8(c.user)) << a.name;
                EXPECT_TRUE(acesso->authorize(usuario)) << a.name;
                continue;
            }
            try {
                (void)runTask(acesso->authorizeByPassword(password));
                ADD_FAILURE() << a.name << ": " << c.password << " was let in";
            } catch (const PermissionError &e) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.failure)) << a.name << ": " << c.password;
            }
        }

        // authorize judges the entity it is given: this user was never stored. With the flag still
        // set, turning ativo off is enough to be refused.
        UsuarioPdvEntity usuario{.id = QStringLiteral("u"), .ativo = true};
        usuario.perfilPdv.*a.flag = true;
        EXPECT_TRUE(acesso->authorize(usuario)) << a.name;
        usuario.ativo = false;
        EXPECT_FALSE(acesso->authorize(usuario)) << a.name;
    }
}

TEST_F(AcessoUseCasesTest, theLookupsOwnFailuresPassUnchanged) {
    const std::shared_ptr<AcessoCaixaUseCase> acesso = makeAcessoCaixaUseCase(source);
    // p-sumido was never inserted, so the password finds its user and the read fails on the
    // profile. The caller gets that error's text, not one of the refusals above.
    putUsuario(QStringLiteral("u1"), QStringLiteral("Ana"), QStringLiteral("1"), QStringLiteral("p-sumido"));
    EXPECT_EQ(pessoaErrorMessage([&] { (void)runTask(acesso->authorizeByPassword(QStringLiteral("1"))); }),
              QStringLiteral("PerfilPdv não encontrado"));
    c().execute(QStringLiteral("DROP TABLE usuario_pdv"));
    EXPECT_THROW((void)runTask(acesso->authorizeByPassword(QStringLiteral("1"))), sql::SqlError);
}

TEST_F(AcessoUseCasesTest, aCheckStartedOutlivesTheUseCaseThatStartedIt) {
    putPerfil(QStringLiteral("p1"), {"encerrar_caixa"});
    putUsuario(QStringLiteral("u1"), QStringLiteral("Ana"), QStringLiteral("1"), QStringLiteral("p1"));
    auto acesso = makeAcessoCaixaUseCase(source);
    // The test's only pointer to the use case is dropped while the task is still pending. Whatever
    // the check needs from then on must be kept alive by the task itself, or it would read a
    // destroyed object.
    QCoro::Task<UsuarioPdvEntity> checking = acesso->authorizeByPassword(QStringLiteral("1"));
    acesso.reset();
    EXPECT_EQ(runTask(std::move(checking)).id, QStringLiteral("u1"));
}

TEST_F(AcessoUseCasesTest, theProvidersListUsersAndProfiles) {
    putPerfil(QStringLiteral("p1"), {"crud_cliente"});
    putUsuario(QStringLiteral("u1"), QStringLiteral("Bia"), QStringLiteral("1"), QStringLiteral("p1"));
    putUsuario(QStringLiteral("u2"), QStringLiteral("Ana"), QStringLiteral("2"), QStringLiteral("p1"));
    const std::vector<UsuarioPdvEntity> usuarios =
        runTask(makeUsuarioPdvDataProvider(source)->getAll(QStringLiteral("a")));
    ASSERT_EQ(usuarios.size(), 2U);
    // Bia was inserted first, yet Ana comes first: the list is by name. Both names contain the a
    // asked for.
    EXPECT_EQ(usuarios[0].nome, QStringLiteral("Ana"));
    EXPECT_TRUE(usuarios[1].perfilPdv.crudCliente);
    const std::vector<PerfilPdvEntity> perfis = runTask(makePerfilPdvDataProvider(source)->getAll());
    ASSERT_EQ(perfis.size(), 1U);
    EXPECT_TRUE(perfis[0].crudCliente);
}

} // namespace
} // namespace pdv
