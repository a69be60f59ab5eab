/*
 * Feeds the list screen of complement groups: a badge helper picks colours,
 * GrupoComplementosListModel turns the groups read into QML rows, and the page model drives
 * loading, searching and opening the form. The first visit, a search, a clear and a refresh all
 * end in load(), which takes a ticket from the frame, awaits the list action and replaces the rows
 * only while that ticket is the latest. The void slots start coroutines through detach, and the
 * debouncer delays typed searches. Permission, failure sheets and navigation are left to the
 * shared CadastroListFrame.
 */
#include "pages/cadastros/cadastrar/grupo_complementos/cadastro_grupo_complementos_model.h"

#include "app_kit/custom_functions.h"
#include "app_kit/text_field_controller.h"
#include "components/cadastro_list_frame/cadastro_list_frame.h"
#include "core/pdv_application/actions/registry_list_actions.h"
#include "core/pessoa/application/use_cases/acesso_use_cases.h"
#include "core/pessoa/factories/make_acesso_use_cases.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"

#include <QPointer>

namespace pdv {

namespace {
const QString kListaTag = QStringLiteral("GRUPO_COMPLEMENTOS");
// Limits the name only as a row shows it; the stored text stays whole, so abrirGrupoAsync hands
// the full name to the form.
constexpr int kNomeMax = 18;
} // namespace

GrupoComplementosBadge grupoComplementosBadge(bool obrigatorio) {
    const QColor icone = obrigatorio ? QColor(0x00, 0x33, 0x66) : QColor(0x1F, 0x7F, 0xB0);
    return {icone, applyWhiteMask(icone)};
}

// The list is flat: a valid parent is a row, and rows have no children, so it answers 0.
int GrupoComplementosListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_grupos.size());
}

QVariant GrupoComplementosListModel::data(const QModelIndex &index, int role) const {
    // checkIndex also refuses a row past the end, which keeps the subscript below in range; a
    // refused index yields an invalid QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const GrupoComplementosEntityStruct &grupo = m_grupos[size_t(index.row())];
    switch (role) {
    case NomeRole: return cutWithEllipsis(grupo.nome(), kNomeMax);
    case QuantidadeRole: return QString::number(grupo.complementos().size());
    case ObrigatorioRole: return grupo.obrigatorio();
    case CorIconeRole: return grupoComplementosBadge(grupo.obrigatorio()).icone;
    case CorDiscoRole: return grupoComplementosBadge(grupo.obrigatorio()).disco;
    default: return {};
    }
}

QHash<int, QByteArray> GrupoComplementosListModel::roleNames() const {
    // QML delegates bind to these strings, so renaming one here means renaming it there too.
    return {{NomeRole, "nome"}, {QuantidadeRole, "quantidade"}, {ObrigatorioRole, "obrigatorio"},
            {CorIconeRole, "corIcone"}, {CorDiscoRole, "corDisco"}};
}

// The rows may change only between the begin and end calls, or attached views would read a list
// that no longer matches what they were told.
void GrupoComplementosListModel::reset(std::vector<GrupoComplementosEntityStruct> grupos) {
    beginResetModel();
    m_grupos = std::move(grupos);
    endResetModel();
}

const QString CadastroGrupoComplementosModel::searchKey = QStringLiteral("_model.searchBarTextController");

// The frame and the debouncer are built from m_services, not from the moved-from parameter, so
// m_services must stay declared ahead of both in the class.
CadastroGrupoComplementosModel::CadastroGrupoComplementosModel(Router &router, ScreenServices services,
                                                               CadastroListParams params, QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_grupos(new GrupoComplementosListModel(this)),
      m_search(new TextFieldController(TextCapitalization::none, this)),
      m_frame(new CadastroListFrame(
          router, m_services, makeAcessoCrudCardapioUseCase(m_services.databases), std::move(params),
          [this] { return load(QString(), std::nullopt); }, this)),
      m_debouncer(m_services.scheduler, kListaTag) {}

CadastroGrupoComplementosModel::~CadastroGrupoComplementosModel() = default;

QString CadastroGrupoComplementosModel::quantidadeTexto() const {
    return QString::number(m_grupos->grupos().size()).left(6);
}

bool CadastroGrupoComplementosModel::vazia() const { return m_grupos->grupos().empty(); }

void CadastroGrupoComplementosModel::start() { m_frame->start(); }

QCoro::Task<bool> CadastroGrupoComplementosModel::load(QString search, std::optional<bool> ativo) {
    // The page can be closed while the read is awaited, so members are touched afterwards only
    // once this pointer is seen to be alive.
    QPointer<CadastroGrupoComplementosModel> self(this);
    const quint64 ticket = m_frame->beginLoad();
    ReadList<GrupoComplementosEntityStruct> grupos;
    // C++ forbids co_await inside a catch handler, so the text is kept here and the sheet is shown
    // after the try block.
    QString failure;
    try {
        QCoro::Task<ReadList<GrupoComplementosEntityStruct>> listing =
            grupoComplementosListAction(m_services.databases, std::move(search), ativo, QString());
        grupos = co_await std::move(listing);
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    // A load that a newer one overtook shows nothing, not even its failure.
    if (!self || !m_frame->isLatest(ticket)) co_return true;
    if (!failure.isEmpty()) {
        // No member is used once the sheet is awaited, so the model may go away while it is open.
        QCoro::Task<> sheet = m_frame->showLoadFailure(failure);
        co_await std::move(sheet);
        co_return false;
    }
    // Must come before the reset, which moves the list away.
    m_frame->setOmitidosTexto(grupos.omittedLine());
    m_grupos->reset(std::move(grupos));
    // The model's own reset refreshes the rows only; quantidadeTexto and vazia hang on this
    // signal.
    Q_EMIT gruposChanged();
    co_return true;
}

void CadastroGrupoComplementosModel::pesquisar(const QString &texto) {
    // The delayed action reads this controller when it runs instead of capturing texto, so it
    // searches for what the field holds by then.
    m_search->setText(texto);
    // The debouncer dies with the model, and its waiting action with it.
    m_debouncer.debounce(searchKey, searchDebounce, [this] { return reload(m_search->text(), std::nullopt); });
}

// Drops load's result to give a plain task; a failure has already been shown by load itself.
QCoro::Task<> CadastroGrupoComplementosModel::reload(QString search, std::optional<bool> ativo) {
    QCoro::Task<bool> loading = load(std::move(search), ativo);
    co_await std::move(loading);
}

void CadastroGrupoComplementosModel::limpar() { detach(limparAsync(), kListaTag); }

QCoro::Task<> CadastroGrupoComplementosModel::limparAsync() {
    // A search still waiting would bring the cleared text's rows back after this.
    m_debouncer.cancel(searchKey);
    m_search->setText(QString());
    // Passing true narrows the list to active groups, while the first load, a search and a refresh
    // pass no filter.
    QCoro::Task<> loading = reload(QString(), true);
    co_await std::move(loading);
}

void CadastroGrupoComplementosModel::atualizar() { detach(reload(QString(), std::nullopt), kListaTag); }

void CadastroGrupoComplementosModel::novo() { detach(novoAsync(), kListaTag); }

QCoro::Task<> CadastroGrupoComplementosModel::novoAsync() {
    Router::QueryParameters query{{QStringLiteral("isEditing"), QStringLiteral("false")}};
    QCoro::Task<> opening = m_frame->openForm(QStringLiteral("CadastrarNovoGrupoComplementos"), query);
    co_await std::move(opening);
}

void CadastroGrupoComplementosModel::abrirGrupo(int row) { detach(abrirGrupoAsync(row), kListaTag); }

QCoro::Task<> CadastroGrupoComplementosModel::abrirGrupoAsync(int row) {
    // A row from the screen may be stale: row 3, when a reload has left three groups, opens
    // nothing.
    if (row < 0 || size_t(row) >= m_grupos->grupos().size()) co_return;
    Router::QueryParameters query{{QStringLiteral("isEditing"), QStringLiteral("true")}};
    // The group travels inside the route's query as text; if it cannot be serialized, the form
    // still opens with isEditing true but without fromEditing.
    if (const std::optional<QString> grupo = serializeParam(m_grupos->grupos()[size_t(row)])) {
        query.insert(QStringLiteral("fromEditing"), *grupo);
    }
    QCoro::Task<> opening = m_frame->openForm(QStringLiteral("CadastrarNovoGrupoComplementos"), query);
    co_await std::move(opening);
}

void CadastroGrupoComplementosModel::voltar() { m_frame->voltar(); }

} // namespace pdv
