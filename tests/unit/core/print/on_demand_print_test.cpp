// The prints an operator starts from a screen (statement, bill, NFC-e) over a real database, fake printer
// links with a refusing port as a printer that is off, and a loopback back office drawing the DANFE.
#include "backend/schema/structs/terminal_config_structs.h"
#include "core/configuracoes/application/get_preferencias_terminal_use_case.h"
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/fiscal/domain/entities/feedback_emissao_fiscal.h"
#include "core/pdv_application/actions/printer_print_checkout_from_venda_context.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/print/application/services/checkout_print_facade.h"
#include "core/print/application/services/nfce_print_facade.h"
#include "core/print/application/tickets/checkout_print_service.h"
#include "core/print/application/use_cases/print_use_cases.h"
#include "core/print/factories/make_nfce_print_facade.h"
#include "core/shared/cache/tovra_app_services.h"
#include "fakes/fake_http_server.h"
#include "shared/helpers/environment.h"
#include "shared/http/network_http_client.h"
#include "unit/core/job/job_test_support.h"
#include "unit/core/print/print_db_fixture.h"
#include "unit/core/print/print_http_stack.h"
#include "unit/core/shared/terminal_context_fakes.h"

#include <QFile>

#include <gtest/gtest.h>

namespace pdv::on_demand_print_test {
namespace {

using test::FakeHttpServer;
using test::runTask;

const QString kContingencia = QStringLiteral("EMITIDA EM CONTINGENCIA");
const QString kDesconectada = QStringLiteral("Verifique a conexão com a impressora e tente novamente");

class OnDemandPrintTest : public test::PrintDbFixture {
protected:
    OnDemandPrintTest() {
        (void)runTask(repo->saveVenda(QStringLiteral("e1"), 0, QStringLiteral("t1"),
                                      ptr(balcao({linhaCompleta("pl-1", "2026-03-10T15:00:00.000Z")}))));
        c().execute(QStringLiteral("INSERT INTO empresa (id, nome_fantasia, razao_social, cnpj, ativo, bloqueado) "
                                   "VALUES ('e1', 'Bar do Zé', 'Bar do Zé Ltda', '11222333000181', 1, 0)"));
        putPrinter({"p-caixa", "Caixa", 9101});
        putPrinter({"p-desligada", "Desligada", portaDesligada});
        putPrinter({"p-inativa", "Inativa", 9102, false});

        TovraAppServices::setConnectivityService(connectivity);
        Environment::load({{QStringLiteral("BACKEND_BASE_URL"), server.url(QStringLiteral("/api/v1")).toString()}});
        server.handler = [](const FakeHttpServer::Request &) {
            QFile file(QStringLiteral(PDV_TEST_DATA_DIR "/print/danfe_nfce.png"));
            const QByteArray png = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            return FakeHttpServer::Reply(200, png, {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("image/png")}});
        };
        nfce = std::make_unique<PrintNfceUseCase>(repo, makeNfcePrintFacade(databases, &clock, [this] {
            return std::make_unique<NetworkHttpClient>(sharedNetworkAccessManager(), scheduler);
        }));
    }
    ~OnDemandPrintTest() override {
        TovraAppServices::setConnectivityService(nullptr);
        Environment::load({});
    }

    [[nodiscard]] ImpressoraEntity impressora(const char *id) {
        return runTask(configuracoes->getImpressoraByIdentifier(QString::fromLatin1(id)));
    }
    void resumo(const char *status) {
        c().execute(QStringLiteral("INSERT INTO resumo_fiscal (id, status, numero, serie, tipo_doc, modelo, empresa_id, "
                                   "venda_pos_id, data_criacao, data_ultima_modificacao, terminal_id) VALUES ('r1', ?, "
                                   "12, '1', 'NFCE', 65, 'e1', 'venda-b1', '2026-03-10T16:00:05.000Z', "
                                   "'2026-03-10T16:00:05.000Z', 't1')"),
                    {QString::fromLatin1(status)});
    }
    void feedback(const std::optional<FeedbackEmissaoFiscal> &f) {
        c().execute(QStringLiteral("UPDATE venda SET feedback_emissao_fiscal = ? WHERE id = 'venda-b1'"),
                    {f ? sql::SqlValue(f->toJsonString()) : sql::SqlValue()});
    }
    /// What the printer on that port has received so far, decoded.
    [[nodiscard]] QStringList ticketsOn(quint16 port) const {
        QStringList out;
        for (const auto &[p, ticket] : received())
            if (p == port) out << ticket;
        return out;
    }
    [[nodiscard]] std::vector<FakeHttpServer::Request> danfeRequests() const { return server.requests; }

    std::shared_ptr<ConfiguracoesDbRepository> configuracoes =
        std::make_shared<ConfiguracoesDbRepository>(db, QStringLiteral("e1"));
    std::shared_ptr<CheckoutPrintFacade> facade = std::make_shared<CheckoutPrintFacade>(
        std::make_shared<CheckoutPrintService>(
            std::make_shared<const ContingenciaFiscalPrintService>(QStringLiteral("http://127.0.0.1:3002/gestor")), clock),
        configuracoes, std::make_shared<test::EmpresaComLogo>(),
        std::make_shared<GetPreferenciasTerminalUseCase>(configuracoes));
    PrintExtratoUseCase extrato{repo, facade};
    PrintExistentVendaUseCase existente{facade};

    FakeHttpServer server;
    std::shared_ptr<test::FakeConnectivity> connectivity = std::make_shared<test::FakeConnectivity>();
    test::SharedHttpStack stack{nullptr};
    std::shared_ptr<Scheduler> scheduler{std::shared_ptr<Scheduler>(), &clock};
    // Built once the back office's address is loaded: the gateway reads it when made.
    std::unique_ptr<PrintNfceUseCase> nfce;
};

TEST_F(OnDemandPrintTest, theStatementCarriesTheContingencyBlockOnlyWhileTheNoteIsIssuedPendingOrQueued) {
    const struct {
        const char *caso;
        const char *status;   // the fiscal summary's, or none
        std::optional<FeedbackEmissaoFiscal> feedback;
        bool contingencia;
    } casos[] = {
        {"nota emitida", "EMITIDA", std::nullopt, true},
        {"nota pendente", "PENDENTE", std::nullopt, true},
        {"nota cancelada", "CANCELADA", std::nullopt, false},
        {"nota rejeitada", "REJEITADA", FeedbackEmissaoFiscal::fail(clock, QStringLiteral("recusada")), false},
        {"emissão na fila", nullptr, FeedbackEmissaoFiscal::inqueued(clock), true},
        {"emissão falhou", nullptr, FeedbackEmissaoFiscal::fail(clock, QStringLiteral("sem rede")), false},
        {"fiscal desligado", nullptr, FeedbackEmissaoFiscal::fiscalDisabled(clock), false},
        {"nada fiscal", nullptr, std::nullopt, false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        c().execute(QStringLiteral("DELETE FROM resumo_fiscal"));
        if (caso.status) resumo(caso.status);
        feedback(caso.feedback);
        network.links.clear();

        runTask(extrato.execute(false, impressora("p-caixa"), QStringLiteral("venda-b1")));
        const QStringList tickets = ticketsOn(9101);
        ASSERT_EQ(tickets.size(), 1);
        EXPECT_EQ(tickets[0].contains(kContingencia), caso.contingencia) << tickets[0].toStdString();
        EXPECT_TRUE(tickets[0].contains(QStringLiteral("REIMPRESSAO")));
        EXPECT_FALSE(tickets[0].contains(QStringLiteral("IMPRESSAO PARCIAL")));
        EXPECT_TRUE(everyLinkClosed());
    }
}

TEST_F(OnDemandPrintTest, theBillIsAPartialPrintInTheLayoutChosenWithoutContingency) {
    resumo("EMITIDA");   // a note on file must not put the contingency block on a bill
    const VendaEntityStruct venda = VendaDomainPresenter::fromRowToStruct(*runTask(repo->getVendaById("venda-b1")));
    for (const bool detalhada : {false, true}) {
        SCOPED_TRACE(detalhada ? "detalhada" : "resumida");
        network.links.clear();
        const TryBaseOutputStruct result = runTask(
            printerPrintCheckoutFromVendaContext(existente, clock, venda, impressora("p-caixa").toStruct(), detalhada));
        EXPECT_TRUE(result.success());
        EXPECT_EQ(result.message(), QStringLiteral("Impressão realizada com sucesso"));
        const QStringList tickets = ticketsOn(9101);
        ASSERT_EQ(tickets.size(), 1);
        EXPECT_TRUE(tickets[0].contains(QStringLiteral("*** IMPRESSAO PARCIAL ***"))) << tickets[0].toStdString();
        EXPECT_FALSE(tickets[0].contains(QStringLiteral("REIMPRESSAO")));
        EXPECT_FALSE(tickets[0].contains(kContingencia));
        EXPECT_TRUE(tickets[0].contains(QStringLiteral("X-BURGUER")));
        EXPECT_EQ(tickets[0].contains(QStringLiteral("Hora ")), detalhada);
        EXPECT_TRUE(everyLinkClosed());
    }
}

TEST_F(OnDemandPrintTest, aBillThatCannotPrintAnswersFailureWithTheConnectionAdvice) {
    const VendaEntityStruct venda = VendaDomainPresenter::fromRowToStruct(*runTask(repo->getVendaById("venda-b1")));
    ImpressoraEntityStruct semData = impressora("p-caixa").toStruct();
    semData.setDataAtualizacao(std::nullopt);
    VendaEntityStruct semTipo = venda;
    semTipo.setTipoVenda(QStringLiteral("delivery"));
    const struct {
        const char *caso;
        VendaEntityStruct venda;
        ImpressoraEntityStruct impressora;
    } casos[] = {
        {"impressora desligada", venda, impressora("p-desligada").toStruct()},
        {"impressora desativada neste terminal", venda, impressora("p-inativa").toStruct()},
        {"registro de impressora ilegível", venda, semData},
        {"venda de tipo desconhecido", semTipo, impressora("p-caixa").toStruct()},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        const TryBaseOutputStruct result =
            runTask(printerPrintCheckoutFromVendaContext(existente, clock, caso.venda, caso.impressora, false));
        EXPECT_FALSE(result.success());
        EXPECT_EQ(result.message(), kDesconectada);
        EXPECT_TRUE(received().isEmpty());
        EXPECT_TRUE(everyLinkClosed());
    }
}

TEST_F(OnDemandPrintTest, anAskedForPrintOnAPrinterSwitchedOffHereSendsNothingAndSaysWhy) {
    resumo("EMITIDA");
    const auto venda = VendaDomainMapper::fromRow(*runTask(repo->getVendaById("venda-b1")));
    const std::pair<const char *, std::function<void()>> prints[] = {
        {"extrato", [&] { runTask(extrato.execute(true, impressora("p-inativa"), QStringLiteral("venda-b1"))); }},
        {"parcial", [&] { runTask(existente.execute(false, true, impressora("p-inativa"), false, venda)); }},
        {"NFC-e", [&] { runTask(nfce->execute(QStringLiteral("venda-b1"), impressora("p-inativa"))); }},
    };
    for (const auto &[nome, print] : prints) {
        SCOPED_TRACE(nome);
        try {
            print();
            ADD_FAILURE() << "nada lançado";
        } catch (const ValidationDomainError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("A impressora Inativa está desativada neste terminal."));
        }
        EXPECT_TRUE(network.links.isEmpty());
        EXPECT_TRUE(everyLinkClosed());
    }
    EXPECT_TRUE(danfeRequests().empty());
}

TEST_F(OnDemandPrintTest, theNfcePrintsTheCompanyAboveTheBackOfficesDanfeOfAnIssuedNote) {
    resumo("EMITIDA");
    runTask(nfce->execute(QStringLiteral("venda-b1"), impressora("p-caixa")));
    ASSERT_EQ(danfeRequests().size(), 1U);
    EXPECT_EQ(danfeRequests()[0].path, QStringLiteral("/api/v1/operacao-pdv/vendas/venda-b1/danfe"));
    EXPECT_EQ(danfeRequests()[0].query, QStringLiteral("largura=80"));
    const QStringList tickets = ticketsOn(9101);
    ASSERT_EQ(tickets.size(), 1);
    EXPECT_TRUE(tickets[0].contains(QStringLiteral("Bar do Ze Ltda CNPJ: 11.222.333/0001-81"))) << tickets[0].toStdString();
    EXPECT_TRUE(tickets[0].contains(QStringLiteral("X-BURGUER")));
    EXPECT_TRUE(tickets[0].contains(QStringLiteral("RASTER ")));
    EXPECT_TRUE(everyLinkClosed());
}

TEST_F(OnDemandPrintTest, theNfceIsRefusedWithoutTheInternetASaleOrAnIssuedNote) {
    const struct {
        const char *caso;
        bool online;
        const char *vendaId;
        const char *status;   // the fiscal summary's, or none
        const char *mensagem;
    } casos[] = {
        {"offline, antes de ler a venda", false, "sumida", nullptr, "Verifique sua conexão com a internet"},
        {"venda que não existe", true, "sumida", nullptr, "Venda não encontrada"},
        {"sem resumo fiscal", true, "venda-b1", nullptr, "A venda não possui nota emitida"},
        {"nota pendente", true, "venda-b1", "PENDENTE", "A venda não possui nota emitida"},
        {"nota cancelada", true, "venda-b1", "CANCELADA", "A venda não possui nota emitida"},
        {"status em minúsculas", true, "venda-b1", "emitida", "A venda não possui nota emitida"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        c().execute(QStringLiteral("DELETE FROM resumo_fiscal"));
        if (caso.status) resumo(caso.status);
        connectivity->stable.setValue(caso.online);
        EXPECT_EQ(test::vendaErrorMessage([&] {
                      runTask(nfce->execute(QString::fromLatin1(caso.vendaId), impressora("p-caixa")));
                  }),
                  QString::fromUtf8(caso.mensagem));
    }
    EXPECT_TRUE(danfeRequests().empty());
    EXPECT_TRUE(network.links.isEmpty());
}

TEST_F(OnDemandPrintTest, aFailedNfcePassesItsErrorOnAndLeavesNoPrinterConnected) {
    resumo("EMITIDA");
    // An off printer fails before the back office is asked for the image.
    EXPECT_THROW(runTask(nfce->execute(QStringLiteral("venda-b1"), impressora("p-desligada"))), PrinterOff);
    EXPECT_TRUE(danfeRequests().empty());
    EXPECT_TRUE(everyLinkClosed());

    server.handler = [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply(404); };
    EXPECT_EQ(test::vendaErrorMessage([&] { runTask(nfce->execute(QStringLiteral("venda-b1"), impressora("p-caixa"))); }),
              QStringLiteral("Erro ao buscar danfe"));
    EXPECT_EQ(danfeRequests().size(), 1U);
    ASSERT_FALSE(network.links.isEmpty());
    for (const auto &[port, bytes] : received()) {
        EXPECT_FALSE(bytes.contains(QStringLiteral("CNPJ")) || bytes.contains(QStringLiteral("X-BURGUER")))
            << "no receipt without its image: " << bytes.toStdString();
    }
    EXPECT_TRUE(everyLinkClosed());
}

} // namespace
} // namespace pdv::on_demand_print_test
