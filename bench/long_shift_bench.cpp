// A service day at the terminal, in fast time: the terminal wired as main() wires it (tests/e2e/app_instance.h)
// in the app's own window, against the loopback back office, logs in and goes through table and counter sales
// one after another with no pause between them: each with a dish whose doneness is chosen in its sheet and a
// dessert, a table saved (its kitchen order printed), reopened and paid, a counter sale paid, every fifth
// receipt printed, the client dialog opened and closed, the history and a sale's statement opened now and
// then, and the cash closing with its report printed at the end. It prints the process's memory after the
// warm-up, at the same place of the day's last round of that kind, and at the end, and the time of a table's save, a table's opening and a payment over the first
// hundred and the last hundred sales. Built with the tests and the benchmarks (the `bench` preset with
// -DPDV_BUILD_TESTS=ON); bench/README.md says how it runs.
//
// PDV_LONG_SHIFT_SALES: how many sales (500 by default). The targets are checked on a run of 200 or more,
// where the first and last hundred are different sales; a shorter run (CI's) prints its figures only.
#include "e2e/app_instance.h"
#include "e2e/sale_jobs.h"
#include "infrastructure/platform/heap_policy.h"
#include "pages/venda/venda_shared/components/venda_screen_model.h"
#include "support/wait_until.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTest>
#include <QQmlExtensionPlugin>
#include <gtest/gtest.h>

#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

Q_IMPORT_QML_PLUGIN(PdvPlugin)

namespace pdv::long_shift_bench {
namespace {

// The allocator as main() sets it up, before any thread of the process starts: the day's memory is the
// terminal's, not glibc's defaults'.
[[maybe_unused]] const bool kPoliticaDoHeap = (applyHeapPolicy(), true);

using test::AppInstance;

const QString kDinheiro = QStringLiteral("9b69445f-e6f6-5c35-8769-a18c752a5f48");
const QString kCliente = QStringLiteral("f990f551-5978-50aa-b9bf-fe1f9838c758");
constexpr int kMesas = 20;
constexpr int kRecorte = 100;   // the first and the last hundred sales
constexpr double kRazaoMaxima = 1.2;
constexpr int kRodada = 10;     // sales of one kind in a row: ten at tables, then ten at the counter

/// How much the resident memory and the heap in use may grow from the warm-up to the end: 5 MiB over a
/// night of up to 500 sales, 10 MiB over five such days without a restart.
double crescimentoMaximoMiB(int vendas) { return vendas <= 500 ? 5.0 : 10.0; }

/// The process's resident memory, and of it the pages of files (the program and its libraries, which the
/// kernel drops and reads back as the machine's memory runs short, whatever the program does); its heap in
/// use and how much of it SQLite holds (its page caches, its schemas and statements), in MiB.
struct Memoria {
    double rss = 0;
    double arquivos = 0;
    double heap = 0;
    double sqlite = 0;
};

Memoria memoria() {
    Memoria m;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:")) m.rss = line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
            if (line.startsWith("RssFile:")) m.arquivos = line.mid(8).trimmed().split(' ').front().toDouble() / 1024.0;
        }
    }
    const struct mallinfo2 info = mallinfo2();
    m.heap = double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
    m.sqlite = double(sqlite3_memory_used()) / (1024.0 * 1024.0);
    return m;
}

/// The allocator's arenas (the main one and those of the other threads) and the memory they hold from the
/// system, in MiB, as glibc's own report gives them.
struct Arenas {
    int quantas = 0;
    double sistema = 0;
};

Arenas arenas() {
    char *texto = nullptr;
    size_t tamanho = 0;
    FILE *saida = open_memstream(&texto, &tamanho);
    if (!saida) return {};
    malloc_info(0, saida);
    std::fclose(saida);
    const QString xml = QString::fromUtf8(texto, qsizetype(tamanho));
    std::free(texto);
    Arenas a;
    a.quantas = int(xml.count(QStringLiteral("<heap nr=")));
    // The last "current" figure is the whole process's, after one per arena.
    static const QRegularExpression atual(QStringLiteral("<system type=\"current\" size=\"(\\d+)\"/>"));
    auto it = atual.globalMatch(xml);
    while (it.hasNext()) a.sistema = it.next().captured(1).toDouble() / (1024.0 * 1024.0);
    return a;
}

/// The statements a connection keeps prepared: how many, their memory, and the heads of text most repeated
/// among them (one text kept many times over is a statement made anew for each sale).
void contaComandos(const char *quando, const char *qual, sql::Connection &c) {
    const auto total = c.selectFirst(QStringLiteral("SELECT count(*), coalesce(sum(mem), 0) FROM sqlite_stmt"));
    if (!total) return;
    std::printf("[turno] %s, conexão %s: %lld comandos preparados, %.1f KiB\n", quando, qual,
                static_cast<long long>(total->at(0).toInt()), double(total->at(1).toInt()) / 1024.0);
    for (const sql::SqlRow &row : c.select(QStringLiteral("SELECT substr(sql, 1, 90), count(*) FROM sqlite_stmt "
                                                          "GROUP BY 1 HAVING count(*) > 3 ORDER BY 2 DESC LIMIT 5"))) {
        std::printf("[turno]     %lld x %s\n", static_cast<long long>(row.at(1).toInt()), qPrintable(row.at(0).toText()));
    }
}

double mediana(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/// One kind of time, sale by sale (ms), kept with the sale's number.
struct Serie {
    const char *nome;
    std::vector<std::pair<int, double>> pontos;
    void marca(int venda, const QElapsedTimer &desde) { pontos.emplace_back(venda, double(desde.nsecsElapsed()) / 1e6); }
    [[nodiscard]] std::vector<double> entre(int de, int ate) const {
        std::vector<double> out;
        for (const auto &[venda, ms] : pontos) {
            if (venda >= de && venda < ate) out.push_back(ms);
        }
        return out;
    }
};

class LongShift : public test::TerminalWithBackOffice<> {
protected:
    void TearDown() override { jobs.stop(); }

    static VendaScreenModel *tela(AppInstance &app) {
        return qobject_cast<VendaScreenModel *>(app.router().currentPageModel());
    }
    static bool linhas(AppInstance &app, int n) {
        return QTest::qWaitFor([&] { return tela(app) && tela(app)->lancados()->rowCount() == n; }, 15'000);
    }
    /// A dish whose doneness is chosen in its sheet, then a dessert: two lines on the screen.
    static void lancaOsPratos(AppInstance &app) {
        ASSERT_NO_FATAL_FAILURE(test::lancaPelaBusca(app, QStringLiteral("hamb"), QStringLiteral("Hambúrguer da casa")));
        ASSERT_NE(app.waitFor("complementsSheet"), nullptr);
        ASSERT_TRUE(linhas(app, 1));
        ASSERT_NE(app.waitFor("complementoCard0"), nullptr);
        ASSERT_TRUE(app.tapNamed("confirmarButton"));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return app.textOf("complementsAvisoTexto") == QStringLiteral("Escolha ao menos 1 em Ponto da carne");
        }, 15'000));
        ASSERT_TRUE(app.tapNamed("complementoCard0"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.textOf("complementoQuantidade0") == QStringLiteral("1"); }, 15'000));
        ASSERT_TRUE(app.tapNamed("confirmarButton"));
        ASSERT_TRUE(app.waitUntilGone("complementsSheet"));
        if (QQuickItem *limpar = app.find(QStringLiteral("produtosSearchClear"))) app.tap(limpar);
        ASSERT_NO_FATAL_FAILURE(test::lancaPelaBusca(app, QStringLiteral("pudim"), QStringLiteral("Pudim de leite")));
        ASSERT_TRUE(linhas(app, 2));
        if (QQuickItem *limpar = app.find(QStringLiteral("produtosSearchClear"))) app.tap(limpar);
    }
    /// The client dialog opened from the sale's bar and closed without a change.
    static void abreEFechaOCliente(AppInstance &app) {
        ASSERT_TRUE(app.tapNamed("clienteAction"));
        ASSERT_NE(app.waitFor("searchClientDialog"), nullptr);
        ASSERT_NE(app.waitFor(QStringLiteral("cliente_%1").arg(kCliente).toLatin1().constData()), nullptr);
        ASSERT_TRUE(app.tapNamed("searchCancelButton"));
        ASSERT_TRUE(app.waitUntilGone("searchClientDialog"));
    }
    /// R$ 300,00 in cash, finished with or without the receipt; the payment's time runs from the choice to
    /// the confirmation page.
    void paga(AppInstance &app, int venda, bool imprime) {
        QQuickItem *pagar = app.waitFor("centerButton");
        ASSERT_NE(pagar, nullptr);
        app.tap(pagar);
        ASSERT_TRUE(app.onRoute("PagamentoInicio"));
        ASSERT_NE(app.waitFor("pagamentoBody"), nullptr);
        for (const char *tecla : {"tecla3", "tecla0", "tecla0", "tecla0", "tecla0"}) ASSERT_TRUE(app.tapNamed(tecla));
        ASSERT_NE(test::comTextoOuRotulo(app.find(QStringLiteral("valorCard")), QStringLiteral("300,00")), nullptr);
        const QByteArray dinheiro = (QStringLiteral("meio_") + kDinheiro).toLatin1();
        ASSERT_TRUE(app.tapNamed(dinheiro.constData()));
        ASSERT_NE(app.waitFor("pagamentoTile0"), nullptr);
        ASSERT_TRUE(app.tapNamed("centerButton"));
        QQuickItem *opcoes = app.waitFor("fiscalOptionsModal");
        ASSERT_NE(opcoes, nullptr);
        QQuickItem *opcao =
            test::comTextoOuRotulo(opcoes, imprime ? QStringLiteral("Imprimir") : QStringLiteral("Não Imprimir"));
        ASSERT_NE(opcao, nullptr);
        QElapsedTimer desde;
        desde.start();
        app.tap(opcao);
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.router().currentRouteName() == u"ConfirmacaoVendaPage"; }, 20'000));
        pagamento.marca(venda, desde);
        if (imprime) ++recibos;
    }
    /// The table `numero` once the server lists it without a lock, tapped; its opening's time runs from the
    /// tap to the sale ready on its screen.
    void reabre(AppInstance &app, int venda, const QString &numero, const QString &mesaId) {
        const QString token = app.appState().authToken();
        ASSERT_TRUE(test::waitUntil([&] {
            const test::BackOfficeSession sessao{token, {}};
            const QJsonArray abertas = backOffice.call("GET", QStringLiteral("/compartilhador/api/v1/mesas/resumo"),
                                                       QByteArray(), sessao.asTerminal()).json().toArray();
            for (const QJsonValue &mesa : abertas) {
                if (mesa.toObject().value(QStringLiteral("id")).toString() == mesaId)
                    return !mesa.toObject().value(QStringLiteral("bloqueada")).toBool();
            }
            return false;
        }, 20'000)) << "a mesa continua bloqueada no servidor";
        ASSERT_TRUE(app.settle());
        const QString nome = QStringLiteral("mesaTile_") + numero;
        const auto livre = [&](QQuickItem *tile) {
            if (!tile) return false;
            for (QQuickItem *child : tile->childItems()) {
                if (child->objectName() == u"mesaCadeado" && child->isVisible()) return false;
            }
            return true;
        };
        QQuickItem *tile = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return livre(app.find(nome)); }, 20'000))
            << "a mesa " << numero.toStdString() << " não ficou livre na lista";
        QElapsedTimer desde;
        const auto aberta = [&] {
            return app.router().currentRouteName() == u"VendaMesa" && tela(app) && tela(app)->mesaReady();
        };
        // A tap that lands while the list is being laid out again (a table event from the socket) opens
        // nothing: the tile is found and tapped again, and the time is the tap's that opened it. Counted.
        for (int tentativa = 0; tentativa < 3; ++tentativa) {
            if (tentativa > 0 && app.router().currentRouteName() != u"AbrirMesas") break;
            tile = app.waitUntilReady(nome);
            if (!tile) break;
            if (tentativa > 0) ++toquesRepetidos;
            desde.start();
            app.tap(tile);
            if (QTest::qWaitFor(aberta, 8'000)) break;
            relataToquePerdido(app, venda, nome, QStringLiteral("a mesa"), "");
        }
        ASSERT_TRUE(QTest::qWaitFor(aberta, 12'000)) << "a mesa não reabriu; rota " << app.currentRoute().toStdString();
        abrirMesa.marca(venda, desde);
        ASSERT_EQ(tela(app)->venda()->id(), mesaId);
        ASSERT_TRUE(app.waitUntilGone("abrirMesasPage"));
    }

    /// The new table's keypad from the round button. A tap that opened nothing is tapped again (counted),
    /// and what the harness saw at the miss is printed.
    void abreOTeclado(AppInstance &app, int venda) {
        for (int tentativa = 0; tentativa < 3; ++tentativa) {
            QQuickItem *botao = app.waitFor("centerButton");
            ASSERT_NE(botao, nullptr) << "o botão redondo não ficou pronto: " << app.currentRoute().toStdString();
            if (tentativa > 0) ++toquesRepetidos;
            QObject *modelo = app.router().currentPageModel();
            const QPointer<QObject> painel = modelo ? modelo->property("painelNovaMesa").value<QObject *>() : nullptr;
            app.tap(botao);
            if (QTest::qWaitFor([&] { return app.find(QStringLiteral("mesaTeclado")) != nullptr; }, 8'000)) return;
            const QObject *agora = modelo ? modelo->property("painelNovaMesa").value<QObject *>() : nullptr;
            relataToquePerdido(app, venda, QStringLiteral("centerButton"), QStringLiteral("o teclado da mesa nova"),
                               agora && agora != painel.data() ? "painel da mesa nova feito" : "nenhum painel novo");
        }
        FAIL() << "o botão redondo não abriu o teclado em três toques";
    }
    /// What a tap that opened nothing left behind: the page, what keeps a tap from the control now, whether
    /// the tables' screen is loading (a table being opened loads too), and what the caller saw of the tap.
    static void relataToquePerdido(AppInstance &app, int venda, const QString &controle, const QString &esperado,
                                   const char *visto) {
        QObject *modelo = app.router().currentPageModel();
        QQuickItem *agora = app.find(controle);
        const QString impede = agora ? app.whatKeepsFromTap(agora) : QStringLiteral("o controle sumiu");
        std::printf("[turno] venda %d: o toque em %s não abriu %s em 8 s; rota %s; agora: %s; carregando: %s%s%s\n",
                    venda, qPrintable(controle), qPrintable(esperado), qPrintable(app.router().currentRouteName()),
                    impede.isEmpty() ? "nada impede um toque" : qPrintable(impede),
                    modelo && modelo->property("loading").toBool() ? "sim" : "não", *visto ? "; " : "", visto);
        std::fflush(stdout);
    }

    /// A table sale from the tables' list back to it: opened from the keypad, two dishes, the client dialog
    /// now and then, saved (the kitchen prints it), reopened, paid.
    void vendaDeMesa(AppInstance &app, int venda) {
        const QString numero = QString::number(1 + venda % kMesas);
        ASSERT_NO_FATAL_FAILURE(abreOTeclado(app, venda));
        ASSERT_NE(app.waitFor("mesaTeclado"), nullptr);
        for (const QChar c : numero) QTest::keyClick(app.window, c.toLatin1());
        QTest::keyClick(app.window, Qt::Key_Return);
        ASSERT_TRUE(app.onRoute("VendaMesa"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela(app) && tela(app)->mesaReady(); }, 20'000)) << "a mesa não ficou pronta";
        const QString mesaId = tela(app)->venda()->id();
        ASSERT_NO_FATAL_FAILURE(lancaOsPratos(app));
        if (venda % 10 == 1) {
            ASSERT_NO_FATAL_FAILURE(abreEFechaOCliente(app));
        }

        QQuickItem *salvar = test::comTextoOuRotulo(app.find(QStringLiteral("navBarSales")), QStringLiteral("Salvar"));
        ASSERT_NE(salvar, nullptr);
        QElapsedTimer desde;
        desde.start();
        app.tap(salvar);
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.router().currentRouteName() == u"AbrirMesas"; }, 20'000));
        salvarMesa.marca(venda, desde);
        ++pedidos;
        ASSERT_TRUE(test::waitUntil([&] { return backOffice.printerJobs(QStringLiteral("Cozinha")).size() >= pedidos; },
                                    20'000))
            << "a cozinha não recebeu o pedido";
        ASSERT_NO_FATAL_FAILURE(reabre(app, venda, numero, mesaId));
        ASSERT_TRUE(linhas(app, 2));
        ASSERT_NO_FATAL_FAILURE(paga(app, venda, venda % 5 == 0));
        ASSERT_TRUE(app.onRoute("AbrirMesas"));
        ASSERT_TRUE(app.waitUntilGone((QStringLiteral("mesaTile_") + numero).toLatin1().constData()));
    }
    /// A counter sale on the counter screen, paid; the screen comes back with a new sale.
    void vendaDeBalcao(AppInstance &app, int venda) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela(app) && tela(app)->hasVenda(); }, 20'000));
        const QString antes = tela(app)->venda()->id();
        ASSERT_NO_FATAL_FAILURE(lancaOsPratos(app));
        ASSERT_NO_FATAL_FAILURE(paga(app, venda, venda % 5 == 0));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return app.router().currentRouteName() == u"VendaBalcao" && tela(app) && tela(app)->hasVenda() &&
                   tela(app)->venda()->id() != antes && tela(app)->lancados()->rowCount() == 0;
        }, 20'000)) << "o balcão não voltou com uma venda nova";
        ASSERT_TRUE(app.settle());
    }
    /// The history from its route behind the PIN, its first row's statement, and back home.
    static void abreOHistorico(AppInstance &app) {
        app.router().goNamed(QStringLiteral("HistoricoVendas"),
                             {{QStringLiteral("passwordInputStrategy"), QStringLiteral("page")}}, {},
                             NavigationMode::Replace);
        ASSERT_TRUE(app.onRoute("PinPass"));
        ASSERT_TRUE(app.settle());
        ASSERT_TRUE(app.typeInto("pinPassField", QStringLiteral("1234")));
        ASSERT_TRUE(app.onRoute("HistoricoVendas"));
        ASSERT_TRUE(app.tapNamed("vendaRow0"));
        ASSERT_TRUE(app.onRoute("ExtratoVenda"));
        ASSERT_NE(app.waitFor("tituloVenda"), nullptr);
        app.router().goNamed(QStringLiteral("HomePage"), {}, {}, NavigationMode::Replace);
        ASSERT_TRUE(app.onRoute("HomePage"));
        ASSERT_TRUE(app.settle());
    }
    /// From home: the tables' list or the counter screen, behind the PIN.
    static void vaiPara(AppInstance &app, bool mesas) {
        if (app.currentRoute() != u"HomePage") {
            app.router().goNamed(QStringLiteral("HomePage"), {}, {}, NavigationMode::Replace);
            ASSERT_TRUE(app.onRoute("HomePage"));
            ASSERT_TRUE(app.settle());
        }
        ASSERT_TRUE(mesas ? app.openThroughPin(QStringLiteral("Mesa"), "AbrirMesas")
                          : app.openThroughPin(QStringLiteral("Balcão"), "VendaBalcao"));
        ASSERT_TRUE(app.settle());
    }
    /// The cash closing from "Meu Caixa", its report printed.
    static void encerraOCaixa(AppInstance &app) {
        app.router().goNamed(QStringLiteral("HomePage"), {}, {}, NavigationMode::Replace);
        ASSERT_TRUE(app.onRoute("HomePage"));
        ASSERT_TRUE(app.settle());
        ASSERT_TRUE(app.openThroughPin(QStringLiteral("Meu\nCaixa"), "MeuCaixa"));
        ASSERT_TRUE(app.tapNamed("encerrarButton"));
        ASSERT_TRUE(app.onRoute("EncerramentoPage"));
        ASSERT_TRUE(app.settle());
        ASSERT_TRUE(app.typeInto("totalField", QStringLiteral("1.234,56")));
        ASSERT_TRUE(app.tapNamed("confirmarEncerramentoButton"));
        ASSERT_TRUE(app.tapNamed("confirmButton"));
        ASSERT_TRUE(app.tapNamed("impressoraRow0"));
        ASSERT_TRUE(app.tapNamed("imprimirButton"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.textOf("notifyMessage") == u"Fechamento impresso com sucesso"; },
                                    20'000))
            << app.textOf("notifyMessage").toStdString();
        ASSERT_TRUE(app.tapNamed("notifyClose"));
        ASSERT_TRUE(app.onRoute("HomePage"));
    }

    /// `fim` is read at the same place of the day as `aquecido` (after the last sale of the day's last round of
    /// the warm-up round's kind, the same screen shown), and `encerrado` once the history and the cash closing
    /// have been opened at the end: the closing's first opening of the day (its screen compiled, its report's
    /// picture cached) is paid once, not by the sales, and is printed beside the judged growth.
    void relata(int vendas, Memoria aquecido, Memoria fim, int vendasAteFim, Memoria encerrado, int aquecimento,
                double segundos) {
        // The file pages are the kernel's to drop and read back as the machine runs short, whatever the
        // program does: counted in, a shared machine's pressure hides the program's own growth.
        const double crescimento = (fim.rss - fim.arquivos) - (aquecido.rss - aquecido.arquivos);
        const bool confere = vendas >= 2 * kRecorte;
        std::printf("[turno] %d vendas (%d de mesa, %d de balcão), %lld pedidos na cozinha, %d comprovantes\n", vendas,
                    int(pedidos), vendas - int(pedidos), static_cast<long long>(pedidos), recibos);
        std::printf("[turno] as vendas em %.0f s: %.2f s por venda\n", segundos, segundos / vendas);
        std::printf("[turno] toques repetidos (uma mesa ou o teclado da mesa nova que não abriu ao primeiro): %d\n",
                    toquesRepetidos);
        std::printf("[turno] memória após o aquecimento (%d vendas): RSS %.1f MiB (arquivos %.1f), heap %.1f MiB "
                    "(SQLite %.1f)\n",
                    aquecimento, aquecido.rss, aquecido.arquivos, aquecido.heap, aquecido.sqlite);
        std::printf("[turno] memória após a venda %d, no mesmo ponto do aquecimento: RSS %.1f MiB (arquivos %.1f), "
                    "heap %.1f MiB (SQLite %.1f)\n",
                    vendasAteFim, fim.rss, fim.arquivos, fim.heap, fim.sqlite);
        std::printf("[turno] memória ao fim, com o histórico e o encerramento abertos: RSS %.1f MiB (arquivos %.1f), "
                    "heap %.1f MiB (SQLite %.1f); desde o aquecimento RSS sem os arquivos %+.1f MiB, heap %+.1f MiB\n",
                    encerrado.rss, encerrado.arquivos, encerrado.heap, encerrado.sqlite,
                    (encerrado.rss - encerrado.arquivos) - (aquecido.rss - aquecido.arquivos), encerrado.heap - aquecido.heap);
        const double heap = fim.heap - aquecido.heap;
        const double maximo = crescimentoMaximoMiB(vendas);
        std::printf("[turno] crescimento do RSS sem os arquivos: %+.1f MiB (RSS %+.1f, arquivos %+.1f); meta <= %.0f "
                    "MiB: %s\n",
                    crescimento, fim.rss - aquecido.rss, fim.arquivos - aquecido.arquivos, maximo,
                    crescimento <= maximo ? "dentro" : "FORA");
        std::printf("[turno] crescimento do heap: %+.1f MiB (SQLite %+.1f); meta <= %.0f MiB: %s\n", heap,
                    fim.sqlite - aquecido.sqlite, maximo, heap <= maximo ? "dentro" : "FORA");
        const int recorte = std::min(kRecorte, vendas / 2);
        for (const Serie *serie : {&salvarMesa, &abrirMesa, &pagamento}) {
            const double primeiras = mediana(serie->entre(0, recorte));
            const double ultimas = mediana(serie->entre(vendas - recorte, vendas));
            const double razao = primeiras > 0 ? ultimas / primeiras : 0;
            std::printf("[turno] %-12s mediana das %d primeiras %.1f ms, das %d últimas %.1f ms: %.2f x; meta <= %.1f x: %s\n",
                        serie->nome, recorte, primeiras, recorte, ultimas, razao, kRazaoMaxima,
                        razao <= kRazaoMaxima ? "dentro" : "FORA");
            if (confere) {
                EXPECT_LE(razao, kRazaoMaxima) << serie->nome;
            }
        }
        imprimeTrechos(vendas);
        if (confere) {
            EXPECT_LE(crescimento, maximo);
            EXPECT_LE(heap, maximo);
        }
    }

    /// The payment's median in each tenth of the day, a table's and a counter sale's apart: a slowing that
    /// comes back after the hourly clean-up of the kitchen tickets shows as a saw, one that stays as a slope.
    void imprimeTrechos(int vendas) const {
        const int trecho = std::max(1, vendas / 10);
        std::printf("[turno] pagamento por trecho, mediana de mesa / de balcão (ms):");
        for (int de = 0; de < vendas; de += trecho) {
            std::vector<double> mesa;
            std::vector<double> balcao;
            for (const auto &[venda, ms] : pagamento.pontos) {
                if (venda < de || venda >= de + trecho) continue;
                (venda / kRodada % 2 == 0 ? mesa : balcao).push_back(ms);
            }
            std::printf(" %d–%d %.1f/%.1f;", de, std::min(vendas, de + trecho) - 1, mediana(mesa), mediana(balcao));
        }
        std::printf("\n");
    }

    test::SaleJobs jobs;
    Serie salvarMesa{"salvar mesa", {}};
    Serie abrirMesa{"abrir mesa", {}};
    Serie pagamento{"pagamento", {}};
    qsizetype pedidos = 0;
    int recibos = 0;
    int toquesRepetidos = 0;
};

TEST_F(LongShift, aServiceDayOfTableAndCounterSales) {
    bool lido = false;
    const int vendas = std::max(2, qEnvironmentVariableIntValue("PDV_LONG_SHIFT_SALES", &lido));
    const int total = lido ? vendas : 500;
    // The warm-up: every screen, dialog and print of the day has been through once (and the first of each
    // kind of cache filled) before the memory it starts from is read.
    const int aquecimento = std::min(50, std::max(1, total / 10));
    // Sales come in rounds of ten of one kind, as a shift switches between the tables and the counter.

    std::printf("[turno] pool de %d threads em %d núcleos\n", QThreadPool::globalInstance()->maxThreadCount(),
                QThread::idealThreadCount());
    AppInstance app(machine, backOffice);
    ASSERT_TRUE(app.shown());
    app.setPace(AppInstance::Pace::whenReady);
    app.shareTablesOverSocket();
    ASSERT_TRUE(app.accessThroughOnboarding()) << backOffice.output().toStdString();
    ASSERT_TRUE(app.tapNamed("confirmButton")) << "sem as boas-vindas";
    ASSERT_TRUE(app.waitUntilGone("dialogTitle"));
    ASSERT_TRUE(test::waitUntil([&] {
        return app.count(QStringLiteral("produto")) >= 30 && app.count(QStringLiteral("usuario_pdv")) >= 2 &&
               app.count(QStringLiteral("impressora_terminal_map")) >= 2 &&
               app.count(QStringLiteral("produto_impressora_map")) >= 20;
    }, 60'000)) << "o seed não chegou ao app.db";
    jobs.start(app);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.tablesSocketConnected(); }, 20'000)) << "sem o socket das mesas";

    Memoria aquecido;
    bool mesasNoAquecimento = true;
    std::optional<Memoria> comoNoAquecimento;
    int vendasAteComoNoAquecimento = 0;
    QElapsedTimer dia;
    dia.start();
    bool mesas = true;
    for (int venda = 0; venda < total; ++venda) {
        if (venda % kRodada == 0) {
            // The history every hundred sales, and once in the warm-up's last round.
            if ((venda > 0 && venda % 100 == 0) || venda == aquecimento - kRodada) {
                ASSERT_NO_FATAL_FAILURE(abreOHistorico(app)) << "venda " << venda;
            }
            mesas = (venda / kRodada) % 2 == 0;
            ASSERT_NO_FATAL_FAILURE(vaiPara(app, mesas)) << "venda " << venda;
        }
        if (mesas) {
            ASSERT_NO_FATAL_FAILURE(vendaDeMesa(app, venda)) << "venda " << venda;
        } else {
            ASSERT_NO_FATAL_FAILURE(vendaDeBalcao(app, venda)) << "venda " << venda;
        }
        if (venda + 1 == aquecimento) {
            aquecido = memoria();
            mesasNoAquecimento = mesas;
            contaComandos("após o aquecimento", "do sync", *app.connection());
            contaComandos("após o aquecimento", "do app", app.databases().appDb()->connection());
        }
        if ((venda + 1) % kRodada == 0) {
            const Memoria agora = memoria();
            const Arenas a = arenas();
            std::printf("[turno] %d vendas em %.0f s: RSS %.1f MiB (arquivos %.1f), heap %.1f MiB (SQLite %.1f), "
                        "%d arenas com %.1f MiB do sistema\n",
                        venda + 1, double(dia.elapsed()) / 1000.0, agora.rss, agora.arquivos, agora.heap, agora.sqlite,
                        a.quantas, a.sistema);
            std::fflush(stdout);
            if (venda + 1 > aquecimento && mesas == mesasNoAquecimento) {
                comoNoAquecimento = agora;
                vendasAteComoNoAquecimento = venda + 1;
            }
        }
    }
    const double segundos = double(dia.elapsed()) / 1000.0;
    ASSERT_NO_FATAL_FAILURE(abreOHistorico(app));
    ASSERT_NO_FATAL_FAILURE(encerraOCaixa(app));
    // What the day's last screens and jobs left to run has run: the memory is read at rest.
    test::drainEvents();
    const Memoria fim = memoria();
    relata(total, aquecido, comoNoAquecimento.value_or(fim), comoNoAquecimento ? vendasAteComoNoAquecimento : total, fim,
           aquecimento, segundos);
    contaComandos("ao fim", "do sync", *app.connection());
    contaComandos("ao fim", "do app", app.databases().appDb()->connection());
    const auto vendidas = app.connection()->selectFirst(
        QStringLiteral("SELECT count(*) FROM venda WHERE data_finalizacao IS NOT NULL"));
    ASSERT_TRUE(vendidas.has_value());
    EXPECT_EQ(vendidas->at(0).toInt(), total) << "cada venda do dia finalizada no app.db";
    for (const QString &w : app.warnings()) ADD_FAILURE() << w.toStdString();
}

} // namespace
} // namespace pdv::long_shift_bench
