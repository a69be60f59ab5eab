/*
 * Sends table events from a test peer through a connected SocketIoClient and checks what
 * MesaSocketIoEventRegister publishes on the AppEventBus. An event travels from the peer's emit
 * command to the client, on to the registered handler and then to the bus, where a listener writes
 * it down as a line of text. Delivery is asynchronous, so a test sends a known last event and
 * waits for it before judging, which relies on events arriving in the order they were sent. The
 * tests are skipped where the peer is unavailable.
 */
#include "core/mesa/application/socket/mesa_socket_io_event_register.h"

#include "core/mesa/domain/events/mesa_events.h"
#include "shared/async/scheduler.h"
#include "shared/events/app_event_bus.h"
#include "shared/helpers/json.h"
#include "shared/http/socket_io/socket_io_client.h"
#include "support/run_task.h"
#include "support/socket_io_peer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace pdv {
namespace {

// Every table event of the bus while it lives, as one line of text each.
class EventosDeMesa {
public:
    // The listener captures this, so the object has to stay where it was built. An event that is
    // none of the four types leaves no line.
    EventosDeMesa() {
        m_subscription = AppEventBus::on<AppEvent>().listen([this](const AppEventPtr &event) {
            if (const auto e = std::dynamic_pointer_cast<const MesaLocked>(event)) {
                linhas << QStringLiteral("MesaLocked %1 %2 %3")
                              .arg(e->mesaId, e->bloqueioInfo.usuarioNome,
                                   e->bloqueioInfo.dataBloqueio.toUTC().toString(Qt::ISODate));
            } else if (const auto u = std::dynamic_pointer_cast<const MesaUnlocked>(event)) {
                linhas << QStringLiteral("MesaUnlocked ") + u->mesaId;
            } else if (const auto c = std::dynamic_pointer_cast<const MesaCreated>(event)) {
                linhas << QStringLiteral("MesaCreated %1 %2").arg(c->mesa.id, c->mesa.numeroMesa);
            } else if (const auto f = std::dynamic_pointer_cast<const MesaClosed>(event)) {
                linhas << QStringLiteral("MesaClosed ") + f->mesaId;
            }
        });
    }
    QStringList linhas;

private:
    // Declared after linhas and so destroyed before it: the listening ends while the list still
    // exists.
    Subscription m_subscription;
};

// The text is wrapped in an array so that a bare string or null, which some cases use as payload,
// parses like an object does. Text that is not JSON leaves the array empty and gives an undefined
// value.
QJsonValue payloadDoEvento(const char *text) {
    const QByteArray wrapped = QByteArray("[") + text + "]";
    return QJsonDocument::fromJson(wrapped).array().at(0);
}

const char *const kResumo = R"({"id":"v-7","numeroMesa":"7","bloqueada":false,"status":"aberta","abertoPorNome":"Ana",
    "ultimoUsuarioNome":"Ana","dataCriacao":"2026-03-10T18:00:00.000Z","dataUltimaModificacao":"2026-03-10T18:00:00.000Z",
    "dataUltimoProdutoLancado":"2026-03-10T18:00:00.000Z"})";

class MesaSocketIoEventRegisterTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString reason = test::SocketIoPeer::unavailableReason();
        // A skip or a failed ASSERT in SetUp keeps the test body from running, so the tests may
        // count on a connected socket.
        if (!reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        peer = std::make_unique<test::SocketIoPeer>();
        ASSERT_NE(peer->port(), 0);
        SocketIoOptions options;
        options.path = QStringLiteral("/ws");
        // Without reconnection a dropped connection stays dropped, so connected() at the end of a
        // test tells whether it survived.
        options.reconnection = false;
        socket = std::make_unique<SocketIoClient>(QUrl(peer->url()), options, scheduler);
        socket->connect();
        ASSERT_TRUE(test::waitUntil([this] { return socket->connected(); }, 20'000));
    }

    // Each element of args is one argument of the event; an empty array emits the event with none.
    void envia(const QString &event, const QJsonArray &args) {
        peer->command({{QStringLiteral("cmd"), QStringLiteral("emit")}, {QStringLiteral("event"), event},
                       {QStringLiteral("args"), args}});
    }
    // Sends the events, then a closing that marks the end, and gives what the bus carried before it.
    QStringList depoisDe(const std::vector<std::pair<QString, QJsonArray>> &enviados) {
        EventosDeMesa eventos;
        for (const auto &[event, args] : enviados) envia(event, args);
        envia(QStringLiteral("MESA_CLOSED"), QJsonArray{QJsonObject{{QStringLiteral("mesaId"), QStringLiteral("fim")}}});
        const bool chegou = test::waitUntil([&] { return eventos.linhas.contains(QStringLiteral("MesaClosed fim")); }, 20'000);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a
        // timeout the lines gathered so far are still returned.
        EXPECT_TRUE(chegou);
        QStringList linhas = eventos.linhas;
        linhas.removeAll(QStringLiteral("MesaClosed fim"));
        return linhas;
    }

    // Members are destroyed in reverse order, so the socket goes before both the peer it talks to
    // and the scheduler it was given.
    QtScheduler scheduler;
    std::unique_ptr<test::SocketIoPeer> peer;
    std::unique_ptr<SocketIoClient> socket;
    MesaSocketIoEventRegister register_;
};

TEST_F(MesaSocketIoEventRegisterTest, eachTableEventOfTheSocketBecomesItsBusEvent) {
    register_.registerOn(*socket);
    const QStringList linhas = depoisDe({
        {QStringLiteral("MESA_LOCK"), QJsonArray{payloadDoEvento(R"({"mesaId":"v-1","bloqueioInfo":{"usuarioId":"u-b",
            "usuarioNome":"Bruno","terminalId":"term-b","codigoTerminal":"T02","nomeTerminal":"Caixa 2",
            "dataBloqueio":"2026-03-10T18:05:00.000Z"}})")}},
        {QStringLiteral("MESA_UNLOCK"), QJsonArray{payloadDoEvento(R"({"mesaId":"v-1"})")}},
        {QStringLiteral("MESA_CREATED"), QJsonArray{payloadDoEvento(kResumo)}},
        {QStringLiteral("MESA_CLOSED"), QJsonArray{payloadDoEvento(R"({"mesaId":"v-2"})")}},
    });
    // Qt::ISODate writes no milliseconds, so 18:05:00.000Z comes back as 18:05:00Z.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("MesaLocked v-1 Bruno 2026-03-10T18:05:00Z"),
                                   QStringLiteral("MesaUnlocked v-1"), QStringLiteral("MesaCreated v-7 7"),
                                   QStringLiteral("MesaClosed v-2")}));
}

TEST_F(MesaSocketIoEventRegisterTest, aPayloadThatCannotBeReadIsDroppedAndTheConnectionLives) {
    register_.registerOn(*socket);
    const struct {
        const char *event;
        const char *payload; // nullptr: no argument at all
    } cases[] = {
        {"MESA_LOCK", R"({"mesaId":"v-1","bloqueioInfo":{"usuarioId":"u","usuarioNome":"B","terminalId":"t",
            "codigoTerminal":"c","nomeTerminal":"n"}})"},
        {"MESA_LOCK", R"({"mesaId":"v-1","bloqueioInfo":{"usuarioId":"u","usuarioNome":"B","terminalId":"t",
            "codigoTerminal":"c","nomeTerminal":"n","dataBloqueio":"ontem"}})"},
        {"MESA_LOCK", R"({"mesaId":"v-1"})"},
        {"MESA_LOCK", R"({"mesaId":"v-1","bloqueioInfo":null})"},
        {"MESA_LOCK", R"("v-1")"},
        {"MESA_UNLOCK", R"({"mesaId":7})"},
        {"MESA_UNLOCK", R"([{"mesaId":"v-1"}])"},
        {"MESA_UNLOCK", nullptr},
        {"MESA_CREATED", R"({"id":"v-8","numeroMesa":"8"})"},
        {"MESA_CREATED", R"(null)"},
        {"MESA_CLOSED", R"({})"},
        {"MESA_CLOSED", R"({"mesaId":null})"},
    };
    std::vector<std::pair<QString, QJsonArray>> enviados;
    for (const auto &c : cases) {
        QJsonArray args;
        // A payload that is itself an array goes in as one nested argument and is not spread over
        // several.
        if (c.payload) args.append(payloadDoEvento(c.payload));
        enviados.emplace_back(QString::fromLatin1(c.event), args);
    }
    // The closing that marks the end comes after the bad payloads, so its arrival also shows that
    // the MESA_CLOSED handler still works after them.
    EXPECT_EQ(depoisDe(enviados), QStringList());
    EXPECT_TRUE(socket->connected());
}

TEST_F(MesaSocketIoEventRegisterTest, registeringTwiceLeavesOneHandlerPerEventAndDisposeRemovesThem) {
    register_.registerOn(*socket);
    register_.registerOn(*socket);
    // Two handlers for the event would give the line "MesaClosed v-3" twice.
    EXPECT_EQ(depoisDe({{QStringLiteral("MESA_CLOSED"), QJsonArray{payloadDoEvento(R"({"mesaId":"v-3"})")}}}),
              QStringList{QStringLiteral("MesaClosed v-3")});

    register_.dispose(*socket);
    // A new listener, because the one inside depoisDe ended with that call.
    EventosDeMesa eventos;
    envia(QStringLiteral("MESA_CLOSED"), QJsonArray{payloadDoEvento(R"({"mesaId":"v-4"})")});
    // A handler of the test's own, attached after the dispose, shows when the event has arrived.
    bool chegou = false;
    socket->on(QStringLiteral("MESA_UNLOCK"), [&chegou](const Json &) { chegou = true; });
    envia(QStringLiteral("MESA_UNLOCK"), QJsonArray{payloadDoEvento(R"({"mesaId":"v-4"})")});
    ASSERT_TRUE(test::waitUntil([&] { return chegou; }, 20'000));
    test::drainEvents();
    EXPECT_TRUE(eventos.linhas.isEmpty());
}

} // namespace
} // namespace pdv
