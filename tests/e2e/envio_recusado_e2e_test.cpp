// A back office that refuses the terminal's uploads, end to end in the app's own window: the local change
// stays queued, the home page and the sale screen say "Alterações não enviadas ao back office" with how many
// changes wait and the back office's own words, and once the back office takes uploads again the change goes
// up as it was and the notice goes away.
#include "e2e/app_instance.h"
#include "pages/venda/venda_shared/components/venda_screen_model.h"
#include "support/wait_until.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

// The Pdv module's plugin is imported once for this executable, in sales_widgets_e2e_test.cpp.

namespace pdv::envio_recusado_e2e_test {
namespace {

using test::AppInstance;

const QString kUpload = QStringLiteral("POST /api/v1/powersync/sync-updates");
const QString kRecusa = QStringLiteral("Requisição fora do contrato: data.nome excede o tamanho aceito");

QRectF naCena(QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

class EnvioRecusadoEndToEnd : public test::TerminalWithBackOffice<> {
protected:

    /// The uploads the back office answered with `status`.
    [[nodiscard]] QList<QJsonObject> envios(int status) const {
        QList<QJsonObject> out;
        for (const QJsonObject &e : backOffice.logOf(kUpload)) {
            if (e.value(QStringLiteral("status")).toInt() == status) out << e;
        }
        return out;
    }
    /// The notice in the window at both screen sizes: inside it, over nothing `naoCobre` names, and kept as
    /// pictures when PDV_SCREENSHOT_DIR is set.
    static void confereAviso(AppInstance &app, const QString &tela, const QStringList &naoCobre) {
        for (const QSize tamanho : {QSize(1920, 1080), QSize(1366, 768)}) {
            SCOPED_TRACE((tela + QStringLiteral(" %1x%2").arg(tamanho.width()).arg(tamanho.height())).toStdString());
            app.window->resize(tamanho);
            QTest::qWait(300);
            QQuickItem *aviso = app.find(QStringLiteral("envioPendenteAviso"));
            ASSERT_NE(aviso, nullptr);
            const QRectF area = naCena(aviso);
            EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(tamanho)).contains(area)) << area.x() << "," << area.y();
            for (const QString &nome : naoCobre) {
                QQuickItem *item = app.find(nome);
                ASSERT_NE(item, nullptr) << nome.toStdString();
                EXPECT_FALSE(naCena(item).intersects(area)) << nome.toStdString() << " is covered";
            }
            if (const QString pasta = qEnvironmentVariable("PDV_SCREENSHOT_DIR"); !pasta.isEmpty()) {
                app.window->grabWindow().save(QDir(pasta).filePath(
                    QStringLiteral("envio_recusado_%1_%2x%3.png").arg(tela).arg(tamanho.width()).arg(tamanho.height())));
            }
        }
    }

};

TEST_F(EnvioRecusadoEndToEnd, aRefusedUploadIsSaidOnTheHomePageAndTheSaleScreenUntilTheBackOfficeTakesIt) {
    AppInstance app(machine, backOffice);
    ASSERT_TRUE(app.shown());
    ASSERT_TRUE(app.accessThroughOnboarding()) << backOffice.output().toStdString();
    ASSERT_TRUE(app.tapNamed("confirmButton")) << "sem as boas-vindas";
    ASSERT_TRUE(app.waitUntilGone("dialogTitle"));
    ASSERT_TRUE(test::waitUntil([&] { return app.count(QStringLiteral("cliente")) > 0 && app.count(QStringLiteral("produto")) >= 30; },
                                60'000))
        << "o seed não chegou ao app.db";
    EXPECT_EQ(app.find(QStringLiteral("envioPendenteAviso")), nullptr) << "nothing refused yet";

    // The back office refuses every upload from now on, in its own words; a client renamed at the terminal.
    ASSERT_TRUE(backOffice.addFault(QJsonObject{{QStringLiteral("route"), kUpload},
                                                {QStringLiteral("kind"), QStringLiteral("status")},
                                                {QStringLiteral("status"), 422},
                                                {QStringLiteral("mensagem"), kRecusa}}));
    const QString clienteId =
        app.connection()->selectFirst(QStringLiteral("SELECT id FROM cliente ORDER BY id LIMIT 1"))->at(0).toText();
    app.connection()->execute(QStringLiteral("UPDATE cliente SET nome = ? WHERE id = ?"),
                              {QStringLiteral("Cliente renomeado no terminal"), clienteId});

    // The home page says it above its tiles.
    ASSERT_NE(app.waitFor("envioPendenteAviso"), nullptr) << "a recusa não foi dita na página inicial";
    EXPECT_EQ(app.textOf("envioPendenteTitulo"), QStringLiteral("Alterações não enviadas ao back office"));
    EXPECT_EQ(app.textOf("envioPendenteContagem"), QStringLiteral("1 alteração aguardando envio"));
    EXPECT_EQ(app.textOf("envioPendenteMensagem"), QStringLiteral("Resposta do back office: ") + kRecusa);
    ASSERT_NO_FATAL_FAILURE(confereAviso(app, QStringLiteral("inicio"), {QStringLiteral("tile_0"), QStringLiteral("menuButton")}));

    // The counter screen says it between its bar and its panels.
    ASSERT_TRUE(app.openThroughPin(QStringLiteral("Balcão"), "VendaBalcao"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto *tela = qobject_cast<VendaScreenModel *>(app.router().currentPageModel());
        return tela && tela->hasVenda() && app.find(QStringLiteral("envioPendenteAviso")) != nullptr;
    }, 20'000)) << "a recusa não foi dita na venda";
    EXPECT_EQ(app.textOf("envioPendenteMensagem"), QStringLiteral("Resposta do back office: ") + kRecusa);
    EXPECT_TRUE(app.textOf("envioPendenteContagem").endsWith(QStringLiteral("aguardando envio")));
    ASSERT_NO_FATAL_FAILURE(confereAviso(app, QStringLiteral("balcao"),
                                         {QStringLiteral("vendaAppBar"), QStringLiteral("responsavelAvatar"),
                                          QStringLiteral("wideArrangement")}));

    // Refused again and again, the same change each time: nothing dropped.
    ASSERT_TRUE(test::waitUntil([&] { return envios(422).size() >= 2; }, 30'000));
    const QList<QJsonObject> recusados = envios(422);
    for (const QJsonObject &e : recusados) EXPECT_EQ(e.value(QStringLiteral("body")), recusados[0].value(QStringLiteral("body")));

    // The back office takes uploads again: the change goes up as it was, and the notice goes away.
    ASSERT_EQ(backOffice.call("DELETE", QStringLiteral("/_control/faults")).status, 204);
    ASSERT_TRUE(test::waitUntil([&] {
        return backOffice.row(QStringLiteral("cliente"), clienteId).value(QStringLiteral("nome")).toString() ==
               QStringLiteral("Cliente renomeado no terminal");
    }, 90'000)) << "a alteração não chegou ao back office";
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.find(QStringLiteral("envioPendenteAviso")) == nullptr; }, 20'000));
    QList<QJsonObject> aceitos;
    for (const QJsonObject &e : envios(204)) {
        if (e.value(QStringLiteral("seq")).toInt() > recusados.last().value(QStringLiteral("seq")).toInt()) aceitos << e;
    }
    ASSERT_FALSE(aceitos.isEmpty());
    EXPECT_EQ(aceitos[0].value(QStringLiteral("body")), recusados[0].value(QStringLiteral("body")));
    for (const QString &w : app.warnings()) ADD_FAILURE() << w.toStdString();
}

} // namespace
} // namespace pdv::envio_recusado_e2e_test
