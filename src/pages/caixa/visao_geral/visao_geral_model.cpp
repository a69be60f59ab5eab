/*
 * Shows the figures of the open cash operation once a gate has let the user in. start() runs the
 * gate, and its Authorized status starts carregar(), which checks the connection, reads the
 * operation and fills m_operacao, m_chart and m_falha. dadosChanged then makes the view read the
 * derived properties again. Those getters compute their result from the three members at each
 * call, so a change to the members has to be followed by that signal.
 */
#include "pages/caixa/visao_geral/visao_geral_model.h"

#include "app_kit/app_router.h"
#include "app_kit/app_util.h"
#include "pages/caixa/visao_geral/components/total_of_sales_graph_page_model.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/helpers/format_money.h"
#include "shared/log/log_service.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/gate/protected_gate.h"
#include "ui/overlays/notifier.h"

#include <QQmlEngine>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pdv {

namespace {

const QString kVisaoGeralTag = QStringLiteral("VISAO GERAL");
const QString kSemOperacao = QStringLiteral("Nenhuma operação no momento");
const QString kSemDado = QStringLiteral("—");

// Finishes without suspending, for callbacks that must return a task but have nothing to wait for.
QCoro::Task<> nadaMais() { co_return; }

using IconMode = TotalOfSalesGraphPageModel::IconMode;

} // namespace

const std::array<QColor, 4> &visaoGeralChartColors() {
    static const std::array<QColor, 4> colors{QColor(QStringLiteral("#8338EC")), QColor(QStringLiteral("#B4DD2B")),
                                              QColor(QStringLiteral("#4A94DE")), QColor(QStringLiteral("#003366"))};
    return colors;
}

std::vector<PaymentMethodsSumAndColors> initChartInfo(const std::optional<OperacaoCaixa> &operacao) {
    std::vector<SomaVendaMeioPagamento> meios;
    if (operacao) meios = operacao->resumoPagamentos.meiosPagamento;
    // Sorts a copy, so the operation keeps its own order. Amounts 10, 50, 0, 50, 20 become 50, 50,
    // 20, 10 with colours 0 to 3; the fifth entry, the zero, is dropped because the colours have
    // run out.
    std::stable_sort(meios.begin(), meios.end(), [](const SomaVendaMeioPagamento &a, const SomaVendaMeioPagamento &b) {
        return a.valorContabilizado > b.valorContabilizado;
    });
    const std::array<QColor, 4> &colors = visaoGeralChartColors();
    std::vector<PaymentMethodsSumAndColors> out;
    for (size_t i = 0; i < meios.size() && i < colors.size(); ++i) out.push_back({meios[i], colors[i]});
    return out;
}

VisaoGeralModel::VisaoGeralModel(Services services, UsuarioPdvParams params, QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_params(std::move(params)) {
    // cardModel() hands these objects to QML. C++ ownership keeps the JavaScript collector from
    // deleting them; as children of this model they go when it goes.
    for (TotalOfSalesGraphPageModel *&card : m_cardModels) {
        card = new TotalOfSalesGraphPageModel(this);
        QQmlEngine::setObjectOwnership(card, QQmlEngine::CppOwnership);
    }

    ProtectedOptions options;
    options.hasPermission = m_services.hasPermission;
    options.authorizeByPassword = m_services.authorizeByPassword;
    options.renderType = ProtectedRenderType::page;
    // The password page replaces this one, so what follows it holds only the router.
    Router &router = m_services.router;
    options.onPageSuccess = [&router](UsuarioPdvEntity user, QObject *) {
        const std::optional<QString> usuario = usuarioParam(user.toStruct());
        Router::QueryParameters query;
        // Without a serialised user the page is still opened, just without the usuarioPdv
        // parameter.
        if (usuario) query.insert(QStringLiteral("usuarioPdv"), *usuario);
        navigateLater(router, [query](Router &r) { r.replaceNamed(QStringLiteral("VisaoGeral"), query); });
        return nadaMais();
    };
    // The options are moved into the gate, so they must be complete by now. The user is read from
    // m_params because params was already moved from in the initialiser list.
    m_gate = new ProtectedGate(m_services.usuarios, m_services.prompter, std::move(options), m_params.usuarioPdv, this);
    QQmlEngine::setObjectOwnership(m_gate, QQmlEngine::CppOwnership);
    // Connected before start() can run, so the gate's first status change is not missed.
    connect(m_gate, &ProtectedGate::statusChanged, this, &VisaoGeralModel::onGateStatusChanged);
}

VisaoGeralModel::~VisaoGeralModel() = default;

TotalOfSalesGraphPageModel *VisaoGeralModel::cardModel(int card) const {
    // The negative test comes before the cast to size_t, which would turn -1 into a huge index.
    // Anything outside 0 to 3 gives null.
    if (card < 0 || size_t(card) >= m_cardModels.size()) return nullptr;
    return m_cardModels[size_t(card)];
}

double VisaoGeralModel::sideMargin(double width) {
    // The larger limit is tested first, since a width of 991 would also pass the 767 test.
    if (width >= 991) return 150;
    if (width >= 767) return 30;
    return 20;
}

int VisaoGeralModel::cardColumns(double width) { return width >= 991 ? 4 : 2; }

void VisaoGeralModel::start() { m_gate->start(); }

void VisaoGeralModel::voltar() {
    navigateLater(m_services.router, [](Router &r) { r.replaceNamed(QStringLiteral("HomePage")); });
}

void VisaoGeralModel::onGateStatusChanged() {
    // Statuses other than Authorized start nothing, nor does a repeated Authorized once loading
    // has begun.
    if (m_gate->status() != ProtectedGate::Status::Authorized || m_carregou) return;
    detach(carregar(), kVisaoGeralTag);
}

void VisaoGeralModel::setLoading(bool loading) {
    if (m_loading == loading) return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

QCoro::Task<> VisaoGeralModel::carregar() {
    // The flag is set before the first co_await, so a second call made while the read is under way
    // returns here.
    if (m_carregou) co_return;
    m_carregou = true;
    // The page can be destroyed while the coroutine is suspended; this pointer then turns null.
    QPointer<VisaoGeralModel> self(this);
    m_acessoLiberado = true;
    Q_EMIT acessoLiberadoChanged();

    // With no check wired, the terminal counts as online.
    const bool online = m_services.checkInternet ? m_services.checkInternet() : true;
    m_online = online;
    if (!online) {
        const QString aviso = QStringLiteral("Você precisa estar conectado a internet para acessar essa página.");
        if (!m_services.dialogs) {
            LogService::w(QStringLiteral("(%1): %2").arg(kVisaoGeralTag, aviso));
            co_return;
        }
        Router &router = m_services.router;
        // Captures the router rather than the model, which may be gone by the time the button is
        // pressed. The dialog is closed before the home page is asked for.
        DialogAction voltarParaInicio = [&router](DialogCloser close) {
            if (close) close();
            navigateLater(router, [](Router &r) { r.replaceNamed(QStringLiteral("HomePage")); });
            return nadaMais();
        };
        QCoro::Task<> dialogo = m_services.dialogs->error(aviso, {}, std::move(voltarParaInicio));
        // Nothing after this wait touches the model, so self needs no test here. m_carregou stays
        // true, so this page object makes no second attempt.
        co_await std::move(dialogo);
        co_return;
    }

    setLoading(true);
    std::optional<OperacaoCaixa> lida;
    QString falha;
    bool semOperacao = false;
    try {
        // A reader that is not wired takes the same path as a failed read.
        if (!m_services.getCurrentOperacao) throw InternalError(QStringLiteral("Operação de caixa indisponível"));
        QCoro::Task<OperacaoCaixa> lendo = m_services.getCurrentOperacao();
        lida = co_await std::move(lendo);
    } catch (const NotFoundDomainError &) {
        // No open operation is a normal answer: falha stays empty and the getters return their
        // texts for an empty page.
        semOperacao = true;
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    // Must come before any member is touched, since the model may have died during the read.
    if (!self) co_return;
    m_operacao = std::move(lida);
    if (!m_operacao && !semOperacao) {
        // A failed read is not an empty operation: the figures say they are unknown.
        m_falha = falha.isEmpty() ? QStringLiteral("Erro ao carregar visão geral") : falha;
        LogService::w(QStringLiteral("(%1): %2").arg(kVisaoGeralTag, m_falha));
    }
    // Operation, failure text and chart are all in place before the signals below, because a
    // connected view may call the getters at once.
    m_chart = initChartInfo(m_operacao);
    setLoading(false);
    Q_EMIT dadosChanged();
    if (!m_falha.isEmpty()) {
        // Detached, so the load ends without waiting for the operator to close the notice.
        detach(m_services.notifier.notifyUntilClosed(m_falha, QStringLiteral("Erro ao carregar visão geral"),
                                                     schema::TiposDeNotificacao::error),
               kVisaoGeralTag);
    }
}

// False without an operation as well, so a true result also means that m_operacao may be
// dereferenced; periodo() relies on this.
bool VisaoGeralModel::temProdutosVendidos() const {
    return m_operacao && m_operacao->resumoOperacao.countProdutosVendidos >= 1;
}

QString VisaoGeralModel::periodo() const {
    // The failure is tested first because a failed read also has no operation and would otherwise
    // pass for an empty one. An operation opened on 5 March at 08:07, with a product sold, gives
    // "5/3 8:07 - Até o momento".
    if (!m_falha.isEmpty()) return m_falha;
    if (!temProdutosVendidos()) return kSemOperacao;
    return dateTimeFormat(QStringLiteral("d/M H:mm"), m_operacao->dataAbertura, QStringLiteral("pt_BR"),
                          m_services.clock)
           + QStringLiteral(" - Até o momento");
}

bool VisaoGeralModel::mostraFaturamento() const { return temProdutosVendidos(); }

QVariantList VisaoGeralModel::chartValues() const {
    QVariantList out;
    for (const PaymentMethodsSumAndColors &e : m_chart) {
        if (e.meio.valorContabilizado > 0) out << e.meio.valorContabilizado;
    }
    return out;
}

QVariantList VisaoGeralModel::chartColors() const {
    QVariantList out;
    // Must filter exactly as chartValues() does, so that colour i belongs to value i. Amounts 50,
    // 20, 0 give two values and two colours.
    for (const PaymentMethodsSumAndColors &e : m_chart) {
        if (e.meio.valorContabilizado > 0) out << e.color;
    }
    return out;
}

QVariantList VisaoGeralModel::legenda() const {
    QVariantList out;
    // Zero amounts are kept here, unlike in the pie: 50, 20, 0 give three legend rows.
    for (const PaymentMethodsSumAndColors &e : m_chart) {
        out << QVariantMap{{QStringLiteral("nome"), e.meio.nomeMeioPagamento},
                           {QStringLiteral("valor"), formatMoney(e.meio.valorContabilizado)},
                           {QStringLiteral("cor"), e.color}};
    }
    return out;
}

QVariantList VisaoGeralModel::cards() const {
    const bool falhou = !m_falha.isEmpty();
    // Picks a count by member pointer. A failed read gives the dash, a missing operation gives the
    // caller's text, and otherwise the number is shown. The failure test goes first because
    // m_operacao is empty in both of the first two cases.
    const auto contagem = [&](qint64 ResumoOperacao::*campo, const QString &semOperacao) {
        if (falhou) return kSemDado;
        if (!m_operacao) return semOperacao;
        return QString::number((m_operacao->resumoOperacao).*campo);
    };
    QString faturamento = kSemDado;
    if (!falhou) faturamento = formatMoney(m_operacao ? m_operacao->resumoOperacao.totalLiquido : 0.0, true);
    // tamanhoValor() turns NaN into 26, so three cards get the default size and the last one asks
    // for 18.
    const double padrao = std::numeric_limits<double>::quiet_NaN();
    const auto card = [](const QString &titulo, const QString &valor, const char *cor, IconMode mode, double size) {
        return QVariantMap{{QStringLiteral("titulo"), titulo},
                           {QStringLiteral("valor"), valor},
                           {QStringLiteral("cor"), QColor(QLatin1String(cor))},
                           {QStringLiteral("iconMode"), int(mode)},
                           {QStringLiteral("valueSize"), size}};
    };
    // Four entries, matching the size of m_cardModels; a fifth card would need a larger array, as
    // cardModel(4) returns null.
    return {
        card(QStringLiteral("Vendas efetivadas"), contagem(&ResumoOperacao::countVendasEfetivadas, QString()),
             "#006699", IconMode::No, padrao),
        card(QStringLiteral("Vendas Canceladas"),
             contagem(&ResumoOperacao::countVendasCanceladas, QStringLiteral("0")), "#C34848", IconMode::Yes, padrao),
        card(QStringLiteral("Produtos vendidos"), contagem(&ResumoOperacao::countProdutosVendidos, QString()),
             "#8338EC", IconMode::Absent, padrao),
        card(QStringLiteral("Faturamento líquido"), faturamento, "#0E8A4A", IconMode::Absent, 18.0),
    };
}

} // namespace pdv
