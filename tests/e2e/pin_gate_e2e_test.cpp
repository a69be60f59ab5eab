// The password prompts end to end on the synced seed: the cash register's access check typed on the
// password page and in the password dialog, with the keyboard, over a real window.
#include "app_kit/nav/route_pages.h"
#include "core/pessoa/application/use_cases/acesso_use_cases.h"
#include "core/pessoa/factories/make_acesso_use_cases.h"
#include "e2e/screen_end_to_end.h"
#include "e2e/sync_terminal.h"
#include "support/wait_until.h"
#include "ui/gate/protected_gate.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// The Pdv module's plugin is imported once for this executable, in launched_item_dialog_e2e_test.cpp.

namespace pdv {
namespace {

const QString kAnaGerente = QStringLiteral("adcf2b08-c152-5437-a8f4-88e1471e136a");

class PinGateEndToEnd : public test::ScreenEndToEnd {
protected:
    // Types the PIN on the keyboard, then waits for the failure to show and the PIN to empty.
    // The shake keeps the event loop busy while the failure shows, so the line's texts are recorded.
    /// foto: with PDV_SCREENS_DIR set, the window with the refusal shown is kept there under that name.
    void typeAndExpectRefusal(const QString &pin, const QString &expected, const char *foto = nullptr) {
        QQuickItem *error = ui.waitFor("pinPassError");
        ASSERT_NE(error, nullptr);
        QSignalSpy shown(error, SIGNAL(textChanged(QString)));
        ui.typeInto("pinPassField", pin);
        const auto said = [&] {
            for (const QList<QVariant> &change : shown) {
                if (change.at(0).toString() == expected) return true;
            }
            return false;
        };
        ASSERT_TRUE(QTest::qWaitFor(said, 15'000)) << ui.textOf("pinPassError").toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ui.textOf("pinPassField").isEmpty(); }, 15'000));
        if (const QString dir = qEnvironmentVariable("PDV_SCREENS_DIR"); foto && !dir.isEmpty()) {
            QTest::qWait(300);   // past the shake
            ui.window->grabWindow().save(dir + QStringLiteral("/1366x768-") + QLatin1String(foto) + QStringLiteral(".png"));
        }
    }
    void setAtivo(test::SyncTerminal &sync, bool ativo) {
        sync.connection()->execute(QStringLiteral("UPDATE usuario_pdv SET ativo = ? WHERE id = ?"),
                                   {int(ativo), kAnaGerente});
    }
};

TEST_F(PinGateEndToEnd, theCashRegistersCheckOnThePasswordPageAndInTheDialog) {
    const test::BackOfficeSession session = backOffice.login();
    test::SyncTerminal sync(backOffice, session);
    sync.connect();
    ASSERT_TRUE(test::waitUntil([&] {
        return sync.count(QStringLiteral("usuario_pdv")) >= 2 && sync.count(QStringLiteral("perfil_pdv")) >= 2;
    })) << "o seed não chegou ao app.db";
    const std::shared_ptr<AcessoCaixaUseCase> acesso = makeAcessoCaixaUseCase(sync.databases());
    const AuthorizeByPassword authorize = [acesso](QString password) {
        return acesso->authorizeByPassword(std::move(password));
    };
    QmlPasswordPrompter prompter(ui.host.engine(), appRouter, &scheduler);

    // The page: the continuation opens the module.
    QString passed;
    const PinPassOnSuccess onSuccess = [this, &passed](UsuarioPdvEntity user, QObject *) -> QCoro::Task<> {
        passed = user.nome;
        navigateLater(*router, [](Router &r) { r.replaceNamed(QStringLiteral("HomePage")); });
        co_return;
    };
    prompter.renderPage({authorize, {}}, onSuccess);
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("PinPass"));
    typeAndExpectRefusal(QStringLiteral("0000"), QStringLiteral("Senha incorreta"));
    typeAndExpectRefusal(QStringLiteral("5678"), QStringLiteral("Usuário não possui permissão"));   // a waiter
    setAtivo(sync, false);
    typeAndExpectRefusal(QStringLiteral("1234"), QStringLiteral("Usuário não possui permissão"));
    setAtivo(sync, true);
    ui.typeInto("pinPassField", QStringLiteral("1234"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return passed == QLatin1String("Ana Gerente"); }, 15'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String("HomePage"); }, 15'000));
    settle();

    // The dialog answers the user of the passed check.
    std::optional<std::optional<UsuarioPdvEntity>> outcome;
    const auto ask = [&]() -> QCoro::Task<> {
        QCoro::Task<std::optional<UsuarioPdvEntity>> modal = prompter.renderModal({authorize, {}});
        outcome = co_await std::move(modal);
    };
    auto asking = ask();
    typeAndExpectRefusal(QStringLiteral("0000"), QStringLiteral("Senha incorreta"));
    typeAndExpectRefusal(QStringLiteral("5678"), QStringLiteral("Usuário não possui permissão"), "pin-dialogo-sem-permissao");
    EXPECT_FALSE(outcome.has_value());
    ui.typeInto("pinPassField", QStringLiteral("1234"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 15'000));
    ASSERT_TRUE(outcome->has_value());
    EXPECT_EQ((*outcome)->id, kAnaGerente);
}

// A user the back office synced without a profile (a form let it through) can't be read: it is left out,
// and every other PIN still opens the gate, the manager's first; its own PIN identifies nobody.
TEST_F(PinGateEndToEnd, aUserRowThatCantBeReadLocksNobodyOut) {
    ASSERT_TRUE(backOffice.putRow(QStringLiteral("usuario_pdv"), QStringLiteral("u-sem-perfil"),
                                  QJsonObject{{QStringLiteral("nome"), QStringLiteral("Caio")},
                                              {QStringLiteral("ativo"), 1},
                                              {QStringLiteral("password"), QStringLiteral("8642")},
                                              {QStringLiteral("empresa_id"), QStringLiteral("01615272-8762-52e3-9468-0882fb55941d")},
                                              {QStringLiteral("data_criacao"), QStringLiteral("2026-02-01T09:00:00.000-03:00")},
                                              {QStringLiteral("data_atualizacao"), QStringLiteral("2026-02-01T09:00:00.000-03:00")}}));
    const test::BackOfficeSession session = backOffice.login();
    test::SyncTerminal sync(backOffice, session);
    sync.connect();
    ASSERT_TRUE(test::waitUntil([&] {
        return sync.count(QStringLiteral("usuario_pdv")) >= 3 && sync.count(QStringLiteral("perfil_pdv")) >= 2;
    })) << "o seed não chegou ao app.db";
    ASSERT_EQ(sync.count(QStringLiteral("usuario_pdv"), QStringLiteral("id = 'u-sem-perfil' AND perfil_pdv_id IS NULL")), 1);
    const std::shared_ptr<AcessoCaixaUseCase> acesso = makeAcessoCaixaUseCase(sync.databases());
    const AuthorizeByPassword authorize = [acesso](QString password) {
        return acesso->authorizeByPassword(std::move(password));
    };
    QmlPasswordPrompter prompter(ui.host.engine(), appRouter, &scheduler);
    QString passed;
    const PinPassOnSuccess onSuccess = [this, &passed](UsuarioPdvEntity user, QObject *) -> QCoro::Task<> {
        passed = user.nome;
        navigateLater(*router, [](Router &r) { r.replaceNamed(QStringLiteral("HomePage")); });
        co_return;
    };
    prompter.renderPage({authorize, {}}, onSuccess);
    settle();
    ASSERT_EQ(router->currentRouteName(), QStringLiteral("PinPass"));
    typeAndExpectRefusal(QStringLiteral("8642"), QStringLiteral("Senha incorreta"));
    typeAndExpectRefusal(QStringLiteral("5678"), QStringLiteral("Usuário não possui permissão"));
    ui.typeInto("pinPassField", QStringLiteral("1234"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return passed == QLatin1String("Ana Gerente"); }, 15'000)) << passed.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return router->currentRouteName() == QLatin1String("HomePage"); }, 15'000));
    settle();
}

} // namespace
} // namespace pdv
