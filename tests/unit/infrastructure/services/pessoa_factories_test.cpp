// The people factories over the real database service: before it opens a database, each one fails with
// the service's own message.
#include "core/pessoa/factories/make_acesso_use_cases.h"
#include "core/pessoa/factories/make_usuario_pdv_data_provider.h"
#include "fakes/fake_stores.h"
#include "infrastructure/services/db_services.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"

#include <gtest/gtest.h>

#include <functional>

namespace pdv {
namespace {

// Passed by address as the path provider. ":memory:" is SQLite's name for a database without a
// file, so nothing would be left on disk.
QCoro::Task<QString> pessoaFactoriesPath() { co_return QStringLiteral(":memory:"); }

TEST(PessoaFactories, everyFactoryNeedsTheOpenDatabase) {
    VirtualTime clock;
    test::FakeSecureStorage secrets;
    // Built but not initialized, which is the state under test. Being const, it can only be used
    // through its const methods by the factories.
    const DbServices services(clock, std::make_shared<test::FakeKeyValueStore>(), secrets, &pessoaFactoriesPath);
    // Each factory is wrapped in a lambda that drops its result, so that different return types
    // fit one table. The name tells which one failed.
    const std::pair<const char *, std::function<void()>> factories[] = {
        {"pessoa", [&] { (void)makePessoaRepository(services); }},
        {"usuarios", [&] { (void)makeUsuarioPdvDataProvider(services); }},
        {"perfis", [&] { (void)makePerfilPdvDataProvider(services); }},
        {"caixa", [&] { (void)makeAcessoCaixaUseCase(services); }},
        {"cardapio", [&] { (void)makeAcessoCrudCardapioUseCase(services); }},
        {"cliente", [&] { (void)makeAcessoCrudClienteUseCase(services); }},
        {"usuario", [&] { (void)makeAcessoCrudUsuarioPdvUseCase(services); }},
        {"historico", [&] { (void)makeAcessoHistoricoUseCase(services); }},
        {"visao geral", [&] { (void)makeAcessoVisaoGeralUseCase(services); }},
    };
    for (const auto &[name, make] : factories) {
        try {
            make();
            // Records the failure and lets the loop go on to the other factories; an exception
            // other than StateError would end the test.
            ADD_FAILURE() << name << " built without a database";
        } catch (const StateError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro."))
                << name;
        }
    }
}

} // namespace
} // namespace pdv
