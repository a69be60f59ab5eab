// The built terminal on a private X display, against a back office that stores what no contract allows: a
// product named with a million characters, products priced -5, R$ 10,000,000 and 1e300, one whose `ativo` is
// 7, and shared tables whose documents each hold one bad value (1e300, 10,000,000, a quantity of -3, a kind
// the terminal doesn't know, a null, a nesting no reader follows, more than 1 MiB). Driven as an operator
// drives it, by clicks and keys sent to its window (the login, the PIN, the tiles, the dialogs' "Ok"), it
// answers each tap within a second, shows a refusal for each table it can't open and goes back to the
// tables, sells at the counter, and ends on SIGTERM within 5 s. What each refusal tells the person is read
// from the window as a screen reader reads it (support/screen_reader.h), in every build type; which row
// it refused and why is also read from its log where the build writes one (a Release terminal writes none).
//
// The window is found by what it shows: the tiles, buttons and table discs by their colours along lines at
// fixed fractions of the window. PDV_E2E_TELAS=<folder> keeps a picture of each step there.
#include "e2e/seed_session.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"
#include "support/back_office_peer.h"
#include "support/screen_reader.h"
#include "support/terminal_process.h"
#include "support/x_display.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace pdv::peer_hostil_terminal_e2e_test {
namespace {

using test::BackOfficePeer;
using test::TerminalFolders;
using test::TerminalProcess;
using test::XDisplay;

// Keys of the X server's default map.
constexpr xcb_keycode_t kEsc = 9;
constexpr xcb_keycode_t kUm = 10, kDois = 11, kTres = 12, kQuatro = 13;
constexpr xcb_keycode_t kD = 40, kE = 26, kM = 58, kO = 32;

// An idle terminal repaints after a tap in a few frames; a frozen one never does.
constexpr int kRespostaMs = 1000;
constexpr int kFimMs = 5000;
// Loading a screen, reading a table from the server, a first sync: these take their time on a loaded machine.
constexpr int kTelaMs = 30'000;

using Cor = std::function<bool(QRgb)>;

// The tiles of the home page and the dialogs' buttons.
bool roxo(QRgb c) { return qBlue(c) > 120 && qRed(c) < 130 && qGreen(c) < 60 && qBlue(c) - qGreen(c) > 90; }
// The same tiles under a dialog's shade.
bool roxoApagado(QRgb c) { return qBlue(c) > 50 && qBlue(c) < 110 && qRed(c) < 70 && qGreen(c) < 25; }
// The PIN page's slot of the next digit.
bool azul(QRgb c) { return qRed(c) < 60 && qGreen(c) > 80 && qGreen(c) < 150 && qBlue(c) > 220; }
// The number disc of a table on the tables screen.
bool laranja(QRgb c) { return qRed(c) > 200 && qGreen(c) > 130 && qGreen(c) < 210 && qBlue(c) < 110; }
// The login's fields, a product tile, a dialog's card.
bool branco(QRgb c) { return qRed(c) >= 250 && qGreen(c) >= 250 && qBlue(c) >= 250; }
// The login's "Acessar".
bool rosa(QRgb c) { return qRed(c) > 200 && qGreen(c) < 90 && qBlue(c) > 60 && qBlue(c) < 150; }

// The window under a modal dialog's shade, at its left edge.
bool sombreado(const QImage &imagem) {
    const QRgb c = imagem.pixel(3, imagem.height() / 2);
    return qRed(c) < 170 && qGreen(c) < 170 && qBlue(c) < 170;
}

struct Faixa {
    int de = 0;
    int ate = 0;   // past the last pixel
    [[nodiscard]] int meio() const { return (de + ate) / 2; }
};

/// The runs of at least `minimo` pixels of that colour down the column x (across the row y when `linha`).
std::vector<Faixa> faixas(const QImage &imagem, int fixo, bool linha, const Cor &cor, int minimo) {
    std::vector<Faixa> out;
    if (imagem.isNull()) return out;
    const int fim = linha ? imagem.width() : imagem.height();
    if (fixo < 0 || fixo >= (linha ? imagem.height() : imagem.width())) return out;
    int inicio = -1;
    for (int i = 0; i <= fim; ++i) {
        const bool dentro = i < fim && cor(linha ? imagem.pixel(i, fixo) : imagem.pixel(fixo, i));
        if (dentro && inicio < 0) inicio = i;
        if (!dentro && inicio >= 0) {
            if (i - inicio >= minimo) out.push_back({inicio, i});
            inicio = -1;
        }
    }
    return out;
}

/// Where something purple stands down the middle of the window, between its upper third and its lower
/// quarter: a dialog's button, or the loading spinner's dot.
std::optional<int> botaoAoMeio(const QImage &imagem) {
    for (const Faixa &f : faixas(imagem, imagem.width() / 2, false, roxo, 6)) {
        if (f.de > imagem.height() / 3 && f.ate < imagem.height() * 3 / 4) return f.meio();
    }
    return std::nullopt;
}

/// A line across a table's disc that passes above its number.
int acimaDoNumero(const Faixa &disco) { return disco.de + (disco.ate - disco.de) / 5; }

/// The window without its app bar, whose connection icon moves by itself.
QImage semBarra(const QImage &imagem) {
    if (imagem.isNull()) return imagem;
    const int barra = imagem.height() / 12;
    return imagem.copy(0, barra, imagem.width(), imagem.height() - barra);
}

/// A table's summary, as the tables screen lists it.
Json resumoDaMesa(const QString &id, int numero) {
    return Json{{"id", id.toStdString()},
                {"numeroMesa", std::to_string(numero)},
                {"status", "em_uso"},
                {"abertoPorNome", "Ana Gerente"},
                {"ultimoUsuarioNome", "Ana Gerente"},
                {"identificacao", nullptr},
                {"clienteNome", nullptr},
                {"documentoCpfCnpj", nullptr},
                {"dataCriacao", "2026-03-10T18:00:00.000Z"},
                {"dataUltimaModificacao", "2026-03-10T18:00:00.000Z"},
                {"dataUltimoProdutoLancado", "2026-03-10T18:00:00.000Z"}};
}

/// Another terminal's document of a table with one line, every key the contract has.
Json documentoDaMesa(const QString &id, int numero) {
    const std::string venda = id.toStdString();
    Json linha{{"id", venda + "-l1"},          {"quantidade", 2.0},        {"valorUnitario", 9.0},
               {"valorUnitarioOriginal", 9.0}, {"valorFinal", 18.0},       {"empresaId", test::kSeedEmpresa.toStdString()},
               {"terminalId", "outro"},        {"removido", false},        {"incidiuTaxa", true},
               {"tipoDesconto", nullptr},      {"valorDesconto", nullptr}, {"tipoAcrescimo", nullptr},
               {"valorAcrescimo", nullptr},    {"dataLancamento", "2026-03-10T18:10:00.000Z"},
               {"dataRemocao", nullptr},       {"motivoRemocao", nullptr}, {"produtoId", "p-suco"},
               {"nomeProduto", "Suco de laranja"}, {"vendaId", venda}, {"lancadoPorId", "u-ana"},
               {"removidoPorId", nullptr},     {"complementos", Json::array()}, {"observacoesLancadas", Json::array()}};
    return Json{{"id", venda},
                {"numeroVenda", 0},
                {"codigoVenda", "MESAHOST"},
                {"senha", nullptr},
                {"tipoVenda", "mesa"},
                {"identificacao", nullptr},
                {"operacaoCaixaTerminalId", nullptr},
                {"vendaCompartilhada", true},
                {"numeroMesa", std::to_string(numero)},
                {"statusMesa", "em_uso"},
                {"empresaId", test::kSeedEmpresa.toStdString()},
                {"terminalId", "outro"},
                {"valorFinal", 18.0},
                {"totalDesconto", 0.0},
                {"totalAcrescimo", 0.0},
                {"tipoDesconto", nullptr},
                {"valorDesconto", nullptr},
                {"tipoAcrescimo", nullptr},
                {"valorAcrescimo", nullptr},
                {"dataCriacao", "2026-03-10T18:00:00.000Z"},
                {"dataUltimaModificacao", "2026-03-10T18:00:00.000Z"},
                {"dataUltimoProdutoLancado", "2026-03-10T18:10:00.000Z"},
                {"dataFinalizacao", nullptr},
                {"dataCancelamento", nullptr},
                {"motivoCancelamento", nullptr},
                {"firstSyncedAt", nullptr},
                {"finalizacaoSyncedAt", nullptr},
                {"feedbackEmissaoFiscal", nullptr},
                {"documentoCpfCnpj", nullptr},
                {"clientId", nullptr},
                {"ultimoResponsavelId", "u-ana"},
                {"abertoPorId", "u-ana"},
                {"canceladoPorId", nullptr},
                {"produtosLancados", Json::array({linha})},
                {"pagamentos", Json::array()},
                {"taxasLancadas", Json::array()}};
}

struct MesaRuim {
    int numero;
    std::function<void(Json &corpo)> estraga;
    QString motivo;   // as the log says it
    QStringList aviso;   // what the refusal's dialog says, each piece in one of its texts
};

// A document the terminal reads but refuses: the dialog names the value.
QStringList valorInvalido(const QString &onde) {
    return {QStringLiteral("Erro"), QStringLiteral("A mesa no servidor tem um valor inválido"), QStringLiteral("Valor inválido em ") + onde};
}

class TerminalDiantePeerHostil : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString reason = BackOfficePeer::unavailableReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        if (const QString reason = XDisplay::unavailableReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        if (const QString reason = test::ScreenReader::unavailableReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(backOffice.started()) << backOffice.output().toStdString();
        ASSERT_TRUE(display.started()) << "o Xvfb não iniciou";
        ASSERT_TRUE(leitor.started()) << "o barramento D-Bus do leitor de tela não iniciou";
        folders = std::make_unique<TerminalFolders>(backOffice.environment());
        pasta = qEnvironmentVariable("PDV_E2E_TELAS");
        if (!pasta.isEmpty()) QDir().mkpath(pasta);
    }

    [[nodiscard]] QImage tela() const { return display.grab(janela); }
    void guardaTela(const QString &nome) const {
        if (!pasta.isEmpty()) tela().save(pasta + u'/' + nome + QStringLiteral(".png"));
    }
    [[nodiscard]] QPoint ponto(double x, double y) const {
        const QSize size = display.sizeOf(janela);
        return {int(size.width() * x), int(size.height() * y)};
    }
    /// Waits until what the window shows passes `pronto` and stays the same for a moment (a list filled, a
    /// page done sliding in); the image it passed on.
    std::optional<QImage> espera(const std::function<bool(const QImage &)> &pronto, int limiteMs = kTelaMs) const {
        std::optional<QImage> visto;
        QImage ultima;
        QImage anterior;
        test::waitUntil([&] {
            ultima = tela();
            if (!ultima.isNull() && semBarra(ultima) == semBarra(anterior) && pronto(ultima)) visto = ultima;
            anterior = ultima;
            if (!visto) test::waitUntil([] { return false; }, 100);
            return visto.has_value() || !terminal->running();
        }, limiteMs);
        // What the window showed instead, for whoever looks into the failure.
        if (!visto && !pasta.isEmpty()) ultima.save(pasta + QStringLiteral("/nao-encontrado.png"));
        return visto;
    }
    /// Taps at the point once the window has stopped moving (a dialog closing, a page sliding in) and returns
    /// the milliseconds until it (or the part of it given) shows something else; nothing when it doesn't
    /// within the budget.
    std::optional<qint64> toca(QPoint onde, QRect parte = {}) const {
        const auto recorte = [&parte](const QImage &imagem) { return parte.isNull() ? imagem : imagem.copy(parte); };
        QImage visto = tela();
        test::waitUntil([&] {
            test::waitUntil([] { return false; }, 150);
            const QImage agora = tela();
            const bool parado = semBarra(agora) == semBarra(visto);
            visto = agora;
            return parado;
        }, kTelaMs);
        const QImage antes = recorte(visto);
        QElapsedTimer relogio;
        relogio.start();
        display.click(janela, onde);
        std::optional<qint64> em;
        test::waitUntil([&] {
            if (recorte(tela()) != antes) em = relogio.elapsed();
            return em.has_value();
        }, kRespostaMs * 10);
        return em;
    }
    /// Waits until the window shows each piece, each in one of its texts (a dialog's message, a button); what
    /// it showed last. Kept beside the pictures under PDV_E2E_TELAS.
    QStringList mostra(const QStringList &pecas, const QString &nome) const {
        QStringList lido;
        test::waitUntil([&] {
            lido = leitor.textsOf(terminal->pid());
            if (std::all_of(pecas.begin(), pecas.end(), [&lido](const QString &peca) { return contem(lido, peca); }) ||
                !terminal->running()) {
                return true;
            }
            test::waitUntil([] { return false; }, 200);
            return false;
        }, kTelaMs);
        if (!pasta.isEmpty()) {
            QFile arquivo(pasta + u'/' + nome + QStringLiteral(".txt"));
            if (arquivo.open(QIODevice::WriteOnly)) arquivo.write(lido.join(u'\n').toUtf8());
        }
        return lido;
    }
    static bool contem(const QStringList &lido, const QString &peca) {
        return std::any_of(lido.begin(), lido.end(), [&peca](const QString &texto) { return texto.contains(peca); });
    }

    /// Whether the terminal's log says that, within the time. Only where the build writes a log.
    bool disse(const QString &texto, int limiteMs = kTelaMs) const {
        return test::waitUntil([&] { return terminal->errors().contains(texto) || !terminal->running(); }, limiteMs) &&
               terminal->errors().contains(texto);
    }

    /// The home page's tiles, once the session is ready. The welcome dialog after a login dims them: one Esc
    /// closes it (five in a row on the bare page would leave the app, so none is pressed there).
    std::optional<QImage> esperaInicio() const {
        QElapsedTimer ultimoEsc;
        return espera([&](const QImage &imagem) {
            const int x = imagem.width() / 4;
            if (!faixas(imagem, x, false, roxo, 40).empty()) return true;
            if (!faixas(imagem, x, false, roxoApagado, 40).empty() && (!ultimoEsc.isValid() || ultimoEsc.elapsed() > 2000)) {
                display.pressKey(janela, kEsc);
                ultimoEsc.start();
            }
            return false;
        });
    }
    /// A home tile (0 "Balcão", 1 "Mesa"), then the PIN of the seed's manager.
    void abreComPin(int tile) {
        const std::optional<QImage> inicio = esperaInicio();
        ASSERT_TRUE(inicio) << terminal->errors().toStdString();
        const int x = inicio->width() * (tile == 0 ? 1 : 3) / 4;
        const std::vector<Faixa> tiles = faixas(*inicio, x, false, roxo, 40);
        ASSERT_FALSE(tiles.empty());
        const std::optional<qint64> resposta = toca({x, tiles.front().meio()});
        ASSERT_TRUE(resposta) << "o toque no módulo não teve resposta";
        EXPECT_LE(*resposta, kRespostaMs);
        // The PIN page, by its first digit's blue slot, takes the digits as typed.
        ASSERT_TRUE(espera([](const QImage &imagem) {
            return !faixas(imagem, int(imagem.height() * 0.31), true, azul, 20).empty();
        })) << "a página do PIN não apareceu";
        guardaTela(QStringLiteral("pin-%1").arg(tile));
        display.focus(janela);
        display.typeKeys(janela, {kUm, kDois, kTres, kQuatro});
    }

    BackOfficePeer backOffice;
    XDisplay display;
    mutable test::ScreenReader leitor;
    test::ClosedInternetProxy internet;
    std::unique_ptr<TerminalFolders> folders;
    std::unique_ptr<TerminalProcess> terminal;
    xcb_window_t janela = 0;
    QString pasta;
};

TEST_F(TerminalDiantePeerHostil, answersEveryTapSaysWhatItRefusedAndEndsOnSigterm) {
    // The menu rows, written as the back office's own services would, before the terminal's first sync.
    QJsonObject suco;
    for (const QJsonValue &row : backOffice.rows(QStringLiteral("produto"))) {
        if (row.toObject().value(QStringLiteral("nome")).toString() == QStringLiteral("Suco de laranja")) suco = row.toObject();
    }
    ASSERT_FALSE(suco.isEmpty());
    const QString enorme = QStringLiteral("0c1f7d3e-0000-4000-8000-000000000001");
    const struct {
        QString id;
        QJsonObject mudancas;
        QString motivo;   // empty: sold
    } produtos[] = {
        {enorme, {{QStringLiteral("nome"), QString(1'000'000, u'N')}, {QStringLiteral("ordem"), -1}}, {}},
        {QStringLiteral("0c1f7d3e-0000-4000-8000-000000000002"), {{QStringLiteral("valor"), -5}},
         QStringLiteral("coluna valor: valor fora dos limites")},
        {QStringLiteral("0c1f7d3e-0000-4000-8000-000000000003"), {{QStringLiteral("valor"), 10'000'000}},
         QStringLiteral("coluna valor: valor fora dos limites")},
        {QStringLiteral("0c1f7d3e-0000-4000-8000-000000000004"), {{QStringLiteral("valor"), 1e300}},
         QStringLiteral("coluna valor: valor fora dos limites")},
        {QStringLiteral("0c1f7d3e-0000-4000-8000-000000000005"), {{QStringLiteral("ativo"), 7}},
         QStringLiteral("coluna ativo: valor fora do contrato")},
    };
    for (const auto &p : produtos) {
        QJsonObject row = suco;
        row.insert(QStringLiteral("id"), p.id);
        row.insert(QStringLiteral("codigo_ean"), QJsonValue::Null);
        for (auto it = p.mudancas.begin(); it != p.mudancas.end(); ++it) row.insert(it.key(), it.value());
        ASSERT_TRUE(backOffice.putRow(QStringLiteral("produto"), p.id, row));
    }

    // The shared tables, as a broken build of another terminal left them on the table-sharing server.
    std::string profundo = R"({"id":"x","aninhado":)";
    profundo += std::string(5000, '[') + std::string(5000, ']') + "}";
    const std::vector<MesaRuim> mesas{
        {91, [](Json &c) { c["documento"]["produtosLancados"][0]["quantidade"] = 1e300; },
         QStringLiteral("Valor inválido em produtosLancados[0].quantidade"), valorInvalido(QStringLiteral("produtosLancados[0].quantidade"))},
        {92, [](Json &c) { c["documento"]["produtosLancados"][0]["valorUnitario"] = 10'000'000; },
         QStringLiteral("Valor inválido em produtosLancados[0].valorUnitario"), valorInvalido(QStringLiteral("produtosLancados[0].valorUnitario"))},
        {93, [](Json &c) { c["documento"]["produtosLancados"][0]["quantidade"] = -3; },
         QStringLiteral("Valor inválido em produtosLancados[0].quantidade"), valorInvalido(QStringLiteral("produtosLancados[0].quantidade"))},
        {94, [](Json &c) { c["documento"]["produtosLancados"][0]["tipoDesconto"] = "brinde"; },
         QStringLiteral("Valor inválido em produtosLancados[0].tipoDesconto"), valorInvalido(QStringLiteral("produtosLancados[0].tipoDesconto"))},
        {95, [](Json &c) { c["documento"]["abertoPorId"] = nullptr; }, QStringLiteral("Valor inválido em abertoPorId"),
         valorInvalido(QStringLiteral("abertoPorId"))},
        {96, [&profundo](Json &c) { c["texto"] = profundo; }, QStringLiteral("Resposta não é um JSON válido"),
         {QStringLiteral("Erro"), QStringLiteral("A mesa no servidor tem um valor inválido"), QStringLiteral("Resposta não é um JSON válido")}},
        {97, [](Json &c) { c["documento"]["identificacao"] = std::string(1024 * 1024, 'x'); },
         QStringLiteral("Documento da mesa com mais de 1 MiB"),
         {QStringLiteral("Erro"), QStringLiteral("A mesa no servidor tem um valor inválido"), QStringLiteral("Documento da mesa com mais de 1 MiB")}},
    };
    for (const MesaRuim &mesa : mesas) {
        const QString id = QStringLiteral("mesa-hostil-%1").arg(mesa.numero);
        Json corpo{{"documento", documentoDaMesa(id, mesa.numero)}, {"resumoMesa", resumoDaMesa(id, mesa.numero)}};
        mesa.estraga(corpo);
        const test::HttpAnswer answer =
            backOffice.call("PUT", QStringLiteral("/_control/mesas/") + id, QByteArray::fromStdString(corpo.dump()));
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    }

    terminal = std::make_unique<TerminalProcess>(*folders, internet.url(), false, display.name(), leitor.sessionAddress());
    const std::optional<xcb_window_t> window = display.windowOf(terminal->pid(), test::terminalBootLimitMs);
    ASSERT_TRUE(window) << "a janela do terminal não apareceu:\n" << terminal->errors().toStdString();
    janela = *window;
    display.focus(janela);

    // The login, typed into the onboarding's two fields (the white boxes down the middle) and its button.
    const std::optional<QImage> login = espera([](const QImage &imagem) {
        return faixas(imagem, imagem.width() / 2, false, branco, 25).size() >= 2 &&
               !faixas(imagem, imagem.width() / 2, false, rosa, 8).empty();
    }, test::terminalBootLimitMs);
    ASSERT_TRUE(login) << terminal->errors().toStdString();
    guardaTela(QStringLiteral("01-login"));
    const int meio = login->width() / 2;
    const std::vector<Faixa> campos = faixas(*login, meio, false, branco, 25);
    display.click(janela, {meio, campos[0].meio()});
    display.typeKeys(janela, {kD, kE, kM, kO});
    display.click(janela, {meio, campos[1].meio()});
    display.typeKeys(janela, {kD, kE, kM, kO, kUm, kDois, kTres});
    const std::optional<qint64> acessou = toca({meio, faixas(*login, meio, false, rosa, 8).front().meio()});
    ASSERT_TRUE(acessou) << "o toque em Acessar não teve resposta";
    EXPECT_LE(*acessou, kRespostaMs);

    // Each table, from the tables screen: its document is refused, the dialog says which value on its second
    // line, "Ok" goes back to the tables.
    ASSERT_NO_FATAL_FAILURE(abreComPin(1));
    for (std::size_t i = 0; i < mesas.size(); ++i) {
        SCOPED_TRACE(mesas[i].numero);
        std::vector<Faixa> discos;
        const std::optional<QImage> lista = espera([&](const QImage &imagem) {
            const std::vector<Faixa> coluna = faixas(imagem, int(imagem.width() * 0.047), false, laranja, 15);
            if (coluna.empty()) return false;
            // Across the discs above their numbers.
            discos = faixas(imagem, acimaDoNumero(coluna.front()), true, laranja, 15);
            // Each disc's run across it, once the list has them all and no dialog or loading spinner (purple
            // down the middle) covers it.
            return discos.size() == mesas.size() && !sombreado(imagem) && !botaoAoMeio(imagem);
        });
        ASSERT_TRUE(lista) << "a lista de mesas não apareceu:\n" << terminal->errors().toStdString();
        guardaTela(QStringLiteral("02-mesas-%1").arg(i));
        const int y = acimaDoNumero(faixas(*lista, int(lista->width() * 0.047), false, laranja, 15).front());
        const std::optional<qint64> abriu = toca({discos[i].meio(), y});
        ASSERT_TRUE(abriu) << "o toque na mesa não teve resposta";
        EXPECT_LE(*abriu, kRespostaMs);
        if (LogService::enabledInThisBuild()) {
            EXPECT_TRUE(disse(QStringLiteral("a cópia do servidor não chegou | erro: ") + mesas[i].motivo))
                << terminal->errors().toStdString();
        }
        // The refusal's dialog, its "Ok" the button down the middle on its white card.
        std::optional<int> ok;
        const std::optional<QImage> dialogo = espera([&](const QImage &imagem) {
            ok = sombreado(imagem) ? botaoAoMeio(imagem) : std::nullopt;
            return ok.has_value();
        });
        ASSERT_TRUE(dialogo) << "o diálogo de erro não apareceu";
        guardaTela(QStringLiteral("03-recusa-%1").arg(mesas[i].numero));
        const QStringList lido = mostra(mesas[i].aviso, QStringLiteral("03-recusa-%1").arg(mesas[i].numero));
        for (const QString &peca : mesas[i].aviso) EXPECT_TRUE(contem(lido, peca)) << peca.toStdString() << "\n" << lido.join(u'\n').toStdString();
        const std::optional<qint64> fechou = toca({dialogo->width() / 2, *ok});
        ASSERT_TRUE(fechou) << "o toque em Ok não teve resposta";
        EXPECT_LE(*fechou, kRespostaMs);
    }

    // Back home by the app bar's arrow, then the counter: the four rows no sale could charge are left out
    // and said so; the product named with a million characters sells, its tile tapped.
    (void)espera([&](const QImage &imagem) { return !faixas(imagem, int(imagem.width() * 0.047), false, laranja, 15).empty(); });
    const std::optional<qint64> voltou = toca(ponto(0.019, 0.034));
    ASSERT_TRUE(voltou) << "o toque na seta não teve resposta";
    EXPECT_LE(*voltou, kRespostaMs);
    ASSERT_NO_FATAL_FAILURE(abreComPin(0));
    for (const auto &p : produtos) {
        if (p.motivo.isEmpty() || !LogService::enabledInThisBuild()) continue;
        EXPECT_TRUE(disse(QStringLiteral("tabela produto, id %1, %2").arg(p.id, p.motivo))) << p.id.toStdString();
    }
    // The first tile, down its column: the grid's white box below the group's title.
    std::optional<Faixa> bloco;
    const int colunaDoBloco = int(login->width() * 0.21);
    const std::optional<QImage> balcao = espera([&](const QImage &imagem) {
        // Its text breaks the white: the first run below the search field is the tile's top.
        for (const Faixa &f : faixas(imagem, colunaDoBloco, false, branco, 10)) {
            if (!bloco && f.de > imagem.height() / 8 && f.ate < imagem.height() / 2) bloco = f;
        }
        return bloco.has_value();
    });
    ASSERT_TRUE(balcao) << "os produtos não apareceram:\n" << terminal->errors().toStdString();
    guardaTela(QStringLiteral("04-balcao"));
    // The four rows left out, as the products' header says it.
    const QString omitidos = QStringLiteral("4 produtos não puderam ser lidos e foram omitidos.");
    EXPECT_TRUE(contem(mostra({omitidos}, QStringLiteral("04-balcao")), omitidos));
    // The order list, on the right: the tap's line shows there.
    const QSize tamanho = display.sizeOf(janela);
    const QRect pedido(int(tamanho.width() * 0.63), int(tamanho.height() * 0.15), int(tamanho.width() * 0.34),
                       int(tamanho.height() * 0.6));
    const std::optional<qint64> lancou = toca({colunaDoBloco, bloco->meio()}, pedido);
    ASSERT_TRUE(lancou) << "o toque no produto não teve resposta:\n" << terminal->errors().toStdString();
    EXPECT_LE(*lancou, kRespostaMs);
    test::waitUntil([] { return false; }, 500);
    guardaTela(QStringLiteral("05-lancado"));
    EXPECT_FALSE(terminal->errors().contains(QStringLiteral("o produto não foi lançado"))) << terminal->errors().toStdString();

    terminal->terminate();
    EXPECT_TRUE(terminal->endsCleanlyWithin(kFimMs)) << terminal->errors().toStdString();
}

} // namespace
} // namespace pdv::peer_hostil_terminal_e2e_test
