/*
 * Lists the terminal users, searches them and opens the user form, leaving loading and navigation
 * to a CadastroListFrame. Typing, clearing and refreshing all end in load(), which hands the frame
 * a listing and a callback that fills the row model and announces the change. The search field's
 * text is the shared state: the frame's own load and the debounced search read it when they run,
 * not when they are set up. A row number coming from the view refers to the records of the last
 * answer applied.
 */
#include "pages/cadastros/cadastrar/usuarios/cadastro_usuarios_model.h"

#include "app_kit/app_router.h"
#include "components/cadastro_list_frame/cadastro_list_frame.h"
#include "core/pdv_application/actions/registry_list_actions.h"
#include "core/pessoa/application/use_cases/acesso_use_cases.h"
#include "core/pessoa/factories/make_acesso_use_cases.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"

#include <QPointer>

namespace pdv {

namespace {
const QString kUsuariosTag = QStringLiteral("USUARIOS");
// Counted from the last change: "a" at 0 ms and "an" at 150 ms give one search at 350 ms, for
// "an".
constexpr std::chrono::milliseconds kUsuarioSearchDelay{200};
} // namespace

// The list is flat: a valid parent is itself a row, and rows have no children.
int UsuarioPdvListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_usuarios.size());
}

// checkIndex turns away an index that is out of range, has a parent or belongs to another model,
// which is what allows the unchecked subscript below. An unknown role gives an invalid QVariant.
QVariant UsuarioPdvListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const UsuarioPdvEntityStruct &usuario = m_usuarios[size_t(index.row())];
    switch (role) {
    case NomeRole: return usuario.nome();
    case AtivoRole: return usuario.ativo();
    default: return {};
    }
}

QHash<int, QByteArray> UsuarioPdvListModel::roleNames() const { return {{NomeRole, "nome"}, {AtivoRole, "ativo"}}; }

// The vector may change only between the begin and end calls, or attached views would read rows
// that no longer match. A full reset also invalidates the indexes a view had kept.
void UsuarioPdvListModel::reset(std::vector<UsuarioPdvEntityStruct> usuarios) {
    beginResetModel();
    m_usuarios = std::move(usuarios);
    endResetModel();
}

const QString CadastroUsuariosModel::searchKey = QStringLiteral("_model.searchBarTextController");

// Members are initialised in the header's order, so m_services and m_search must stay declared
// before m_frame and m_debouncer. `services` has been moved from by then, which is why the later
// initialisers read m_services.
CadastroUsuariosModel::CadastroUsuariosModel(Router &router, ScreenServices services, CadastroListParams params,
                                             QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_usuarios(new UsuarioPdvListModel(this)),
      m_search(new TextFieldController(TextCapitalization::none, this)),
      m_frame(new CadastroListFrame(
          router, m_services, makeAcessoCrudUsuarioPdvUseCase(m_services.databases), std::move(params),
          [this] { return load(m_search->text()); }, this)),
      m_debouncer(m_services.scheduler, kUsuariosTag) {
    // After a save every user comes back, whatever the field holds.
    m_frame->setReloadAfterNewItem([this] { return load(QString()); });
}

CadastroUsuariosModel::~CadastroUsuariosModel() = default;

void CadastroUsuariosModel::start() { m_frame->start(); }

// Not a coroutine itself: it prepares the listing and returns the frame's own task, whose result
// tells whether the load succeeded.
QCoro::Task<bool> CadastroUsuariosModel::load(QString search) {
    QCoro::Task<ReadList<UsuarioPdvEntityStruct>> listing =
        usuariosPdvListAction(m_services.databases, std::move(search));
    const auto apply = [this](std::vector<UsuarioPdvEntityStruct> usuarios) {
        // Passwords are never needed by the list, and a row's record travels to the form.
        for (UsuarioPdvEntityStruct &usuario : usuarios) usuario.setPassword(std::nullopt);
        // The rows go in before the signal, because quantidadeTexto counts them when QML reads it
        // again.
        m_usuarios->reset(std::move(usuarios));
        Q_EMIT usuariosChanged();
    };
    return m_frame->load(std::move(listing), apply);
}

// Drops the bool, since the debouncer's callback and detach() are given tasks without a result
// here.
QCoro::Task<> CadastroUsuariosModel::reload(QString search) {
    QCoro::Task<bool> loading = load(std::move(search));
    co_await std::move(loading);
}

// The callback reads the field when it fires, so the text has to be set first.
void CadastroUsuariosModel::pesquisar(const QString &texto) {
    m_search->setText(texto);
    m_debouncer.debounce(searchKey, kUsuarioSearchDelay, [this] { return reload(m_search->text()); });
}

// Skips the delay. A search still waiting in the debouncer finds the field empty when it fires, so
// it can't bring the old text back.
void CadastroUsuariosModel::limpar() {
    m_search->setText(QString());
    detach(reload(QString()), kUsuariosTag);
}

void CadastroUsuariosModel::atualizar() { detach(reload(m_search->text()), kUsuariosTag); }

void CadastroUsuariosModel::novo() { detach(novoAsync(), kUsuariosTag); }

// A new user asks for the internet check before the form opens, with its own offline message;
// abrirUsuarioAsync asks for none.
QCoro::Task<> CadastroUsuariosModel::novoAsync() {
    using namespace std::chrono_literals;
    const Router::QueryParameters query{{QStringLiteral("isEditing"), QStringLiteral("false")}};
    CadastroListFrame::OpenForm how{.checkInternet = true,
                                    .transition = TransitionInfo{true, TransitionType::RightToLeft, 500ms},
                                    .offlineMessage = QStringLiteral("Verifique a conexão com a internet"),
                                    .offlineHeight = 130};
    QCoro::Task<> opening = m_frame->openForm(QStringLiteral("CadastrarNovoUsuario"), query, std::move(how));
    co_await std::move(opening);
}

void CadastroUsuariosModel::abrirUsuario(int row) { detach(abrirUsuarioAsync(row), kUsuariosTag); }

QCoro::Task<> CadastroUsuariosModel::abrirUsuarioAsync(int row) {
    // A row outside the list does nothing: with five users, -1 and 5 are both ignored. No co_await
    // stands between this check and the reading of the record, so the list can't change in the
    // meantime.
    if (row < 0 || size_t(row) >= m_usuarios->usuarios().size()) co_return;
    Router::QueryParameters query{{QStringLiteral("isEditing"), QStringLiteral("true")}};
    // When the record gives no parameter, the form still opens with isEditing true, only without
    // fromEdition.
    if (const std::optional<QString> usuario = usuarioParam(m_usuarios->usuarios()[size_t(row)])) {
        query.insert(QStringLiteral("fromEdition"), *usuario);
    }
    CadastroListFrame::OpenForm how{.checkInternet = false, .transition = std::nullopt};
    QCoro::Task<> opening = m_frame->openForm(QStringLiteral("CadastrarNovoUsuario"), query, std::move(how));
    co_await std::move(opening);
}

void CadastroUsuariosModel::voltar() { m_frame->voltar(); }

} // namespace pdv
