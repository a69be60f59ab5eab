/*
 * Sets up the database rows, the fakes and the ScreenServices that registry screen models are
 * opened with. The constructor stores users, complements and their groups, and a test then passes
 * router and services to the model it opens. Members are built in declaration order and lean on
 * the earlier ones: the gateway takes the token, the policy the gateway, the chain the manager and
 * the policy, and services nearly all of them. Several entries of services are lambdas that
 * capture this, so they must not be called once the fixture is gone.
 */
#pragma once

// The complement-group screens without a window: a real local database with the menu and the people
// rows, the real list actions and gate over it, the real back office calls against a recording fake, and
// fakes for the password pad, the sheet and the router.

#include "app_kit/nav/screen_services.h"
#include "backend/api_requests/api_calls.h"
#include "backend/api_requests/api_interceptor.h"
#include "backend/api_requests/auth_retry_interceptor.h"
#include "backend/api_requests/remove_nullish_body_fields.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_router.h"
#include "fakes/fixed_database_source.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "unit/backend/api_requests/api_test_support.h"
#include "unit/core/cardapio/menu_rows.h"
#include "unit/core/pessoa/pessoa_test_support.h"

namespace pdv::test {

inline const QString kGerente = QStringLiteral("u-gerente");   // may edit the menu; password "1234"
inline const QString kGarcom = QStringLiteral("u-garcom");     // may not; password "0000"

// Builds the user that is passed to a screen as a parameter, with the id doubling as the name. The
// permission comes from the argument alone and not from the stored profile, so a test has to pass
// the value it means.
inline UsuarioPdvEntityStruct usuarioStruct(const QString &id, bool crudCardapio) {
    UsuarioPdvEntity user;
    user.id = id;
    user.nome = id;
    user.ativo = true;
    user.perfilPdv.crudCardapio = crudCardapio;
    UsuarioPdvEntityStruct out = user.toStruct();
    // Leaves the parameter without a password; the stored user rows have their own, and the
    // password pad is answered against those.
    out.setPassword(std::nullopt);
    return out;
}

class GrupoComplementosScreens : public PessoaDbFixture {
protected:
    GrupoComplementosScreens() {
        // Only this profile is given crud_cardapio, which is what sets the two stored users apart.
        putPerfil(QStringLiteral("p-gerente"), {QStringLiteral("crud_cardapio")});
        putPerfil(QStringLiteral("p-garcom"));
        putUsuario(kGerente, QStringLiteral("Gerente"), QStringLiteral("1234"), QStringLiteral("p-gerente"));
        putUsuario(kGarcom, QStringLiteral("Garçom"), QStringLiteral("0000"), QStringLiteral("p-garcom"));
        putComplemento(c(), {QStringLiteral("c1"), QStringLiteral("Bacon")});
        putComplemento(c(), {QStringLiteral("c2"), QStringLiteral("Azeitona"), false});
        putComplemento(c(), {QStringLiteral("c3"), QStringLiteral("Cebola")});
        putGrupoComplementos(c(), {QStringLiteral("gc1"), QStringLiteral("Adicionais da casa para pizzas")});
        putGrupoComplementos(c(), {QStringLiteral("gc2"), QStringLiteral("Bordas")});
        putGrupoComplementos(c(), {QStringLiteral("gc3"), QStringLiteral("Extras"), false});
        // The links give each group a different content: gc1 has c1 and c2, gc2 only c2, which is
        // stored with false, and gc3, itself stored with false, has c3.
        linkComplemento(c(), QStringLiteral("c1"), QStringLiteral("gc1"));
        linkComplemento(c(), QStringLiteral("c2"), QStringLiteral("gc1"));
        linkComplemento(c(), QStringLiteral("c2"), QStringLiteral("gc2"));
        linkComplemento(c(), QStringLiteral("c3"), QStringLiteral("gc3"));
    }

    /// The names shown, in order.
    template <class Model>
    static QStringList nomes(const Model &model) {
        QStringList out;
        for (const GrupoComplementosEntityStruct &g : model.grupos()) out << g.nome();
        return out;
    }

    FixedDatabaseSource source{db};
    DbUsuarioPdvReader usuarios{source};
    TypingPrompter prompter;
    FakeNotifier notifier;
    VirtualTime time;
    FakeRouter router;
    // Read through a lambda at each check, so a test can change it after services is built.
    bool online = true;

    // The back office and its calls, wired as the app wires them.
    FakeHttpServer server;
    QString token = QStringLiteral("T");
    std::shared_ptr<FakeLoginGateway> gateway = std::make_shared<FakeLoginGateway>(token);
    SessionReauthPolicy policy{gateway};
    ManagerFixture manager;
    // The interceptor receives functions for the policy and the token, so a token changed later in
    // the test is the one they return.
    ApiCallChainPtr chain = std::make_shared<const ApiCallChain>(
        manager.manager,
        ApiInterceptors{std::make_shared<AuthRetryInterceptor>([this]() -> SessionReauthPolicy & { return policy; },
                                                               QSet<int>{401}, QByteArrayLiteral("Authorization"),
                                                               [this] { return token; }),
                        std::make_shared<RemoveNullishBodyFields>()});
    GrupoDeComplementosGroup grupos{chain};

    // Declared last because its initialisers already use the members above, such as server.url(),
    // which needs the server to exist.
    ScreenServices services{.clock = time,
                            .scheduler = time,
                            .notifier = notifier,
                            .prompter = prompter,
                            .usuarios = usuarios,
                            .databases = source,
                            .checkInternet = [this] { return online; },
                            .authToken = [this] { return token; },
                            .backOfficeUrl = server.url(QStringLiteral("/api/v1")).toString(),
                            .gruposComplementos = [this]() -> GrupoDeComplementosGroup & { return grupos; }};
};

} // namespace pdv::test
