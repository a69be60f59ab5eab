#include "pages/cadastros/cadastrar/produtos/produto_prototipos_model.h"

namespace pdv {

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
      m_text5(new TextFieldController(TextCapitalization::none, this)) {}

} // namespace pdv
