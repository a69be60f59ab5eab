#include "core/configuracoes/infra/repositories/configuracoes_db_repository.h"
#include "core/print/application/tickets/ficha_print_service.h"
#include "core/print/application/tickets/routing_order_print_dispatcher.h"
#include "core/print/factories/make_order_print_dispatcher.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "fakes/fake_printer_link.h"
#include "fakes/fixed_database_source.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "support/escpos_decoder.h"
#include "support/run_task.h"
#include "unit/core/print/print_events.h"
#include "unit/core/print/ticket_fixtures.h"
#include "unit/core/registry_db_file.h"

#include <gtest/gtest.h>

namespace pdv::order_print_dispatcher_test {
namespace {

using test::FakePrinterNetwork;
using test::runTask;

struct Printer {
    const char *id;
    const char *codigo;
    const char *nome;
    int porta;
    bool modoFicha = false;
    bool imprimirSenha = false;
    bool ativo = true;
};

/// Stored printers of this terminal (created in the order given) and their product maps, on a real file.
class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        FichaPrintService::forgetLogo();
        ThermalPrinterProvider::configure({&time, test::refusingPorts(network.factory(), {9109}), nullptr});
    }
    void TearDown() override {
        runTask(ThermalPrinterProvider::clearAll());
        ThermalPrinterProvider::configure({});
        FichaPrintService::forgetLogo();
    }

    void put(const Printer &p) {
        const QString criada = QStringLiteral("2026-01-01T09:00:%1.000Z").arg(++m_created, 2, 10, QLatin1Char('0'));
        file.c().execute(QStringLiteral("INSERT INTO impressora (id, codigo_interno, nome, empresa_id, data_atualizacao, "
                                        "data_criacao) VALUES (?, ?, ?, 'emp-1', ?, ?)"),
                         {p.id, p.codigo, p.nome, criada, criada});
        file.c().execute(QStringLiteral("INSERT INTO impressora_terminal_map (id, impressora_id, terminal_id, empresa_id, "
                                        "modelo, ativo, modo_ficha, tipo_conexao, ip, porta, nome_impressora_usb, "
                                        "imprimir_senha) VALUES (?, ?, 'term-1', 'emp-1', 'generico', ?, ?, 'ethernet', "
                                        "'127.0.0.1', ?, NULL, ?)"),
                         {QStringLiteral("map-") + p.id, p.id, p.ativo, p.modoFicha, QString::number(p.porta),
                          p.imprimirSenha});
    }
    void map(const char *impressoraId, const char *produtoId) {
        file.c().execute(QStringLiteral("INSERT INTO produto_impressora_map (id, impressora_id, produto_id, empresa_id) "
                                        "VALUES (?, ?, ?, 'emp-1')"),
                         {QStringLiteral("m%1").arg(++m_maps), impressoraId, produtoId});
    }
    void putTerminal() {
        file.c().execute(QStringLiteral("INSERT INTO terminal (id, nome, codigo_interno, bloqueado, modelo_dispositivo, "
                                        "versao_apk, empresa_id, data_criacao) VALUES ('term-1', 'Caixa', 'TERM01', 0, "
                                        "'pc', '1', 'emp-1', '2026-01-01T00:00:00.000Z')"));
    }

    PrintingResults dispatch(const OrderPrintingJobEntity &event) { return runTask(dispatcher.dispatch(event)); }

    /// The decoded bytes each port received, in the order the connections were opened.
    [[nodiscard]] QList<std::pair<quint16, QString>> received() const {
        QList<std::pair<quint16, QString>> out;
        for (const auto &link : network.links)
            if (!link->written.isEmpty()) out.append({link->port, test::decodeEscPos(link->written)});
        return out;
    }

    test::RegistryDbFile file;
    VirtualTime time{QDateTime(QDate(2026, 3, 10), QTime(12, 34, 56))};
    FakePrinterNetwork network;
    std::shared_ptr<test::EmpresaComLogo> empresa = std::make_shared<test::EmpresaComLogo>();
    RoutingOrderPrintDispatcher dispatcher{std::make_shared<ConfiguracoesDbRepository>(file.db(), QStringLiteral("emp-1")),
                                           [this] { return empresa; }, time, [] { return QStringLiteral("CX02"); }};

private:
    int m_created = 0;
    int m_maps = 0;
};

QStringList where(const std::vector<ProdutoPrintingEntity> &linhas) {
    QStringList out;
    for (const auto &l : linhas)
        out << l.produtoLancadoId + QStringLiteral("@") + l.impressoraNome.value_or(QString()) +
                   (l.isFicha.value_or(false) ? QStringLiteral("(ficha)") : QString());
    return out;
}

TEST_F(DispatcherTest, routesEachLineToEveryActivePrinterOfItsProductInTheOrderPrintersAreFirstMet) {
    putTerminal();
    put({"p-cozinha", "COZINH", "Cozinha", 9101});
    put({"p-bar", "BARBAR", "Bar", 9102});
    put({"p-inativa", "INATIV", "Inativa", 9103, false, false, false});
    put({"p-sobremesa", "SOBREM", "Sobremesa", 9104});
    map("p-bar", "prod-pl-1");
    map("p-cozinha", "prod-pl-1");
    map("p-cozinha", "prod-pl-2");
    map("p-inativa", "prod-pl-2");
    map("p-sobremesa", "prod-outro");
    auto event = test::eventoMesa("ev-1", "v-1",
                                  {test::linhaPendente("pl-2", 1), test::linhaPendente("pl-1", 2), test::linhaPendente("pl-9", 1)});

    const PrintingResults results = dispatch(event);
    EXPECT_TRUE(results.failures.empty());
    EXPECT_EQ(where(results.successes), (QStringList{"pl-2@Cozinha", "pl-1@Cozinha", "pl-1@Bar"}));
    ASSERT_EQ(results.semImpressora.size(), 1U);
    EXPECT_EQ(results.semImpressora[0], ProdutoPrintingEntity::withoutPrinter(test::linhaPendente("pl-9", 1)));
    const auto tickets = received();
    ASSERT_EQ(tickets.size(), 2) << "nothing for the inactive printer nor for one of a product not in the event";
    EXPECT_EQ(tickets[0].first, 9101);
    EXPECT_TRUE(tickets[0].second.contains(QStringLiteral("PRODUTO PL-2")) && tickets[0].second.contains(QStringLiteral("PRODUTO PL-1")));
    EXPECT_EQ(tickets[1].first, 9102);
    EXPECT_FALSE(tickets[1].second.contains(QStringLiteral("PRODUTO PL-2")));
    EXPECT_TRUE(tickets[0].second.contains(QStringLiteral("CODIGO TER.: #TERM01")));
    EXPECT_TRUE(ThermalPrinterProvider::activePrinters().isEmpty());
    for (const auto &link : network.links)
        EXPECT_TRUE(link->closed);
}

// An event stored at the save prints the save's hour as "H. PED", not the hour the job ran; printed again
// because a stop may have cut its first print, it carries the reprint mark and that same hour.
TEST_F(DispatcherTest, theOrdersHourIsTheSavesAndAnOrderPrintedAgainAfterAStopSaysItIsAReprintOfIt) {
    putTerminal();
    put({"p-cozinha", "COZINH", "Cozinha", 9101});
    map("p-cozinha", "prod-pl-1");
    auto event = test::eventoMesa("ev-1", "v-1", {test::linhaPendente("pl-1", 1)});
    event.dataImpressao = QDateTime(QDate(2026, 3, 10), QTime(12, 30, 5));
    time.advance(std::chrono::minutes(2));

    dispatch(event);
    event.reimpressao = true;
    time.advance(std::chrono::minutes(3));
    dispatch(event);
    const auto tickets = received();
    ASSERT_EQ(tickets.size(), 2);
    for (const auto &[port, text] : tickets) EXPECT_TRUE(text.contains(QStringLiteral("H. PED: 10/03 12:30:05"))) << text.toStdString();
    EXPECT_FALSE(tickets[0].second.contains(QStringLiteral("REIMPRESSAO")));
    EXPECT_TRUE(tickets[1].second.contains(QStringLiteral("*** REIMPRESSAO ***")));
}

TEST_F(DispatcherTest, aPrinterThatIsOffFailsItsLinesAndTheNextOneStillPrints) {
    putTerminal();
    put({"p-a", "AAAAAA", "A", 9109});   // refused
    put({"p-b", "BBBBBB", "B", 9102});
    map("p-a", "prod-pl-1");
    map("p-b", "prod-pl-1");
    map("p-b", "prod-pl-2");
    const PrintingResults results =
        dispatch(test::eventoMesa("ev-1", "v-1", {test::linhaPendente("pl-1", 1), test::linhaPendente("pl-2", 1)}));
    EXPECT_EQ(where(results.failures), (QStringList{"pl-1@A"}));
    EXPECT_EQ(where(results.successes), (QStringList{"pl-1@B", "pl-2@B"}));
    ASSERT_FALSE(results.failures.empty());
    EXPECT_EQ(results.failures[0].impressoraId, QStringLiteral("p-a"));
    EXPECT_EQ(results.failures[0].success, false);
}

TEST_F(DispatcherTest, aTicketThatCantBeBuiltFailsOnlyItsPrinter) {
    // Without a terminal row the order ticket can't be laid out; the token printer needs none.
    put({"p-a", "AAAAAA", "A", 9101});
    put({"p-b", "BBBBBB", "B", 9102, true});
    map("p-a", "prod-pl-1");
    map("p-b", "prod-pl-1");
    const PrintingResults results = dispatch(test::eventoBalcao("ev-1", "v-1", {test::linhaPendente("pl-1", 1)}));
    EXPECT_EQ(where(results.failures), (QStringList{"pl-1@A"}));
    EXPECT_EQ(where(results.successes), (QStringList{"pl-1@B(ficha)"}));
    EXPECT_TRUE(ThermalPrinterProvider::activePrinters().isEmpty());
}

TEST_F(DispatcherTest, tokensOnlyForCounterSalesOnATokenPrinterAndTheSenhaOnlyWhereItIsPrinted) {
    putTerminal();
    put({"p-ficha", "FICHAS", "Fichas", 9101, true, true});
    put({"p-cozinha", "COZINH", "Cozinha", 9102, false, false});
    map("p-ficha", "prod-pl-1");
    map("p-cozinha", "prod-pl-1");

    const PrintingResults mesa = dispatch(test::eventoMesa("ev-1", "v-1", {test::linhaPendente("pl-1", 2)}));
    EXPECT_EQ(where(mesa.successes), (QStringList{"pl-1@Fichas(ficha)", "pl-1@Cozinha"}));
    auto tickets = received();
    ASSERT_EQ(tickets.size(), 2);
    EXPECT_TRUE(tickets[0].second.contains(QStringLiteral("MESA: 12 #MESAABCD"))) << "a table sale gets an order ticket";
    EXPECT_FALSE(tickets[0].second.contains(QStringLiteral("Ficha 1")));

    network.links.clear();
    const PrintingResults balcao =
        dispatch(test::eventoBalcao("ev-2", "v-1", {test::linhaPendente("pl-1", 2)}, QStringLiteral("7")));
    EXPECT_EQ(balcao.successes.size(), 2);
    tickets = received();
    ASSERT_EQ(tickets.size(), 2);
    EXPECT_TRUE(tickets[0].second.contains(QStringLiteral("Ficha 2 de 2")));
    EXPECT_EQ(tickets[0].second.count(QStringLiteral("SENHA: 7")), 2);
    EXPECT_TRUE(tickets[1].second.contains(QStringLiteral("BALCAO #BALCAO01")));
    EXPECT_FALSE(tickets[1].second.contains(QStringLiteral("SENHA")));
}

TEST_F(DispatcherTest, aFailingLookupGivesNoResultsAndLeavesNoPrinterConnected) {
    put({"p-a", "AAAAAA", "A", 9101});
    map("p-a", "prod-pl-1");
    ImpressoraEntity heldElsewhere;
    heldElsewhere.nome = QStringLiteral("Outra");
    heldElsewhere.codigoInterno = QStringLiteral("OUTRAA");
    heldElsewhere.ethernetConnection = EthernetConnection{QStringLiteral("127.0.0.1"), 9105};
    (void)runTask(ThermalPrinterProvider::getReadyOrThrow(heldElsewhere));
    file.c().execute(QStringLiteral("DROP TABLE produto_impressora_map"));

    PrintingResults results;
    EXPECT_NO_THROW(results = dispatch(test::eventoMesa("ev-1", "v-1", {test::linhaPendente("pl-1", 1)})));
    EXPECT_TRUE(results.isEmpty());
    EXPECT_TRUE(ThermalPrinterProvider::activePrinters().isEmpty());
    ASSERT_EQ(network.links.size(), 1);
    EXPECT_TRUE(network.links[0]->closed);
}

TEST_F(DispatcherTest, anEventOfUnmappedProductsSettlesItsLinesWithoutPrinterAndConnectsToNone) {
    put({"p-a", "AAAAAA", "A", 9101});
    const PrintingResults results = dispatch(test::eventoMesa("ev-1", "v-1", {test::linhaPendente("pl-1", 1)}));
    EXPECT_TRUE(results.successes.empty());
    EXPECT_TRUE(results.failures.empty());
    ASSERT_EQ(results.semImpressora.size(), 1U);
    EXPECT_TRUE(results.semImpressora[0].semImpressora());
    EXPECT_TRUE(network.links.isEmpty());
}

// The product was routed after the line was saved without a printer: the line is an order long served,
// not one for the printer the product has now.
TEST_F(DispatcherTest, aLineSettledWithoutPrinterIsNotRoutedToThePrinterItsProductGotSince) {
    putTerminal();
    put({"p-cozinha", "COZINH", "Cozinha", 9101});
    map("p-cozinha", "prod-pl-1");
    map("p-cozinha", "prod-pl-2");
    const ProdutoPrintingEntity servida = ProdutoPrintingEntity::withoutPrinter(test::linhaPendente("pl-1", 1));
    const PrintingResults results = dispatch(test::eventoMesa("ev-1", "v-1", {servida, test::linhaPendente("pl-2", 1)}));
    EXPECT_EQ(where(results.successes), QStringList{"pl-2@Cozinha"});
    EXPECT_EQ(results.semImpressora, std::vector<ProdutoPrintingEntity>{servida});
    const auto tickets = received();
    ASSERT_EQ(tickets.size(), 1);
    EXPECT_FALSE(tickets[0].second.contains(QStringLiteral("PRODUTO PL-1")));

    EXPECT_EQ(runTask(dispatcher.produtosComImpressora({QStringLiteral("prod-pl-1"), QStringLiteral("prod-x")})),
              QSet<QString>{QStringLiteral("prod-pl-1")});
}

TEST(MakeOrderPrintDispatcher, needsAnOpenDatabase) {
    test::FixedDatabaseSource closed(nullptr);
    EXPECT_THROW((void)makeOrderPrintDispatcher(closed), StateError);
}

} // namespace
} // namespace pdv::order_print_dispatcher_test
