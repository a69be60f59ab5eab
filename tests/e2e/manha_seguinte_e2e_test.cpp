// The built terminal the morning after, as a new process on the folders and the credential store the last one
// kept: its app.db damaged overnight with a sale the back office never got, its last login a day back, the
// back office restarted with none of the terminal's tokens good any more. Driven as an operator drives it, by
// keys and by taps where a screen reader finds the window's texts (support/screen_reader.h), it logs in
// again, syncs, recovers the sale, opens the table-sharing socket and sells. Runs only in the private keyring
// session its CTest entry starts: the session lives in the system's credential store. PDV_E2E_TELAS=<folder>
// keeps a picture of each step there.
#include "infrastructure/platform/secure_storage.h"
#include "shared/sql/connection.h"
#include "support/back_office_peer.h"
#include "support/damaged_file.h"
#include "support/run_task.h"
#include "support/screen_reader.h"
#include "support/terminal_process.h"
#include "support/x_display.h"

#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <optional>

namespace pdv::manha_seguinte_e2e_test {
namespace {

using test::BackOfficePeer;
using test::TerminalFolders;
using test::TerminalProcess;
using test::XDisplay;

// Keys of the X server's default map.
constexpr xcb_keycode_t kTab = 23, kEnter = 36;
constexpr xcb_keycode_t kD = 40, kE = 26, kM = 58, kO = 32;
// '1' to '9', then '0'.
constexpr xcb_keycode_t kDigito[] = {19, 10, 11, 12, 13, 14, 15, 16, 17, 18};
// A first sync, a recovery, a screen on a loaded machine: they take their time.
constexpr int kTelaMs = 90'000;
const QString kLogin = QStringLiteral("POST /api/v1/auth/login/pdv");

class MorningAfterProcess : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::insidePrivateKeyringSession()) GTEST_SKIP() << "roda só dentro de with_keyring.sh";
        if (const QString reason = BackOfficePeer::unavailableReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        if (const QString reason = XDisplay::unavailableReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        if (const QString reason = test::ScreenReader::unavailableReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        ASSERT_TRUE(display.started()) << "o Xvfb não iniciou";
        // Before the terminal starts: it joins the accessibility bus its session already has.
        ASSERT_TRUE(reader.accessibilityBusAnswers()) << "o barramento de acessibilidade da sessão não respondeu";
        folders = std::make_unique<TerminalFolders>(backOffice.environment());
    }
    void TearDown() override {
        terminal.reset();
        for (const QString &key : {QStringLiteral("ff_authToken"), QStringLiteral("ff_username"), QStringLiteral("ff_password")}) {
            test::runTask(store.remove(key));
        }
    }

    void start() {
        terminal = std::make_unique<TerminalProcess>(*folders, internet.url(), true, display.name(), QString(), true);
        const std::optional<xcb_window_t> window = display.windowOf(terminal->pid(), test::terminalBootLimitMs);
        ASSERT_TRUE(window) << "a janela do terminal não apareceu:\n" << terminal->errors().toStdString();
        janela = *window;
        display.focus(janela);
    }
    void stop() {
        terminal->terminate();
        EXPECT_TRUE(terminal->endsCleanlyWithin(5000)) << terminal->errors().toStdString();
    }

    void picture(const QString &name) const {
        const QString folder = qEnvironmentVariable("PDV_E2E_TELAS");
        if (!folder.isEmpty()) display.grab(janela).save(folder + u'/' + name + QStringLiteral(".png"));
    }
    /// What the window shows, as a screen reader reads it.
    [[nodiscard]] QStringList texts() { return reader.textsOf(terminal->pid()); }
    [[nodiscard]] std::string shown() { return texts().join(QStringLiteral(" | ")).toStdString(); }
    /// Until the window shows that text and it has stayed in one place a moment (a page sliding in moves it);
    /// nothing once the start stopped on a question instead, which nothing here answers.
    std::optional<QRect> waitForText(const QString &text, int limitMs = kTelaMs) {
        std::optional<QRect> last;
        std::optional<QRect> still;
        bool stopped = false;
        test::waitUntil([&] {
            const std::optional<QRect> now = reader.placeOf(terminal->pid(), text);
            if (now && last && *now == *last) still = now;
            last = now;
            stopped = !now && reader.placeOf(terminal->pid(), QStringLiteral("Tentar novamente")).has_value();
            if (!still && !stopped) test::waitUntil([] { return false; }, 150);
            return still.has_value() || stopped || !terminal->running();
        }, limitMs);
        return still;
    }
    bool waitUntilGone(const QString &text) {
        return test::waitUntil([&] { return !texts().contains(text) || !terminal->running(); }, kTelaMs) && terminal->running();
    }
    bool tapText(const QString &text) {
        const std::optional<QRect> place = waitForText(text);
        if (place) display.click(janela, place->center());
        return place.has_value();
    }
    /// A tap at that fraction of the window, for what no text names: the bar's round button.
    void tapAt(double x, double y) {
        const QSize size = display.sizeOf(janela);
        display.click(janela, QPoint(int(size.width() * x), int(size.height() * y)));
    }
    /// The text that follows `label` on the window (an amount under its caption).
    QString after(const QString &label) {
        const QStringList now = texts();
        const qsizetype at = now.indexOf(label);
        return at >= 0 && at + 1 < now.size() ? now.at(at + 1) : QString();
    }

    [[nodiscard]] qint64 rows(const QString &sql) const {
        try {
            const auto db = test::openBeside(folders->databasePath());
            const auto row = db->selectFirst(sql);
            return row ? row->at(0).toInt() : 0;
        } catch (const std::exception &) {
            return 0;
        }
    }
    [[nodiscard]] QString newestFinishedSale() const {
        try {
            const auto db = test::openBeside(folders->databasePath());
            const auto row = db->selectFirst(
                QStringLiteral("SELECT id FROM venda WHERE data_finalizacao IS NOT NULL ORDER BY data_finalizacao DESC LIMIT 1"));
            return row ? row->at(0).toText() : QString();
        } catch (const std::exception &) {
            return {};
        }
    }

    /// The home page's tiles, once the session is ready.
    void waitForHome() {
        ASSERT_TRUE(waitForText(QStringLiteral("Balcão")) && texts().contains(QStringLiteral("Configurar")))
            << "a página inicial não abriu: " << shown() << "\n" << terminal->errors().toStdString();
    }

    /// A counter sale from the home page, as an operator makes it: the "Balcão" tile behind the manager's PIN,
    /// the first product of the first group, the bar's round button, the amount due typed on the keypad and
    /// "Dinheiro", the round button again and "Não Imprimir". Its id, once app.db holds it finished.
    QString sellAtTheCounter() {
        const QString before = newestFinishedSale();
        if (!tapText(QStringLiteral("Balcão"))) return {};
        EXPECT_TRUE(waitForText(QStringLiteral("Digite sua senha"))) << shown();
        display.typeKeys(janela, {kDigito[1], kDigito[2], kDigito[3], kDigito[4]});
        EXPECT_TRUE(waitForText(QStringLiteral("Comandas"))) << "a tela do balcão não abriu: " << shown();
        // The grid's first tile, then the round button once the order on the right shows its line: the
        // payment screen.
        const QSize size = display.sizeOf(janela);
        const QRect order(int(size.width() * 0.62), int(size.height() * 0.13), int(size.width() * 0.37), int(size.height() * 0.65));
        // Inside the first tile, above its name.
        const QPoint tile(int(size.width() * 0.17), int(size.height() * 0.235));
        // The grid laid out: a tile's white where the group's panel is blue.
        EXPECT_TRUE(test::waitUntil([&] {
            const QImage now = display.grab(janela);
            return !now.isNull() && now.pixel(tile) == qRgb(255, 255, 255);
        }, kTelaMs)) << "os produtos não apareceram";
        const QImage empty = display.grab(janela).copy(order);
        display.click(janela, tile);
        EXPECT_TRUE(test::waitUntil([&] { return display.grab(janela).copy(order) != empty; }, 30'000))
            << "o produto não foi lançado: " << shown();
        tapAt(0.5, 0.919);
        if (!waitForText(QStringLiteral("A pagar"))) {
            ADD_FAILURE() << "o pagamento não abriu: " << shown();
            return {};
        }
        const QString due = after(QStringLiteral("A pagar"));
        EXPECT_NE(due, QStringLiteral("0,00")) << "o produto não foi lançado: " << shown();
        for (const QChar c : due) {
            if (c.isDigit()) display.pressKey(janela, kDigito[c.digitValue()]);
        }
        EXPECT_TRUE(test::waitUntil([&] { return after(QStringLiteral("Valor")) == due; }, 10'000)) << shown();
        EXPECT_TRUE(tapText(QStringLiteral("Dinheiro")));
        EXPECT_TRUE(test::waitUntil([&] { return after(QStringLiteral("A pagar")) == QStringLiteral("0,00"); }, 10'000)) << shown();
        tapAt(0.5, 0.919);
        // The finishing's options open with the focus on their close button: the next one is "Não Imprimir".
        EXPECT_TRUE(waitForText(QStringLiteral("Não Imprimir"))) << shown();
        display.pressKey(janela, kTab);
        display.pressKey(janela, kEnter);
        EXPECT_TRUE(waitUntilGone(QStringLiteral("Como deseja finalizar?"))) << shown();
        QString sold;
        EXPECT_TRUE(test::waitUntil([&] {
            sold = newestFinishedSale();
            return !sold.isEmpty() && sold != before;
        }, 30'000)) << "a venda não foi finalizada no app.db: " << shown();
        return sold;
    }

    /// The back office's handshakes of the table-sharing socket since `from`, accepted with a token.
    [[nodiscard]] qsizetype socketsAccepted(qsizetype from = 0) const {
        const QList<QJsonObject> sockets = backOffice.logOf(QStringLiteral("SOCKET /ws"));
        qsizetype accepted = 0;
        for (qsizetype i = from; i < sockets.size(); ++i) {
            const QJsonObject entry = sockets.at(i);
            if (entry.value(QStringLiteral("status")).toInt() == 101 &&
                entry.value(QStringLiteral("body")).toObject().value(QStringLiteral("token")).toString() == QStringLiteral("Bearer ***")) {
                ++accepted;
            }
        }
        return accepted;
    }

    /// The back office's answers to the socket's handshakes since `from`, for a failure's message.
    [[nodiscard]] std::string handshakesSince(qsizetype from) const {
        QStringList answers;
        const QList<QJsonObject> sockets = backOffice.logOf(QStringLiteral("SOCKET /ws"));
        for (qsizetype i = from; i < sockets.size(); ++i) {
            answers << QString::number(sockets.at(i).value(QStringLiteral("status")).toInt()) + u' '
                           + sockets.at(i).value(QStringLiteral("reason")).toString();
        }
        return answers.isEmpty() ? std::string("nenhum") : answers.join(QStringLiteral("; ")).toStdString();
    }

    BackOfficePeer backOffice;
    XDisplay display;
    // On the keyring session's bus, which the terminal keeps for its credential store.
    test::ScreenReader reader{test::ScreenReader::OnSessionBus{qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS")}};
    test::ClosedInternetProxy internet;
    KeychainSecureStorage store;
    std::unique_ptr<TerminalFolders> folders;
    std::unique_ptr<TerminalProcess> terminal;
    xcb_window_t janela = 0;
};

TEST_F(MorningAfterProcess, aNewProcessOnKeptFoldersLogsInSyncsRecoversSharesTablesAndSells) {
    // The day before: the first access by keys (user, Tab, password, Enter; Enter on the welcome), the seed
    // synced, the table-sharing socket open, then a sale the back office refuses to take; the terminal closed.
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForText(QStringLiteral("Acessar"))) << shown();
    display.typeKeys(janela, {kD, kE, kM, kO});
    display.pressKey(janela, kTab);
    display.typeKeys(janela, {kD, kE, kM, kO, kDigito[1], kDigito[2], kDigito[3]});
    display.pressKey(janela, kEnter);
    ASSERT_TRUE(waitForText(QStringLiteral("Começar"))) << "sem as boas-vindas: " << shown() << "\n" << terminal->errors().toStdString();
    display.pressKey(janela, kEnter);
    ASSERT_TRUE(waitUntilGone(QStringLiteral("Começar")));
    ASSERT_NO_FATAL_FAILURE(waitForHome());
    ASSERT_TRUE(test::waitUntil([&] {
        return rows(QStringLiteral("SELECT count(*) FROM produto")) >= 30 && rows(QStringLiteral("SELECT count(*) FROM meio_pagamento")) > 0;
    }, kTelaMs)) << "o seed não chegou ao app.db";
    EXPECT_TRUE(test::waitUntil([&] { return socketsAccepted() > 0; }, kTelaMs)) << "sem o socket das mesas no primeiro dia";
    ASSERT_TRUE(backOffice.addFault({{QStringLiteral("route"), QStringLiteral("POST /api/v1/powersync/sync-updates")},
                                     {QStringLiteral("kind"), QStringLiteral("status")},
                                     {QStringLiteral("status"), 503}}));
    const QString yesterday = sellAtTheCounter();
    ASSERT_FALSE(yesterday.isEmpty());
    ASSERT_NO_FATAL_FAILURE(stop());
    ASSERT_TRUE(backOffice.row(QStringLiteral("venda"), yesterday).isEmpty()) << "a venda chegou ao servidor";
    ASSERT_GT(rows(QStringLiteral("SELECT count(*) FROM sync_crud")), 0) << "a venda não ficou na fila";

    // The night: app.db damaged where its queue is, the sign-in a day older, the back office restarted and
    // every token the terminal holds refused.
    const std::vector<qint64> queue = test::pagesOf(folders->databasePath(), QStringLiteral("sync_crud"), QStringLiteral("leaf"));
    ASSERT_FALSE(queue.empty());
    ASSERT_NO_FATAL_FAILURE(test::overwritePages(folders->databasePath(), queue, 0, *QRandomGenerator::global()));
    folders->passTheNight();
    ASSERT_EQ(backOffice.call("DELETE", QStringLiteral("/_control/faults")).status, 204);
    ASSERT_TRUE(backOffice.revokeSessions());
    ASSERT_TRUE(backOffice.revokeSyncTokens());
    const qsizetype loginsBefore = backOffice.logOf(kLogin).size();
    const qsizetype socketsBefore = backOffice.logOf(QStringLiteral("SOCKET /ws")).size();

    // The morning: a new process on those folders and that credential store.
    ASSERT_NO_FATAL_FAILURE(start());
    // The account of the rebuilt file is shown above the home page; the manager confirms it.
    ASSERT_TRUE(waitForText(QStringLiteral("Li e conferi"))) << "o relato do banco refeito não apareceu: " << shown() << "\n"
                                                             << terminal->errors().toStdString();
    picture(QStringLiteral("manha-relato"));
    const QString account = texts().join(u'\n');
    EXPECT_TRUE(account.contains(QStringLiteral("Recuperadas e enviadas ao servidor"))) << account.toStdString();
    display.pressKey(janela, kTab);
    display.pressKey(janela, kEnter);
    ASSERT_TRUE(waitUntilGone(QStringLiteral("Li e conferi"))) << shown();
    ASSERT_NO_FATAL_FAILURE(waitForHome());
    picture(QStringLiteral("manha-inicio"));
    // It logged in again with the stored session, synced a new file and gave back yesterday's sale.
    bool loggedIn = false;
    const QList<QJsonObject> logins = backOffice.logOf(kLogin);
    for (qsizetype i = loginsBefore; i < logins.size(); ++i) loggedIn = loggedIn || logins.at(i).value(QStringLiteral("status")).toInt() == 200;
    EXPECT_TRUE(loggedIn) << "não entrou de novo com a sessão guardada";
    EXPECT_GE(rows(QStringLiteral("SELECT count(*) FROM produto")), 30) << "o banco refeito não foi preenchido";
    EXPECT_TRUE(test::waitUntil([&] { return !backOffice.row(QStringLiteral("venda"), yesterday).isEmpty(); }, kTelaMs))
        << "a venda de ontem não foi recuperada";
    // The table-sharing socket, under the login of this morning.
    EXPECT_TRUE(test::waitUntil([&] { return socketsAccepted(socketsBefore) > 0; }, kTelaMs))
        << "sem o socket das mesas depois do novo login: " << handshakesSince(socketsBefore);
    // And it sells.
    const QString today = sellAtTheCounter();
    ASSERT_FALSE(today.isEmpty());
    picture(QStringLiteral("manha-vendida"));
    ASSERT_TRUE(test::waitUntil([&] { return !backOffice.row(QStringLiteral("venda"), today).isEmpty(); }, kTelaMs))
        << "a venda de hoje não chegou ao servidor";
    const auto numero = [&](const QString &id) {
        return backOffice.row(QStringLiteral("venda"), id).value(QStringLiteral("numero_venda")).toInteger();
    };
    EXPECT_GT(numero(today), numero(yesterday)) << "a venda de hoje tomou o número de uma recuperada";
    ASSERT_NO_FATAL_FAILURE(stop());
}

} // namespace
} // namespace pdv::manha_seguinte_e2e_test
