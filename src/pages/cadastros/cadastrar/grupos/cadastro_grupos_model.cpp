/*
 * Feeds the page that lists product groups: the list action's result goes through the frame, which
 * runs the load, into the row model, and QML learns of new rows and a new count from that model's
 * reset and from gruposChanged. The first load, a search, a clear and a refresh all end in load()
 * and differ only in the text they pass. Rows become text and colours when a view reads them, and
 * a chosen row travels to the form as a serialized query parameter.
 */
#include "pages/cadastros/cadastrar/grupos/cadastro_grupos_model.h"

#include "app_kit/app_util.h"
#include "app_kit/custom_functions.h"
#include "app_kit/text_field_controller.h"
#include "components/cadastro_list_frame/cadastro_list_frame.h"
#include "core/pdv_application/actions/registry_list_actions.h"
#include "core/pessoa/factories/make_acesso_use_cases.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"

#include <QPointer>

namespace pdv {

namespace {
const QString kGruposTag = QStringLiteral("GRUPOS_PRODUTOS");
constexpr int kGrupoNomeMax = 16;
constexpr int kGrupoOrdemMax = 6;
} // namespace

GrupoProdutoBadge grupoProdutoBadge(const GrupoProdutoEntityStruct &grupo) {
    // fromRgba keeps the stored alpha; building a QColor straight from the number would make the
    // colour opaque.
    const QColor cor = grupo.cor() ? QColor::fromRgba(grupo.cor()->argb) : QColor(Qt::black);
    return {cor, applyWhiteMask(cor)};
}

int GrupoProdutoListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_grupos.size());
}

QVariant GrupoProdutoListModel::data(const QModelIndex &index, int role) const {
    // Refuses an invalid index, one of another model, one with a parent or a row past the end, so
    // the unchecked subscript below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const GrupoProdutoEntityStruct &grupo = m_grupos[size_t(index.row())];
    switch (role) {
    case NomeRole: return maybeHandleOverflow(grupo.nome(), kGrupoNomeMax);
    case OrdemRole: return maybeHandleOverflow(QString::number(grupo.ordem()), kGrupoOrdemMax);
    case IconNameRole: return grupo.iconName();
    case CorIconeRole: return grupoProdutoBadge(grupo).icone;
    case CorDiscoRole: return grupoProdutoBadge(grupo).disco;
    default: return {};
    }
}

QHash<int, QByteArray> GrupoProdutoListModel::roleNames() const {
    return {{NomeRole, "nome"}, {OrdemRole, "ordem"}, {IconNameRole, "iconName"}, {CorIconeRole, "corIcone"},
            {CorDiscoRole, "corDisco"}};
}

void GrupoProdutoListModel::reset(std::vector<GrupoProdutoEntityStruct> grupos) {
    // The swap happens between begin and end so that views drop their old indexes; a row number
    // kept from before may name another group afterwards.
    beginResetModel();
    m_grupos = std::move(grupos);
    endResetModel();
}

const QString CadastroGruposModel::searchKey = QStringLiteral("_model.textController");

CadastroGruposModel::CadastroGruposModel(Router &router, ScreenServices services, CadastroListParams params,
                                         QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_grupos(new GrupoProdutoListModel(this)),
      m_search(new TextFieldController(TextCapitalization::none, this)),
      m_frame(new CadastroListFrame(
          router, m_services, makeAcessoCrudCardapioUseCase(m_services.databases), std::move(params),
          [this] { return load(QString()); }, this)),
      m_debouncer(m_services.scheduler, kGruposTag) {}

CadastroGruposModel::~CadastroGruposModel() = default;

QString CadastroGruposModel::quantidadeTexto() const {
    return maybeHandleOverflow(QString::number(m_grupos->grupos().size()), kGrupoOrdemMax);
}

void CadastroGruposModel::start() { m_frame->start(); }

QCoro::Task<bool> CadastroGruposModel::load(QString search) {
    // Not a coroutine itself: it hands the listing and the step that stores its rows to the frame
    // and returns the frame's task.
    QCoro::Task<ReadList<GrupoProdutoEntityStruct>> listing =
        grupoProdutosListAction(m_services.databases, std::move(search), false);
    const auto apply = [this](std::vector<GrupoProdutoEntityStruct> grupos) {
        // The rows are in place before the signal, because quantidadeTexto counts them when QML
        // asks again.
        m_grupos->reset(std::move(grupos));
        Q_EMIT gruposChanged();
    };
    return m_frame->load(std::move(listing), apply);
}

QCoro::Task<> CadastroGruposModel::reload(QString search) {
    QCoro::Task<bool> loading = load(std::move(search));
    co_await std::move(loading);
}

// The field is written first and read again when the debounced action runs, so the search uses the
// text held then, not that of the keystroke that asked for it.
void CadastroGruposModel::pesquisar(const QString &texto) {
    m_search->setText(texto);
    // The debouncer dies with the model, and its running action's page with it.
    m_debouncer.debounce(searchKey, std::chrono::milliseconds(0), [this] { return reload(m_search->text()); });
}

void CadastroGruposModel::limpar() {
    // Emptied before the load: a search still waiting in the debouncer reads the field when it
    // runs, and so lists every group too.
    m_search->setText(QString());
    detach(reload(QString()), kGruposTag);
}

void CadastroGruposModel::atualizar() { detach(reload(QString()), kGruposTag); }

void CadastroGruposModel::novo() { detach(novoAsync(), kGruposTag); }

QCoro::Task<> CadastroGruposModel::novoAsync() {
    using namespace std::chrono_literals;
    Router::QueryParameters query{{QStringLiteral("isEditing"), QStringLiteral("false")}};
    const CadastroListFrame::OpenForm how{.checkInternet = false,
                                          .transition = TransitionInfo{true, TransitionType::RightToLeft, 300ms}};
    QCoro::Task<> opening = m_frame->openForm(QStringLiteral("CadastrarNovoGrupo"), query, how);
    co_await std::move(opening);
}

void CadastroGruposModel::abrirGrupo(int row) { detach(abrirGrupoAsync(row), kGruposTag); }

QCoro::Task<> CadastroGruposModel::abrirGrupoAsync(int row) {
    // The row is checked against the list as it stands now: for -1, or for row 5 of 5 groups,
    // nothing opens.
    if (row < 0 || size_t(row) >= m_grupos->grupos().size()) co_return;
    Router::QueryParameters query{{QStringLiteral("isEditing"), QStringLiteral("true")}};
    if (const std::optional<QString> grupo = serializeParam(m_grupos->grupos()[size_t(row)])) {
        query.insert(QStringLiteral("fromEditing"), *grupo);
    }
    const CadastroListFrame::OpenForm how{.checkInternet = false, .transition = std::nullopt};
    QCoro::Task<> opening = m_frame->openForm(QStringLiteral("CadastrarNovoGrupo"), query, how);
    co_await std::move(opening);
}

void CadastroGruposModel::voltar() { m_frame->voltar(); }

} // namespace pdv
