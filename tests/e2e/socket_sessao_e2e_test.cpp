// The table-sharing socket over a session the back office replaced, through the terminal's own start-up: a
// start whose stored token the back office no longer knows, and a back office that restarts with new tokens
// while the tables screen is open. Each time the socket comes back with the token of a new login, and a lock
// that the second terminal takes shows on the first one's screen within seconds.
#include "e2e/app_instance.h"
#include "e2e/shared_table_terminals.h"
#include "pages/mesa/abrir_mesas/abrir_mesas_model.h"
#include "support/wait_until.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

// The Pdv module's plugin is imported once for this executable, in sales_widgets_e2e_test.cpp.

namespace pdv::socket_sessao_e2e_test {
namespace {

using test::AppInstance;

const QString kMesas = QStringLiteral("/compartilhador/api/v1/mesas");
const QString kSocket = QStringLiteral("SOCKET /ws");

QString picture(QQuickWindow *window, const QString &name) {
    const QString folder = qEnvironmentVariableIsEmpty("PDV_SCREENS_DIR") ? QDir::tempPath() : qEnvironmentVariable("PDV_SCREENS_DIR");
    const QString path = folder + QStringLiteral("/%1x%2-%3.png").arg(window->width()).arg(window->height()).arg(name);
    window->grabWindow().save(path);
    return path;
}

// The named item inside `item`, visible.
QQuickItem *dentro(QQuickItem *item, const QString &name) {
    if (!item) return nullptr;
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name && child->isVisible()) return child;
        if (QQuickItem *found = dentro(child, name)) return found;
    }
    return nullptr;
}

// The other terminal is a session of its own at the back office, whose locks and tables name terminal B: the
// loopback back office syncs every terminal row of the company, so a second seeded terminal would stop this
// one's first sync.
class SocketSessaoEndToEnd : public test::TerminalWithBackOffice<> {
protected:
    void SetUp() override {
        test::TerminalWithBackOffice<>::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        sessaoB = backOffice.login();
        ASSERT_FALSE(sessaoB.token.isEmpty());
    }

    /// A table that terminal B opened, by its number; its id.
    QString abreComoB(const QString &numero) {
        test::MesaAutoria quem;
        quem.usuarioId = test::kBruno;
        quem.usuarioNome = QStringLiteral("Bruno Garçom");
        quem.terminalId = test::kTerminalB;
        const QString id = test::novoId();
        EXPECT_EQ(backOffice.call("POST", kMesas, test::vendaMesaCompartilhada(id, numero, quem), sessaoB.asTerminal()).status, 201);
        return id;
    }
    /// Terminal B takes the table; true once the back office holds the lock.
    bool travaComoB(const QString &mesaId) {
        const Json trava{{"usuarioId", test::kBruno},  {"usuarioNome", "Bruno Garçom"}, {"terminalId", test::kTerminalB},
                         {"codigoTerminal", "PDV02"}, {"nomeTerminal", "Caixa 2"},     {"dataBloqueio", test::utcNow()}};
        return backOffice.call("POST", kMesas + u'/' + mesaId + QStringLiteral("/lock"), trava, sessaoB.asTerminal()).status == 201;
    }
    static bool cadeadoEm(AppInstance &app, const QString &numero) {
        return dentro(app.find(QStringLiteral("mesaTile_") + numero), QStringLiteral("mesaCadeado")) != nullptr;
    }
    /// The socket handshakes the back office answered since `from`, each "status" (101 or 401).
    [[nodiscard]] QStringList handshakes(qsizetype from) const {
        QStringList out;
        const QList<QJsonObject> all = backOffice.logOf(kSocket);
        for (qsizetype i = from; i < all.size(); ++i) out << QString::number(all.at(i).value(QStringLiteral("status")).toInt());
        return out;
    }

    test::BackOfficeSession sessaoB;
};

TEST_F(SocketSessaoEndToEnd, afterTheBackOfficeRestartsWithNewTokensTheSocketComesBackAndTheOtherTerminalsLockShows) {
    {
        AppInstance first(machine, backOffice);
        ASSERT_TRUE(first.shown());
        ASSERT_TRUE(first.accessThroughOnboarding()) << backOffice.output().toStdString();
        ASSERT_TRUE(first.tapNamed("confirmButton")) << "sem as boas-vindas";
        ASSERT_TRUE(test::waitUntil([&] {
            return first.count(QStringLiteral("usuario_pdv")) >= 2 && first.count(QStringLiteral("perfil_pdv")) >= 2 &&
                   first.count(QStringLiteral("preferencias_terminal")) > 0;
        }, 60'000)) << "o seed não chegou ao app.db";
    }
    const QString mesa7 = abreComoB(QStringLiteral("7"));
    const QString mesa9 = abreComoB(QStringLiteral("9"));

    // The back office restarted while the terminal was off: the token it kept is no longer known there.
    ASSERT_TRUE(backOffice.revokeSessions());
    sessaoB = backOffice.login();
    const qsizetype antesDaPartida = backOffice.logOf(kSocket).size();
    AppInstance app(machine, backOffice, nullptr, AppInstance::Start::full);
    ASSERT_TRUE(app.booted());
    ASSERT_TRUE(app.openThroughPin(QStringLiteral("Mesa"), "AbrirMesas")) << app.currentRoute().toStdString();
    ASSERT_NE(app.waitFor("mesaTile_7"), nullptr) << "a mesa do terminal B";
    ASSERT_TRUE(test::waitUntil([&] { return app.tablesSocketConnected(); }, 30'000))
        << "o socket não voltou depois da partida; respostas do servidor: " << handshakes(antesDaPartida).join(u',').toStdString();
    // Whether the socket's first handshake carries the stale token (then refused) or the start-up's login came first
    // is a race between the two; either way the socket ends connected with the new token.
    EXPECT_EQ(handshakes(antesDaPartida).constLast(), QStringLiteral("101"));
    auto *tela = qobject_cast<AbrirMesasModel *>(app.router().currentPageModel());
    ASSERT_NE(tela, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tela->mesasSincronizadas(); }, 15'000));
    ASSERT_TRUE(travaComoB(mesa7));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cadeadoEm(app, QStringLiteral("7")); }, 10'000))
        << "a trava do terminal B não chegou pelo socket";
    std::printf("[trava depois da partida] %s\n", qPrintable(picture(app.window, QStringLiteral("socket-trava-na-partida"))));

    // The back office restarts with new tokens while the tables are on the screen.
    const qsizetype antesDoReinicio = backOffice.logOf(kSocket).size();
    ASSERT_TRUE(backOffice.revokeSessions());
    ASSERT_TRUE(backOffice.goAway());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app.tablesSocketConnected(); }, 15'000));
    EXPECT_FALSE(tela->mesasSincronizadas()) << "o selo diz sincronizadas sem o socket";
    std::printf("[socket fora] %s\n", qPrintable(picture(app.window, QStringLiteral("socket-fora"))));
    ASSERT_TRUE(backOffice.comeBack());
    sessaoB = backOffice.login();
    ASSERT_TRUE(test::waitUntil([&] { return app.tablesSocketConnected(); }, 30'000))
        << "o socket não voltou depois do reinício; respostas do servidor: " << handshakes(antesDoReinicio).join(u',').toStdString();
    EXPECT_TRUE(handshakes(antesDoReinicio).contains(QStringLiteral("401"))) << "o token antigo não foi recusado";
    ASSERT_TRUE(travaComoB(mesa9));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cadeadoEm(app, QStringLiteral("9")); }, 10'000))
        << "a trava do terminal B não chegou pelo socket depois do reinício";
    EXPECT_TRUE(QTest::qWaitFor([&] { return tela->mesasSincronizadas(); }, 15'000));
    std::printf("[trava depois do reinício] %s\n", qPrintable(picture(app.window, QStringLiteral("socket-trava-no-reinicio"))));
    std::printf("[servidor de mesas] handshakes na partida %s; no reinício %s\n",
                qPrintable(handshakes(antesDaPartida).mid(0, int(antesDoReinicio - antesDaPartida)).join(u',')),
                qPrintable(handshakes(antesDoReinicio).join(u',')));
}

} // namespace
} // namespace pdv::socket_sessao_e2e_test
