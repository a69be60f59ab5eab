// The terminal killed (SIGKILL) at random moments of its sale road, against the loopback back office.
//
// One process of this executable, started by the test with the road's environment, is the terminal: the
// app wired as main() wires it (its own start-up, job engine, sync and printers on the back office's
// sinks) over a data folder that outlives it. It sells as the screens do, through their actions: tables
// opened, launched, saved (the kitchen's print events), paid and finished, and counter sales paid and
// finished; at each start it first finishes what the one before left open. The test starts it, kills it
// after a random delay (and at least once just after an order ticket went out, where the process stops
// itself for it), starts it again, and so on; then a last start only lets the jobs run and the uploads
// drain, and the test reads app.db and the back office: nothing half written, nothing the kitchen or the
// back office misses or gets twice.
//
// The delays come from one seed, printed at the start: PDV_KILL_ROAD_SEED=<seed> replays a run, and
// PDV_KILL_ROAD_KILLS=<n> sets how many kills it makes (CONTRIBUTING.md has the long run).
//
// The checks read only what the road keeps in one folder: the terminal's data folder, the back office's rows
// of the sales, the printers' tickets and what the terminal said it did. PDV_KILL_ROAD_KEEP=<folder> keeps it
// there, and SaleRoadUnderKill.DISABLED_theChecksOfAKeptRoad reads it again; theChecksCatchAKeptRoadCorrupted
// corrupts a short road's folder and sees each check catch it.
#include "app_kit/actions/balcao_create_new_venda.h"
#include "app_kit/actions/balcao_recupera_venda_nao_finalizada.h"
#include "app_kit/actions/helper_update_produto_in_venda.h"
#include "app_kit/actions/mesa_add_new_mesa.h"
#include "app_kit/actions/mesa_get_byid.h"
#include "app_kit/actions/mesa_list_mesas_resumidas.h"
#include "app_kit/actions/mesa_on_save_mesa.h"
#include "app_kit/actions/pagamento_new_pagamento_action.h"
#include "app_kit/actions/venda_add_complemento_action.h"
#include "app_kit/actions/venda_add_observacao_produto_action.h"
#include "app_kit/actions/venda_add_produto_action.h"
#include "app_kit/actions/venda_finaliza_venda.h"
#include "app_kit/actions/venda_selected_complementos_list.h"
#include "core/cardapio/application/produto_data_provider.h"
#include "core/cardapio/factories/make_produto_data_provider.h"
#include "core/job/application/job_engine.h"
#include "core/pagamento/application/pagamento_mapper.h"
#include "core/pagamento/infra/models/meio_pagamento_row.h"
#include "core/pagamento/infra/repositories/pagamento_db_repository.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/pessoa/infra/repositories/pessoas_db_repository.h"
#include "core/print/infra/drivers/printer_link.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "core/shared/cache/tovra_app_services.h"
#include "core/shared/cache/tovra_app_state.h"
#include "core/taxas/application/use_cases/find_many_taxas_use_case.h"
#include "core/taxas/factories/make_find_many_taxas_use_case.h"
#include "core/venda/application/factories/make_edicao_venda_use_cases.h"
#include "core/venda/application/use_cases/add_taxa_use_case.h"
#include "database/powersync/sync_database.h"
#include "e2e/app_instance.h"
#include "e2e/file_secure_storage.h"
#include "infrastructure/services/payment_service.h"
#include "shared/helpers/remove_diacritics.h"
#include "shared/sql/connection.h"
#include "support/escpos_decoder.h"
#include "support/wait_until.h"
#include "ui/gate/db_usuario_pdv_reader.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <random>

// The Pdv module's plugin is imported once for this executable, in launched_item_dialog_e2e_test.cpp.

namespace pdv::sale_road_kill {
namespace {

using test::AppInstance;
using test::FileSecureStorage;

// What the test hands each process of the terminal.
constexpr const char *kFolderVariable = "PDV_KILL_ROAD_FOLDER";
constexpr const char *kEnvironmentVariable = "PDV_KILL_ROAD_ENVIRONMENT";
constexpr const char *kStageVariable = "PDV_KILL_ROAD_STAGE";
constexpr const char *kChoicesVariable = "PDV_KILL_ROAD_CHOICES";
constexpr const char *kStopAtATicketVariable = "PDV_KILL_ROAD_STOP_AT_A_TICKET";
// What a developer gives the test.
constexpr const char *kSeedVariable = "PDV_KILL_ROAD_SEED";
constexpr const char *kKillsVariable = "PDV_KILL_ROAD_KILLS";
constexpr const char *kRebuildsVariable = "PDV_KILL_ROAD_REBUILDS";
constexpr const char *kKeepVariable = "PDV_KILL_ROAD_KEEP";

const QString kAna = QStringLiteral("adcf2b08-c152-5437-a8f4-88e1471e136a");
const QString kDinheiro = QStringLiteral("9b69445f-e6f6-5c35-8769-a18c752a5f48");
// The stages of a process: the first access, the sales (killed), the last start that only settles.
const QString kAccess = QStringLiteral("acesso");
const QString kSales = QStringLiteral("vendas");
const QString kSettle = QStringLiteral("assentar");
// A short road of its own, not killed, that ends settled: the kept folder the checks' own test corrupts.
const QString kSample = QStringLiteral("amostra");
// Each line the terminal's process tells the test starts so, apart from the test framework's own.
const QByteArray kReportPrefix = QByteArrayLiteral("ESTRADA ");
// Said by a process that stopped itself just after an order ticket went out (kStopAtATicketVariable).
const QString kStoppedAtATicket = QStringLiteral("parada com a comanda enviada");

/// One line to the test that runs this process (see kReportPrefix), sent at once.
void report(const QString &what) {
    const QByteArray line = kReportPrefix + what.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

// ---- the terminal's side: one process of the road ----

/// The codes of the sales this process opened. A table left open by the road before a rebuild is finished
/// by the next process, but those sales are checked only at the back office: a stop at one of their tickets
/// would leave the reprint it causes unjudged.
QSet<QString> &salesOpenedHere() {
    static QSet<QString> codes;
    return codes;
}

/// TCP links that stop this process (SIGSTOP) once an order ticket of a sale it opened has gone out whole
/// and its connection is closed, before its job can write down that it printed: the test kills it there,
/// the one moment a random kill almost never lands on, and the next start must print that ticket again
/// with the reprint mark.
PrinterLinkFactory linksThatStopAtTheFirstOrderTicket() {
    class Stopping final : public PrinterLink {
    public:
        void open(const QString &host, quint16 port, Done done) override { m_inner->open(host, port, std::move(done)); }
        void write(const QByteArray &bytes, Done done) override {
            m_sent += bytes;
            m_inner->write(bytes, std::move(done));
        }
        void queue(const QByteArray &bytes) override {
            m_sent += bytes;
            m_inner->queue(bytes);
        }
        void close() override {
            m_inner->close();
            // Only an order ticket carries its order's hour.
            if (!m_sent.contains("H. PED")) return;
            static const QRegularExpression title(QStringLiteral("(?:MESA: \\S*|BALCAO) #([0-9A-Za-z]+)"));
            const QRegularExpressionMatch sale = title.match(QString::fromLatin1(m_sent));
            if (!sale.hasMatch() || !salesOpenedHere().contains(sale.captured(1))) return;
            report(kStoppedAtATicket);
            std::raise(SIGSTOP);
        }

    private:
        std::unique_ptr<PrinterLink> m_inner = makeTcpPrinterLink();
        QByteArray m_sent;
    };
    return [] { return std::make_unique<Stopping>(); };
}

/// The sale road as the screens walk it, through the actions they call, over a started terminal.
class SaleRoad {
public:
    SaleRoad(AppInstance &app, quint32 choices) : m_app(app), m_random(choices) {
        const std::shared_ptr<const AppDatabaseSource> databases = m_app.databaseServices();
        DbUsuarioPdvReader usuarios(*databases);
        const std::optional<UsuarioPdvEntity> ana = test::runTask(usuarios.findById(kAna));
        if (!ana) throw std::runtime_error("sem a usuária do seed");
        m_ana = *ana;
        m_usuario = ana->toStruct();
        const auto db = databases->appDb();
        PagamentoDbRepository pagamentos(db, std::make_shared<PessoasDbRepository>(db));
        const QHash<QString, MeioPagamentoRow> meios = test::runTask(pagamentos.fetchMeiosPagamentoMap({kDinheiro}));
        if (!meios.contains(kDinheiro)) throw std::runtime_error("sem o dinheiro do seed");
        m_dinheiro = PagamentoMapper::meioPagamentoFromRow(meios.value(kDinheiro)).toStruct();
        for (const ProdutoEntity &produto : test::runTask(makeProdutoDataProvider(*databases)->getAll(std::nullopt, {}))) {
            // A product priced at the table asks the operator for its price: left to the screens' tests.
            if (!produto.permiteAlterarPreco) m_produtos.push_back(produto.toStruct());
        }
        if (m_produtos.empty()) throw std::runtime_error("sem produtos no cardápio");
        m_taxas = test::runTask(makeFindManyTaxasUseCase(*databases)->execute());
        m_payments = std::shared_ptr<IPaymentService>(makePaymentService());
    }

    /// What the process before this one left open: every open table and the unfinished counter sale,
    /// each paid for and finished as the operator would on coming back.
    void finishWhatWasLeftOpen() {
        for (const MesaResumidaStruct &mesa : test::runTask(mesaListMesasResumidas(context()))) {
            VendaEntityStruct venda = test::runTask(mesaGetByid(context(), mesa.id()));
            if (venda.produtosLancados().empty()) {
                venda = launchSome(venda);
                save(venda);
            }
            payAndFinish(venda, QStringLiteral("mesa"));
        }
        const TryModifyVendaOutputStruct balcao = test::runTask(balcaoRecuperaVendaNaoFinalizada(context()));
        if (!balcao.success()) throw std::runtime_error(balcao.message().toStdString());
        if (balcao.hasVenda() && !balcao.venda().id().isEmpty()) payAndFinish(balcao.venda(), QStringLiteral("balcao"));
    }

    /// A table opened, launched and saved once or twice, paid for and finished; or a counter sale.
    void sellOnce() {
        if (std::uniform_int_distribution<int>(0, 9)(m_random) < 6) {
            sellAtATable();
        } else {
            sellAtTheCounter();
        }
    }

    /// The same few sales every time, each table of a sale in them: a table saved twice with lines of one
    /// printer (a note and complements among them) and a fee, and a counter sale with a note.
    void sellTheSample() {
        std::vector<ProdutoEntityStruct> daCozinha;
        for (const sql::SqlRow &row : m_app.connection()->select(QStringLiteral(
                 "SELECT m.produto_id FROM produto_impressora_map m JOIN impressora i ON i.id = m.impressora_id WHERE "
                 "i.nome = 'Cozinha' ORDER BY EXISTS (SELECT 1 FROM produto_grupo_complemento_map g WHERE g.produto_id = "
                 "m.produto_id) DESC, m.produto_id"))) {
            for (const ProdutoEntityStruct &produto : m_produtos) {
                if (produto.id == row.at(0).toText()) daCozinha.push_back(produto);
            }
        }
        if (daCozinha.size() < 2) throw std::runtime_error("sem dois produtos da cozinha");
        if (m_taxas.empty()) throw std::runtime_error("sem taxas no terminal");
        const TryModifyVendaOutputStruct aberta = test::runTask(mesaAddNewMesa(context(), m_usuario, QStringLiteral("7"), {}));
        if (!aberta.success()) throw std::runtime_error(aberta.message().toStdString());
        salesOpenedHere().insert(aberta.venda().codigoVenda());
        VendaEntityStruct mesa = launch(aberta.venda(), daCozinha.at(0), true);
        save(mesa);
        mesa = launch(mesa, daCozinha.at(1), false);
        save(mesa);
        mesa = addFee(mesa, m_taxas.front());
        save(mesa);
        payAndFinish(mesa, QStringLiteral("mesa"));
        const TryModifyVendaOutputStruct nova = test::runTask(balcaoCreateNewVenda(context(), m_usuario));
        if (!nova.success()) throw std::runtime_error(nova.message().toStdString());
        salesOpenedHere().insert(nova.venda().codigoVenda());
        payAndFinish(launch(nova.venda(), daCozinha.at(0), true), QStringLiteral("balcao"));
    }

private:
    [[nodiscard]] VendaActionsContext context() const {
        return VendaActionsContext{m_app.databaseServices(), m_clock, {}, m_payments};
    }
    /// The operator's pace: the jobs and the uploads run meanwhile.
    void pause() { QTest::qWait(std::uniform_int_distribution<int>(0, 120)(m_random)); }
    /// One time in `in`.
    bool chance(int in) { return std::uniform_int_distribution<int>(0, in - 1)(m_random) == 0; }

    void sellAtATable() {
        QStringList abertas;
        for (const MesaResumidaStruct &mesa : test::runTask(mesaListMesasResumidas(context()))) abertas << mesa.numeroMesa();
        QString numero;
        do {
            numero = QString::number(std::uniform_int_distribution<int>(1, 99)(m_random));
        } while (abertas.contains(numero));
        const TryModifyVendaOutputStruct aberta = test::runTask(mesaAddNewMesa(context(), m_usuario, numero, abertas));
        if (!aberta.success()) throw std::runtime_error(aberta.message().toStdString());
        salesOpenedHere().insert(aberta.venda().codigoVenda());
        pause();
        VendaEntityStruct venda = launchSome(aberta.venda());
        save(venda);
        if (std::uniform_int_distribution<int>(0, 1)(m_random) == 1) {
            pause();
            venda = launch(venda);
            save(venda);
        }
        if (!m_taxas.empty() && chance(3)) {
            venda = addFee(venda, m_taxas.at(size_t(std::uniform_int_distribution<int>(0, int(m_taxas.size()) - 1)(m_random))));
            save(venda);
        }
        pause();
        payAndFinish(venda, QStringLiteral("mesa"));
    }

    void sellAtTheCounter() {
        const TryModifyVendaOutputStruct nova = test::runTask(balcaoCreateNewVenda(context(), m_usuario));
        if (!nova.success()) throw std::runtime_error(nova.message().toStdString());
        salesOpenedHere().insert(nova.venda().codigoVenda());
        const VendaEntityStruct venda = launchSome(nova.venda());
        pause();
        payAndFinish(venda, QStringLiteral("balcao"));
    }

    VendaEntityStruct launchSome(VendaEntityStruct venda) {
        const int linhas = std::uniform_int_distribution<int>(1, 3)(m_random);
        for (int i = 0; i < linhas; ++i) venda = launch(venda);
        return venda;
    }

    /// One unit of a product of the menu, with one complement of each of its groups, as the complements
    /// sheet adds them, and now and then a note.
    VendaEntityStruct launch(const VendaEntityStruct &venda) {
        const ProdutoEntityStruct &produto = m_produtos.at(
            size_t(std::uniform_int_distribution<int>(0, int(m_produtos.size()) - 1)(m_random)));
        return launch(venda, produto, chance(4));
    }

    VendaEntityStruct launch(const VendaEntityStruct &venda, const ProdutoEntityStruct &produto, bool withNote) {
        const AddProdutoOutputStruct lancado = test::runTask(vendaAddProdutoAction(m_clock, venda, produto, m_usuario));
        VendaEntityStruct comLinha = lancado.venda();
        ProdutoLancadoEntityStruct linha = lancado.produtoLancado();
        const std::vector<sql::SqlRow> grupos = m_app.connection()->select(
            QStringLiteral("SELECT grupo_complementos_id FROM produto_grupo_complemento_map WHERE produto_id = ? "
                           "ORDER BY grupo_complementos_id"),
            {produto.id});
        if (withNote) {
            const TryModifyProdutoLancadoOuputStruct comNota = test::runTask(
                vendaAddObservacaoProdutoAction(*m_app.databaseServices(), m_clock, QStringLiteral("sem cebola, bem passado"), linha));
            if (!comNota.success()) throw std::runtime_error(comNota.message().toStdString());
            linha = comNota.produtoLancado();
        }
        if (grupos.empty() && !withNote) return comLinha;
        for (const sql::SqlRow &grupo : grupos) {
            const QString grupoId = grupo.at(0).toText();
            const std::vector<ComplementosSelectedOuputStruct> opcoes =
                test::runTask(vendaSelectedComplementosList(*m_app.databaseServices(), linha, grupoId));
            if (opcoes.empty()) continue;
            const TryModifyProdutoLancadoOuputStruct comComplemento = test::runTask(
                vendaAddComplementoAction(*m_app.databaseServices(), m_clock, opcoes.front().complemento(), linha, grupoId));
            if (!comComplemento.success()) throw std::runtime_error(comComplemento.message().toStdString());
            linha = comComplemento.produtoLancado();
        }
        return test::runTask(helperUpdateProdutoInVenda(m_clock, comLinha, linha));
    }

    /// One unit of a fee of the terminal, as the fees dialog launches it.
    VendaEntityStruct addFee(const VendaEntityStruct &venda, const TaxaEntity &taxa) {
        const VendaPtr entidade = VendaDomainMapper::fromStruct(venda, m_clock);
        const VendaDomain::TaxaResultante comTaxa = makeAddTaxaUseCase(*m_app.databaseServices(), m_clock)->execute(m_ana.id, m_ana, taxa, *entidade);
        return VendaDomainPresenter::toStruct(*comTaxa.venda);
    }

    void save(const VendaEntityStruct &venda) {
        test::runTask(mesaOnSaveMesa(context(), venda));
        report(QStringLiteral("salva ") + venda.id());
    }

    /// The rest paid in cash, then finished with the receipt printed.
    void payAndFinish(VendaEntityStruct venda, const QString &tipo) {
        const TryModifyVendaOutputStruct paga =
            test::runTask(pagamentoNewPagamentoAction(context(), venda, m_usuario, m_dinheiro, 0));
        if (paga.success()) {
            venda = paga.venda();
            report(QStringLiteral("paga ") + venda.id());
        } else if (paga.message() != QStringLiteral("Venda já está paga")) {
            throw std::runtime_error(paga.message().toStdString());
        }
        pause();
        const TryBaseOutputStruct finalizada =
            test::runTask(vendaFinalizaVenda(context(), venda, FiscalPayload{FiscalOption::imprimir, {}}));
        if (!finalizada.success()) throw std::runtime_error(finalizada.message().toStdString());
        report(QStringLiteral("finalizada ") + venda.id() + u' ' + tipo);
    }

    AppInstance &m_app;
    std::mt19937 m_random;
    SystemClock m_clock;
    UsuarioPdvEntity m_ana;
    UsuarioPdvEntityStruct m_usuario;
    std::vector<TaxaEntity> m_taxas;
    MeioPagamentoEntityStruct m_dinheiro;
    std::vector<ProdutoEntityStruct> m_produtos;
    std::shared_ptr<IPaymentService> m_payments;
};

bool jobEnginePublished() {
    try {
        (void)TovraAppServices::jobEngine();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

/// The jobs a sale leaves: its tickets and its fiscal note.
const QString kSaleJobKeys =
    QStringLiteral("('print_order', 'print_checkout', 'emitir_nota_from_venda', 'solicita_emissao_fiscal_venda')");

/// Settled: nothing waits for upload, no job runs, no job of a sale is due, and none waits for the network or
/// for its sale's rows to come back from the back office: a fiscal job that ran before its sale came back
/// down waits for it, and on a loaded machine that is longer than the two quiet seconds asked below.
bool settled(AppInstance &app) {
    if (test::runTask(app.databases().powerSyncDb()->hasPendingUploads())) return false;
    const auto row = app.connection()->selectFirst(
        QStringLiteral("SELECT count(*) FROM jobs WHERE status = 'running' OR (\"key\" IN %1 AND (status IN "
                       "('waiting_network', 'waiting_dependency') OR (status = 'pending' AND scheduled_at <= ?)))")
            .arg(kSaleJobKeys),
        {QDateTime::currentSecsSinceEpoch()});
    return row && row->at(0).toInt() == 0;
}

// The terminal's environment file, pointing at this back office.
bool writeEnvironmentOf(const test::BackOfficePeer &backOffice, const QString &path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(backOffice.environment().toUtf8()) >= 0;
}

// The process the test starts: PDV_KILL_ROAD_STAGE says which part of the road it walks. Run alone it has
// nothing to do.
TEST(SaleRoadUnderKill, DISABLED_oneProcessOfTheTerminal) {
    const QString folder = qEnvironmentVariable(kFolderVariable);
    const QString stage = qEnvironmentVariable(kStageVariable);
    ASSERT_FALSE(folder.isEmpty()) << "roda só como processo do teste SaleRoadUnderKill";
    QFile environmentFile(qEnvironmentVariable(kEnvironmentVariable));
    ASSERT_TRUE(environmentFile.open(QIODevice::ReadOnly)) << "sem a configuração do back office";
    const QString environment = QString::fromUtf8(environmentFile.readAll());
    test::TerminalMachine machine(folder);
    machine.keyring = std::make_unique<FileSecureStorage>(folder + QStringLiteral("/cofre.json"));

    if (stage == kAccess) {
        AppInstance app(machine, environment);
        ASSERT_TRUE(app.shown());
        ASSERT_TRUE(app.accessThroughOnboarding());
        ASSERT_TRUE(app.tapNamed("confirmButton")) << "sem as boas-vindas";
        ASSERT_TRUE(test::waitUntil([&] {
            return app.count(QStringLiteral("produto")) >= 30 && app.count(QStringLiteral("usuario_pdv")) >= 2 &&
                   app.count(QStringLiteral("produto_grupo_complemento_map")) >= 3 &&
                   app.count(QStringLiteral("impressora_terminal_map")) >= 2 &&
                   app.count(QStringLiteral("meio_pagamento")) >= 1 &&
                   app.connection()->selectFirst(QStringLiteral("SELECT 1 FROM preferencias_terminal WHERE fiscal_ativo = 1 "
                                                                "AND compartilhar_mesas = 0")).has_value();
        }, 120'000)) << "o seed não chegou ao app.db";
        report(QStringLiteral("pronto"));
        return;
    }

    AppInstance app(machine, environment, nullptr, AppInstance::Start::full);
    ASSERT_TRUE(app.booted());
    ASSERT_TRUE(app.shown());
    ASSERT_TRUE(test::waitUntil([] { return TovraAppState::isInitialized() && jobEnginePublished(); }, 120'000))
        << "o terminal não carregou a sessão";
    ASSERT_FALSE(TovraAppState::compartilharMesas()) << "as mesas deste teste ficam no terminal";
    if (qEnvironmentVariableIsSet(kStopAtATicketVariable)) {
        ThermalPrinterProvider::configure({nullptr, linksThatStopAtTheFirstOrderTicket(), ThermalPrinterProvider::spooler()});
    }

    if (stage == kSales) {
        SaleRoad road(app, quint32(qEnvironmentVariableIntValue(kChoicesVariable)));
        report(QStringLiteral("pronto"));
        try {
            road.finishWhatWasLeftOpen();
            // The test kills the process long before the road's end: the bound only ends a forgotten one.
            for (int venda = 0; venda < 1000; ++venda) road.sellOnce();
        } catch (const std::exception &e) {
            FAIL() << "a venda falhou: " << e.what();
        }
        return;
    }

    if (stage == kSample) {
        SaleRoad road(app, 0);
        try {
            // A sample killed at its first ticket left its table open.
            road.finishWhatWasLeftOpen();
            road.sellTheSample();
        } catch (const std::exception &e) {
            FAIL() << "a venda falhou: " << e.what();
        }
    } else {
        ASSERT_EQ(stage, kSettle);
    }
    report(QStringLiteral("pronto"));
    // Twice in a row, a second apart: a job that a pass has just taken is still to be counted.
    QElapsedTimer waited;
    waited.start();
    int seguidas = 0;
    while (seguidas < 2 && waited.elapsed() < 120'000) {
        QTest::qWait(1000);
        seguidas = settled(app) ? seguidas + 1 : 0;
    }
    if (seguidas < 2) {
        // What kept it from settling, for the test's message.
        const auto sync = app.databases().powerSyncDb();
        const auto queued = app.connection()->selectFirst(QStringLiteral("SELECT count(*), min(table_name || ' ' || op) FROM sync_crud"));
        std::printf("fila: %s alterações (%s); erro de envio: %s\n", qPrintable(queued->at(0).toText()),
                    qPrintable(queued->at(1).toText()), qPrintable(sync->status().value().uploadError));
        for (const auto &row : app.connection()->select(QStringLiteral(
                 "SELECT \"key\", status, attempts FROM jobs WHERE status = 'running' OR (status IN ('pending', "
                 "'waiting_network', 'waiting_dependency') AND \"key\" IN %1)").arg(kSaleJobKeys))) {
            std::printf("tarefa: %s %s %s\n", qPrintable(row.at(0).toText()), qPrintable(row.at(1).toText()),
                        qPrintable(row.at(2).toText().left(300)));
        }
        std::fflush(stdout);
    }
    report(QStringLiteral("assentado ") + (seguidas >= 2 ? QStringLiteral("sim") : QStringLiteral("não")));
}

// ---- the test's side ----

/// How the road went: the sales each process said it saved, paid and finished.
struct RoadFigures {
    int processes = 0;
    int kills = 0;
    int killsWhileStarting = 0;
    int killsAtATicket = 0;
    int rebuilds = 0;
    int killsAroundRebuild = 0;
    int killsAtTheSetAside = 0;
    QSet<QString> saved;
    QSet<QString> paid;
    QMap<QString, QString> finished; // sale → "mesa" or "balcao"
};

/// One process of the terminal over the machine's folder.
class TerminalRun {
public:
    enum class AtATicket { goOn, stop };
    TerminalRun(const QString &stage, const QString &folder, const QString &environmentFile, const QString &scratch,
                quint32 choices, AtATicket atATicket = AtATicket::goOn) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (atATicket == AtATicket::stop) env.insert(QString::fromLatin1(kStopAtATicketVariable), QStringLiteral("1"));
        env.insert(QString::fromLatin1(kStageVariable), stage);
        env.insert(QString::fromLatin1(kFolderVariable), folder);
        env.insert(QString::fromLatin1(kEnvironmentVariable), environmentFile);
        env.insert(QString::fromLatin1(kChoicesVariable), QString::number(choices));
        // What a killed process leaves in its temporary and home folders stays inside the test's own.
        for (const char *name : {"TMPDIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            const QString path = scratch + u'/' + QString::fromLatin1(name).toLower();
            QDir().mkpath(path);
            env.insert(QString::fromLatin1(name), path);
        }
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        m_process.setProgram(QCoreApplication::applicationFilePath());
        m_process.setArguments({QStringLiteral("--gtest_also_run_disabled_tests"),
                                QStringLiteral("--gtest_filter=SaleRoadUnderKill.DISABLED_oneProcessOfTheTerminal")});
        m_process.start();
        m_clock.start();
    }
    ~TerminalRun() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10'000);
        }
    }
    TerminalRun(const TerminalRun &) = delete;
    TerminalRun &operator=(const TerminalRun &) = delete;

    [[nodiscard]] bool running() const { return m_process.state() != QProcess::NotRunning; }
    [[nodiscard]] qint64 elapsed() const { return m_clock.elapsed(); }
    /// When it said it was ready, in ms from its start; -1 before that.
    [[nodiscard]] qint64 readyAt() {
        read();
        return m_readyAt;
    }

    /// Waits up to limitMs (the process goes on); false when it ended meanwhile.
    bool runFor(qint64 limitMs) {
        const qint64 until = elapsed() + limitMs;
        return test::waitUntil([&] {
            read();
            return !running() || elapsed() >= until;
        }, int(limitMs) + 60'000) && running();
    }
    bool waitUntilReady(int limitMs) {
        return test::waitUntil([&] { return readyAt() >= 0 || !running(); }, limitMs) && readyAt() >= 0;
    }
    /// Whether it said within limitMs that it stopped with an order ticket sent.
    bool stopsAtATicket(int limitMs) {
        return test::waitUntil([&] { return reported(kStoppedAtATicket) || !running(); }, limitMs) && reported(kStoppedAtATicket);
    }
    void kill() {
        m_process.kill();
        m_process.waitForFinished(30'000);
        read();
    }
    /// Whether it ended by itself, with status 0, within limitMs.
    bool endsWell(int limitMs) {
        const bool ended = test::waitUntil([&] {
            read();
            return !running();
        }, limitMs);
        read();
        return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    void addTo(RoadFigures &figures) {
        read();
        for (const QString &line : m_reports) {
            const QStringList words = line.split(u' ');
            if (words.value(0) == QLatin1String("salva")) figures.saved.insert(words.value(1));
            if (words.value(0) == QLatin1String("paga")) figures.paid.insert(words.value(1));
            if (words.value(0) == QLatin1String("finalizada")) figures.finished.insert(words.value(1), words.value(2));
        }
    }
    [[nodiscard]] bool reported(const QString &line) {
        read();
        return m_reports.contains(line);
    }
    /// Its output's last lines, for a failure's message.
    [[nodiscard]] std::string tail() {
        read();
        m_output += QString::fromUtf8(m_process.readAllStandardError());
        return m_output.right(6000).toStdString();
    }

private:
    void read() {
        m_process.setReadChannel(QProcess::StandardOutput);
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine();
            m_output += QString::fromUtf8(line);
            if (!line.startsWith(kReportPrefix)) continue;
            const QString report = QString::fromUtf8(line.mid(kReportPrefix.size()).trimmed());
            m_reports << report;
            if (report == QLatin1String("pronto") && m_readyAt < 0) m_readyAt = elapsed();
        }
    }

    QProcess m_process;
    QElapsedTimer m_clock;
    QStringList m_reports;
    QString m_output;
    qint64 m_readyAt = -1;
};

/// The seed with the tables kept on the terminal and the fiscal mode on: each finished sale asks for its note.
QString seedOfTheRoad(const QTemporaryDir &folder) {
    QFile original(QStringLiteral(PDV_PEERS_DIR "/backoffice/seed.json"));
    if (!original.open(QIODevice::ReadOnly)) return {};
    QJsonObject seed = QJsonDocument::fromJson(original.readAll()).object();
    QJsonObject tabelas = seed.value(QStringLiteral("tabelas")).toObject();
    QJsonArray preferencias = tabelas.value(QStringLiteral("preferencias_terminal")).toArray();
    QJsonObject terminal = preferencias.first().toObject();
    terminal[QStringLiteral("compartilhar_mesas")] = 0;
    terminal[QStringLiteral("fiscal_ativo")] = 1;
    preferencias[0] = terminal;
    tabelas[QStringLiteral("preferencias_terminal")] = preferencias;
    seed[QStringLiteral("tabelas")] = tabelas;
    QFile copy(folder.filePath(QStringLiteral("seed.json")));
    if (!copy.open(QIODevice::WriteOnly)) return {};
    copy.write(QJsonDocument(seed).toJson());
    return copy.fileName();
}

/// One check's outcome: how many it looked at and what it found wrong (a few ids for the message).
struct Finding {
    qint64 looked = 0;
    QStringList wrong;
    [[nodiscard]] std::string sample() const { return wrong.mid(0, 5).join(QStringLiteral(", ")).toStdString(); }
};

QStringList column(sql::Connection &db, const QString &query, const sql::SqlParams &params = {}) {
    QStringList values;
    for (const sql::SqlRow &row : db.select(query, params)) values << row.at(0).toText();
    return values;
}

qint64 countOf(sql::Connection &db, const QString &query) { return db.selectFirst(query)->at(0).toInt(); }

// The sales (venda v) finished and not cancelled.
const QString kFinished = QStringLiteral("v.data_finalizacao IS NOT NULL AND v.data_cancelamento IS NULL");
// A line sent to the kitchen: every line of a table (sent at each save) and of a finished counter sale.
const QString kSentLines = QStringLiteral(
    "SELECT pl.id, pl.venda_id FROM produto_lancado pl JOIN venda v ON v.id = pl.venda_id WHERE COALESCE(pl.removido, 0) = 0 "
    "AND (v.tipo_venda <> 'balcao' OR (") + kFinished + QStringLiteral("))");
// A job that will still run.
const QString kLiveJob = QStringLiteral("status IN ('pending', 'waiting_network', 'waiting_dependency')");

struct Inspection {
    QStringList integrity;
    Finding foreignKeys;
    Finding underpaid;
    Finding empty;
    Finding orphans;
    Finding lostFinish;     // said finished by the terminal, not finished in app.db
    Finding lineNeverSent;  // a sent line in no print event
    Finding lineSentTwice;  // a sent line in more than one print event
    Finding eventStuck;     // an event neither printed nor with a live job
    Finding jobsRunning;    // jobs left running after the settling start
    Finding receiptNotDone; // a finished sale's receipt job neither completed nor shown to the operator as failed
    Finding fiscalNotDone;  // a finished sale's fiscal job neither completed nor failed with its feedback on the sale
    Finding differsAtBackOffice; // a sale whose back-office rows differ from app.db's
    Finding ticketTwice;    // a print event printed again as a new order (no reprint mark)
    Finding ticketMissing;  // a print event its printer answered without its ticket in the sink
    Finding ticketOfNoEvent; // a whole order ticket whose sale, "H. PED" and lines are no event of its printer
    Finding receiptTwice;   // a receipt printed again without the reprint mark
    Finding receiptMissing; // a receipt job completed without a receipt in the sink
};

/// The sales whose local records (jobs, print events) stayed in a damaged file the road rebuilt: only the
/// back office's rows are checked for them.
struct Excluded {
    QSet<QString> sales;
};

Inspection inspectDatabase(const QString &path, const RoadFigures &figures, const Excluded &excluded) {
    Inspection found;
    const auto db = sql::Connection::open(path);
    found.integrity = column(*db, QStringLiteral("PRAGMA integrity_check"));
    for (const sql::SqlRow &row : db->select(QStringLiteral("PRAGMA foreign_key_check"))) {
        found.foreignKeys.wrong << row.at(0).toText() + u'#' + row.at(1).toText();
    }
    found.foreignKeys.looked = countOf(*db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"));

    const qint64 finished = countOf(*db, QStringLiteral("SELECT count(*) FROM venda v WHERE ") + kFinished);
    found.underpaid.looked = finished;
    found.underpaid.wrong = column(*db, QStringLiteral(
        "SELECT v.id FROM venda v WHERE ") + kFinished +
        QStringLiteral(" AND COALESCE((SELECT sum(p.valor) FROM pagamento p WHERE p.venda_id = v.id AND "
                       "COALESCE(p.cancelado, 0) = 0), 0) + 0.005 < v.valor_final"));
    found.empty.looked = finished;
    found.empty.wrong = column(*db, QStringLiteral(
        "SELECT v.id FROM venda v WHERE ") + kFinished +
        QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM produto_lancado pl WHERE pl.venda_id = v.id AND "
                       "COALESCE(pl.removido, 0) = 0)"));
    const QList<QPair<QString, QString>> children{
        {QStringLiteral("produto_lancado"), QStringLiteral("SELECT 'item ' || id FROM produto_lancado WHERE venda_id NOT IN (SELECT id FROM venda)")},
        {QStringLiteral("pagamento"), QStringLiteral("SELECT 'pagamento ' || id FROM pagamento WHERE venda_id NOT IN (SELECT id FROM venda)")},
        {QStringLiteral("taxa_lancada"), QStringLiteral("SELECT 'taxa ' || id FROM taxa_lancada WHERE venda_id NOT IN (SELECT id FROM venda)")},
        {QStringLiteral("complemento_lancado"), QStringLiteral("SELECT 'complemento ' || id FROM complemento_lancado WHERE "
                                                               "produto_lancado_id NOT IN (SELECT id FROM produto_lancado)")},
        {QStringLiteral("observacao_lancada"), QStringLiteral("SELECT 'observação ' || id FROM observacao_lancada WHERE "
                                                              "produto_lancado_id NOT IN (SELECT id FROM produto_lancado)")},
    };
    for (const auto &[table, query] : children) {
        found.orphans.looked += countOf(*db, QStringLiteral("SELECT count(*) FROM ") + table);
        found.orphans.wrong += column(*db, query);
    }

    const QStringList finishedIds = column(*db, QStringLiteral("SELECT v.id FROM venda v WHERE ") + kFinished);
    const QSet<QString> finishedHere(finishedIds.begin(), finishedIds.end());
    for (auto it = figures.finished.begin(); it != figures.finished.end(); ++it) {
        ++found.lostFinish.looked;
        if (!finishedHere.contains(it.key())) found.lostFinish.wrong << it.key();
    }

    for (const sql::SqlRow &row : db->select(QStringLiteral(
             "SELECT s.id, (SELECT count(DISTINCT pp.order_printing_job_id) FROM produto_printing pp "
             "WHERE pp.produto_lancado_id = s.id), s.venda_id FROM (") + kSentLines + QStringLiteral(") s"))) {
        if (excluded.sales.contains(row.at(2).toText())) continue;
        ++found.lineNeverSent.looked;
        ++found.lineSentTwice.looked;
        if (row.at(1).toInt() == 0) found.lineNeverSent.wrong << row.at(0).toText();
        if (row.at(1).toInt() > 1) found.lineSentTwice.wrong << row.at(0).toText();
    }

    for (const sql::SqlRow &row : db->select(QStringLiteral(
             "SELECT e.id, EXISTS (SELECT 1 FROM produto_printing pp WHERE pp.order_printing_job_id = e.id) AND "
             "NOT EXISTS (SELECT 1 FROM produto_printing pp WHERE pp.order_printing_job_id = e.id AND pp.impressora_id IS NULL "
             "AND pp.success IS NULL), "
             "EXISTS (SELECT 1 FROM jobs j WHERE j.\"key\" = 'print_order' AND json_extract(j.payload, '$.printingJobId') = e.id "
             "AND j.") + kLiveJob + QStringLiteral(") FROM order_printing_job e"))) {
        ++found.eventStuck.looked;
        if (row.at(1).toInt() == 0 && row.at(2).toInt() == 0) found.eventStuck.wrong << row.at(0).toText();
    }
    found.jobsRunning.looked = countOf(*db, QStringLiteral("SELECT count(*) FROM jobs"));
    found.jobsRunning.wrong = column(*db, QStringLiteral("SELECT \"key\" || ' ' || id FROM jobs WHERE status = 'running'"));

    // A job's end as the operator sees it: completed, or failed where the operator is told so. A receipt
    // that failed is offered in the failed-print banner (a refused print kept for it); a fiscal note that
    // failed leaves its feedback on the sale, shown in the sales history.
    const bool refusedPrints = db->selectFirst(QStringLiteral(
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'impressao_recusada'")).has_value();
    const QString receiptShown = refusedPrints
        ? QStringLiteral("EXISTS (SELECT 1 FROM impressao_recusada r WHERE r.tipo = 'comprovante' AND r.referencia = v.id)")
        : QStringLiteral("0");
    for (const sql::SqlRow &row : db->select(QStringLiteral(
             "SELECT v.id, EXISTS (SELECT 1 FROM jobs j WHERE j.\"key\" = 'print_checkout' AND "
             "json_extract(j.payload, '$.vendaId') = v.id AND j.status = 'completed') OR %1, "
             "EXISTS (SELECT 1 FROM jobs j WHERE j.\"key\" IN ('emitir_nota_from_venda', 'solicita_emissao_fiscal_venda') "
             "AND json_extract(j.payload, '$.vendaId') = v.id AND (j.status = 'completed' OR (j.status IN ('failed', 'expired') "
             "AND v.feedback_emissao_fiscal IS NOT NULL))) FROM venda v WHERE ").arg(receiptShown) + kFinished)) {
        if (excluded.sales.contains(row.at(0).toText())) continue;
        ++found.receiptNotDone.looked;
        ++found.fiscalNotDone.looked;
        if (row.at(1).toInt() == 0) found.receiptNotDone.wrong << row.at(0).toText();
        if (row.at(2).toInt() == 0) found.fiscalNotDone.wrong << row.at(0).toText();
    }
    return found;
}

// The tables a sale's upload writes, each with the column that ties its rows to the sale ("line:" when it
// hangs off one of the sale's lines).
struct SaleTable {
    QString table;
    QString parent;
};
const std::vector<SaleTable> kSaleTables{
    {QStringLiteral("venda"), QStringLiteral("id")},
    {QStringLiteral("produto_lancado"), QStringLiteral("venda_id")},
    {QStringLiteral("complemento_lancado"), QStringLiteral("line:produto_lancado_id")},
    {QStringLiteral("observacao_lancada"), QStringLiteral("line:produto_lancado_id")},
    {QStringLiteral("taxa_lancada"), QStringLiteral("venda_id")},
    {QStringLiteral("pagamento"), QStringLiteral("venda_id")},
};

/// A value as both sides compare it: the back office's JSON and app.db's columns write a number, a flag or
/// an empty value differently.
QString jsonText(const QJsonValue &value) {
    if (value.isNull() || value.isUndefined()) return {};
    if (value.isBool()) return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.isDouble()) return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

QString sqlText(const sql::SqlValue &value) {
    if (value.isNull()) return {};
    if (value.isText()) return value.toText();
    return QString::number(value.toReal(), 'g', 15);
}

/// What the test keeps of a road beside the terminal's folder ("maquina"), so that the checks read it all
/// again later: the back office's rows of the sales (back-office/<table>.json), the printer sinks' tickets
/// in their order (impressoras/<printer>/), and what the terminal said it did (estrada.json).
struct KeptRoad {
    QString root;
    RoadFigures figures;
    Excluded excluded;
    [[nodiscard]] QString database() const { return root + QStringLiteral("/maquina/app.db"); }
    [[nodiscard]] QString printers() const { return root + QStringLiteral("/impressoras"); }
    [[nodiscard]] QJsonArray backOfficeRows(const QString &table) const {
        QFile file(root + QStringLiteral("/back-office/") + table + QStringLiteral(".json"));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array() : QJsonArray();
    }
};

QJsonArray jsonList(const QSet<QString> &values) {
    QStringList sorted(values.begin(), values.end());
    sorted.sort();
    return QJsonArray::fromStringList(sorted);
}

QSet<QString> stringSet(const QJsonValue &value) {
    QSet<QString> values;
    for (const QJsonValue &item : value.toArray()) values.insert(item.toString());
    return values;
}

bool writeJson(const QString &path, const QJsonDocument &document) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(document.toJson()) > 0;
}

/// The back office's side and the road's figures written into root, beside its "maquina".
bool keepTheRoad(const QString &root, const test::BackOfficePeer &backOffice, const RoadFigures &figures,
                 const Excluded &excluded, quint32 seed) {
    if (!QDir().mkpath(root + QStringLiteral("/back-office"))) return false;
    for (const SaleTable &t : kSaleTables) {
        if (!writeJson(root + QStringLiteral("/back-office/") + t.table + QStringLiteral(".json"),
                       QJsonDocument(backOffice.rows(t.table)))) {
            return false;
        }
    }
    for (const QString &printer : {QStringLiteral("Cozinha"), QStringLiteral("Bar")}) {
        const QString folder = root + QStringLiteral("/impressoras/") + printer;
        if (!QDir().mkpath(folder)) return false;
        for (const QJsonValue &job : backOffice.printerJobs(printer)) {
            const QString file = job.toObject().value(QStringLiteral("file")).toString();
            if (!QFile::copy(file, folder + u'/' + QFileInfo(file).fileName())) return false;
        }
    }
    QJsonObject finished;
    for (auto it = figures.finished.begin(); it != figures.finished.end(); ++it) finished[it.key()] = it.value();
    return writeJson(root + QStringLiteral("/estrada.json"),
                     QJsonDocument(QJsonObject{{QStringLiteral("semente"), double(seed)},
                                               {QStringLiteral("salvas"), jsonList(figures.saved)},
                                               {QStringLiteral("pagas"), jsonList(figures.paid)},
                                               {QStringLiteral("finalizadas"), finished},
                                               {QStringLiteral("so_no_back_office"), jsonList(excluded.sales)}}));
}

std::optional<KeptRoad> readKeptRoad(const QString &root) {
    QFile file(root + QStringLiteral("/estrada.json"));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QJsonObject road = QJsonDocument::fromJson(file.readAll()).object();
    KeptRoad kept;
    kept.root = root;
    kept.figures.saved = stringSet(road.value(QStringLiteral("salvas")));
    kept.figures.paid = stringSet(road.value(QStringLiteral("pagas")));
    const QJsonObject finished = road.value(QStringLiteral("finalizadas")).toObject();
    for (auto it = finished.begin(); it != finished.end(); ++it) kept.figures.finished.insert(it.key(), it.value().toString());
    kept.excluded.sales = stringSet(road.value(QStringLiteral("so_no_back_office")));
    if (!QFileInfo::exists(kept.database())) return std::nullopt;
    return kept;
}

/// The back office's final rows against app.db's, sale by sale, in every table the sale's upload writes
/// (the sale, its lines with their complements and notes, its fees and payments), every column the back
/// office stores. A change applied twice, applied out of order or lost shows as a difference; so does a
/// sale, or a row of one, that only one side has.
void inspectBackOffice(const KeptRoad &kept, Inspection &found) {
    const auto db = sql::Connection::open(kept.database());
    // sale → "table/id" → "column=value" of every column compared, on each side.
    std::map<QString, std::map<QString, QStringList>> here;
    std::map<QString, std::map<QString, QStringList>> there;
    // A line's sale, on each side, for the rows that hang off a line.
    QHash<QString, QString> lineHere;
    QHash<QString, QString> lineThere;
    QSet<QString> salesHere;
    for (const SaleTable &t : kSaleTables) {
        const QJsonArray theirs = kept.backOfficeRows(t.table);
        const bool ofALine = t.parent.startsWith(QLatin1String("line:"));
        const QString parent = ofALine ? t.parent.mid(5) : t.parent;
        // The back office stores every column of its schema: those are the ones compared.
        QStringList columns;
        QStringList localColumns;
        for (const sql::SqlRow &row : db->select(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(t.table))) localColumns = row.names();
        if (localColumns.isEmpty()) {
            for (const sql::SqlRow &row : db->select(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(t.table))) {
                localColumns << row.at(0).toText();
            }
        }
        if (!theirs.isEmpty()) {
            for (const QString &column : theirs.first().toObject().keys()) {
                if (column != QLatin1String("id") && localColumns.contains(column)) columns << column;
            }
        } else {
            for (const QString &column : localColumns) {
                if (column != QLatin1String("id")) columns << column;
            }
        }
        const QString selected = columns.isEmpty() ? QString() : QStringLiteral(", ") + columns.join(QStringLiteral(", "));
        for (const sql::SqlRow &row : db->select(QStringLiteral("SELECT id, %1%2 FROM %3").arg(parent, selected, t.table))) {
            QStringList values;
            for (int i = 0; i < columns.size(); ++i) values << columns.at(i) + u'=' + sqlText(row.at(2 + i));
            const QString id = row.at(0).toText();
            const QString owner = ofALine ? lineHere.value(row.at(1).toText(), lineThere.value(row.at(1).toText()))
                                          : row.at(1).toText();
            here[owner][t.table + u'/' + id] = values;
            if (t.table == QLatin1String("venda")) salesHere.insert(id);
            if (t.table == QLatin1String("produto_lancado")) lineHere.insert(id, owner);
        }
        for (const QJsonValue &value : theirs) {
            const QJsonObject row = value.toObject();
            QStringList values;
            for (const QString &column : columns) values << column + u'=' + jsonText(row.value(column));
            const QString id = row.value(QStringLiteral("id")).toString();
            const QString parentId = row.value(parent).toString();
            const QString owner = ofALine ? lineThere.value(parentId, lineHere.value(parentId)) : parentId;
            there[owner][t.table + u'/' + id] = values;
            if (t.table == QLatin1String("produto_lancado")) lineThere.insert(id, owner);
        }
    }
    QSet<QString> sales = salesHere;
    for (const QString &sale : kept.figures.saved) sales.insert(sale);
    for (auto it = kept.figures.finished.begin(); it != kept.figures.finished.end(); ++it) sales.insert(it.key());
    for (const QString &sale : sales) {
        ++found.differsAtBackOffice.looked;
        const auto &mine = here[sale];
        const auto &theirs = there[sale];
        QStringList differs;
        if (mine.empty() && theirs.empty()) differs << QStringLiteral("ausente do app.db e do back office");
        for (const auto &[row, values] : mine) {
            const auto other = theirs.find(row);
            if (other == theirs.end()) {
                differs << row + QStringLiteral(" ausente");
                continue;
            }
            for (int i = 0; i < values.size(); ++i) {
                if (values.at(i) != other->second.value(i)) differs << row + u' ' + values.at(i) + QStringLiteral(" ≠ ") + other->second.value(i);
            }
        }
        for (const auto &[row, values] : theirs) {
            if (!mine.contains(row)) differs << row + QStringLiteral(" só no back office");
        }
        if (!differs.isEmpty()) found.differsAtBackOffice.wrong << sale + QStringLiteral(": ") + differs.mid(0, 3).join(QStringLiteral("; "));
    }
}

/// A name as both a ticket and app.db give it: its letters only, without accents, cut where a ticket cuts a
/// long one. The ticket wraps, cuts and marks what app.db stores whole.
QString lettersOf(const QString &text) {
    QString letters;
    for (const QChar c : removeDiacritics(text)) {
        if (c.isLetter()) letters += c.toUpper();
    }
    return letters.left(20);
}

/// A line of an order ticket: its product, quantity, and the notes and complements under it.
QString lineKey(const QString &produto, const QString &quantidade, QStringList extras) {
    extras.sort();
    return produto + u'×' + quantidade + u'[' + extras.join(u',') + u']';
}

/// An order ticket's key: the sale, "H. PED" and its lines. The same order printed twice has it twice.
QString orderKey(const QString &codigo, const QString &hora, QStringList lines) {
    lines.sort();
    return codigo + u'@' + hora + QStringLiteral(": ") + lines.join(QStringLiteral(" | "));
}

// The order tickets of the checked sales printed again with the reprint mark: what the check of tickets
// printed twice has to judge.
const QString kReprintedOrders = QStringLiteral("comandas reimpressas");

/// One ticket a printer sink kept, as far as the checks need it.
struct Ticket {
    enum class Kind { order, receipt, other };
    Kind kind = Kind::other;
    QString codigo;     // the sale's code
    QString horaPedido; // "H. PED" of an order ticket
    QString key;        // an order ticket's sale, hour and lines (orderKey)
    bool reprint = false;
    bool whole = false; // ends with its cut: a ticket a stop cut short has no lines to match
};

Ticket readTicket(const QByteArray &bytes) {
    static const QRegularExpression title(QStringLiteral("\\] (?:MESA: \\S*|BALCAO) #(\\S+)"));
    static const QRegularExpression codigoV(QStringLiteral("CODIGO V\\.: #(\\S+)"));
    static const QRegularExpression hora(QStringLiteral("H\\. PED: (\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d)"));
    static const QRegularExpression printed(QStringLiteral("^\\[[^\\]]*\\] ?(.*)$"));
    static const QRegularExpression quantity(QStringLiteral("^(.*\\S)\\s+(-?[0-9][0-9.,]*)\\s*$"));
    Ticket ticket;
    const QString text = test::decodeEscPos(bytes);
    ticket.reprint = text.contains(QStringLiteral("*** REIMPRESSAO ***"));
    ticket.whole = text.trimmed().endsWith(QLatin1String("CUT"));
    if (const auto m = hora.match(text); m.hasMatch()) {
        ticket.kind = Ticket::Kind::order;
        ticket.horaPedido = m.captured(1);
        if (const auto t = title.match(text); t.hasMatch()) ticket.codigo = t.captured(1);
        // The lines come after the column heads, each block between dividers: the product's row (its name
        // may wrap to the next rows), then a row per note ("*") and complement ("+", "-", "*").
        QStringList lines;
        QString produto;
        QString quantidade;
        QStringList extras;
        bool inLines = false;
        const auto closeLine = [&] {
            if (!produto.isEmpty()) lines << lineKey(lettersOf(produto), quantidade, extras);
            produto.clear();
            quantidade.clear();
            extras.clear();
        };
        for (const QString &row : text.split(u'\n')) {
            const auto shown = printed.match(row);
            if (!shown.hasMatch()) continue;
            const QString content = shown.captured(1).trimmed();
            if (!inLines) {
                inLines = content.startsWith(QLatin1String("PRODUTO")) && content.endsWith(QLatin1String("QTD"));
                continue;
            }
            if (content.startsWith(QLatin1String("---"))) {
                closeLine();
                continue;
            }
            if (content.isEmpty()) continue;
            if (produto.isEmpty()) {
                const auto q = quantity.match(content);
                produto = q.hasMatch() ? q.captured(1) : content;
                quantidade = q.hasMatch() ? q.captured(2) : QString();
            } else if (content.startsWith(u'*') || content.startsWith(u'+') || content.startsWith(u'-')) {
                extras << lettersOf(content);
            } else if (extras.isEmpty()) {
                produto += u' ' + content;
            } else {
                extras.last() = lettersOf(extras.last() + content);
            }
        }
        closeLine();
        ticket.key = orderKey(ticket.codigo, ticket.horaPedido, lines);
    } else if (text.contains(QStringLiteral("NAO E DOCUMENTO FISCAL"))) {
        ticket.kind = Ticket::Kind::receipt;
        if (const auto c = codigoV.match(text); c.hasMatch()) ticket.codigo = c.captured(1);
    }
    return ticket;
}

/// The printers' output read back and matched to app.db: each print event a printer answered is a ticket
/// there with its sale, its "H. PED" and its lines (a reprint of it stands for one a stop cut off), never
/// two without the reprint mark; every whole order ticket is one of those events; each receipt job
/// completed is one receipt, printed again only with the mark.
void inspectTickets(const KeptRoad &kept, Inspection &found, QMap<QString, int> &counted) {
    const auto db = sql::Connection::open(kept.database());
    QSet<QString> excludedCodes;
    for (const sql::SqlRow &row : db->select(QStringLiteral("SELECT id, codigo_venda FROM venda"))) {
        if (kept.excluded.sales.contains(row.at(0).toText())) excludedCodes.insert(row.at(1).toText());
    }
    // printer → its tickets, oldest first; and the order tickets by key.
    std::map<QString, std::vector<Ticket>> tickets;
    std::map<QString, std::map<QString, std::vector<const Ticket *>>> ordersByKey;
    for (const QString &printer : QDir(kept.printers()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir folder(kept.printers() + u'/' + printer);
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) continue;
            Ticket ticket = readTicket(file.readAll());
            counted[ticket.kind == Ticket::Kind::order ? QStringLiteral("comandas")
                    : ticket.kind == Ticket::Kind::receipt ? QStringLiteral("comprovantes") : QStringLiteral("outros")] += 1;
            if (ticket.reprint) counted[QStringLiteral("reimpressões")] += 1;
            if (!ticket.whole) counted[QStringLiteral("cortadas")] += 1;
            if (ticket.codigo.isEmpty() || excludedCodes.contains(ticket.codigo)) continue;
            if (ticket.kind == Ticket::Kind::order && ticket.reprint) counted[kReprintedOrders] += 1;
            tickets[printer].push_back(std::move(ticket));
        }
    }
    for (auto &[printer, list] : tickets) {
        for (const Ticket &t : list) {
            if (t.kind == Ticket::Kind::order) ordersByKey[printer][t.key].push_back(&t);
        }
    }

    // Each event as its printer printed it: the lines the printer answered for, with their notes and
    // complements. A line with quantity 0 only brings new complements of a line the kitchen has.
    std::map<QString, QStringList> extrasOf;
    for (const sql::SqlRow &row : db->select(QStringLiteral("SELECT produto_printing_id, observacao FROM observacao_produto_printing"))) {
        extrasOf[row.at(0).toText()] << lettersOf(row.at(1).toText());
    }
    for (const sql::SqlRow &row : db->select(QStringLiteral("SELECT produto_printing_id, nome FROM complemento_printing"))) {
        extrasOf[row.at(0).toText()] << lettersOf(row.at(1).toText());
    }
    // printer → event → its sale's code, its hour and its lines.
    struct Expected {
        QString codigo;
        QString hora;
        QStringList lines;
    };
    std::map<QString, std::map<QString, Expected>> events;
    for (const sql::SqlRow &row : db->select(QStringLiteral(
             "SELECT i.nome, e.id, e.codigo_venda, e.data_impressao, pp.id, pp.nome, pp.quantidade, e.venda_id "
             "FROM order_printing_job e JOIN produto_printing pp ON pp.order_printing_job_id = e.id "
             "JOIN impressora i ON i.id = pp.impressora_id WHERE pp.success = 1"))) {
        if (kept.excluded.sales.contains(row.at(7).toText())) continue;
        Expected &event = events[row.at(0).toText()][row.at(1).toText()];
        event.codigo = row.at(2).toText();
        event.hora = row.at(3).isNull() ? QString()
                                        : QDateTime::fromSecsSinceEpoch(row.at(3).toInt()).toString(QStringLiteral("dd/MM HH:mm:ss"));
        const double quantidade = row.at(6).toReal();
        const QString nome = row.at(5).toText() + (quantidade == 0.0 ? QStringLiteral(" (item já lançado)") : QString());
        event.lines << lineKey(lettersOf(nome), QString::number(quantidade, 'g', 15), extrasOf[row.at(4).toText()]);
    }
    std::map<QString, std::map<QString, int>> eventsByKey; // printer → key → events
    for (const auto &[printer, byEvent] : events) {
        for (const auto &[id, event] : byEvent) {
            const QString key = orderKey(event.codigo, event.hora, event.lines);
            ++eventsByKey[printer][key];
        }
    }
    for (const auto &[printer, byKey] : eventsByKey) {
        for (const auto &[key, count] : byKey) {
            const std::vector<const Ticket *> &printed = ordersByKey[printer][key];
            int firsts = 0;
            for (const Ticket *t : printed) firsts += t->reprint ? 0 : 1;
            const QString where = printer + QStringLiteral(" ") + key.left(120);
            found.ticketTwice.looked += count;
            found.ticketMissing.looked += count;
            if (firsts > count) found.ticketTwice.wrong << where + QStringLiteral(" (%1 comandas de %2 pedidos)").arg(firsts).arg(count);
            if (qsizetype(printed.size()) < count) {
                found.ticketMissing.wrong << where + QStringLiteral(" (%1 de %2)").arg(qsizetype(printed.size())).arg(count);
            }
        }
    }
    for (const auto &[printer, list] : tickets) {
        for (const Ticket &t : list) {
            if (t.kind != Ticket::Kind::order || !t.whole) continue;
            ++found.ticketOfNoEvent.looked;
            if (!eventsByKey[printer].contains(t.key)) {
                found.ticketOfNoEvent.wrong << printer + QStringLiteral(" ") + t.key.left(120) +
                                                   (t.reprint ? QStringLiteral(" (reimpressão)") : QString());
            }
        }
    }

    for (const sql::SqlRow &row : db->select(QStringLiteral(
             "SELECT v.id, v.codigo_venda, EXISTS (SELECT 1 FROM jobs j WHERE j.\"key\" = 'print_checkout' AND "
             "json_extract(j.payload, '$.vendaId') = v.id AND j.status = 'completed') FROM venda v WHERE ") + kFinished)) {
        if (kept.excluded.sales.contains(row.at(0).toText())) continue;
        ++found.receiptTwice.looked;
        ++found.receiptMissing.looked;
        int firsts = 0;
        int all = 0;
        for (const auto &[printer, list] : tickets) {
            for (const Ticket &t : list) {
                if (t.kind != Ticket::Kind::receipt || t.codigo != row.at(1).toText()) continue;
                ++all;
                if (!t.reprint) ++firsts;
            }
        }
        if (firsts > 1) found.receiptTwice.wrong << row.at(1).toText() + QStringLiteral(" (%1)").arg(firsts);
        if (row.at(2).toInt() != 0 && all == 0) found.receiptMissing.wrong << row.at(1).toText();
    }
}

/// Every check of a kept road, read from its folder only.
Inspection inspectKeptRoad(const KeptRoad &kept, QMap<QString, int> &counted) {
    Inspection found = inspectDatabase(kept.database(), kept.figures, kept.excluded);
    inspectBackOffice(kept, found);
    inspectTickets(kept, found, counted);
    return found;
}

int fromEnvironment(const char *name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

/// Random bytes over app.db's schema pages (page 1 past the file header, and every other page of
/// sqlite_schema) while no process has it open; false when the file is damaged already. Opening it first
/// replays and folds in the WAL a killed process left.
bool damageSchemaPages(const QString &path, std::mt19937 &random) {
    std::vector<qint64> pages;
    qint64 pageSize = 0;
    {
        const auto db = sql::Connection::open(path);
        if (column(*db, QStringLiteral("PRAGMA quick_check")) != QStringList{QStringLiteral("ok")}) return false;
        pageSize = db->selectFirst(QStringLiteral("PRAGMA page_size"))->at(0).toInt();
        for (const QString &page : column(*db, QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'sqlite_schema' ORDER BY pageno"))) {
            pages.push_back(page.toLongLong());
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    for (const qint64 page : pages) {
        const qint64 from = page == 1 ? 100 : 0;
        QByteArray noise(pageSize - from, Qt::Uninitialized);
        for (char &byte : noise) byte = char(random() & 0xff);
        file.seek((page - 1) * pageSize + from);
        file.write(noise);
    }
    return true;
}

/// The files a rebuild set aside in the machine's folder.
QStringList setAside(const QString &folder) {
    return QDir(folder).entryList({QStringLiteral("app.db.danificado-*")}, QDir::Files);
}

/// One start of the terminal over a damaged app.db, killed around its rebuild: within 20 ms of the damaged
/// file being set aside when `atTheSetAside`, else after a random delay within the start. A start that ends
/// before the moment comes is left to end.
void killAroundTheRebuild(const QString &machine, const QString &environmentFile, const QString &scratch,
                          std::mt19937 &random, qint64 windowMs, RoadFigures &figures) {
    const bool atTheSetAside = std::uniform_int_distribution<int>(0, 1)(random) == 1;
    const qint64 delay = std::uniform_int_distribution<qint64>(0, windowMs)(random);
    const int after = std::uniform_int_distribution<int>(0, 20)(random);
    const qsizetype asideBefore = setAside(machine).size();
    TerminalRun run(kSettle, machine, environmentFile, scratch, 0);
    ++figures.processes;
    QElapsedTimer waited;
    waited.start();
    bool seen = false;
    while (run.running() && waited.elapsed() < 240'000) {
        if (atTheSetAside && !seen && setAside(machine).size() > asideBefore) {
            seen = true;
            QTest::qWait(after);
            break;
        }
        if (!atTheSetAside && run.elapsed() >= delay) break;
        // A set-aside that never comes (the rebuild done by an earlier start) ends at the start's own pace.
        if (atTheSetAside && run.readyAt() >= 0) break;
        QTest::qWait(1);
    }
    if (!run.running()) return;
    run.kill();
    ++figures.kills;
    ++figures.killsAroundRebuild;
    if (seen) ++figures.killsAtTheSetAside;
}

void printFinding(const char *what, const Finding &finding) {
    std::printf("  %-58s %6lld vistos, %4lld errados%s%s\n", what, static_cast<long long>(finding.looked),
                static_cast<long long>(finding.wrong.size()), finding.wrong.isEmpty() ? "" : ": ",
                finding.sample().c_str());
}

/// Each check with what it says when it finds something.
std::vector<std::pair<const char *, Finding Inspection::*>> checksOf() {
    return {
        {"PRAGMA foreign_key_check (tabelas; linhas)", &Inspection::foreignKeys},
        {"venda finalizada sem o pagamento do total", &Inspection::underpaid},
        {"venda finalizada sem itens", &Inspection::empty},
        {"item, pagamento, taxa ou complemento órfão", &Inspection::orphans},
        {"venda dada como finalizada e não finalizada no app.db", &Inspection::lostFinish},
        {"item enviado à cozinha em nenhum pedido", &Inspection::lineNeverSent},
        {"item enviado à cozinha em mais de um pedido", &Inspection::lineSentTwice},
        {"pedido nem impresso nem com tarefa viva", &Inspection::eventStuck},
        {"tarefa ainda 'running' depois de assentar", &Inspection::jobsRunning},
        {"comprovante nem impresso nem na faixa de falhas de impressão", &Inspection::receiptNotDone},
        {"nota fiscal nem emitida nem com a falha na venda", &Inspection::fiscalNotDone},
        {"venda diferente no back office (venda, itens, complementos, observações, taxas, pagamentos)",
         &Inspection::differsAtBackOffice},
        {"pedido impresso de novo sem marca de reimpressão", &Inspection::ticketTwice},
        {"pedido sem a sua comanda (venda, H. PED e itens) na impressora que o aceitou", &Inspection::ticketMissing},
        {"comanda que não é de nenhum pedido da sua impressora", &Inspection::ticketOfNoEvent},
        {"comprovante impresso de novo sem marca de reimpressão", &Inspection::receiptTwice},
        {"comprovante dado como impresso sem sair na impressora", &Inspection::receiptMissing},
    };
}

/// Every check of a kept road printed with its counts, and held to nothing found.
void printAndHold(const Inspection &found, const QMap<QString, int> &tickets) {
    std::printf("[estrada] impressoras: %d comandas, %d comprovantes, %d outros, %d com marca de reimpressão (%d comandas), "
                "%d cortadas\n",
                tickets.value(QStringLiteral("comandas")), tickets.value(QStringLiteral("comprovantes")),
                tickets.value(QStringLiteral("outros")), tickets.value(QStringLiteral("reimpressões")),
                tickets.value(kReprintedOrders), tickets.value(QStringLiteral("cortadas")));
    std::printf("[estrada] verificações:\n");
    std::printf("  %-58s %s\n", "PRAGMA integrity_check", found.integrity.join(u' ').toUtf8().constData());
    for (const auto &[what, finding] : checksOf()) printFinding(what, found.*finding);
    std::fflush(stdout);

    EXPECT_EQ(found.integrity, QStringList{QStringLiteral("ok")});
    for (const auto &[what, finding] : checksOf()) EXPECT_TRUE((found.*finding).wrong.isEmpty()) << what << ": " << (found.*finding).sample();
    // A road that sold nothing proves nothing; one that never printed an order again leaves the check of
    // tickets printed twice nothing to judge.
    EXPECT_GT(found.underpaid.looked, 0);
    EXPECT_GT(found.eventStuck.looked, 0);
    EXPECT_GT(found.ticketMissing.looked, 0);
    EXPECT_GT(tickets.value(kReprintedOrders), 0) << "nenhuma comanda reimpressa: nenhuma queda entre o envio de uma comanda e o fim da sua tarefa";
}

TEST(SaleRoadUnderKill, theSaleRoadSurvivesKillsAtRandomMoments) {
    if (const QString reason = test::BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
        GTEST_SKIP() << reason.toStdString();
    }
    bool seedGiven = false;
    const quint32 seed = quint32(qEnvironmentVariable(kSeedVariable).toULong(&seedGiven));
    const quint32 roadSeed = seedGiven ? seed : quint32(std::random_device{}());
    const int kills = fromEnvironment(kKillsVariable, 10);
    std::printf("[estrada] semente %u, %d quedas: %s=%u %s=%d repete esta rodada\n", roadSeed, kills, kSeedVariable,
                roadSeed, kKillsVariable, kills);
    std::fflush(stdout);
    std::mt19937 random(roadSeed);

    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    test::BackOfficePeer backOffice({QStringLiteral("--seed"), seedOfTheRoad(scratch)});
    ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
    const QString environmentFile = scratch.filePath(QStringLiteral("terminal.env"));
    ASSERT_TRUE(writeEnvironmentOf(backOffice, environmentFile));
    // PDV_KILL_ROAD_KEEP=<folder> keeps the road there, for its checks to be read again.
    const QString root = qEnvironmentVariableIsSet(kKeepVariable) ? QDir(qEnvironmentVariable(kKeepVariable)).absolutePath()
                                                                  : scratch.path();
    const QString machine = root + QStringLiteral("/maquina");
    ASSERT_FALSE(QFileInfo::exists(machine + QStringLiteral("/app.db"))) << "a pasta " << root.toStdString() << " já tem uma estrada";
    ASSERT_TRUE(QDir().mkpath(machine));
    const QString database = machine + QStringLiteral("/app.db");

    RoadFigures figures;
    {
        TerminalRun access(kAccess, machine, environmentFile, scratch.path(), 0);
        ASSERT_TRUE(access.endsWell(240'000)) << "o primeiro acesso falhou:\n" << access.tail();
        ++figures.processes;
    }

    // Kills around the rebuild of a damaged app.db: sales made while the back office is away (a road
    // killed at a random moment), the schema's pages overwritten, the back office back; then starts killed
    // at random moments of the rebuild, or just as the damaged file is set aside, until one runs through.
    // Every sale must still reach the back office whole. Their jobs and print events stayed in the
    // damaged files: only their back-office rows are checked.
    const int rebuilds = fromEnvironment(kRebuildsVariable, 1);
    Excluded excluded;
    for (int rebuild = 0; rebuild < rebuilds; ++rebuild) {
        ASSERT_TRUE(backOffice.goAway());
        {
            TerminalRun run(kSales, machine, environmentFile, scratch.path(), quint32(random()));
            ++figures.processes;
            ASSERT_TRUE(run.waitUntilReady(240'000)) << "o terminal não ficou pronto sem o back office:\n" << run.tail();
            ASSERT_TRUE(run.runFor(std::uniform_int_distribution<qint64>(1500, 4000)(random)))
                << "o terminal parou sozinho sem o back office:\n" << run.tail();
            run.kill();
            ++figures.kills;
            run.addTo(figures);
        }
        ASSERT_TRUE(damageSchemaPages(database, random)) << "o app.db já estava danificado antes de ser danificado";
        ++figures.rebuilds;
        ASSERT_TRUE(backOffice.comeBack());
        const int attempts = std::uniform_int_distribution<int>(1, 3)(random);
        for (int attempt = 0; attempt < attempts; ++attempt) {
            killAroundTheRebuild(machine, environmentFile, scratch.path(), random, 6000, figures);
        }
        TerminalRun settle(kSettle, machine, environmentFile, scratch.path(), 0);
        ++figures.processes;
        ASSERT_TRUE(settle.endsWell(300'000)) << "o início depois do banco refeito falhou:\n" << settle.tail();
    }
    if (rebuilds > 0) {
        const auto db = sql::Connection::open(database);
        for (const QString &sale : column(*db, QStringLiteral("SELECT id FROM venda"))) excluded.sales.insert(sale);
        for (const QString &sale : figures.saved) excluded.sales.insert(sale);
        for (auto it = figures.finished.begin(); it != figures.finished.end(); ++it) excluded.sales.insert(it.key());
    }

    // Most kills land on the road: after the start, within a few sales. Some land in the start itself,
    // where the job engine takes up what the last process left and the uploads resume. One (and now and
    // then another) lands just after an order ticket went out, before its job noted it printed.
    constexpr qint64 kRoadWindowMs = 4000;
    qint64 startMs = 5000;
    const int killAtATicket = std::uniform_int_distribution<int>(0, kills - 1)(random);
    for (int kill = 0; kill < kills; ++kill) {
        const bool atATicket = kill == killAtATicket || std::uniform_int_distribution<int>(0, 7)(random) == 0;
        const bool whileStarting = !atATicket && std::uniform_int_distribution<int>(0, 3)(random) == 0;
        const qint64 delay = whileStarting ? std::uniform_int_distribution<qint64>(0, startMs)(random)
                                           : std::uniform_int_distribution<qint64>(0, kRoadWindowMs)(random);
        TerminalRun run(kSales, machine, environmentFile, scratch.path(), quint32(random()),
                        atATicket ? TerminalRun::AtATicket::stop : TerminalRun::AtATicket::goOn);
        ++figures.processes;
        if (atATicket) {
            ASSERT_TRUE(run.stopsAtATicket(240'000)) << "o terminal não parou com uma comanda enviada:\n" << run.tail();
            ++figures.killsAtATicket;
        } else if (whileStarting) {
            ASSERT_TRUE(run.runFor(delay)) << "o terminal parou sozinho ao iniciar:\n" << run.tail();
            if (run.readyAt() >= 0) startMs = run.readyAt();
        } else {
            ASSERT_TRUE(run.waitUntilReady(240'000)) << "o terminal não ficou pronto:\n" << run.tail();
            startMs = run.readyAt();
            ASSERT_TRUE(run.runFor(delay)) << "o terminal parou sozinho na estrada:\n" << run.tail();
        }
        run.kill();
        ++figures.kills;
        if (whileStarting) ++figures.killsWhileStarting;
        run.addTo(figures);
    }

    {
        TerminalRun settle(kSettle, machine, environmentFile, scratch.path(), 0);
        ++figures.processes;
        ASSERT_TRUE(settle.endsWell(300'000)) << "o último início falhou:\n" << settle.tail();
        EXPECT_TRUE(settle.reported(QStringLiteral("assentado sim"))) << "os trabalhos e os envios não terminaram:\n" << settle.tail();
    }

    ASSERT_TRUE(keepTheRoad(root, backOffice, figures, excluded, roadSeed)) << "a estrada não foi guardada em " << root.toStdString();
    const std::optional<KeptRoad> kept = readKeptRoad(root);
    ASSERT_TRUE(kept.has_value());
    QMap<QString, int> tickets;
    const Inspection found = inspectKeptRoad(*kept, tickets);

    const auto db = sql::Connection::open(database);
    int finishedTables = 0;
    for (const QString &tipo : figures.finished) finishedTables += tipo == QLatin1String("mesa") ? 1 : 0;
    std::printf("[estrada] semente %u: %d processos, %d quedas (%d ao iniciar, %d com uma comanda enviada); %d bancos refeitos, "
                "%d quedas em volta deles (%d logo ao guardar o danificado à parte), %lld vendas de antes verificadas só no back office\n",
                roadSeed, figures.processes, figures.kills, figures.killsWhileStarting, figures.killsAtATicket, figures.rebuilds,
                figures.killsAroundRebuild, figures.killsAtTheSetAside, static_cast<long long>(excluded.sales.size()));
    std::printf("[estrada] vendas: %lld mesas salvas, %lld pagas, %lld finalizadas (%d mesas, %lld balcão) segundo o terminal; "
                "%lld vendas no app.db, %lld finalizadas, %lld mesas abertas; %lld complementos, %lld observações, %lld taxas\n",
                static_cast<long long>(figures.saved.size()), static_cast<long long>(figures.paid.size()),
                static_cast<long long>(figures.finished.size()), finishedTables,
                static_cast<long long>(figures.finished.size() - finishedTables),
                static_cast<long long>(countOf(*db, QStringLiteral("SELECT count(*) FROM venda"))),
                static_cast<long long>(countOf(*db, QStringLiteral("SELECT count(*) FROM venda v WHERE ") + kFinished)),
                static_cast<long long>(countOf(*db, QStringLiteral("SELECT count(*) FROM venda WHERE tipo_venda <> 'balcao' "
                                                                   "AND data_finalizacao IS NULL AND data_cancelamento IS NULL"))),
                static_cast<long long>(countOf(*db, QStringLiteral("SELECT count(*) FROM complemento_lancado"))),
                static_cast<long long>(countOf(*db, QStringLiteral("SELECT count(*) FROM observacao_lancada"))),
                static_cast<long long>(countOf(*db, QStringLiteral("SELECT count(*) FROM taxa_lancada"))));
    if (root != scratch.path()) std::printf("[estrada] guardada em %s\n", qPrintable(root));
    printAndHold(found, tickets);
}

// The checks read again over a road kept with PDV_KILL_ROAD_KEEP=<folder> (CONTRIBUTING.md).
TEST(SaleRoadUnderKill, DISABLED_theChecksOfAKeptRoad) {
    const QString root = qEnvironmentVariable(kKeepVariable);
    ASSERT_FALSE(root.isEmpty()) << "diga a pasta da estrada em " << kKeepVariable;
    const std::optional<KeptRoad> kept = readKeptRoad(QDir(root).absolutePath());
    ASSERT_TRUE(kept.has_value()) << root.toStdString() << " não tem uma estrada guardada";
    QMap<QString, int> tickets;
    printAndHold(inspectKeptRoad(*kept, tickets), tickets);
}

void copyFolder(const QString &from, const QString &to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

bool rewriteJson(const QString &path, const std::function<bool(QJsonArray &)> &change) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QJsonArray rows = QJsonDocument::fromJson(file.readAll()).array();
    file.close();
    return change(rows) && writeJson(path, QJsonDocument(rows));
}

/// A back-office table of a kept road without its first row.
std::function<bool(const QString &)> dropAtTheBackOffice(const QString &table) {
    return [table](const QString &root) {
        return rewriteJson(root + QStringLiteral("/back-office/") + table + QStringLiteral(".json"), [](QJsonArray &rows) {
            if (rows.isEmpty()) return false;
            rows.removeFirst();
            return true;
        });
    };
}

/// The first row of a back-office table with one column changed.
std::function<bool(const QString &)> changeAtTheBackOffice(const QString &table, const QString &column, const QJsonValue &value) {
    return [=](const QString &root) {
        return rewriteJson(root + QStringLiteral("/back-office/") + table + QStringLiteral(".json"), [&](QJsonArray &rows) {
            if (rows.isEmpty()) return false;
            QJsonObject row = rows.first().toObject();
            row[column] = value;
            rows[0] = row;
            return true;
        });
    };
}

/// The kitchen's order tickets of a kept road: file and what it reads.
std::vector<std::pair<QString, Ticket>> kitchenOrders(const QString &root) {
    std::vector<std::pair<QString, Ticket>> orders;
    const QDir folder(root + QStringLiteral("/impressoras/Cozinha"));
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const Ticket ticket = readTicket(file.readAll());
        if (ticket.kind == Ticket::Kind::order) orders.emplace_back(file.fileName(), ticket);
    }
    return orders;
}

/// The kitchen gets a table's first order twice and never its second: the second ticket's file holds the first's.
bool oneTicketInPlaceOfAnother(const QString &root) {
    const auto orders = kitchenOrders(root);
    for (size_t i = 0; i < orders.size(); ++i) {
        for (size_t j = i + 1; j < orders.size(); ++j) {
            if (orders[i].second.codigo != orders[j].second.codigo || orders[i].second.key == orders[j].second.key) continue;
            QFile first(orders[i].first);
            QFile second(orders[j].first);
            if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
            return second.write(first.readAll()) > 0;
        }
    }
    return false;
}

/// One order ticket printed with another "H. PED" than its event's (one printed once: a reprint would stand
/// for it).
bool aTicketOfAnotherHour(const QString &root) {
    const auto orders = kitchenOrders(root);
    const auto once = std::find_if(orders.begin(), orders.end(), [&](const auto &order) {
        return std::count_if(orders.begin(), orders.end(), [&](const auto &other) { return other.second.key == order.second.key; }) == 1;
    });
    if (once == orders.end()) return false;
    QFile file(once->first);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = file.readAll();
    file.close();
    const QByteArray hora = once->second.horaPedido.toLatin1();
    const qsizetype at = bytes.indexOf("H. PED: " + hora);
    if (at < 0) return false;
    // Its seconds' last digit moved by one.
    char &digit = bytes[at + 8 + hora.size() - 1];
    digit = digit == '9' ? '0' : char(digit + 1);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

/// The kept app.db changed by the statements in turn, foreign keys unchecked as a damaged file has them;
/// false when the last one changed nothing (the road has nothing of the kind to corrupt).
std::function<bool(const QString &)> changeTheDatabase(const QStringList &statements) {
    return [statements](const QString &root) {
        const auto db = sql::Connection::open(root + QStringLiteral("/maquina/app.db"));
        db->execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        // The copy is read, never synced: the triggers that queue a change for upload call the terminal's
        // own functions, which this connection has not.
        for (const QString &trigger : column(*db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"))) {
            db->execute(QStringLiteral("DROP TRIGGER \"%1\"").arg(trigger));
        }
        qint64 changed = 0;
        for (const QString &statement : statements) changed = db->execute(statement);
        return changed > 0;
    };
}

/// The tickets of both printers of a kept road that read as `kind`: file and what it reads.
std::vector<std::pair<QString, Ticket>> ticketsOf(const QString &root, Ticket::Kind kind) {
    std::vector<std::pair<QString, Ticket>> found;
    QDirIterator it(root + QStringLiteral("/impressoras"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const Ticket ticket = readTicket(file.readAll());
        if (ticket.kind == kind) found.emplace_back(file.fileName(), ticket);
    }
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return found;
}

/// A sale's receipt printed a second time as a first print.
bool aReceiptPrintedAgainUnmarked(const QString &root) {
    const auto receipts = ticketsOf(root, Ticket::Kind::receipt);
    if (receipts.empty()) return false;
    const QFileInfo first(receipts.front().first);
    return QFile::copy(first.filePath(), first.absolutePath() + QStringLiteral("/9999.bin"));
}

/// A sale's receipts gone from the printer although its job completed.
bool aReceiptNeverOut(const QString &root) {
    const auto receipts = ticketsOf(root, Ticket::Kind::receipt);
    if (receipts.empty()) return false;
    for (const auto &[file, ticket] : receipts) {
        if (ticket.codigo == receipts.front().second.codigo && !QFile::remove(file)) return false;
    }
    return true;
}

/// An order printed again after a kill, its reprint mark gone: the kitchen takes it for a new order.
bool aReprintWithoutItsMark(const QString &root) {
    static const QByteArray mark = QByteArrayLiteral("*** REIMPRESSAO ***");
    for (const auto &[name, ticket] : ticketsOf(root, Ticket::Kind::order)) {
        if (!ticket.reprint) continue;
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) return false;
        QByteArray bytes = file.readAll();
        file.close();
        const qsizetype at = bytes.indexOf(mark);
        if (at < 0) return false;
        bytes.replace(at, mark.size(), QByteArray(mark.size(), ' '));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }
    return false;
}

// The sale of the kept road's first fiscal job.
const QString kFirstFiscalSale = QStringLiteral(
    "(SELECT json_extract(payload, '$.vendaId') FROM jobs WHERE \"key\" IN ('emitir_nota_from_venda', "
    "'solicita_emissao_fiscal_venda') ORDER BY rowid LIMIT 1)");
// The kept road's first finished sale.
const QString kFirstFinishedSale = QStringLiteral("(SELECT v.id FROM venda v WHERE ") + kFinished +
                                   QStringLiteral(" ORDER BY v.id LIMIT 1)");

// The checks themselves, on a short road kept as the kill test keeps its own (killed once, just after an
// order ticket went out): they pass on it as it is, and each corruption of the kept folder is caught by the
// check it concerns; every check is shown able to fail so.
TEST(SaleRoadUnderKill, theChecksCatchAKeptRoadCorrupted) {
    if (const QString reason = test::BackOfficePeer::unavailableReason(); !reason.isEmpty()) {
        GTEST_SKIP() << reason.toStdString();
    }
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    test::BackOfficePeer backOffice({QStringLiteral("--seed"), seedOfTheRoad(scratch)});
    ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
    const QString environmentFile = scratch.filePath(QStringLiteral("terminal.env"));
    ASSERT_TRUE(writeEnvironmentOf(backOffice, environmentFile));
    const QString root = scratch.filePath(QStringLiteral("estrada"));
    const QString machine = root + QStringLiteral("/maquina");
    ASSERT_TRUE(QDir().mkpath(machine));
    RoadFigures figures;
    {
        TerminalRun access(kAccess, machine, environmentFile, scratch.path(), 0);
        ASSERT_TRUE(access.endsWell(240'000)) << "o primeiro acesso falhou:\n" << access.tail();
    }
    {
        TerminalRun stopped(kSample, machine, environmentFile, scratch.path(), 0, TerminalRun::AtATicket::stop);
        ASSERT_TRUE(stopped.stopsAtATicket(300'000)) << "a amostra não parou com uma comanda enviada:\n" << stopped.tail();
        stopped.kill();
        stopped.addTo(figures);
    }
    {
        TerminalRun sample(kSample, machine, environmentFile, scratch.path(), 0);
        ASSERT_TRUE(sample.endsWell(300'000)) << "a amostra falhou:\n" << sample.tail();
        ASSERT_TRUE(sample.reported(QStringLiteral("assentado sim"))) << sample.tail();
        sample.addTo(figures);
    }
    ASSERT_TRUE(keepTheRoad(root, backOffice, figures, {}, 0));
    {
        const std::optional<KeptRoad> kept = readKeptRoad(root);
        ASSERT_TRUE(kept.has_value());
        QMap<QString, int> tickets;
        const Inspection found = inspectKeptRoad(*kept, tickets);
        printAndHold(found, tickets);
        EXPECT_GT(found.differsAtBackOffice.looked, 0);
    }

    struct Corruption {
        const char *what;
        std::function<bool(const QString &)> corrupt;
        std::vector<Finding Inspection::*> caughtBy;
    };
    const std::vector<Corruption> corruptions{
        {"uma comanda impressa no lugar de outra da mesma mesa", oneTicketInPlaceOfAnother,
         {&Inspection::ticketTwice, &Inspection::ticketMissing}},
        {"uma comanda com outra H. PED", aTicketOfAnotherHour, {&Inspection::ticketMissing, &Inspection::ticketOfNoEvent}},
        {"um complemento a menos no back office", dropAtTheBackOffice(QStringLiteral("complemento_lancado")),
         {&Inspection::differsAtBackOffice}},
        {"uma observação a menos no back office", dropAtTheBackOffice(QStringLiteral("observacao_lancada")),
         {&Inspection::differsAtBackOffice}},
        {"uma taxa a menos no back office", dropAtTheBackOffice(QStringLiteral("taxa_lancada")), {&Inspection::differsAtBackOffice}},
        {"a quantidade de um complemento mudada no back office",
         changeAtTheBackOffice(QStringLiteral("complemento_lancado"), QStringLiteral("quantidade"), 7),
         {&Inspection::differsAtBackOffice}},
        {"o meio de um pagamento mudado no back office",
         changeAtTheBackOffice(QStringLiteral("pagamento"), QStringLiteral("meio_pagamento_id"), QStringLiteral("outro-meio")),
         {&Inspection::differsAtBackOffice}},
        {"uma comanda reimpressa sem a marca de reimpressão", aReprintWithoutItsMark, {&Inspection::ticketTwice}},
        {"uma observação de pedido de um item de pedido que não existe",
         changeTheDatabase({QStringLiteral("UPDATE observacao_produto_printing SET produto_printing_id = 'nenhum' WHERE rowid = "
                                           "(SELECT min(rowid) FROM observacao_produto_printing)")}),
         {&Inspection::foreignKeys}},
        {"um pagamento pela metade",
         changeTheDatabase({QStringLiteral("UPDATE pagamento SET valor = valor / 2 WHERE venda_id = ") + kFirstFinishedSale}),
         {&Inspection::underpaid}},
        {"os itens de uma venda finalizada removidos",
         changeTheDatabase({QStringLiteral("UPDATE produto_lancado SET removido = 1 WHERE venda_id = ") + kFirstFinishedSale}),
         {&Inspection::empty}},
        {"um pagamento de uma venda que não existe",
         changeTheDatabase({QStringLiteral("UPDATE pagamento SET venda_id = 'nenhuma' WHERE rowid = (SELECT min(rowid) FROM pagamento)")}),
         {&Inspection::orphans}},
        {"uma venda finalizada que o app.db não tem por finalizada",
         changeTheDatabase({QStringLiteral("UPDATE venda SET data_finalizacao = NULL WHERE id = ") + kFirstFinishedSale}),
         {&Inspection::lostFinish}},
        {"um item que nenhum pedido levou",
         changeTheDatabase({QStringLiteral("DELETE FROM produto_printing WHERE produto_lancado_id = (SELECT produto_lancado_id FROM "
                                           "produto_printing ORDER BY rowid LIMIT 1)")}),
         {&Inspection::lineNeverSent}},
        {"um item em dois pedidos",
         changeTheDatabase({QStringLiteral("CREATE TEMP TABLE copia AS SELECT * FROM produto_printing WHERE rowid = (SELECT "
                                           "min(rowid) FROM produto_printing)"),
                            QStringLiteral("UPDATE copia SET id = 'copia', order_printing_job_id = (SELECT e.id FROM "
                                           "order_printing_job e WHERE e.id <> copia.order_printing_job_id LIMIT 1)"),
                            QStringLiteral("INSERT INTO produto_printing SELECT * FROM copia")}),
         {&Inspection::lineSentTwice}},
        {"um pedido nunca impresso e sem tarefa",
         changeTheDatabase({QStringLiteral("UPDATE produto_printing SET impressora_id = NULL, success = NULL WHERE rowid = (SELECT "
                                           "min(rowid) FROM produto_printing)")}),
         {&Inspection::eventStuck}},
        {"uma tarefa deixada a rodar",
         changeTheDatabase({QStringLiteral("UPDATE jobs SET status = 'running' WHERE rowid = (SELECT min(rowid) FROM jobs)")}),
         {&Inspection::jobsRunning}},
        {"o comprovante de uma venda falhado sem aviso ao operador",
         changeTheDatabase({QStringLiteral("UPDATE jobs SET status = 'failed' WHERE rowid = (SELECT min(rowid) FROM jobs WHERE "
                                           "\"key\" = 'print_checkout')")}),
         {&Inspection::receiptNotDone}},
        {"a nota de uma venda falhada sem a falha na venda",
         changeTheDatabase({QStringLiteral("UPDATE venda SET feedback_emissao_fiscal = NULL WHERE id = ") + kFirstFiscalSale,
                            QStringLiteral("UPDATE jobs SET status = 'failed' WHERE \"key\" IN ('emitir_nota_from_venda', "
                                           "'solicita_emissao_fiscal_venda') AND json_extract(payload, '$.vendaId') = ") +
                                kFirstFiscalSale}),
         {&Inspection::fiscalNotDone}},
        {"um comprovante impresso de novo sem a marca", aReceiptPrintedAgainUnmarked, {&Inspection::receiptTwice}},
        {"um comprovante que não saiu na impressora", aReceiptNeverOut, {&Inspection::receiptMissing}},
    };
    // Every check has a corruption of its own to catch.
    for (const auto &[what, check] : checksOf()) {
        const bool shown = std::any_of(corruptions.begin(), corruptions.end(), [check = check](const Corruption &c) {
            return std::find(c.caughtBy.begin(), c.caughtBy.end(), check) != c.caughtBy.end();
        });
        EXPECT_TRUE(shown) << "nenhuma corrupção mostra que \"" << what << "\" pode falhar";
    }
    for (size_t i = 0; i < corruptions.size(); ++i) {
        const Corruption &c = corruptions[i];
        const QString copy = scratch.filePath(QStringLiteral("corrompida-%1").arg(i));
        copyFolder(root, copy);
        ASSERT_TRUE(c.corrupt(copy)) << c.what << ": a estrada guardada não tem o que corromper";
        const std::optional<KeptRoad> kept = readKeptRoad(copy);
        ASSERT_TRUE(kept.has_value());
        QMap<QString, int> tickets;
        const Inspection found = inspectKeptRoad(*kept, tickets);
        for (Finding Inspection::*check : c.caughtBy) {
            QString name;
            for (const auto &[what, finding] : checksOf()) {
                if (finding == check) name = QString::fromUtf8(what);
            }
            EXPECT_FALSE((found.*check).wrong.isEmpty()) << c.what << ": não visto por \"" << name.toStdString() << '"';
        }
    }
}

} // namespace
} // namespace pdv::sale_road_kill
