/*
 * Reads a user together with the access profile through the database reader and asks the history
 * policy about the result. The rows are changed between reads on the same reader, which shows that
 * it goes back to the database instead of keeping an earlier answer. Finding a user and allowing
 * the user are separate steps: the reader returns the entity, and the policy judges it.
 */
#include "core/pessoa/domain/policies/user_policies.h"
#include "support/run_task.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "unit/core/pessoa/pessoa_test_support.h"

#include <gtest/gtest.h>

namespace pdv::test {
namespace {

class DbUsuarioPdvReaderTest : public PessoaDbFixture {};

TEST_F(DbUsuarioPdvReaderTest, readsTheUserAndTheProfileAsStoredNow) {
    putPerfil(QStringLiteral("p1"), {QStringLiteral("acesso_historico")});
    putUsuario(QStringLiteral("u1"), QStringLiteral("Ana"), QStringLiteral("1234"), QStringLiteral("p1"));
    FixedDatabaseSource source(db);
    DbUsuarioPdvReader reader(source);
    const CanAcessoHistoricoPolicy policy;

    const auto before = runTask(reader.findById(QStringLiteral("u1")));
    ASSERT_TRUE(before.has_value());
    EXPECT_TRUE(policy.check(*before));

    // Revoked by the back office after the user reached the page: the gate must see it.
    c().execute(QStringLiteral("UPDATE perfil_pdv SET acesso_historico = 0 WHERE id = 'p1'"));
    const auto revoked = runTask(reader.findById(QStringLiteral("u1")));
    ASSERT_TRUE(revoked.has_value());
    EXPECT_FALSE(policy.check(*revoked));

    // The permission is given back first, so that the refusal below can come from `ativo = 0`
    // alone. The inactive user is still found; it is the policy that says no.
    c().execute(QStringLiteral("UPDATE perfil_pdv SET acesso_historico = 1 WHERE id = 'p1'"));
    c().execute(QStringLiteral("UPDATE usuario_pdv SET ativo = 0 WHERE id = 'u1'"));
    const auto inactive = runTask(reader.findById(QStringLiteral("u1")));
    ASSERT_TRUE(inactive.has_value());
    EXPECT_FALSE(policy.check(*inactive));
}

// An absent user and an absent database both come back as an empty optional, so a caller has one
// case to handle and no exception to catch.
TEST_F(DbUsuarioPdvReaderTest, nobodyForAnUnknownOrEmptyIdOrAClosedDatabase) {
    FixedDatabaseSource source(db);
    DbUsuarioPdvReader reader(source);
    EXPECT_FALSE(runTask(reader.findById(QStringLiteral("ninguem"))).has_value());
    EXPECT_FALSE(runTask(reader.findById(QString())).has_value());

    FixedDatabaseSource closed(nullptr);
    DbUsuarioPdvReader closedReader(closed);
    EXPECT_FALSE(runTask(closedReader.findById(QStringLiteral("u1"))).has_value());
}

} // namespace
} // namespace pdv::test
