/*
 * Checks who RememberingAuthorizer accepts for a guarded action, using stored users and a prompter
 * that types scripted passwords. authorize accepts the responsible user or one remembered from an
 * earlier password if the stored profile grants the right, and otherwise opens the modal.
 * authorizeEachTime also accepts a responsible user with the right, but leaves the remembered user
 * out entirely. Rights are read again on each call, so changing a profile row between two calls
 * changes the answer.
 */
#include "core/pessoa/application/use_cases/user_policy_authorizer.h"
#include "core/pessoa/domain/policies/user_policies.h"
#include "core/pessoa/factories/make_usuario_pdv_data_provider.h"
#include "fakes/fake_dialogs.h"
#include "ui/gate/db_usuario_pdv_reader.h"
#include "ui/gate/remembering_authorizer.h"
#include "unit/core/pessoa/pessoa_test_support.h"

#include <gtest/gtest.h>

namespace pdv::test {
namespace {

// Users and profiles in a real local database: "u-desc" may give discounts (password 4444), "u-caixa" may
// not (1111).
class RememberingAuthorizerTest : public PessoaDbFixture {
protected:
    void SetUp() override {
        putPerfil(QStringLiteral("p-desc"), {QStringLiteral("aplicar_desconto_produto")});
        putPerfil(QStringLiteral("p-caixa"));
        putUsuario(QStringLiteral("u-desc"), QStringLiteral("Descontos"), QStringLiteral("4444"), QStringLiteral("p-desc"));
        putUsuario(QStringLiteral("u-caixa"), QStringLiteral("Caixa"), QStringLiteral("1111"), QStringLiteral("p-caixa"));
    }
    // Builds a new authorizer on each call, so whatever is remembered between calls has to live in
    // RememberingAuthorizer.
    std::shared_ptr<const UserPolicyAuthorizer> desconto() {
        return std::make_shared<UserPolicyAuthorizer>(makeUsuarioPdvDataProvider(source),
                                                      std::make_shared<CanAplicarDescontoProdutoPolicy>());
    }
    // Sets nothing but the id; a right can therefore come only from the database.
    static UsuarioPdvEntityStruct responsavel(const char *id) {
        UsuarioPdvEntityStruct u;
        u.setId(QString::fromLatin1(id));
        return u;
    }
    QString quem(std::optional<UsuarioPdvEntity> u) { return u ? u->id : QStringLiteral("ninguém"); }

    // Members are initialized in this order and each uses the ones above it: the reader needs the
    // source, and the authorizer needs the reader and the prompter.
    FixedDatabaseSource source{db};
    DbUsuarioPdvReader reader{source};
    TypingPrompter prompter;
    RememberingAuthorizer authorizer{reader, prompter};
};

TEST_F(RememberingAuthorizerTest, theResponsibleUserAsStoredNowDecides) {
    // The sale's copy of the user says nothing about rights: only the stored profile counts.
    EXPECT_EQ(quem(runTask(authorizer.authorize(responsavel("u-desc"), desconto()))), QStringLiteral("u-desc"));
    EXPECT_EQ(prompter.modals, 0);
    // Withdraws the right while the same authorizer stays in use. The next call must notice, open
    // the modal and, with no password queued, end with nobody.
    c().execute(QStringLiteral("UPDATE perfil_pdv SET aplicar_desconto_produto = 0 WHERE id = 'p-desc'"));
    EXPECT_EQ(quem(runTask(authorizer.authorize(responsavel("u-desc"), desconto()))), QStringLiteral("ninguém"));
    EXPECT_EQ(prompter.modals, 1);
}

TEST_F(RememberingAuthorizerTest, aPasswordUserIsRememberedWhileTheyKeepTheRight) {
    // Both passwords go into one modal: 1111 belongs to a user without the right and is refused
    // with a message, then 4444 is accepted.
    prompter.passwords = {QStringLiteral("1111"), QStringLiteral("4444")};
    EXPECT_EQ(quem(runTask(authorizer.authorize(responsavel("u-caixa"), desconto()))), QStringLiteral("u-desc"));
    EXPECT_EQ(prompter.refusals, QStringList{QStringLiteral("Usuário não possui permissão")});
    // With no responsible user, the remembered u-desc passes and the modal count stays at 1.
    EXPECT_EQ(quem(runTask(authorizer.authorize(std::nullopt, desconto()))), QStringLiteral("u-desc"));
    EXPECT_EQ(prompter.modals, 1);

    // Another guard the remembered user fails: the modal again, and its user replaces the earlier one.
    const auto acrescimo = std::make_shared<UserPolicyAuthorizer>(makeUsuarioPdvDataProvider(source),
                                                                  std::make_shared<CanAplicarAcrescimoProdutoPolicy>());
    // The nullopt closes the modal without a password.
    prompter.passwords = {std::nullopt};
    EXPECT_EQ(quem(runTask(authorizer.authorize(responsavel("u-caixa"), acrescimo))), QStringLiteral("ninguém"));
    EXPECT_EQ(prompter.modals, 2);
    ASSERT_TRUE(authorizer.remembered().has_value());
    // A modal that yields nobody leaves the earlier remembered user in place.
    EXPECT_EQ(authorizer.remembered()->id, QStringLiteral("u-desc"));
}

TEST_F(RememberingAuthorizerTest, eachTimeNeitherReadsNorSetsTheRememberedUser) {
    // One password for each of the first two calls, since the first success must not spare the
    // second call its modal.
    prompter.passwords = {QStringLiteral("4444"), QStringLiteral("4444")};
    EXPECT_EQ(quem(runTask(authorizer.authorizeEachTime(responsavel("u-caixa"), desconto()))), QStringLiteral("u-desc"));
    EXPECT_FALSE(authorizer.remembered().has_value());
    EXPECT_EQ(quem(runTask(authorizer.authorizeEachTime(responsavel("u-caixa"), desconto()))), QStringLiteral("u-desc"));
    EXPECT_EQ(prompter.modals, 2);
    // A responsible user who holds the right needs no password here either, so the count stays at
    // 2.
    EXPECT_EQ(quem(runTask(authorizer.authorizeEachTime(responsavel("u-desc"), desconto()))), QStringLiteral("u-desc"));
    EXPECT_EQ(prompter.modals, 2);
}

} // namespace
} // namespace pdv::test
