// Prints a printer refused, order tickets and the rest: kept until the operator prints or dismisses them,
// sent again only on a tap, and offered once the printer prints again.
#include "core/caixa/application/use_cases/get_operacao_by_id_use_case.h"
#include "core/job/domain/entities/job_entity.h"
#include "core/print/application/jobs/handlers/cleanup_printing_jobs_handler.h"
#include "core/print/application/jobs/handlers/print_order_job_handler.h"
#include "core/print/application/jobs/print_order_job_factory.h"
#include "core/print/application/services/checkout_print_facade.h"
#include "core/print/application/services/falhas_impressao_service.h"
#include "core/print/application/use_cases/print_encerramento_by_operacao_id_use_case.h"
#include "core/configuracoes/application/get_preferencias_terminal_use_case.h"
#include "core/print/application/tickets/checkout_print_service.h"
#include "core/print/factories/make_order_print_sync_facade.h"
#include "core/print/infra/repositories/impressoes_recusadas_db_repository.h"
#include "core/print/application/services/order_print_facade.h"
#include "core/print/application/services/order_print_sync_facade.h"
#include "core/print/domain/events/impressora_respondeu_event.h"
#include "core/print/factories/make_order_print_dispatcher.h"
#include "core/print/factories/make_order_print_facade.h"
#include "core/print/factories/make_reprint_use_cases.h"
#include "core/print/infra/repositories/reprint_log_db_repository.h"
#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/shared/cache/tovra_app_state.h"
#include "shared/events/app_event_bus.h"
#include "unit/core/print/print_db_fixture.h"
#include "unit/core/print/print_events.h"
#include "unit/core/shared/terminal_context_fakes.h"

#include <gtest/gtest.h>

namespace pdv::falhas_impressao_test {
namespace {

using test::runTask;

/// Printer links whose refusals the test switches on and off, as a printer is switched off and on again.
PrinterLinkFactory switchablePorts(PrinterLinkFactory inner, std::shared_ptr<QSet<quint16>> refused) {
    // Decides by port at the moment of opening. The set is shared with the fixture, so a change
    // made by a test also reaches links that already exist.
    class Switchable final : public PrinterLink {
    public:
        Switchable(std::unique_ptr<PrinterLink> inner, std::shared_ptr<QSet<quint16>> refused)
            : m_inner(std::move(inner)), m_refused(std::move(refused)) {}
        void open(const QString &host, quint16 port, Done done) override {
            // Reports the failure through the callback before open returns and leaves the inner
            // link unopened, so nothing reaches the fake network.
            if (m_refused->contains(port)) {
                done(QStringLiteral("Connection refused"));
                return;
            }
            m_inner->open(host, port, std::move(done));
        }
        void write(const QByteArray &bytes, Done done) override { m_inner->write(bytes, std::move(done)); }
        void close() override { m_inner->close(); }

    private:
        std::unique_ptr<PrinterLink> m_inner;
        std::shared_ptr<QSet<quint16>> m_refused;
    };
    // Each call wraps a fresh inner link, and all of them hold the same set of refused ports.
    return [inner = std::move(inner), refused = std::move(refused)] {
        return std::make_unique<Switchable>(inner(), refused);
    };
}

// One table sale whose product is routed to both the kitchen and the bar, with the bar switched
// off from the start. A single save therefore gives one printed ticket and one refusal, which is
// the situation these tests begin from.
class FalhasImpressaoTest : public test::PrintDbFixture {
protected:
    static constexpr quint16 portaCozinha = 9101;
    static constexpr quint16 portaBar = 9103;

    // Member initialisers run before this body, so the refused ports and the service already exist
    // when the printer provider is configured with links that consult them.
    FalhasImpressaoTest() {
        ThermalPrinterProvider::configure({&clock, switchablePorts(network.factory(), refused), nullptr});
        putPrinter({"p-cozinha", "Cozinha", portaCozinha});
        putPrinter({"p-bar", "Bar", portaBar});
        route("p-cozinha", "prod-1");
        route("p-bar", "prod-1");
        (void)runTask(repo->saveVenda(QStringLiteral("e1"), 0, QStringLiteral("t1"),
                                      ptr(mesa({linhaCompleta("pl-1", "2026-03-10T15:00:00.000Z")}))));
        // The app state is global to the process. It is cleared before loading, so that values
        // from another test don't stand in for this database, and cleared again in the destructor.
        TovraAppState::markNotLoaded();
        runTask(TovraAppState::init(std::make_shared<ConfiguracoesDbRepository>(db, QStringLiteral("e1")),
                                    std::make_shared<test::EmpresaComLogo>(), test::windows));
        // Records the printer's name each time the bus announces that a printer with waiting
        // prints has answered.
        respondeu = AppEventBus::on<ImpressoraRespondeuEvent>().listen(
            [this](const std::shared_ptr<const ImpressoraRespondeuEvent> &e) { ofertas << e->impressoraNome; });
    }
    ~FalhasImpressaoTest() override { TovraAppState::markNotLoaded(); }

    /// A table save's event of `produtoLancadoId`, printed by its job as the app does.
    void salvaEImprime(const char *eventId, const char *produtoLancadoId) {
        // The line gets the routed product, otherwise neither printer would be chosen for it. The
        // event is stored first and the job then carries the same event id and content, so the
        // print result is written to the stored event. Draining at the end delivers queued bus
        // events before the test looks at the offers.
        auto linha = test::linhaPendente(produtoLancadoId, 1);
        linha.produtoId = QStringLiteral("prod-1");
        const auto pendente = test::eventoMesa(eventId, "venda-m1", {linha}, test::horaLocal("2026-03-10T12:00:00.000"));
        (void)runTask(events->createPrintEvent(pendente));
        runTask(handler.call(PrintOrderJobFactory::createNow(QStringLiteral("venda-m1"), QStringLiteral("local"), false,
                                                             clock, sql::JsonMap(pendente.toJson()),
                                                             QString::fromLatin1(eventId))));
        test::drainEvents();
    }
    // Waiting failures as "printer/event", for example "Bar/ev-1".
    QStringList pendentes() {
        QStringList out;
        for (const auto &f : runTask(servico->pendentes())) out << f.impressoraNome + QLatin1Char('/') + f.eventId;
        return out;
    }
    /// What the bar's port received, one text per ticket.
    QStringList noBar() const {
        QStringList out;
        for (const auto &[porta, texto] : received())
            if (porta == portaBar) out << texto;
        return out;
    }
    // The failure's id is derived from the event and the printer, so a test can name it without
    // reading it back, even after it has been resolved.
    QString falhaDe(const char *eventId) { return OrderPrintingJobDbRepository::falhaId(QString::fromLatin1(eventId), QStringLiteral("p-bar")); }

    // Holds the ports that refuse connections. Clearing it switches all the printers on.
    std::shared_ptr<QSet<quint16>> refused = std::make_shared<QSet<quint16>>(QSet<quint16>{portaBar});
    // The handler asks for its collaborators through these functions. They capture the fixture, so
    // it must outlive any job being run, and all of them work on the fixture's database and clock.
    PrintOrderJobHandler handler{
        [this](PersistenceLocation location) {
            return makeOrderPrintFacade(location, databases, {}, makeOrderPrintDispatcher(databases, &clock));
        },
        [this](PersistenceLocation) { return std::make_shared<OrderPrintSyncFacade>(events, nullptr, false, clock); },
        [this] { return events; }};
    std::shared_ptr<FalhasImpressaoService> servico = makeFalhasImpressaoService(databases, &clock);
    // Declared before the subscription that fills it. Members are destroyed in reverse order, so
    // listening stops before the list goes away.
    QStringList ofertas;
    Subscription respondeu;
};

// The kitchen prints and the bar refuses, so exactly one failure waits. A reprint that fails again
// must neither lose it nor add a second one.
TEST_F(FalhasImpressaoTest, aRefusedTicketWaitsAndReimprimirSendsItOnceAsAFirstPrint) {
    salvaEImprime("ev-1", "pl-1");
    EXPECT_EQ(pendentes(), QStringList{QStringLiteral("Bar/ev-1")});

    // Still off: the tap fails, the failure keeps waiting.
    EXPECT_THROW(runTask(servico->reimprimir(falhaDe("ev-1"))), PrinterOff);
    EXPECT_EQ(pendentes(), QStringList{QStringLiteral("Bar/ev-1")});
    EXPECT_TRUE(noBar().isEmpty());

    // The printer comes back, but only the explicit call below sends the ticket.
    refused->clear();
    runTask(servico->reimprimir(falhaDe("ev-1")));
    const QStringList bar = noBar();
    // Asserted before indexing, as reading the first ticket of an empty list would crash the test.
    ASSERT_EQ(bar.size(), 1);
    EXPECT_TRUE(bar[0].contains(QStringLiteral("PRODUTO PL-1")));
    EXPECT_FALSE(bar[0].contains(QStringLiteral("REIMPRESSAO"))) << "the kitchen never had it";
    EXPECT_TRUE(pendentes().isEmpty());
    EXPECT_TRUE(everyLinkClosed());
    // The history now shows the bar's line as printed.
    const auto impresso = runTask(events->getPrintingJobById(QStringLiteral("ev-1")));
    ASSERT_TRUE(impresso.has_value());
    // The event holds a copy of the line for each printer. The kitchen's succeeded at once and the
    // bar's only through the reprint, so both must now read true.
    for (const auto &linha : impresso->produtosPrinting) {
        EXPECT_EQ(linha.success, true) << linha.impressoraId.value_or(QString()).toStdString();
    }

    // A second tap (a stale banner) prints nothing again.
    EXPECT_THROW(runTask(servico->reimprimir(falhaDe("ev-1"))), NotFoundDomainError);
    // The resolved failure is no longer found, so the count stays at the one ticket already sent.
    EXPECT_EQ(noBar().size(), 1);
}

// Separates two things that happen when a printer returns: an announcement, raised by a successful
// print while something waits, and the sending of what was missed, which needs its own call.
TEST_F(FalhasImpressaoTest, aPrinterThatPrintsAgainIsOfferedWhatItMissedAndPrintsItOnlyWhenAsked) {
    salvaEImprime("ev-1", "pl-1");
    EXPECT_TRUE(ofertas.isEmpty());

    refused->clear();
    // The second save prints at the bar without trouble, and that success is what triggers the
    // offer.
    salvaEImprime("ev-2", "pl-2");
    EXPECT_EQ(ofertas, QStringList{QStringLiteral("Bar")});
    // Only the new ticket went to the bar: the missed one waits for the operator.
    ASSERT_EQ(noBar().size(), 1);
    EXPECT_TRUE(noBar()[0].contains(QStringLiteral("PRODUTO PL-2")));
    EXPECT_EQ(pendentes(), QStringList{QStringLiteral("Bar/ev-1")});

    // Sends whatever waits for this one printer and returns how many tickets that was, here only
    // ev-1.
    EXPECT_EQ(runTask(servico->reimprimirDaImpressora(QStringLiteral("p-bar"))), 1);
    ASSERT_EQ(noBar().size(), 2);
    // The missed ticket comes out after the newer one, since tickets are listed in the order the
    // port received them.
    EXPECT_TRUE(noBar()[1].contains(QStringLiteral("PRODUTO PL-1")));
    EXPECT_TRUE(pendentes().isEmpty());

    // With nothing left waiting, the next print to the bar offers nothing.
    ofertas.clear();
    // The printer answers just as before. The offer is absent because no failure is waiting for it
    // any more.
    salvaEImprime("ev-3", "pl-3");
    EXPECT_TRUE(ofertas.isEmpty());
}

// Follows one failure through a forbidden dismissal, the closing of its sale, an allowed dismissal
// and the cleanup that runs before and after it.
TEST_F(FalhasImpressaoTest, onlyAUserAllowedToReprintDismissesAndTheEventOutlivesTheClosedSaleUntilThen) {
    salvaEImprime("ev-1", "pl-1");
    UsuarioPdvEntity semPermissao;
    semPermissao.id = QStringLiteral("u-joao");
    semPermissao.nome = QStringLiteral("João");
    semPermissao.ativo = true;
    // Copied once the shared fields are filled in. Of the permissions, only reprimir is set, so
    // that flag is what separates the two users.
    UsuarioPdvEntity gerente = semPermissao;
    gerente.id = QStringLiteral("u-rita");
    gerente.nome = QStringLiteral("Rita");
    gerente.perfilPdv.reimprimir = true;

    EXPECT_THROW(runTask(servico->dispensar(falhaDe("ev-1"), semPermissao)), PermissionError);
    // A denied dismissal changes nothing: the failure is still offered.
    EXPECT_EQ(pendentes(), QStringList{QStringLiteral("Bar/ev-1")});

    // Closes the sale straight in the database. From here on the waiting failure is what keeps the
    // cleanup from deleting the event.
    c().execute(QStringLiteral("UPDATE venda SET data_finalizacao = '2026-03-10T16:00:00.000Z' WHERE id = 'venda-m1'"));
    auto logs = std::make_shared<ReprintLogDbRepository>(db);
    // The repositories are handed over as functions, and the logger's sink discards its messages.
    CleanupPrintingJobsHandler cleanup([this] { return events; }, [logs] { return logs; },
                                       Logger(true, LogLevel::Info, [](LogLevel, const QString &) {}));
    runTask(cleanup.call(JobEntity::defaults(JobKey::cleanup_printing_jobs, {}, clock)));
    EXPECT_TRUE(runTask(events->getPrintingJobById(QStringLiteral("ev-1"))).has_value());

    // Dismissing resolves the failure without printing, and the row keeps the outcome and the name
    // of whoever decided it.
    runTask(servico->dispensar(falhaDe("ev-1"), gerente));
    EXPECT_TRUE(pendentes().isEmpty());
    EXPECT_TRUE(noBar().isEmpty());
    const auto linha = c().selectFirst(QStringLiteral("SELECT resolucao, resolvido_por_nome FROM falha_impressao"));
    ASSERT_TRUE(linha.has_value());
    EXPECT_EQ(linha->at(0).toText(), QStringLiteral("dispensada"));
    EXPECT_EQ(linha->at(1).toText(), QStringLiteral("Rita"));

    // The same job as before now removes both the event and its failure row, since nothing is
    // waiting on the closed sale.
    runTask(cleanup.call(JobEntity::defaults(JobKey::cleanup_printing_jobs, {}, clock)));
    EXPECT_FALSE(runTask(events->getPrintingJobById(QStringLiteral("ev-1"))).has_value());
    EXPECT_FALSE(c().selectFirst(QStringLiteral("SELECT id FROM falha_impressao")).has_value());
}

/// The back office's register holding one closed operation of terminal TERM01.
class UmaOperacaoFechada final : public OperacaoCaixaGateway {
public:
    // Answers any id with a closed operation bearing that id, so a test can choose the id freely
    // and still recognise it in what was recorded.
    QCoro::Task<std::optional<OperacaoCaixa>> getOperacaoById(QString id, TipoRetornoOperacaoCaixa) override {
        OperacaoCaixa o;
        o.id = id;
        o.codigoTerminal = QStringLiteral("TERM01");
        o.nomeEmpresa = QStringLiteral("Bar do Zé");
        o.dataAbertura = QDateTime(QDate(2026, 3, 10), QTime(8, 0));
        // The summary agrees with itself: opened at 08:00 and closed at 09:00 is 3600 seconds, and
        // the amount handed over differs from the till by 0.
        o.resumoFechamento = ResumoFechamento{.valorFornecido = 10,
                                              .diferencaValorFornecidoEValorCaixa = 0,
                                              .tempoOperacaoInSeconds = 3600,
                                              .responsavelFechamento = QStringLiteral("Rita"),
                                              .dataFechamento = QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
        co_return o;
    }
    // The remaining calls are required by the interface and answer with nothing, or do nothing.
    QCoro::Task<std::optional<OperacaoCaixa>> getCurrentOperacao(TipoRetornoOperacaoCaixa) override { co_return std::nullopt; }
    QCoro::Task<std::vector<FindManyOperacoesFinalizadasRes>> findManyOperacoesFinalizadas() override { co_return {}; }
    QCoro::Task<std::optional<std::vector<Movimentacao>>> listCurrentMovimentacoes() override { co_return std::nullopt; }
    QCoro::Task<> registrySangria(QString, QString, double) override { co_return; }
    QCoro::Task<> registrySuprimento(QString, QString, double) override { co_return; }
    QCoro::Task<EncerraOperacaoRes> encerraCurrentOperacao(QString, double) override { co_return {}; }
};

/// The cash desk's printer, switched off, beside the kitchen's.
class RecusadasTest : public FalhasImpressaoTest {
protected:
    static constexpr quint16 portaCaixa = 9105;

    // Runs after the base constructor, so the bar is already off and the cash desk joins it; the
    // kitchen is the one printer left working. No product is routed to the cash desk, so order
    // tickets don't go there.
    RecusadasTest() {
        putPrinter({"p-caixa", "Caixa", portaCaixa});
        refused->insert(portaCaixa);
    }
    [[nodiscard]] ImpressoraEntity impressora(const char *id) {
        return runTask(ConfiguracoesDbRepository(db, QStringLiteral("e1")).getImpressoraByIdentifier(QString::fromLatin1(id)));
    }
    // Each call builds the receipt from the same table sale, so two receipts stand for the same
    // document. That is what lets a later print settle an earlier refusal.
    [[nodiscard]] CheckoutPrintingEntity recibo() {
        return CheckoutPrintingEntity::fromVenda(*ptr(mesa({linhaCompleta("pl-1", "2026-03-10T15:00:00.000Z")})));
    }
    /// Each waiting failure as the banner tells it: kind, printer, what it was.
    QStringList aviso() {
        // Written as "kind|printer|label", for example "comprovante|Caixa|Mesa 12".
        QStringList out;
        for (const auto &f : runTask(servico->pendentes())) {
            out << tipoImpressaoName(f.tipo) + u'|' + f.impressoraNome + u'|' + f.rotulo;
        }
        return out;
    }
    // Gives an id only when exactly one failure waits, so a test can't act on an arbitrary one of
    // several.
    QString unicaPendente() {
        const auto todas = runTask(servico->pendentes());
        return todas.size() == 1 ? todas.front().id : QString();
    }
    QStringList noCaixa() const {
        QStringList out;
        for (const auto &[porta, texto] : received())
            if (porta == portaCaixa) out << texto;
        return out;
    }

    // Must stay above the receipt facade, whose initialiser uses it.
    std::shared_ptr<ConfiguracoesDbRepository> configuracoes =
        std::make_shared<ConfiguracoesDbRepository>(db, QStringLiteral("e1"));
    // As the factory makes it, with the manager site given rather than read from the configuration.
    std::shared_ptr<CheckoutPrintFacade> recibos = std::make_shared<CheckoutPrintFacade>(
        std::make_shared<CheckoutPrintService>(
            std::make_shared<const ContingenciaFiscalPrintService>(QStringLiteral("http://127.0.0.1:3002/gestor")), clock),
        configuracoes, std::make_shared<test::EmpresaComLogo>(), std::make_shared<GetPreferenciasTerminalUseCase>(configuracoes),
        makeImpressoesRecusadasRepository(databases));
};

// Receipts are sent outside the order events, yet their refusals join the same waiting list and
// are retried through the same service. The caller still gets the error at once.
TEST_F(RecusadasTest, aRefusedReceiptWaitsNamedAsAReceiptAndReimprimirSendsTheSameTicketOnce) {
    EXPECT_THROW(runTask(recibos->handle(recibo(), impressora("p-caixa"))), PrinterOff);
    EXPECT_EQ(aviso(), QStringList{QStringLiteral("comprovante|Caixa|Mesa 12")});
    // The printer form's test says itself that nothing came out: it waits nowhere.
    EXPECT_THROW(runTask(recibos->handle(recibo(), impressora("p-caixa"), {}, CheckoutPrintFacade::Inactive::print)),
                 PrinterOff);
    // Still one: the refusal in the mode used by the printer form raised its error but was not
    // recorded.
    EXPECT_EQ(aviso().size(), 1);

    const QString id = unicaPendente();
    EXPECT_THROW(runTask(servico->reimprimir(id)), PrinterOff);
    EXPECT_TRUE(noCaixa().isEmpty());

    // Only the cash desk is switched on; the bar keeps refusing.
    refused->remove(portaCaixa);
    runTask(servico->reimprimir(id));
    const QStringList caixa = noCaixa();
    // The ticket that comes out is the full receipt, with table heading, total and final cut,
    // rather than a notice about the failure.
    ASSERT_EQ(caixa.size(), 1);
    EXPECT_TRUE(caixa[0].contains(QStringLiteral("MESA: 12 #MESAABCD"))) << caixa[0].toStdString();
    EXPECT_TRUE(caixa[0].contains(QStringLiteral("TOTAL A PAGAR:")));
    EXPECT_TRUE(caixa[0].endsWith(QStringLiteral("CUT\n")));
    EXPECT_TRUE(aviso().isEmpty());
    EXPECT_TRUE(everyLinkClosed());

    // Resolved by the first success, so the id is unknown to a second call and the port still
    // shows one ticket.
    EXPECT_THROW(runTask(servico->reimprimir(id)), NotFoundDomainError);
    EXPECT_EQ(noCaixa().size(), 1);
}

// Two failures of different kinds wait for the same sale, which shows that a successful receipt
// settles the receipt's failure and leaves the order's alone.
TEST_F(RecusadasTest, aReceiptThatCameOutAnotherWayEndsItsWaitingFailureAndOffersThePrintersOthers) {
    EXPECT_THROW(runTask(recibos->handle(recibo(), impressora("p-caixa"))), PrinterOff);
    salvaEImprime("ev-1", "pl-1");   // the bar refuses too
    // Asserted, because the checks below mean nothing unless both refusals were recorded.
    ASSERT_EQ(aviso().size(), 2);

    // The operator printed it from the sale on the kitchen's printer: the customer has it.
    runTask(recibos->handle(recibo(), impressora("p-cozinha")));
    test::drainEvents();
    EXPECT_EQ(aviso(), QStringList{QStringLiteral("pedido|Bar|Mesa 12")});
    EXPECT_TRUE(ofertas.isEmpty()) << "the kitchen's printer has nothing waiting";

    refused->clear();
    // Any successful print counts as an answer: a receipt at the bar raises the offer for the
    // order ticket still waiting there.
    runTask(recibos->handle(recibo(), impressora("p-bar")));
    test::drainEvents();
    EXPECT_EQ(ofertas, QStringList{QStringLiteral("Bar")});
}

// The closing report has no sale behind it, so its label is the terminal's code from the
// operation. Its refusal is kept and dismissed by the same rules as the others.
TEST_F(RecusadasTest, aRefusedClosingReportWaitsNamedByItsTerminalAndOnlyAUserAllowedToReprintDismissesIt) {
    // Shared with the use case below, so the test can ask directly what it recorded.
    const auto recusadas = makeImpressoesRecusadasRepository(databases);
    PrintEncerramentoByOperacaoIdUseCase fechamento(
        std::make_shared<GetOperacaoByIdUseCase>(std::make_shared<UmaOperacaoFechada>()),
        std::make_shared<FechamentoCaixaPrintService>(MakeFooterPrint{}), recusadas);
    EXPECT_THROW(runTask(fechamento.execute(QStringLiteral("op-1"), impressora("p-caixa"))), PdvError);
    EXPECT_EQ(aviso(), QStringList{QStringLiteral("fechamento_caixa|Caixa|Terminal #TERM01")});
    // A refusal is known by its kind together with the id of what was printed, so op-1 is found
    // and op-2 is not.
    EXPECT_TRUE(runTask(recusadas->conhecida(TipoImpressao::fechamentoCaixa, QStringLiteral("op-1"))));
    EXPECT_FALSE(runTask(recusadas->conhecida(TipoImpressao::fechamentoCaixa, QStringLiteral("op-2"))));

    UsuarioPdvEntity semPermissao;
    semPermissao.id = QStringLiteral("u-joao");
    semPermissao.nome = QStringLiteral("João");
    semPermissao.ativo = true;
    // Same pair of users as for order tickets: a copy that differs in name, id and the reprint
    // permission.
    UsuarioPdvEntity gerente = semPermissao;
    gerente.id = QStringLiteral("u-rita");
    gerente.nome = QStringLiteral("Rita");
    gerente.perfilPdv.reimprimir = true;
    const QString id = unicaPendente();
    EXPECT_THROW(runTask(servico->dispensar(id, semPermissao)), PermissionError);
    // The denied attempt leaves the report waiting.
    EXPECT_EQ(aviso().size(), 1);
    runTask(servico->dispensar(id, gerente));
    EXPECT_TRUE(aviso().isEmpty());
    // These refusals live in a table of their own, apart from the one for order tickets, but
    // record the outcome and the person in the same way.
    const auto linha = c().selectFirst(QStringLiteral("SELECT resolucao, resolvido_por_nome FROM impressao_recusada"));
    ASSERT_TRUE(linha.has_value());
    EXPECT_EQ(linha->at(0).toText(), QStringLiteral("dispensada"));
    EXPECT_EQ(linha->at(1).toText(), QStringLiteral("Rita"));
    // Dismissing gives the print up: nothing was ever sent to the cash desk's port.
    EXPECT_TRUE(noCaixa().isEmpty());
}

} // namespace
} // namespace pdv::falhas_impressao_test
