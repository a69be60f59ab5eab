#pragma once

#include "app_kit/page_model.h"
#include "app_kit/text_field_controller.h"

#include <QObject>
#include <QtQmlIntegration>

namespace pdv {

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

/// State of the first product-form prototype: a form of three tabs over five empty fields. It reads and
/// writes nothing.
class CadastrarProdutoSimplesModel : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(pdv::TabController *tabBarController READ tabBarController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *textController1 READ textController1 CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *textController2 READ textController2 CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *textController3 READ textController3 CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *textController4 READ textController4 CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *textController5 READ textController5 CONSTANT)
public:
    static constexpr int tabs = 3;

    explicit CadastrarProdutoSimplesModel(QObject *parent = nullptr);

    [[nodiscard]] TabController *tabBarController() const { return m_tabs; }
    [[nodiscard]] TextFieldController *textController1() const { return m_text1; }
    [[nodiscard]] TextFieldController *textController2() const { return m_text2; }
    [[nodiscard]] TextFieldController *textController3() const { return m_text3; }
    [[nodiscard]] TextFieldController *textController4() const { return m_text4; }
    [[nodiscard]] TextFieldController *textController5() const { return m_text5; }

private:
    TabController *m_tabs;
    TextFieldController *m_text1;
    TextFieldController *m_text2;
    TextFieldController *m_text3;
    TextFieldController *m_text4;
    TextFieldController *m_text5;
};

/// State of the second product-form prototype, which only shows the product stepper: nothing of its own.
class TesteCadastrarProduto2Model : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
public:
    using PageModel::PageModel;
};

} // namespace pdv
