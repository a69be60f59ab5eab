// The printer actions over a real database and fake printer links: what the form's record turns into on
// the wire and in the tables, and what the operator reads when the printer does not answer.
#include "app_kit/actions/printer_actions.h"
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "shared/helpers/environment.h"
#include "unit/core/print/print_db_fixture.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::runTask;

const QString kSemConexao = QStringLiteral("Verifique a conexão com a impressora e tente novamente");

class PrinterActionsDb : public test::PrintDbFixture {
protected:
    PrinterActionsDb() {
        // The real print factories read these at build time; nothing here is ever dialled.
        Environment::load({{QStringLiteral("GESTOR_BASE_URL"), QStringLiteral("http://127.0.0.1:1")},
                           {QStringLiteral("COMPARTILHADOR_BASE_URL"), QStringLiteral("http://127.0.0.1:1")}});
        (void)runTask(repo->saveVenda(QStringLiteral("e1"), 0, QStringLiteral("t1"),
                                      ptr(balcao({linhaCompleta("pl-1", "2026-03-10T15:00:00.000Z")}))));
        c().execute(QStringLiteral("INSERT INTO empresa (id, nome_fantasia, razao_social, cnpj, ativo, bloqueado) "
                                   "VALUES ('e1', 'Bar do Zé', 'Bar do Zé Ltda', '11222333000181', 1, 0)"));
        putPrinter({"p-caixa", "Caixa", 9101});
        putPrinter({"p-desligada", "Desligada", portaDesligada});
    }

    [[nodiscard]] ImpressoraEntityStruct stored(const char *id) {
        return runTask(configuracoes.getImpressoraByIdentifier(QString::fromLatin1(id))).toStruct();
    }

    ~PrinterActionsDb() override { Environment::load({}); }

    ConfiguracoesDbRepository configuracoes{db, QStringLiteral("e1")};
};

// The test print fills what the form left out with the usual network printer; nothing is stored.
TEST_F(PrinterActionsDb, theTestPrintDefaultsAMissingModelConnectionAndPort) {
    const struct {
        const char *name;
        std::optional<QString> modelo;
        std::optional<QString> tipoConexao;
        std::optional<QString> porta;
        quint16 dialled;
    } cases[] = {
        {"all missing", std::nullopt, std::nullopt, std::nullopt, 9100},
        {"all empty", QString(), QString(), QString(), 9100},
        {"as given", QStringLiteral("generico"), QStringLiteral("ethernet"), QStringLiteral("9101"), 9101},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        network.links.clear();
        ImpressoraEntityStruct record;
        record.setNome(QStringLiteral("Nova"));
        record.setIp(QStringLiteral("127.0.0.1"));
        record.setModelo(k.modelo);
        record.setTipoConexao(k.tipoConexao);
        record.setPorta(k.porta);
        const TryBaseOutputStruct result = runTask(printerPrintTest(databases, record, clock));
        EXPECT_TRUE(result.success()) << result.message().toStdString();
        EXPECT_EQ(result.message(), QStringLiteral("Impressão realizada com sucesso"));
        ASSERT_EQ(received().size(), 1);
        EXPECT_EQ(received().front().first, k.dialled);
    }
    EXPECT_EQ(runTask(configuracoes.findManyImpressoras()).size(), 2u);
}

TEST_F(PrinterActionsDb, aPrinterThatRefusesComesBackAsTheRecordsFailure) {
    ImpressoraEntityStruct desligada = stored("p-desligada");
    const TryBaseOutputStruct teste = runTask(printerPrintTest(databases, desligada, clock));
    EXPECT_FALSE(teste.success());
    EXPECT_TRUE(teste.message().startsWith(kSemConexao + QStringLiteral(": "))) << teste.message().toStdString();
    EXPECT_GT(teste.message().size(), kSemConexao.size() + 2);

    // The statement keeps its text fixed, whatever failed: a printer off or a sale that is not here.
    const struct {
        const char *name;
        const char *impressora;
        const char *venda;
        bool success;
    } cases[] = {
        {"printed", "p-caixa", "venda-b1", true},
        {"printer off", "p-desligada", "venda-b1", false},
        {"unknown sale", "p-caixa", "venda-que-nao-existe", false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        network.links.clear();
        const TryBaseOutputStruct result = runTask(printExtratoVendaFinalizado(
            databases, QString::fromLatin1(k.venda), stored(k.impressora), false, clock));
        EXPECT_EQ(result.success(), k.success);
        EXPECT_EQ(result.message(), k.success ? QStringLiteral("Impressão realizada com sucesso") : kSemConexao);
        if (k.success) {
            ASSERT_EQ(received().size(), 1);
            EXPECT_EQ(received().front().first, 9101);
            EXPECT_TRUE(received().front().second.contains(QStringLiteral("REIMPRESSAO")));
        }
    }
}

// Saving writes this terminal's settings: absent flags as false, an empty Windows name as none. The name is the
// back office's and stays as it is; a blank name is refused and stores nothing.
TEST_F(PrinterActionsDb, savingNormalisesTheRecordAndRefusesABlankName) {
    ImpressoraEntityStruct caixa = stored("p-caixa");
    caixa.setNome(QStringLiteral("Caixa 2"));
    caixa.setAtivo(std::nullopt);
    caixa.setModoFicha(std::nullopt);
    caixa.setImprimirSenha(std::nullopt);
    caixa.setWindowsPrinterName(QString());
    TryBaseOutputStruct result = runTask(impressoraUpdate(databases, caixa, clock));
    ASSERT_TRUE(result.success()) << result.message().toStdString();
    EXPECT_EQ(result.message(), QStringLiteral("Impressora salva com sucesso."));
    const ImpressoraEntityStruct salva = stored("p-caixa");
    EXPECT_EQ(salva.nome(), QStringLiteral("Caixa"));
    EXPECT_FALSE(salva.ativo());
    EXPECT_FALSE(salva.modoFicha());
    EXPECT_FALSE(salva.imprimirSenha());
    EXPECT_EQ(salva.porta(), QStringLiteral("9101"));
    EXPECT_FALSE(salva.hasWindowsPrinterName() && !salva.windowsPrinterName().isEmpty());

    for (const QString &nome : {QString(), QStringLiteral("   ")}) {
        ImpressoraEntityStruct semNome = stored("p-caixa");
        semNome.setNome(nome);
        semNome.setAtivo(true);
        result = runTask(impressoraUpdate(databases, semNome, clock));
        EXPECT_FALSE(result.success());
        EXPECT_EQ(result.message(), QStringLiteral("Erro ao salvar impressora: Nome é obrigatório"));
    }
    EXPECT_FALSE(stored("p-caixa").ativo());
}

} // namespace
} // namespace pdv
