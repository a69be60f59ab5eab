#pragma once

#include "app_kit/form_field_controller.h"
#include "app_kit/page_model.h"
#include "app_kit/text_field_controller.h"

#include <QObject>
#include <QStringList>
#include <QtQmlIntegration>

#include <optional>

namespace pdv {

class Router;

/// Which of a fixed number of tabs is open; every change is announced so the page redraws.
class TabController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a page model")
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
public:
    explicit TabController(int count, QObject *parent = nullptr) : QObject(parent), m_count(count) {}

    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] int index() const { return m_index; }
    /// An index outside the tabs is ignored.
    void setIndex(int index);

signals:
    void indexChanged();

private:
    int m_count;
    int m_index = 0;
};

/// State of the first product-form prototype: a form of three tabs over five empty fields, four drop-downs
/// and a check-box group. It reads and writes nothing; what is entered lives only as long as the page.
class CadastrarProdutoSimplesModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(pdv::TabController *tabBarController READ tabBarController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *textController1 READ textController1 CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *textController2 READ textController2 CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *textController3 READ textController3 CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *textController4 READ textController4 CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *textController5 READ textController5 CONSTANT)
    Q_PROPERTY(pdv::FormFieldController *dropDownValueController1 READ dropDownValueController1 CONSTANT)
    Q_PROPERTY(pdv::FormFieldController *dropDownValueController2 READ dropDownValueController2 CONSTANT)
    Q_PROPERTY(pdv::FormFieldController *dropDownValueController3 READ dropDownValueController3 CONSTANT)
    Q_PROPERTY(pdv::FormFieldController *dropDownValueController4 READ dropDownValueController4 CONSTANT)
    Q_PROPERTY(pdv::FormFieldController *checkboxGroupValueController READ checkboxGroupValueController CONSTANT)
public:
    static constexpr int tabs = 3;

    /// Without a router the exits do nothing (the model alone, in tests of its state).
    explicit CadastrarProdutoSimplesModel(QObject *parent = nullptr);
    explicit CadastrarProdutoSimplesModel(Router &router, QObject *parent = nullptr);

    [[nodiscard]] TabController *tabBarController() const { return m_tabs; }
    [[nodiscard]] TextFieldController *textController1() const { return m_text1; }
    [[nodiscard]] TextFieldController *textController2() const { return m_text2; }
    [[nodiscard]] TextFieldController *textController3() const { return m_text3; }
    [[nodiscard]] TextFieldController *textController4() const { return m_text4; }
    [[nodiscard]] TextFieldController *textController5() const { return m_text5; }
    /// Unit, group and complement group on "Informações"; the unit of "Configurações", apart from the first.
    [[nodiscard]] FormFieldController *dropDownValueController1() const { return m_dropDown1; }
    [[nodiscard]] FormFieldController *dropDownValueController2() const { return m_dropDown2; }
    [[nodiscard]] FormFieldController *dropDownValueController3() const { return m_dropDown3; }
    [[nodiscard]] FormFieldController *dropDownValueController4() const { return m_dropDown4; }
    [[nodiscard]] FormFieldController *checkboxGroupValueController() const { return m_checkboxGroup; }
    /// The ticked options, in the order they were ticked.
    [[nodiscard]] std::optional<QStringList> checkboxGroupValues() const;
    void setCheckboxGroupValues(const QStringList &values);

    /// The tab a "Próximo" or "Voltar" press moves to from `index`, never past the three tabs.
    [[nodiscard]] static int proximaAba(int index);
    [[nodiscard]] static int abaAnterior(int index);

    /// "Próximo": the next tab; on "Fiscal", the product list in this page's place.
    Q_INVOKABLE void proximo();
    /// "Voltar": the previous tab.
    Q_INVOKABLE void voltarAba();
    /// "Cancelar": the page below, or "/" when there is none.
    Q_INVOKABLE void cancelar();
    /// The back arrow: the product list in this page's place.
    Q_INVOKABLE void voltar();

private:
    Router *m_router = nullptr;
    TabController *m_tabs;
    TextFieldController *m_text1;
    TextFieldController *m_text2;
    TextFieldController *m_text3;
    TextFieldController *m_text4;
    TextFieldController *m_text5;
    FormFieldController *m_dropDown1;
    FormFieldController *m_dropDown2;
    FormFieldController *m_dropDown3;
    FormFieldController *m_dropDown4;
    FormFieldController *m_checkboxGroup;
};

/// State of the second product-form prototype, which only shows the product stepper: nothing of its own
/// but the way back.
class TesteCadastrarProduto2Model : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
public:
    explicit TesteCadastrarProduto2Model(QObject *parent = nullptr) : PageModel(parent) {}
    explicit TesteCadastrarProduto2Model(Router &router, QObject *parent = nullptr)
        : PageModel(parent), m_router(&router) {}

    /// The back arrow: the product list in this page's place.
    Q_INVOKABLE void voltar();

private:
    Router *m_router = nullptr;
};

} // namespace pdv
