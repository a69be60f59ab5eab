/*
 * Runs the table listener against an in-memory screen, with events sent through the application's
 * event bus. The fixture subscribes the listener with a getter and a setter over one list; the
 * tests emit table events, drain the event loop, then check the list the screen ends with and the
 * calls its setter received. Draining has to come before the checks, because delivery is deferred.
 * The boolean handed to the setter is part of what is checked: true after a lock, an unlock or a
 * creation, false after a closing.
 */
#include "core/mesa/application/socket/mesas_socket_listener.h"

#include "core/mesa/domain/events/mesa_events.h"
#include "shared/events/app_event_bus.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

QDateTime instanteDaMesaUtc(const char *iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs); }

// The three dates share one fixed instant, so two calls with the same arguments build equal
// entries whenever the test runs.
MesaResumidaResponse mesaListada(const char *id, const char *numero) {
    MesaResumidaResponse mesa;
    mesa.id = QString::fromLatin1(id);
    mesa.numeroMesa = QString::fromLatin1(numero);
    mesa.status = QStringLiteral("em_uso");
    mesa.dataCriacao = instanteDaMesaUtc("2026-03-10T18:00:00.000Z");
    mesa.dataUltimaModificacao = mesa.dataCriacao;
    mesa.dataUltimoProdutoLancado = mesa.dataCriacao;
    return mesa;
}

// Only the user varies: "Bruno" gives id "u-Bruno" and name "Bruno", at a fixed terminal and
// instant. A test can therefore call this again to get the expected holder instead of keeping the
// first one.
LockRegister bloqueioDe(const char *usuario) {
    return LockRegister{QStringLiteral("u-") + QString::fromLatin1(usuario), QString::fromLatin1(usuario),
                        QStringLiteral("term-b"), QStringLiteral("T02"), QStringLiteral("Caixa 2"),
                        instanteDaMesaUtc("2026-03-10T18:05:00.000Z")};
}

// What one screen shows and every list its setter received.
struct TelaDeMesas {
    // Tests address these by position: v-1 is index 0 and v-2 is index 1 until an event changes
    // the list.
    std::vector<MesaResumidaResponse> mesas{mesaListada("v-1", "1"), mesaListada("v-2", "2")};
    std::vector<std::pair<std::vector<MesaResumidaResponse>, bool>> recebidas;

    MesasSocketListener::Getter getter() {
        // The lambda returns a copy, so the listener works on its own list and the screen changes
        // only through the setter. It captures this, so the screen must outlive the subscription.
        return [this] { return mesas; };
    }
    MesasSocketListener::Setter setter() {
        return [this](std::vector<MesaResumidaResponse> novas, bool sync) {
            // The copy has to come before the move on the next line, which leaves novas without
            // its contents.
            mesas = novas;
            recebidas.emplace_back(std::move(novas), sync);
        };
    }
    QStringList ids() const {
        QStringList out;
        for (const auto &m : mesas) out << m.id;
        return out;
    }
};

class MesasSocketListenerTest : public ::testing::Test {
protected:
    MesasSocketListenerTest() { listener.listen(tela.getter(), tela.setter()); }
    // Ends the subscriptions while tela still exists, since the listener's callbacks point into
    // it.
    ~MesasSocketListenerTest() override { listener.dispose(); }

    // Emits one event and runs the loop until it has been delivered, so the caller can check the
    // result on the next line.
    template <class E>
    void chega(E event) {
        AppEventBus::emit(std::move(event));
        test::drainEvents();
    }

    TelaDeMesas tela;
    MesasSocketListener listener;
};

TEST_F(MesasSocketListenerTest, aLockMarksTheListedTableWithItsHolderAndAsksForTheCache) {
    chega(MesaLocked(QStringLiteral("v-2"), bloqueioDe("Bruno")));
    ASSERT_EQ(tela.recebidas.size(), 1u);
    EXPECT_TRUE(tela.recebidas[0].second);
    EXPECT_FALSE(tela.mesas[0].bloqueada);
    EXPECT_TRUE(tela.mesas[1].bloqueada);
    EXPECT_EQ(tela.mesas[1].bloqueioInfo, bloqueioDe("Bruno"));
}

TEST_F(MesasSocketListenerTest, anUnlockClearsTheFlagButKeepsTheLastHolder) {
    // The table starts out locked by Ana, which lets the test tell a cleared flag from one that
    // was never set.
    tela.mesas[0] = tela.mesas[0].copyWith(true, Optional<LockRegister>::present(bloqueioDe("Ana")));
    chega(MesaUnlocked(QStringLiteral("v-1")));
    ASSERT_EQ(tela.recebidas.size(), 1u);
    EXPECT_TRUE(tela.recebidas[0].second);
    EXPECT_FALSE(tela.mesas[0].bloqueada);
    EXPECT_EQ(tela.mesas[0].bloqueioInfo, bloqueioDe("Ana"));
}

TEST_F(MesasSocketListenerTest, aCreatedTableIsAppendedOrReplacesTheEntryWithItsIdSoNoTableIsListedTwice) {
    chega(MesaCreated(mesaListada("v-3", "3")));
    EXPECT_EQ(tela.ids(), (QStringList{QStringLiteral("v-1"), QStringLiteral("v-2"), QStringLiteral("v-3")}));

    // Same id as the first entry but with a client name, so a replacement can be told from the old
    // entry. The ids checked afterwards show that it keeps its place at index 0.
    MesaResumidaResponse renovada = mesaListada("v-1", "1");
    renovada.clienteNome = QStringLiteral("Maria");
    chega(MesaCreated(renovada));
    EXPECT_EQ(tela.ids(), (QStringList{QStringLiteral("v-1"), QStringLiteral("v-2"), QStringLiteral("v-3")}));
    EXPECT_EQ(tela.mesas[0], renovada);
    ASSERT_EQ(tela.recebidas.size(), 2u);
    EXPECT_TRUE(tela.recebidas[0].second);
    EXPECT_TRUE(tela.recebidas[1].second);
}

TEST_F(MesasSocketListenerTest, aClosedTableLeavesTheListWithoutAskingForTheCache) {
    chega(MesaClosed(QStringLiteral("v-1")));
    ASSERT_EQ(tela.recebidas.size(), 1u);
    EXPECT_FALSE(tela.recebidas[0].second);
    EXPECT_EQ(tela.ids(), QStringList{QStringLiteral("v-2")});
}

// For an unknown id the setter is not called at all, not even with an unchanged list. Creation is
// absent here because an unknown id is what makes it append.
TEST_F(MesasSocketListenerTest, anEventForATableNotListedChangesNothing) {
    chega(MesaLocked(QStringLiteral("v-9"), bloqueioDe("Bruno")));
    chega(MesaUnlocked(QStringLiteral("v-9")));
    chega(MesaClosed(QStringLiteral("v-9")));
    EXPECT_TRUE(tela.recebidas.empty());
    EXPECT_EQ(tela.ids(), (QStringList{QStringLiteral("v-1"), QStringLiteral("v-2")}));
}

TEST_F(MesasSocketListenerTest, listeningAgainKeepsOneSubscriptionPerEventAndDisposeEndsThemAll) {
    // The fixture's constructor has already subscribed, so this is the second call on the same
    // listener.
    listener.listen(tela.getter(), tela.setter());
    chega(MesaClosed(QStringLiteral("v-1")));
    EXPECT_EQ(tela.recebidas.size(), 1u);

    listener.dispose();
    chega(MesaClosed(QStringLiteral("v-2")));
    chega(MesaCreated(mesaListada("v-3", "3")));
    EXPECT_EQ(tela.recebidas.size(), 1u);
    EXPECT_EQ(tela.ids(), QStringList{QStringLiteral("v-2")});
}

// The bus delivers later than it is raised: each event applies to the list the screen holds by then.
TEST_F(MesasSocketListenerTest, eventsRaisedTogetherApplyOneAfterAnotherToTheCurrentList) {
    AppEventBus::emit(MesaCreated(mesaListada("v-3", "3")));
    // v-3 is not in the starting list, so this lock can take effect only if the creation before it
    // has been applied. The list goes from v-1, v-2 to v-1, v-2, v-3, then loses v-1, which leaves
    // the locked v-3 at index 1.
    AppEventBus::emit(MesaLocked(QStringLiteral("v-3"), bloqueioDe("Bruno")));
    AppEventBus::emit(MesaClosed(QStringLiteral("v-1")));
    test::drainEvents();
    EXPECT_EQ(tela.ids(), (QStringList{QStringLiteral("v-2"), QStringLiteral("v-3")}));
    EXPECT_TRUE(tela.mesas[1].bloqueada);
}

} // namespace
} // namespace pdv
