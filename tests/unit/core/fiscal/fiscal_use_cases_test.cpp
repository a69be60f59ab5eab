// The fiscal use cases over a real database and a recording gateway: which request goes out, what the
// queued-emission guard refuses and what the operator is told.
#include "core/fiscal/application/use_cases/cancela_nota_fiscal_from_venda_use_case.h"
#include "core/fiscal/application/use_cases/emite_nota_fiscal_from_venda_use_case.h"
#include "core/fiscal/application/use_cases/emite_ou_reemite_nota_fiscal_from_venda_use_case.h"
#include "core/fiscal/application/use_cases/reemite_nota_fiscal_from_venda_use_case.h"
#include "core/fiscal/application/use_cases/solicita_emissao_fiscal_venda.h"
#include "core/fiscal/domain/ports/fiscal_gateway.h"
#include "core/fiscal/factories/make_fiscal_use_cases.h"
#include "core/job/repositories/job_db_repository.h"
#include "fakes/fixed_database_source.h"
#include "shared/helpers/json.h"
#include "unit/core/venda/venda_db_file.h"

#include <gtest/gtest.h>

#include <functional>

namespace pdv {
namespace {

using test::runTask;

// Records each request as "operation id args" and fails as the test says.
class RecordingFiscalGateway final : public FiscalGateway {
public:
    // One entry for each request, in the order they came. Tests that run several cases clear it
    // between them.
    QStringList chamadas;
    // Left empty, requests succeed. Otherwise it is called inside the request and is expected to
    // throw the error the gateway would raise.
    std::function<void()> falha;

    QCoro::Task<> emitirNotaFromVendaPos(QString vendaId, ModeloNotaFiscal modelo) override {
        // The model is recorded by its number, so an NFC-e for venda-b1 reads "emitir venda-b1
        // 65".
        anotar(QStringLiteral("emitir %1 %2").arg(vendaId).arg(modeloNumero(modelo)));
        co_return;
    }
    QCoro::Task<Json> reemitirNotaFromVendaPos(QString vendaId, std::optional<int> numero) override {
        // A missing number is recorded as a dash, so "reemitir venda-b1 -" differs from "reemitir
        // venda-b1 1042".
        anotar(QStringLiteral("reemitir %1 %2").arg(vendaId, numero ? QString::number(*numero) : QStringLiteral("-")));
        co_return Json::object();
    }
    QCoro::Task<Json> cancelarNotaFromVendaPos(QString vendaId, QString justificativa) override {
        // The brackets make leading or trailing blanks visible, which the trimming test depends
        // on.
        anotar(QStringLiteral("cancelar %1 [%2]").arg(vendaId, justificativa));
        co_return Json::object();
    }
    QCoro::Task<> solicitarEmissaoVenda(QString vendaId) override {
        anotar(QStringLiteral("solicitar ") + vendaId);
        co_return;
    }
    QCoro::Task<QByteArray> buscarDanfePng(QString, LarguraDanfeNfce) override { co_return QByteArray(); }

private:
    void anotar(const QString &chamada) {
        // Recorded before the failure is raised, so a request that fails still counts as sent.
        // Tests can thus tell a refusal by the gateway from one made before reaching it.
        chamadas << chamada;
        if (falha) falha();
    }
};

// Every test starts with the sale venda-b1 stored, an empty request log and a gateway that
// succeeds.
class FiscalUseCasesTest : public test::VendaDbFixture {
protected:
    FiscalUseCasesTest() {
        (void)runTask(repo->saveVenda("e1", 7, "t1", ptr(balcao({linhaCompleta("l1", "2026-03-10T15:10:00.000Z")}, 7))));
    }

    void cliente(const char *id, const char *nome) {
        c().execute(QStringLiteral("INSERT INTO cliente (id, nome, ativo, cpf, empresa_id, endereco_id, data_criacao, "
                                   "data_atualizacao) VALUES (?, ?, 1, '52998224725', 'e1', 'sem-endereco', "
                                   "'2026-01-01T10:00:00Z', '2026-01-01T10:00:00Z')"),
                    {QString::fromLatin1(id), QString::fromUtf8(nome)});
    }
    // A fiscal summary of venda-b1, linked through venda_pos_id. With nullopt the document id is
    // NULL: the back office knows the sale but has no document for it yet.
    void resumo(std::optional<QString> documentoFiscalId) {
        c().execute(QStringLiteral("INSERT INTO resumo_fiscal (id, status, numero, serie, tipo_doc, modelo, "
                                   "documento_fiscal_id, empresa_id, venda_gestor_id, venda_pos_id, data_criacao, "
                                   "data_ultima_modificacao, ocorrido_em, terminal_id) VALUES ('r1', 'REJEITADA', 12, "
                                   "'1', 'NFCE', 65, ?, 'e1', 'g-1', 'venda-b1', '2026-03-10T16:00:05.000Z', "
                                   "'2026-03-10T16:00:05.000Z', '2026-03-10T16:00:05.000Z', 't1')"),
                    {documentoFiscalId ? sql::SqlValue(*documentoFiscalId) : sql::SqlValue()});
    }
    /// An emitir_nota_from_venda job of the sale in that status.
    void emissaoNaFila(const char *vendaId, const char *status) {
        // The row is written straight to the table, so a test can give it any status without an
        // engine to move it on.
        c().execute(QStringLiteral("INSERT INTO jobs (id, key, payload, scheduled_at, status, attempts, priority, "
                                   "created_at) VALUES (?, 'emitir_nota_from_venda', ?, 0, ?, 0, 2, 0)"),
                    {QStringLiteral("job-") + QString::fromLatin1(vendaId) + QString::fromLatin1(status),
                     QStringLiteral(R"({"vendaId":"%1","modelo":65})").arg(QString::fromLatin1(vendaId)),
                     QString::fromLatin1(status)});
    }
    // Turns the outcome of a call into text: the error's message, or "ok" when nothing was thrown.
    // Tables of cases can then list successes and failures in one column.
    QString falhaDe(const std::function<void()> &work) {
        try {
            work();
        } catch (const PdvError &e) {
            return e.message();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("ok");
    }

    // Members are built in the order they are declared, so the gateway and the job repository must
    // stay above the use cases that receive them. All use cases share this one gateway, and so one
    // request log.
    std::shared_ptr<RecordingFiscalGateway> gateway = std::make_shared<RecordingFiscalGateway>();
    std::shared_ptr<JobDbRepository> jobs = std::make_shared<JobDbRepository>(db);
    std::shared_ptr<EmiteNotaFiscalFromVendaUseCase> emite =
        std::make_shared<EmiteNotaFiscalFromVendaUseCase>(gateway, repo, jobs);
    std::shared_ptr<ReemiteNotaFiscalFromVendaUseCase> reemite = std::make_shared<ReemiteNotaFiscalFromVendaUseCase>(
        gateway, repo, std::make_shared<ClientesDbRepository>(db), jobs, clock);
    // Built on the same two use cases tested on their own, so its requests land in the same log
    // and the same queue guard applies.
    EmiteOuReemiteNotaFiscalFromVendaUseCase emiteOuReemite{emite, reemite, repo};
    CancelaNotaFiscalFromVendaUseCase cancela{gateway};
    SolicitaEmissaoFiscalVenda solicita{gateway, repo};
};

TEST_F(FiscalUseCasesTest, anEmissionStillQueuedForTheSaleBlocksAnotherButARunningOneDoesNot) {
    // A job in one of the three waiting states will still send its own request, so a second one is
    // refused. A running or failed job does not hold the sale back.
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"pending", "Já existe uma emissão fiscal pendente na fila para esta venda"},
        {"waiting_network", "Já existe uma emissão fiscal pendente na fila para esta venda"},
        {"waiting_dependency", "Já existe uma emissão fiscal pendente na fila para esta venda"},
        {"running", "ok"},
        {"failed", "ok"},
    };
    for (const auto &[status, falha] : cases) {
        // Each case needs only its own rows: a pending job left from the first case would block
        // the running and failed ones too.
        c().execute(QStringLiteral("DELETE FROM jobs"));
        emissaoNaFila("venda-b1", status);
        // A pending job of another sale is present in every case. The running and failed cases
        // pass only if the guard looks at the sale id and not just at the key and status.
        emissaoNaFila("outra", "pending");
        gateway->chamadas.clear();
        EXPECT_EQ(falhaDe([&] { runTask(emite->execute(QStringLiteral("venda-b1"), ModeloNotaFiscal::nfce)); }),
                  QString::fromUtf8(falha))
            << status;
        // Only "ok" begins with the letter o, so an accepted case expects one request and a
        // blocked one expects none.
        EXPECT_EQ(gateway->chamadas.size(), *falha == 'o' ? 1 : 0) << status;
    }
    // An unknown sale is raised as an error with its own message.
    EXPECT_EQ(falhaDe([&] { runTask(emite->execute(QStringLiteral("sumiu"), ModeloNotaFiscal::nfce)); }),
              QStringLiteral("Erro ao emitir nota fisca, venda não encontrada"));
}

TEST_F(FiscalUseCasesTest, aReissueIsAResultNeverAnError) {
    struct Case {
        const char *nome;
        std::function<void()> falha;
        const char *clienteId;
        // Status of an emission job to queue for the sale first, or null for an empty queue.
        const char *fila;
        ResultadoSolicitacaoFiscal esperado;
        // Tells where the case stopped: 1 when the gateway was reached, even if it then failed,
        // and 0 when the use case refused before sending.
        int chamadas;
    };
    cliente("cli-1", "Joana");
    const ResultadoSolicitacaoFiscal enviado{
        QStringLiteral("Solicitação de reemisão enviada com sucesso, aguarde alguns segundos..."), true};
    // The general answer for failures whose own text is not meant for the operator, such as a lost
    // connection or an unknown client.
    const ResultadoSolicitacaoFiscal falhou{QStringLiteral("Tentativa de reemissão falhou"), false};
    // A FiscalError and the queue guard keep their own message, while a ConnectionError and a
    // missing client are replaced by the general one. The same guard that raises in a plain
    // emission comes back here as a result with sucesso false.
    const std::vector<Case> cases = {
        {"enviado", {}, nullptr, nullptr, enviado, 1},
        {"recusado", [] { throw FiscalError(QStringLiteral("Nota já cancelada")); }, nullptr, nullptr,
         {QStringLiteral("Nota já cancelada"), false}, 1},
        {"semRede", [] { throw ConnectionError(QStringLiteral("(POST failed): No Internet connection")); }, nullptr,
         nullptr, falhou, 1},
        {"clienteInexistente", {}, "cli-x", nullptr, falhou, 0},
        {"naFila", {}, nullptr, "waiting_network",
         {QStringLiteral("Já existe uma emissão fiscal pendente na fila para esta venda"), false}, 0},
    };
    for (const Case &k : cases) {
        c().execute(QStringLiteral("DELETE FROM jobs"));
        if (k.fila) emissaoNaFila("venda-b1", k.fila);
        gateway->chamadas.clear();
        // Assigned in every round, so a case with no failure also removes the one left by the case
        // before.
        gateway->falha = k.falha;
        const std::optional<QString> clienteId =
            k.clienteId ? std::optional<QString>(QString::fromLatin1(k.clienteId)) : std::nullopt;
        EXPECT_EQ(runTask(reemite->execute(QStringLiteral("venda-b1"), clienteId, 1042)), k.esperado) << k.nome;
        EXPECT_EQ(gateway->chamadas.size(), k.chamadas) << k.nome;
    }
}

TEST_F(FiscalUseCasesTest, aReissueForAnotherClientStoresTheClientOnTheSaleFirst) {
    // The client must exist in the table: with an unknown id the reissue ends as a failure and
    // sends nothing.
    cliente("cli-1", "Joana");
    EXPECT_TRUE(runTask(reemite->execute(QStringLiteral("venda-b1"), QStringLiteral("cli-1"), std::nullopt)).sucesso);
    EXPECT_EQ(vendaRow(QStringLiteral("venda-b1")).at("client_id").toText(), QStringLiteral("cli-1"));
    EXPECT_EQ(gateway->chamadas, QStringList{QStringLiteral("reemitir venda-b1 -")});
}

// What decides between the two paths is the document id in the fiscal summary, not whether a
// summary exists.
TEST_F(FiscalUseCasesTest, issueOrReissueIssuesANewNfceUntilTheBackOfficeHasADocument) {
    cliente("cli-1", "Joana");
    runTask(emiteOuReemite.execute(QStringLiteral("venda-b1"), QStringLiteral("cli-1"), 1042));
    // The summary now exists but has no document, so the second call still issues a new note. The
    // log therefore holds the same emission twice.
    resumo(std::nullopt);
    runTask(emiteOuReemite.execute(QStringLiteral("venda-b1"), QStringLiteral("cli-1"), 1042));
    EXPECT_EQ(gateway->chamadas, (QStringList{QStringLiteral("emitir venda-b1 65"), QStringLiteral("emitir venda-b1 65")}));
    // The emission path uses neither the client nor the number it was given: the sale keeps no
    // client and the request carries only the model, 65.
    EXPECT_TRUE(vendaRow(QStringLiteral("venda-b1")).at("client_id").isNull());

    // The same summary with a document switches the next call to a reissue, which does pass on the
    // number 1042.
    c().execute(QStringLiteral("UPDATE resumo_fiscal SET documento_fiscal_id = 'doc-1'"));
    gateway->chamadas.clear();
    runTask(emiteOuReemite.execute(QStringLiteral("venda-b1"), std::nullopt, 1042));
    EXPECT_EQ(gateway->chamadas, QStringList{QStringLiteral("reemitir venda-b1 1042")});

    gateway->falha = [] { throw FiscalError(QStringLiteral("Número já usado")); };
    // Reissued directly, this refusal would come back as a result. Through the combined use case
    // it is raised as an error with the same message, so callers must catch it.
    EXPECT_EQ(falhaDe([&] { runTask(emiteOuReemite.execute(QStringLiteral("venda-b1"), std::nullopt, 1042)); }),
              QStringLiteral("Número já usado"));
    // The combined use case looks the sale up itself, so the message differs from the one a plain
    // emission gives for an unknown sale.
    EXPECT_EQ(falhaDe([&] { runTask(emiteOuReemite.execute(QStringLiteral("sumiu"), std::nullopt, std::nullopt)); }),
              QStringLiteral("Venda não encontrada para emissão fiscal"));
}

TEST_F(FiscalUseCasesTest, aCancellationNeedsAJustificationAndSendsItTrimmed) {
    struct Case {
        const char *justificativa;
        std::function<void()> falha;
        ResultadoSolicitacaoFiscal esperado;
        // The exact request expected, or null when the gateway must not be reached.
        const char *chamada;
    };
    const ResultadoSolicitacaoFiscal enviado{
        QStringLiteral("Solicitação de cancelamento enviada com sucesso, aguarde alguns segundos..."), true};
    // A text of blanks only is treated like an empty one: both are refused before sending.
    // Messages of FiscalError and ValidationDomainError reach the operator as they are, while a
    // connection error is replaced by a general text.
    const std::vector<Case> cases = {
        {"  Cliente desistiu da compra \n", {}, enviado, "cancelar venda-b1 [Cliente desistiu da compra]"},
        {" \t ", {}, {QStringLiteral("Justificativa é obrigatória"), false}, nullptr},
        {"", {}, {QStringLiteral("Justificativa é obrigatória"), false}, nullptr},
        {"x", [] { throw FiscalError(QStringLiteral("Prazo expirado")); }, {QStringLiteral("Prazo expirado"), false},
         "cancelar venda-b1 [x]"},
        {"x", [] { throw ValidationDomainError(QStringLiteral("Inválida")); }, {QStringLiteral("Inválida"), false},
         "cancelar venda-b1 [x]"},
        {"x", [] { throw ConnectionError(QStringLiteral("(POST failed): No Internet connection")); },
         {QStringLiteral("Tentativa de cancelamento falhou"), false}, "cancelar venda-b1 [x]"},
    };
    for (const Case &k : cases) {
        gateway->chamadas.clear();
        gateway->falha = k.falha;
        // Each failure here comes back as a result. An exception would escape runTask and fail the
        // test.
        EXPECT_EQ(runTask(cancela.execute(QStringLiteral("venda-b1"), QString::fromUtf8(k.justificativa))), k.esperado)
            << k.justificativa;
        EXPECT_EQ(gateway->chamadas, k.chamada ? QStringList{QString::fromUtf8(k.chamada)} : QStringList{})
            << k.justificativa;
    }
}

TEST_F(FiscalUseCasesTest, theFlagIsSentOnlyForAStoredSale) {
    runTask(solicita.execute(QStringLiteral("venda-b1")));
    EXPECT_EQ(gateway->chamadas, QStringList{QStringLiteral("solicitar venda-b1")});
    // Unlike a cancellation or a direct reissue, this use case raises its refusal, so the message
    // is read through falhaDe.
    EXPECT_EQ(falhaDe([&] { runTask(solicita.execute(QStringLiteral("sumiu"))); }), QStringLiteral("Venda não encontrada"));
}

TEST_F(FiscalUseCasesTest, theFactoriesOverTheDatabaseFailWhileNoneIsOpen) {
    // A source given no database, as before one is opened.
    const test::FixedDatabaseSource fechado;
    const QString esperado = QStringLiteral("DbServices não foi inicializado. Chame initialize() primeiro.");
    // The factory itself fails, before any use case exists to be executed. Cancellation is not in
    // this list because its use case is built from a gateway alone.
    EXPECT_EQ(falhaDe([&] { (void)makeEmiteFiscalFromVenda(fechado); }), esperado);
    EXPECT_EQ(falhaDe([&] { (void)makeReemiteFiscalFromVenda(fechado, clock); }), esperado);
    EXPECT_EQ(falhaDe([&] { (void)makeEmiteOuReemiteFiscalFromVenda(fechado, clock); }), esperado);
    EXPECT_EQ(falhaDe([&] { (void)makeSolicitaEmissaoFiscalVenda(fechado); }), esperado);
}

} // namespace
} // namespace pdv
