#include "app_kit/actions/printer_actions.h"
#include "fakes/fixed_database_source.h"
#include "shared/async/virtual_time.h"
#include "support/run_task.h"
#include "unit/pages/configurar/impressoras_fixture.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

// Every failure comes back as a result with the form's text; none escapes to the screen. Each case fails
// before any printer is dialled.
TEST(PrinterActions, failuresComeBackAsResultsWithTheirPrefix) {
    VirtualTime time;
    const test::FixedDatabaseSource semBanco;
    const ImpressoraEntityStruct cozinha =
        test::impressoraStruct(QStringLiteral("p1"), QStringLiteral("Cozinha"), QStringLiteral("127.0.0.1"), true);
    ImpressoraEntityStruct semNome = cozinha;
    semNome.setNome(QString());
    ImpressoraEntityStruct semModelo = cozinha;
    semModelo.setModelo(QString());
    const QString semBancoTexto = QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro.");
    const QString teste = QStringLiteral("Verifique a conexão com a impressora e tente novamente: ");
    const QString salvar = QStringLiteral("Erro ao salvar impressora: ");

    const struct {
        const char *what;
        bool isTest;
        ImpressoraEntityStruct record;
        QString message;
    } cases[] = {
        {"save without a database", false, cozinha, salvar + semBancoTexto},
        {"save without a name", false, semNome, salvar + QStringLiteral("Nome é obrigatório")},
        // The save refuses an empty model; the test takes it as generic and only then needs the database.
        {"save without a model", false, semModelo, salvar + QStringLiteral("Modelo é obrigatório")},
        {"test without a model", true, semModelo, teste + semBancoTexto},
        {"test without a name", true, semNome, teste + QStringLiteral("Nome é obrigatório")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const TryBaseOutputStruct result = k.isTest ? test::runTask(printerPrintTest(semBanco, k.record, time))
                                                    : test::runTask(impressoraUpdate(semBanco, k.record, time));
        EXPECT_FALSE(result.success());
        EXPECT_EQ(result.message(), k.message);
    }
}

TEST(PrinterActions, theTerminalIdIsRefusedWhileTheContextIsNotLoaded) {
    EXPECT_THROW((void)manutencaoGetTerminalId(), ValidationDomainError);
}

} // namespace
} // namespace pdv
