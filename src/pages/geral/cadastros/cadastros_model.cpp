/*
 * Counts the registered records for the menu's tiles and opens the list behind a tile. start()
 * launches contar() as a detached coroutine, which leaves its result in m_countsShown or sets
 * m_falhou, and countsChanged then makes the view read tiles() again. The tile index ties it
 * together: tiles() lists the table in order, and abrir() and contagemTexto() take a position in
 * that same table.
 */
#include "pages/geral/cadastros/cadastros_model.h"

#include "app_kit/app_router.h"
#include "app_kit/stdout_writer.h"
#include "core/configuracoes/actions/preferencias_actions.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "ui/overlays/notifier.h"

#include <QPointer>
#include <QVariantMap>

namespace pdv {

namespace {
const QString kCadastrosMenuTag = QStringLiteral("CADASTROS");
constexpr double kCadastrosSheetHeight = 130;
} // namespace

const std::vector<CadastrosModel::Tile> &CadastrosModel::tileTable() {
    // Built on the first call and shared by all models afterwards. The position of an entry is its
    // tile index, so reordering moves title, route and count together. The third field is a
    // pointer to the getter that reads this tile's count.
    static const std::vector<Tile> table{
        {QStringLiteral("Usuários"), QStringLiteral("CadastroUsuarios"), &ItemsCadastradosCountStruct::countUsuarios},
        {QStringLiteral("Produtos"), QStringLiteral("CadastroProdutos"), &ItemsCadastradosCountStruct::countProduto},
        {QStringLiteral("Grupos de Produtos"), QStringLiteral("CadastroGrupos"),
         &ItemsCadastradosCountStruct::countGrupoProduto},
        {QStringLiteral("Clientes"), QStringLiteral("CadastroClientes"), &ItemsCadastradosCountStruct::countCliente},
        {QStringLiteral("Grupo de Complementos"), QStringLiteral("CadastroGrupoComplementos"),
         &ItemsCadastradosCountStruct::countGrupoComplemento},
        {QStringLiteral("Complementos"), QStringLiteral("CadastroComplementos"),
         &ItemsCadastradosCountStruct::countComplemento},
    };
    return table;
}

CadastrosModel::CadastrosModel(Router &router, ScreenServices services, UsuarioAcessoParams params, QObject *parent)
    : PageModel(parent), m_router(router), m_services(std::move(services)), m_params(std::move(params)) {}

CadastrosModel::~CadastrosModel() = default;

QString CadastrosModel::contagemTexto(int tile) const {
    const std::vector<Tile> &table = tileTable();
    // With six entries, 0 to 5 pass; -1 and 6 give an empty text.
    if (tile < 0 || size_t(tile) >= table.size()) return {};
    // A failed count is not a registry without records.
    if (m_falhou) return QStringLiteral("-");
    if (!m_countsShown) return QStringLiteral("0");
    // The stored member pointer chooses the getter: tile 1 calls countProduto() on the shown
    // counts.
    return QString::number(((*m_countsShown).*(table[size_t(tile)].count))());
}

QVariantList CadastrosModel::tiles() const {
    QVariantList out;
    const std::vector<Tile> &table = tileTable();
    for (size_t i = 0; i < table.size(); ++i) {
        out.append(QVariantMap{{QStringLiteral("titulo"), table[i].titulo},
                               {QStringLiteral("contagem"), contagemTexto(int(i))},
                               {QStringLiteral("rota"), table[i].rota}});
    }
    return out;
}

void CadastrosModel::start() {
    if (m_started) return;
    // Set before the count begins, so a second call does nothing even while the first is still
    // running. It is not reset after a failure either.
    m_started = true;
    detach(contar(), kCadastrosMenuTag);
}

QCoro::Task<> CadastrosModel::contar() {
    // Turns null if the model is destroyed while the coroutine is suspended, which makes it the
    // one thing to test before touching a member again.
    QPointer<CadastrosModel> self(this);
    std::optional<ItemsCadastradosCountStruct> counts;
    QString failure;
    try {
        QCoro::Task<ItemsCadastradosCountStruct> counting = configuracoesCountItemsCadastrados(m_services.databases);
        counts = co_await std::move(counting);
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    // The menu may have been left meanwhile; the answer is then nobody's.
    if (!self) co_return;
    if (!counts) {
        // The tiles change to "-" before the error sheet opens, since the await below lasts until
        // the sheet is closed. No member is used after it.
        m_falhou = true;
        Q_EMIT countsChanged();
        QCoro::Task<> sheet =
            m_services.notifier.notifyUntilClosed(failure, QStringLiteral("Erro ao contar os cadastros"),
                                                  schema::TiposDeNotificacao::error, std::nullopt,
                                                  kCadastrosSheetHeight);
        co_await std::move(sheet);
        co_return;
    }
    m_counts = std::move(counts);
    m_countsShown = m_counts;
    Q_EMIT countsChanged();
}

void CadastrosModel::abrir(int tile) {
    using namespace std::chrono_literals;
    const std::vector<Tile> &table = tileTable();
    if (tile < 0 || size_t(tile) >= table.size()) return;
    // Without a separate access user, the user of the session parameters fills both roles.
    const OptionalUsuario &acesso = m_params.usuarioPdvAcesso ? m_params.usuarioPdvAcesso : m_params.usuarioPdv;
    Router::QueryParameters query;
    // When usuarioParam yields nothing, the key is left out of the query instead of being sent
    // empty.
    if (const std::optional<QString> usuario = usuarioParam(m_params.usuarioPdv)) {
        query.insert(QStringLiteral("usuarioPdv"), *usuario);
    }
    if (const std::optional<QString> usuario = usuarioParam(acesso)) {
        query.insert(QStringLiteral("usuarioPdvAcesso"), *usuario);
    }
    const QString rota = table[size_t(tile)].rota;
    // Route and query are captured by value, so the navigation does not depend on this model still
    // existing.
    navigateLater(m_router, [rota, query](Router &r) {
        r.replaceNamed(rota, query, {}, TransitionInfo{true, TransitionType::RightToLeft, 300ms});
    });
}

void CadastrosModel::voltar() {
    navigateLater(m_router, [](Router &r) { r.replaceNamed(QStringLiteral("HomePage")); });
}

void CadastrosModel::iconePressionado() { printIconButtonPressed(); }

} // namespace pdv
