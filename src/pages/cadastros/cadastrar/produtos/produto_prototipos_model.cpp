/*
 * Drives two product-form prototype pages: one moves over three tabs, and both can leave for the
 * product list. The tab steps work out their target with the static helpers and pass it to
 * TabController::setIndex, which alone changes the index and announces it. The exits hand
 * navigateLater a step to run on the router, and do nothing in a model built without one.
 */
#include "pages/cadastros/cadastrar/produtos/produto_prototipos_model.h"

#include "app_kit/app_router.h"

#include <algorithm>

namespace pdv {

namespace {

void abrirListaDeProdutos(Router *router) {
    if (!router) return;
    navigateLater(*router, [](Router &r) { r.replaceNamed(QStringLiteral("CadastroProdutos")); });
}

} // namespace

// The current index is refused too, so indexChanged tells of a real move only and a binding that
// writes back what it read can't loop.
void TabController::setIndex(int index) {
    if (index < 0 || index >= m_count || index == m_index) return;
    m_index = index;
    Q_EMIT indexChanged();
}

CadastrarProdutoSimplesModel::CadastrarProdutoSimplesModel(QObject *parent)
    : PageModel(parent), m_tabs(new TabController(tabs, this)),
      m_text1(new TextFieldController(TextCapitalization::none, this)),
      m_text2(new TextFieldController(TextCapitalization::none, this)),
      m_text3(new TextFieldController(TextCapitalization::none, this)),
      m_text4(new TextFieldController(TextCapitalization::none, this)),
      m_text5(new TextFieldController(TextCapitalization::none, this)),
      m_dropDown1(new FormFieldController(this)), m_dropDown2(new FormFieldController(this)),
      m_dropDown3(new FormFieldController(this)), m_dropDown4(new FormFieldController(this)),
      m_checkboxGroup(new FormFieldController(QVariant(QStringList()), this)) {}

// A constructor that delegates can't initialise members as well, so the router is set in the body.
CadastrarProdutoSimplesModel::CadastrarProdutoSimplesModel(Router &router, QObject *parent)
    : CadastrarProdutoSimplesModel(parent) {
    m_router = &router;
}

std::optional<QStringList> CadastrarProdutoSimplesModel::checkboxGroupValues() const {
    const QVariant value = m_checkboxGroup->value();
    if (value.isNull()) return std::nullopt;
    return value.toStringList();
}

void CadastrarProdutoSimplesModel::setCheckboxGroupValues(const QStringList &values) {
    m_checkboxGroup->setValue(QVariant(values));
}

// With three tabs, 0 gives 1, 1 gives 2, and 2 gives 3 cut back to 2.
int CadastrarProdutoSimplesModel::proximaAba(int index) { return std::clamp(index + 1, 0, tabs - 1); }

int CadastrarProdutoSimplesModel::abaAnterior(int index) { return std::clamp(index - 1, 0, tabs - 1); }

void CadastrarProdutoSimplesModel::proximo() {
    // Tested before moving: from tab 2 proximaAba gives 2 again, which setIndex ignores, so the
    // press would do nothing.
    if (m_tabs->index() == tabs - 1) {
        abrirListaDeProdutos(m_router);
        return;
    }
    m_tabs->setIndex(proximaAba(m_tabs->index()));
}

void CadastrarProdutoSimplesModel::voltarAba() { m_tabs->setIndex(abaAnterior(m_tabs->index())); }

void CadastrarProdutoSimplesModel::cancelar() {
    if (!m_router) return;
    navigateLater(*m_router, [](Router &r) { r.safePop(); });
}

void CadastrarProdutoSimplesModel::voltar() { abrirListaDeProdutos(m_router); }

void TesteCadastrarProduto2Model::voltar() { abrirListaDeProdutos(m_router); }

} // namespace pdv
