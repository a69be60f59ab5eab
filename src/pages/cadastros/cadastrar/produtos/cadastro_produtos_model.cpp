#include "pages/cadastros/cadastrar/produtos/cadastro_produtos_model.h"

#include "core/pdv_application/actions/registry_list_actions.h"
#include "core/pessoa/application/use_cases/acesso_use_cases.h"
#include "core/pessoa/factories/make_acesso_use_cases.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <QPointer>

namespace pdv {

namespace {
const QString kProdutosTag = QStringLiteral("CADASTRO_PRODUTOS");
} // namespace

const PageLoadAnimations &cadastroProdutosAnimations() {
    using namespace std::chrono_literals;
    static const PageLoadAnimations animations{
        {QStringLiteral("buttonOnPageLoadAnimation"),
         {PageLoadAnimation::Effect::fade, 0, 1, 130ms, 320ms, QEasingCurve::InOutQuad, false}},
    };
    return animations;
}

CadastroProdutosModel::CadastroProdutosModel(Router &router, ScreenServices services, CadastroProdutosParams params,
                                             QObject *parent)
    : PageModel(parent), m_services(std::move(services)),
      m_pesquisa(new TextFieldController(TextCapitalization::none, this)),
      m_frame(new CadastroListFrame(router, m_services, makeAcessoCrudCardapioUseCase(m_services.databases),
                                    CadastroListParams{params.hasNewItem, params.usuarioPdv, params.usuarioPdvAcesso},
                                    [this] { return loadProdutos(); }, this)) {
    // The first text only fills the field: the load lists every product.
    m_pesquisa->setText(params.pesquisa.value_or(QString()));
}

CadastroProdutosModel::~CadastroProdutosModel() = default;

void CadastroProdutosModel::setCopiando(bool copiando) {
    if (m_copiando == copiando) return;
    m_copiando = copiando;
    Q_EMIT copiaChanged();
}

void CadastroProdutosModel::setProdutoParaCopia(std::optional<ProdutoEntityStruct> produto) {
    m_produtoParaCopia = std::move(produto);
    Q_EMIT copiaChanged();
}

void CadastroProdutosModel::setExpandido(bool expandido) {
    if (m_expandido == expandido) return;
    m_expandido = expandido;
    Q_EMIT expandidoChanged();
}

QVariantMap CadastroProdutosModel::animacao(const QString &name) const {
    return pageLoadAnimationMap(cadastroProdutosAnimations(), name);
}

void CadastroProdutosModel::start() { m_frame->start(); }

QCoro::Task<bool> CadastroProdutosModel::loadProdutos() {
    QCoro::Task<std::vector<ProdutoEntityStruct>> listing =
        produtosListAction(m_services.databases, QString(), QString(), std::nullopt, std::nullopt);
    const auto apply = [this](std::vector<ProdutoEntityStruct> produtos) {
        m_produtos = std::move(produtos);
        Q_EMIT produtosChanged();
        // The connection is asked once per visit, after the first load that worked.
        if (m_internetVerificada) return;
        m_internetVerificada = true;
        try {
            if (m_services.checkInternet) m_online = m_services.checkInternet();
        } catch (const std::exception &e) {
            LogService::w(QStringLiteral("(%1): sem o estado da conexão: %2").arg(kProdutosTag, errorText(e)));
        }
        Q_EMIT onlineChanged();
    };
    return m_frame->load(std::move(listing), apply);
}

} // namespace pdv
