/*
 * Backs the complement list screen: turns each complement into short texts and a coloured badge,
 * and loads the list through m_frame. The visit's load and the refresh leave ativo unset, while
 * the search and the clear ask for active complements only. The first visit load that works also
 * stores in m_online whether the terminal is online, and novoAsync() decides from that stored
 * answer instead of asking again.
 */
#include "pages/cadastros/cadastrar/complementos/cadastro_complementos_model.h"

#include "app_kit/app_router.h"
#include "app_kit/app_util.h"
#include "app_kit/custom_functions.h"
#include "components/cadastro_list_frame/cadastro_list_frame.h"
#include "core/pdv_application/actions/registry_list_actions.h"
#include "core/pessoa/application/use_cases/acesso_use_cases.h"
#include "core/pessoa/factories/make_acesso_use_cases.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"

#include <QPointer>

namespace pdv {

namespace {
const QString kComplementosTag = QStringLiteral("COMPLEMENTOS");
constexpr int kComplementoNomeMax = 18;
constexpr int kComplementoDescricaoMax = 28;
constexpr int kComplementoValorMax = 8;
constexpr int kComplementoQuantidadeMax = 6;
constexpr double kComplementoOfflineHeight = 180;
} // namespace

// Any effect other than "diminui" and "aumenta", an empty one included, keeps the grey equals
// sign. The disc is derived from the colour, so it is computed after the choice.
ComplementoBadge complementoBadge(const QString &tipoImpactoPreco) {
    QString marca = QStringLiteral("=");
    QColor cor(0x57, 0x63, 0x6C);
    if (tipoImpactoPreco == QLatin1String("diminui")) {
        marca = QStringLiteral("−");
        cor = QColor(0xC3, 0x48, 0x48);
    } else if (tipoImpactoPreco == QLatin1String("aumenta")) {
        marca = QStringLiteral("+");
        // Dark enough to read on its own pale disc.
        cor = QColor(0x0E, 0x8A, 0x4A);
    }
    return {marca, cor, applyWhiteMask(cor)};
}

QString complementoValorTexto(const ComplementoEntityStruct &complemento) {
    // Only exactly "nenhum" hides it: a complement of an unknown or absent effect still shows what it costs.
    if (complemento.tipoImpactoPreco() == QLatin1String("nenhum")) return {};
    // The pattern gives two decimals and grouped thousands in Brazilian notation. 1.234,56 has 8
    // characters and just meets kComplementoValorMax; 12.345,67 has 9 and exceeds it.
    const QString valor = formatNumber(complemento.valor(), FormatType::custom, std::nullopt, std::nullopt,
                                       QStringLiteral("#,##0.00"), QStringLiteral("pt_Br"));
    return maybeHandleOverflow(valor, kComplementoValorMax);
}

int ComplementoListModel::rowCount(const QModelIndex &parent) const {
    // A valid parent is a row, and rows have no children in a flat list.
    return parent.isValid() ? 0 : int(m_complementos.size());
}

QVariant ComplementoListModel::data(const QModelIndex &index, int role) const {
    // Must stay ahead of the vector access: past this check the row is known to exist in this
    // model.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const ComplementoEntityStruct &complemento = m_complementos[size_t(index.row())];
    switch (role) {
    case NomeRole: return cutWithEllipsis(complemento.nome(), kComplementoNomeMax);
    case DescricaoRole: return cutWithEllipsis(complemento.descricao(), kComplementoDescricaoMax);
    case ValorRole: return complementoValorTexto(complemento);
    // The mark, its colour and its disc are separate roles but come from the same function, so
    // they agree for a given row.
    case MarcaRole: return complementoBadge(complemento.tipoImpactoPreco()).marca;
    case CorRole: return complementoBadge(complemento.tipoImpactoPreco()).cor;
    case CorDiscoRole: return complementoBadge(complemento.tipoImpactoPreco()).disco;
    default: return {};
    }
}

QHash<int, QByteArray> ComplementoListModel::roleNames() const {
    // A new role needs an entry here and a case in data(): without the first the delegates cannot
    // name it, without the second it reads as empty.
    return {{NomeRole, "nome"}, {DescricaoRole, "descricao"}, {ValorRole, "valor"},
            {MarcaRole, "marca"}, {CorRole, "cor"},             {CorDiscoRole, "corDisco"}};
}

void ComplementoListModel::reset(std::vector<ComplementoEntityStruct> complementos) {
    // Views must not read rows while the vector is replaced, so the move stays between the begin
    // and end calls.
    beginResetModel();
    m_complementos = std::move(complementos);
    endResetModel();
}

const QString CadastroComplementosModel::searchKey = QStringLiteral("_model.searchBarTextController");

// The frame is given loadVisit() and not load(), so that its loads also settle m_online. m_frame
// and m_debouncer read m_services, which has to be initialised before them, since the services
// parameter has been moved from.
CadastroComplementosModel::CadastroComplementosModel(Router &router, ScreenServices services,
                                                     CadastroListParams params, QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_complementos(new ComplementoListModel(this)),
      m_search(new TextFieldController(TextCapitalization::none, this)),
      m_frame(new CadastroListFrame(
          router, m_services, makeAcessoCrudCardapioUseCase(m_services.databases), std::move(params),
          [this] { return loadVisit(); }, this)),
      m_debouncer(m_services.scheduler, kComplementosTag) {}

CadastroComplementosModel::~CadastroComplementosModel() = default;

QString CadastroComplementosModel::quantidadeTexto() const {
    // 999999 is the largest count that stays within the six characters allowed.
    return maybeHandleOverflow(QString::number(m_complementos->complementos().size()), kComplementoQuantidadeMax);
}

void CadastroComplementosModel::start() { m_frame->start(); }

QCoro::Task<bool> CadastroComplementosModel::loadVisit() {
    // The model can be destroyed while the load is awaited. The guard is created before the wait
    // and tested before m_online, the first member read afterwards; with the model gone only the
    // local result is returned.
    QPointer<CadastroComplementosModel> self(this);
    QCoro::Task<bool> loading = load(QString(), std::nullopt);
    const bool loaded = co_await std::move(loading);
    // The connection is asked once per visit, after the first load that worked; the reload after a save
    // keeps that answer.
    if (!self || !loaded || m_online) co_return loaded;
    // A failed load returns before this line and leaves m_online unset, so the next visit load
    // that works asks then.
    m_online = registrationOnline(m_services);
    co_return true;
}

QCoro::Task<bool> CadastroComplementosModel::load(QString search, std::optional<bool> ativo) {
    QCoro::Task<ReadList<ComplementoEntityStruct>> listing =
        complementosListAction(m_services.databases, std::move(search), ativo);
    const auto apply = [this](std::vector<ComplementoEntityStruct> complementos) {
        // The signal comes last, so whoever reads the count on it sees the new rows.
        m_complementos->reset(std::move(complementos));
        m_carregada = true;
        Q_EMIT complementosChanged();
    };
    return m_frame->load(std::move(listing), apply);
}

// Discards whether the load worked, as its callers run it without waiting for an answer.
QCoro::Task<> CadastroComplementosModel::reload(QString search, std::optional<bool> ativo) {
    QCoro::Task<bool> loading = load(std::move(search), ativo);
    co_await std::move(loading);
}

void CadastroComplementosModel::pesquisar(const QString &texto) {
    m_search->setText(texto);
    // Even with no delay the search goes through the debouncer, and the text is taken from the
    // field when it fires, not from this call's argument.
    m_debouncer.debounce(searchKey, std::chrono::milliseconds(0), [this] { return reload(m_search->text(), true); });
}

void CadastroComplementosModel::limpar() {
    m_search->setText(QString());
    // Keeps the search's active-only listing, so clearing the field does not bring back inactive
    // complements; atualizar() does, as it leaves ativo unset.
    detach(reload(QString(), true), kComplementosTag);
}

void CadastroComplementosModel::atualizar() { detach(reload(QString(), std::nullopt), kComplementosTag); }

void CadastroComplementosModel::novo() { detach(novoAsync(), kComplementosTag); }

// Three outcomes: without an answer nothing happens, offline shows a sheet and opens no form,
// online opens the form. The answer dates from the visit's load, so a connection lost or regained
// since then is not noticed here.
QCoro::Task<> CadastroComplementosModel::novoAsync() {
    // Until the load has asked for the connection there is no answer to go by.
    if (!m_online) co_return;
    const Router::QueryParameters query{{QStringLiteral("isEditing"), QStringLiteral("false")}};
    // Tests the stored answer itself; the check above only tested that there is one.
    if (!*m_online) {
        QCoro::Task<> sheet = showSemConexao(m_services.notifier, QStringLiteral("Verifique a conexão do dispositivo."),
                                             kComplementoOfflineHeight);
        co_await std::move(sheet);
        co_return;
    }
    // The connection was settled above, so the frame is told not to check it again.
    CadastroListFrame::OpenForm how{.checkInternet = false, .transition = std::nullopt};
    QCoro::Task<> opening = m_frame->openForm(QStringLiteral("CadastroNovoComplemento"), query, std::move(how));
    co_await std::move(opening);
}

void CadastroComplementosModel::abrirComplemento(int row) { detach(abrirComplementoAsync(row), kComplementosTag); }

QCoro::Task<> CadastroComplementosModel::abrirComplementoAsync(int row) {
    // Rejects a row that a reload has removed, and a negative one before the cast could turn it
    // into a large index.
    if (row < 0 || size_t(row) >= m_complementos->complementos().size()) co_return;
    Router::QueryParameters query{{QStringLiteral("isEditing"), QStringLiteral("true")}};
    // When the complement cannot be serialised the form still opens, without this parameter. The
    // key here is fromEditing, while the client screen passes fromEdition, so the two queries
    // cannot be copied from one another.
    if (const std::optional<QString> complemento = serializeParam(m_complementos->complementos()[size_t(row)])) {
        query.insert(QStringLiteral("fromEditing"), *complemento);
    }
    // m_online is not consulted for an edit, so the form opens offline too, and even before the
    // first load has settled the answer.
    CadastroListFrame::OpenForm how{.checkInternet = false, .transition = std::nullopt};
    QCoro::Task<> opening = m_frame->openForm(QStringLiteral("CadastroNovoComplemento"), query, std::move(how));
    co_await std::move(opening);
}

void CadastroComplementosModel::voltar() { m_frame->voltar(); }

} // namespace pdv
