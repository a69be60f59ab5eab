// A big restaurant's first sync in the app's own window: the back office streams a generated menu and
// sales history of about 21,600 rows, onboarding counts them on its bar while the login waits, and the home
// page opens over the whole download. PDV_E2E_LARGE_SEED=full runs it over the full-size restaurant (about
// 215,100 rows) instead.
#include "database/local_db/app_database.h"
#include "e2e/app_instance.h"
#include "support/wait_until.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

// The Pdv module's plugin is imported once for this executable, in launched_item_dialog_e2e_test.cpp.

namespace pdv {
namespace {

using test::AppInstance;
using test::BackOfficePeer;

// What the generator makes of each size.
struct LargeSeed {
    QString size;
    qint64 produtos, vendas, linhas, pagamentos, announced;
    int waitMs;
};

LargeSeed chosenSeed() {
    if (qEnvironmentVariable("PDV_E2E_LARGE_SEED") == QLatin1String("full")) {
        return {QStringLiteral("full"), 10'030, 50'000, 100'000, 45'000, 215'116, 900'000};
    }
    return {QStringLiteral("ci"), 1030, 5000, 10'000, 4500, 21'616, 120'000};
}

TEST(FirstSyncLargeEndToEnd, onboardingCountsTheRowsOnItsBarAndTheHomePageOpensOverTheWholeDownload) {
    if (const QString reason = BackOfficePeer::unavailableReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
    const LargeSeed seed = chosenSeed();
    BackOfficePeer backOffice({QStringLiteral("--large-seed"), seed.size});
    ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
    test::TerminalMachine machine;
    AppInstance app(machine, backOffice);
    ASSERT_TRUE(app.shown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.currentRoute() == QLatin1String("Onboarding"); }, 30'000));
    ASSERT_TRUE(app.typeInto("usernameField", test::demoUser));
    ASSERT_TRUE(app.typeInto("passwordField", test::demoPassword));
    QTest::keyClick(app.window, Qt::Key_Return);

    // What the operator sees until the tiles show, looked at every few milliseconds.
    QStringList messages;
    QList<double> values;
    QElapsedTimer waited;
    waited.start();
    // With PDV_SCREENS_DIR set, the layer is kept as a picture once it counts.
    QString foto = qEnvironmentVariable("PDV_SCREENS_DIR");
    while (app.find(QStringLiteral("tile_0")) == nullptr && waited.elapsed() < seed.waitMs) {
        const QString message = app.textOf("loadingMessage");
        if (!message.isEmpty() && (messages.isEmpty() || messages.constLast() != message)) messages << message;
        if (!foto.isEmpty() && message.startsWith(QStringLiteral("Sincronizando dados: "))) {
            app.window->grabWindow().save(foto + QStringLiteral("/1366x768-primeira-sincronizacao.png"));
            foto.clear();
        }
        if (QQuickItem *bar = app.find(QStringLiteral("loadingProgress"))) {
            const double value = bar->property("value").toDouble();
            if (values.isEmpty() || values.constLast() != value) values << value;
        }
        QTest::qWait(5);
    }
    ASSERT_NE(app.find(QStringLiteral("tile_0")), nullptr) << messages.join(u'\n').toStdString();

    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const qint64 rows = app.count(QStringLiteral("produto")) + app.count(QStringLiteral("produto_impressora_map"))
                        + app.count(QStringLiteral("venda")) + app.count(QStringLiteral("produto_lancado"))
                        + app.count(QStringLiteral("pagamento"));
    EXPECT_EQ(app.count(QStringLiteral("produto")), seed.produtos);
    EXPECT_EQ(app.count(QStringLiteral("venda")), seed.vendas);
    EXPECT_EQ(app.count(QStringLiteral("produto_lancado")), seed.linhas);
    EXPECT_EQ(app.count(QStringLiteral("pagamento")), seed.pagamentos);
    EXPECT_GT(rows, seed.announced - 1'700);

    // The sales came down without the history's triggers and were counted once at the download's end: the
    // kept totals are back and say what counting the sales says.
    ASSERT_TRUE(test::waitUntil([&] { return AppDatabase::keepsHistoryCounts(*app.connection()); }, 60'000))
        << "as contagens do histórico não voltaram depois da primeira sincronização";
    const auto table = [&](const QString &sql) {
        QStringList out;
        for (const auto &row : app.connection()->select(sql)) {
            QStringList values;
            for (int i = 0; i < row.size(); ++i) values << row.at(i).debugText();
            out << values.join(u'|');
        }
        return out;
    };
    const QStringList kept = table(QStringLiteral(
        "SELECT tipo_venda, finalizada, cancelada, n FROM venda_historico_contagem WHERE n <> 0 ORDER BY 1, 2, 3"));
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_EQ(kept, table(QStringLiteral("SELECT coalesce(tipo_venda, ''), data_finalizacao IS NOT NULL, "
                                         "data_cancelamento IS NOT NULL, count(*) FROM venda GROUP BY 1, 2, 3 ORDER BY 1, 2, 3")));

    // The count moves on the bar, and every line names the same announced total in the Brazilian form: the
    // seed's rows and the terminal row's update at the login.
    ASSERT_GE(values.size(), 2) << messages.join(u'\n').toStdString();
    for (qsizetype i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]);
    const QRegularExpression counted(QStringLiteral("^Sincronizando dados: ([0-9.]+) de ([0-9.]+)$"));
    QStringList totals;
    qint64 lastReceived = -1;
    for (const QString &message : messages) {
        if (message == QLatin1String("Sincronizando dados...")) continue;
        const QRegularExpressionMatch match = counted.match(message);
        ASSERT_TRUE(match.hasMatch()) << message.toStdString();
        bool ok = false;
        const qint64 received = brazil.toLongLong(match.captured(1), &ok);
        EXPECT_TRUE(ok) << message.toStdString();
        EXPECT_GT(received, lastReceived) << message.toStdString();
        lastReceived = received;
        totals << match.captured(2);
    }
    ASSERT_GE(totals.size(), 2) << messages.join(u'\n').toStdString();
    totals.removeDuplicates();
    ASSERT_EQ(totals.size(), 1) << totals.join(u' ').toStdString();
    EXPECT_GE(brazil.toLongLong(totals.front()), seed.announced) << totals.front().toStdString();
    for (const QString &w : app.warnings()) ADD_FAILURE() << w.toStdString();
}

} // namespace
} // namespace pdv
