#pragma once

#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/page_load_animation.h"
#include "app_kit/page_model.h"
#include "app_kit/text_field_controller.h"
#include "backend/schema/structs/menu_structs.h"
#include "backend/schema/structs/terminal_config_structs.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace pdv {

class BarcodeService;

/// The EAN lengths the product form accepts, typed or read by the camera.
inline const QSet<int> kProdutoEanLengths{8, 13, 14};

// The field rules, checked when the save validates: none when the text passes.
[[nodiscard]] std::optional<QString> validateNomeProduto(const QString &nome);
[[nodiscard]] std::optional<QString> validatePrecoProduto(const QString &preco);
/// Blank passes (an EAN is optional); otherwise the trimmed text must be 8, 13 or 14 digits.
[[nodiscard]] std::optional<QString> validateEanProduto(const QString &ean);

/// A stored price as the price field starts: a decimal point and at least one digit after it (12.5,
/// 10.0); 0.0 when there is none.
[[nodiscard]] QString precoInicial(std::optional<double> valor);

/// The first texts of the four fields: a new product is empty; an edit starts from the product; a copy
/// too, without its EAN.
struct ProdutoTextosIniciais {
    QString nome;
    QString preco;
    QString codigoEan;
    QString descricao;
};
[[nodiscard]] ProdutoTextosIniciais produtoTextosIniciais(bool isEditing,
                                                          const std::optional<ProdutoEntityStruct> &fromEdition);

/// The first values of the check boxes and drop-downs: an edit takes the product's flags; a new product
/// and a copy start active with every other flag off. A copy keeps the unit and the group.
struct ProdutoValoresIniciais {
    bool ativo = true;
    bool favorito = false;
    bool incideTaxa = false;
    bool abreComplementos = false;
    bool desconto = false;
    bool acrescimo = false;
    std::optional<QString> unidade;
    std::optional<QString> grupo;
};
[[nodiscard]] ProdutoValoresIniciais produtoValoresIniciais(bool isEditing,
                                                            const std::optional<ProdutoEntityStruct> &fromEdition);

/// The product form's page-load animations, by name.
[[nodiscard]] const PageLoadAnimations &cadastrarProdutoAnimations();

/// State of the product form (its layout and save come with CadastrarProdutoWidget.qml): the four fields'
/// first texts and rules, the check boxes' and drop-downs' first values, and the local lists its choosers
/// offer. It creates a product, edits one, or copies one (isEditing false with the product to copy).
class CadastrarProdutoModel : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *nomeTextFieldTextController READ nomeController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *precoTextFieldTextController READ precoController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *codigoEanTextFieldTextController READ codigoEanController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *descricaoTextFieldTextController READ descricaoController CONSTANT)
    Q_PROPERTY(QStringList unidadesOferecidas READ unidadesOferecidas CONSTANT)
    Q_PROPERTY(bool cameraAberta READ cameraAberta NOTIFY cameraAbertaChanged)
public:
    /// barcode: the EAN camera's service; none makes the app's.
    CadastrarProdutoModel(Router &router, ScreenServices services, CadastrarProdutoParams params,
                          std::unique_ptr<BarcodeService> barcode = nullptr, QObject *parent = nullptr);
    ~CadastrarProdutoModel() override;

    [[nodiscard]] bool isEditing() const { return m_isEditing; }
    [[nodiscard]] const std::optional<ProdutoEntityStruct> &fromEdition() const { return m_params.fromEdition; }
    [[nodiscard]] const OptionalUsuario &usuarioPdv() const { return m_params.usuarioPdv; }
    [[nodiscard]] const OptionalUsuario &usuarioPdvAcesso() const { return m_params.usuarioPdvAcesso; }
    [[nodiscard]] TextFieldController *nomeController() const { return m_nome; }
    [[nodiscard]] TextFieldController *precoController() const { return m_preco; }
    [[nodiscard]] TextFieldController *codigoEanController() const { return m_codigoEan; }
    [[nodiscard]] TextFieldController *descricaoController() const { return m_descricao; }
    [[nodiscard]] static QStringList unidadesOferecidas();

    [[nodiscard]] const std::vector<GrupoProdutoEntityStruct> &gruposOferecidos() const { return m_grupos; }
    [[nodiscard]] const std::vector<GrupoComplementosEntityStruct> &gruposComplementosOferecidos() const {
        return m_gruposComplementos;
    }
    [[nodiscard]] const std::vector<GrupoComplementosEntityStruct> &gruposComplementosDoProduto() const {
        return m_gruposComplementosDoProduto;
    }
    [[nodiscard]] const std::vector<ImpressoraEntityStruct> &impressorasOferecidas() const { return m_impressoras; }
    [[nodiscard]] const std::vector<ImpressoraEntityStruct> &impressorasDoProduto() const {
        return m_impressorasDoProduto;
    }

    /// The check boxes' and drop-downs' values; absent until the layout's first build.
    [[nodiscard]] const std::optional<ProdutoValoresIniciais> &valores() const { return m_valores; }
    /// The layout's first build: the first values, unless they are already set.
    Q_INVOKABLE void aplicarValoresIniciais();

    /// The field rules on the fields' current texts; the messages, field by field, empty where it passes.
    Q_INVOKABLE QVariantMap validar() const;

    /// The camera reader's text: an accepted EAN beeps, becomes the field's text and closes the camera.
    Q_INVOKABLE void eanLido(const QString &scanned);
    [[nodiscard]] QCoro::Task<> eanLidoAsync(QString scanned);
    [[nodiscard]] bool cameraAberta() const { return m_cameraAberta; }
    Q_INVOKABLE void alternarCamera();

    /// The animation under the name, for the layout.
    Q_INVOKABLE QVariantMap animacao(const QString &name) const;

    /// After the first frame: the lists, once per visit.
    Q_INVOKABLE void start();
    [[nodiscard]] QCoro::Task<> carregar();

signals:
    void gruposChanged();
    void gruposComplementosChanged();
    void impressorasChanged();
    void valoresChanged();
    void cameraAbertaChanged();

private:
    [[nodiscard]] QCoro::Task<> carregarGrupos();
    [[nodiscard]] QCoro::Task<> carregarGruposComplementos(bool doProduto);
    [[nodiscard]] QCoro::Task<> carregarImpressoras(bool doProduto);
    [[nodiscard]] QString produtoId() const;

    ScreenServices m_services;
    CadastrarProdutoParams m_params;
    bool m_isEditing;
    std::unique_ptr<BarcodeService> m_barcode;
    std::vector<GrupoProdutoEntityStruct> m_grupos;
    std::vector<GrupoComplementosEntityStruct> m_gruposComplementos;
    std::vector<GrupoComplementosEntityStruct> m_gruposComplementosDoProduto;
    std::vector<ImpressoraEntityStruct> m_impressoras;
    std::vector<ImpressoraEntityStruct> m_impressorasDoProduto;
    TextFieldController *m_nome;
    TextFieldController *m_preco;
    TextFieldController *m_codigoEan;
    TextFieldController *m_descricao;
    std::optional<ProdutoValoresIniciais> m_valores;
    bool m_cameraAberta = false;
    bool m_started = false;
};

} // namespace pdv
