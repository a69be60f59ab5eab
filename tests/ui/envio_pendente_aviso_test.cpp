// Local changes the back office refuses, as the operator sees them: the model over a real upload queue (a
// sync database on a file, counted through the app database's watch as the app wires it) and the notice
// drawn by the real QML, from the sync client's refusal until an upload goes through.
#include "database/events/envio_events.h"
#include "database/local_db/app_database.h"
#include "database/powersync/sync_database.h"
#include "database/powersync/sync_schema.h"
#include "shared/async/virtual_time.h"
#include "shared/events/app_event_bus.h"
#include "shared/sql/connection.h"
#include "support/run_task.h"
#include "ui/overlays/envio_pendente_model.h"
#include "ui/screen_audit.h"
#include "ui/ui_window.h"

#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pdv::envio_pendente_aviso_test {
namespace {

using test::drainEvents;
using test::runTask;

class EnvioPendenteAvisoTest : public ::testing::Test {
protected:
    EnvioPendenteAvisoTest() {
        runTask(sync->waitForReady());
        runTask(app->open());
        EnvioPendenteServices services;
        services.watchPendentes = [this] {
            return app->watch<qint64>({QStringLiteral("sync_crud")}, [](sql::Connection &c) {
                return c.selectFirst(QStringLiteral("SELECT count(*) FROM sync_crud"))->at(0).toInt();
            });
        };
        model = new EnvioPendenteModel(std::move(services));
        EnvioPendenteModel::installFor(ui.host.engine(), model);
        model->acompanhar();
    }
    ~EnvioPendenteAvisoTest() override {
        for (const QString &w : ui.warnings()) ADD_FAILURE() << w.toStdString();
    }

    /// One local change to a synced table, queued for upload as the terminal's writes are.
    void vende(const char *id) {
        sync->connection()->execute(
            QStringLiteral("INSERT INTO produto_lancado (id, removido, incidiu_taxa, quantidade, nome_produto) "
                           "VALUES (?, 0, 1, 1, 'X')"),
            {QString::fromLatin1(id)});
        drainEvents();
    }
    static void recusa(const QString &mensagem) {
        AppEventBus::emit(EnvioRecusadoEvent(422, mensagem));
        drainEvents();
    }
    static void retoma() {
        AppEventBus::emit(EnvioRetomadoEvent{});
        drainEvents();
    }
    /// The notice in the window at its place on the home page: full width less the page's margins.
    QQuickItem *mostraNaTela() {
        content = ui.host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\n"
                                                   "Item {\n"
                                                   "    anchors.fill: parent\n"
                                                   "    EnvioPendenteAviso { x: 16; y: 72; width: parent.width - 32 }\n"
                                                   "}\n"));
        if (auto *item = qobject_cast<QQuickItem *>(content.get())) item->setParentItem(ui.window->contentItem());
        return qobject_cast<QQuickItem *>(content.get());
    }

    QTemporaryDir dir;
    VirtualTime time;
    std::shared_ptr<SyncDatabase> sync =
        std::make_shared<SyncDatabase>(dir.filePath(QStringLiteral("app.db")), syncSchema(), time);
    std::shared_ptr<AppDatabase> app = std::make_shared<AppDatabase>([s = sync] { return s->connection(); }, time);
    test::UiWindow ui;
    QPointer<EnvioPendenteModel> model;
    std::unique_ptr<QObject> content;
};

TEST_F(EnvioPendenteAvisoTest, aRefusalIsShownWithTheWaitingChangesAndTheBackOfficesWordsUntilAnUploadGoesThrough) {
    vende("pl-1");
    vende("pl-2");
    EXPECT_FALSE(model->recusado()) << "changes waiting are no refusal";

    recusa(QStringLiteral("valorFinal deve ter no máximo 2 casas decimais"));
    EXPECT_TRUE(model->recusado());
    EXPECT_EQ(model->titulo(), QStringLiteral("Alterações não enviadas ao back office"));
    EXPECT_EQ(model->contagemTexto(), QStringLiteral("2 alterações aguardando envio"));
    EXPECT_EQ(model->mensagemTexto(),
              QStringLiteral("Resposta do back office: valorFinal deve ter no máximo 2 casas decimais"));

    // More sales wait behind the refused one; the latest words replace the earlier ones.
    vende("pl-3");
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->contagemTexto() == QStringLiteral("3 alterações aguardando envio"); }, 15'000));
    recusa(QStringLiteral("Token ausente ou inválido"));
    EXPECT_EQ(model->mensagemTexto(), QStringLiteral("Resposta do back office: Token ausente ou inválido"));

    retoma();
    EXPECT_FALSE(model->recusado());
    EXPECT_TRUE(model->mensagemTexto().isEmpty());

    // A queue emptied by uploads leaves nothing to tell even before the sync client says so.
    recusa(QStringLiteral("recusado"));
    sync->connection()->execute(QStringLiteral("DELETE FROM sync_crud WHERE id <> (SELECT min(id) FROM sync_crud)"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->contagemTexto() == QStringLiteral("1 alteração aguardando envio"); }, 15'000));
    EXPECT_TRUE(model->recusado());
    sync->connection()->execute(QStringLiteral("DELETE FROM sync_crud"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model->recusado(); }, 15'000));
}

TEST_F(EnvioPendenteAvisoTest, theNoticeReadsInsideTheWindowOnBothScreensAndGoesWithTheRefusal) {
    QQuickItem *pagina = mostraNaTela();
    ASSERT_NE(pagina, nullptr);
    vende("pl-1");
    drainEvents();
    EXPECT_EQ(ui.find(QStringLiteral("envioPendenteAviso")), nullptr) << "nothing refused, nothing shown";

    // The longest answer a back office gives is cut at three lines rather than pushing the page down.
    recusa(QStringLiteral("Requisição fora do contrato: ") + QStringLiteral("data.valorFinal deve ter no máximo 2 casas "
                                                                            "decimais; ").repeated(12));
    for (const QSize tela : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(tela.width()).arg(tela.height()).toStdString());
        ui.window->resize(tela);
        QQuickItem *aviso = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (aviso = ui.find(QStringLiteral("envioPendenteAviso"))) != nullptr; }, 15'000));
        QTest::qWait(50);
        EXPECT_EQ(ui.textOf("envioPendenteTitulo"), QStringLiteral("Alterações não enviadas ao back office"));
        EXPECT_EQ(ui.textOf("envioPendenteContagem"), QStringLiteral("1 alteração aguardando envio"));
        EXPECT_TRUE(ui.textOf("envioPendenteMensagem").startsWith(QStringLiteral("Resposta do back office: Requisição")));
        const QRectF area = aviso->mapRectToScene(QRectF(0, 0, aviso->width(), aviso->height()));
        EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(tela)).contains(area)) << "at " << area.y() << "+" << area.height();
        EXPECT_LT(area.height(), 140) << "three lines of words at most";
        for (const test::AuditFinding &f : test::auditWindow(ui.window, {QColor(Qt::white)})) {
            ADD_FAILURE() << test::describe(f).toStdString();
        }
        if (const QString pasta = qEnvironmentVariable("PDV_SCREENSHOT_DIR"); !pasta.isEmpty()) {
            ui.window->grabWindow().save(QDir(pasta).filePath(
                QStringLiteral("envio_pendente_%1x%2.png").arg(tela.width()).arg(tela.height())));
        }
    }

    retoma();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.find(QStringLiteral("envioPendenteAviso")) == nullptr; }, 15'000));
}

} // namespace
} // namespace pdv::envio_pendente_aviso_test
