#pragma once

#include "app_kit/custom_functions.h"
#include "app_kit/form_field_controller.h"
#include "app_kit/keyed_debouncer.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/page_load_animation.h"
#include "app_kit/page_model.h"
#include "app_kit/text_field_controller.h"
#include "backend/api_requests/api_manager.h"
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
class CadastroFormFrame;

/// The EAN lengths the product form accepts, typed or read by the camera.
inline const QSet<int> kProdutoEanLengths{8, 13, 14};

// The field rules, checked when the save validates: none when the text passes.
[[nodiscard]] std::optional<QString> validateNomeProduto(const QString &nome);
[[nodiscard]] std::optional<QString> validatePrecoProduto(const QString &preco);
/// Blank passes (an EAN is optional); otherwise the trimmed text must be 8, 13 or 14 digits.
[[nodiscard]] std::optional<QString> validateEanProduto(const QString &ean);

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
/// and a copy start active with every other flag off. An edit and a copy keep the product's unit and group,
/// the empty text when it has none (so it still saves); a new product has neither.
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

/// State and actions of CadastrarProdutoWidget.qml: a product created, edited, or copied (isEditing false
/// with the product to copy). The four fields' first texts and rules, the check boxes' and drop-downs'
/// values, the local lists its choosers offer, the price typed as cents, the camera's EAN, and the save to
/// the back office that leads back to the product list.
class CadastrarProdutoModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *nomeTextFieldTextController READ nomeController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *precoTextFieldTextController READ precoController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *codigoEanTextFieldTextController READ codigoEanController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *descricaoTextFieldTextController READ descricaoController CONSTANT)
    Q_PROPERTY(pdv::FormFieldController *unidadeProdutoValueController READ unidadeController CONSTANT)
    Q_PROPERTY(pdv::FormFieldController *grupoProdutoValueController READ grupoController CONSTANT)
    Q_PROPERTY(QList<QString> unidadesOferecidas READ unidadesOferecidas CONSTANT)
    Q_PROPERTY(QList<QString> grupoIds READ grupoIds NOTIFY gruposChanged)
    Q_PROPERTY(QList<QString> grupoNomes READ grupoNomes NOTIFY gruposChanged)
    Q_PROPERTY(QList<QString> gruposComplementosIds READ gruposComplementosIds NOTIFY gruposComplementosChanged)
    Q_PROPERTY(QList<QString> gruposComplementosNomes READ gruposComplementosNomes NOTIFY gruposComplementosChanged)
    Q_PROPERTY(pdv::FormListFieldController *gruposComplementosPicker READ gruposComplementosPicker
                   NOTIFY gruposComplementosChanged)
    Q_PROPERTY(QList<QString> impressorasIds READ impressorasIds NOTIFY impressorasChanged)
    Q_PROPERTY(QList<QString> impressorasNomes READ impressorasNomes NOTIFY impressorasChanged)
    Q_PROPERTY(pdv::FormListFieldController *impressorasPicker READ impressorasPicker NOTIFY impressorasChanged)
    Q_PROPERTY(bool ativo READ ativo WRITE setAtivo NOTIFY valoresChanged)
    Q_PROPERTY(bool favorito READ favorito WRITE setFavorito NOTIFY valoresChanged)
    Q_PROPERTY(bool incideTaxa READ incideTaxa WRITE setIncideTaxa NOTIFY valoresChanged)
    Q_PROPERTY(bool abreComplementos READ abreComplementos WRITE setAbreComplementos NOTIFY valoresChanged)
    Q_PROPERTY(bool permiteDesconto READ permiteDesconto WRITE setPermiteDesconto NOTIFY valoresChanged)
    Q_PROPERTY(bool permiteAcrescimo READ permiteAcrescimo WRITE setPermiteAcrescimo NOTIFY valoresChanged)
    Q_PROPERTY(QString cabecalhoNome READ cabecalhoNome NOTIFY redesenhado)
    Q_PROPERTY(QString cabecalhoDescricao READ cabecalhoDescricao NOTIFY redesenhado)
    Q_PROPERTY(QString cabecalhoPreco READ cabecalhoPreco NOTIFY redesenhado)
    Q_PROPERTY(QString nomeErro READ nomeErro NOTIFY errosChanged)
    Q_PROPERTY(QString precoErro READ precoErro NOTIFY errosChanged)
    Q_PROPERTY(QString eanErro READ eanErro NOTIFY errosChanged)
    Q_PROPERTY(QString grupoErro READ grupoErro NOTIFY errosChanged)
    Q_PROPERTY(QString unidadeErro READ unidadeErro NOTIFY errosChanged)
    Q_PROPERTY(bool cameraAberta READ cameraAberta NOTIFY cameraAbertaChanged)
    Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoChanged)
public:
    static const QString precoKey;   // "_model.precoTextFieldTextController"

    /// barcode: the EAN camera's service; none makes the app's.
    CadastrarProdutoModel(Router &router, ScreenServices services, CadastrarProdutoParams params,
                          std::unique_ptr<BarcodeService> barcode = nullptr, QObject *parent = nullptr);
    ~CadastrarProdutoModel() override;

    [[nodiscard]] bool isEditing() const { return m_isEditing; }
    [[nodiscard]] QString titulo() const;
    [[nodiscard]] const std::optional<ProdutoEntityStruct> &fromEdition() const { return m_params.fromEdition; }
    [[nodiscard]] const OptionalUsuario &usuarioPdv() const { return m_params.usuarioPdv; }
    [[nodiscard]] const OptionalUsuario &usuarioPdvAcesso() const { return m_params.usuarioPdvAcesso; }
    [[nodiscard]] TextFieldController *nomeController() const { return m_nome; }
    [[nodiscard]] TextFieldController *precoController() const { return m_preco; }
    [[nodiscard]] TextFieldController *codigoEanController() const { return m_codigoEan; }
    [[nodiscard]] TextFieldController *descricaoController() const { return m_descricao; }
    [[nodiscard]] FormFieldController *unidadeController() const { return m_unidade; }
    [[nodiscard]] FormFieldController *grupoController() const { return m_grupo; }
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
    [[nodiscard]] QStringList grupoIds() const;
    [[nodiscard]] QStringList grupoNomes() const;
    [[nodiscard]] QStringList gruposComplementosIds() const;
    [[nodiscard]] QStringList gruposComplementosNomes() const;
    [[nodiscard]] QStringList impressorasIds() const;
    [[nodiscard]] QStringList impressorasNomes() const;
    /// The complement-group picker shown: an edit's first while the product has linked groups, its second
    /// otherwise; none for a new product or a copy (which never send any).
    [[nodiscard]] FormListFieldController *gruposComplementosPicker() const;
    [[nodiscard]] FormListFieldController *impressorasPicker() const;

    /// The check boxes' and drop-downs' values; absent until the layout's first build.
    [[nodiscard]] const std::optional<ProdutoValoresIniciais> &valores() const { return m_valores; }
    /// The layout's first build: the first values, unless they are already set.
    Q_INVOKABLE void aplicarValoresIniciais();
    [[nodiscard]] bool ativo() const { return m_valores && m_valores->ativo; }
    [[nodiscard]] bool favorito() const { return m_valores && m_valores->favorito; }
    [[nodiscard]] bool incideTaxa() const { return m_valores && m_valores->incideTaxa; }
    [[nodiscard]] bool abreComplementos() const { return m_valores && m_valores->abreComplementos; }
    [[nodiscard]] bool permiteDesconto() const { return m_valores && m_valores->desconto; }
    [[nodiscard]] bool permiteAcrescimo() const { return m_valores && m_valores->acrescimo; }
    void setAtivo(bool value);
    void setFavorito(bool value);
    void setIncideTaxa(bool value);
    void setAbreComplementos(bool value);
    void setPermiteDesconto(bool value);
    void setPermiteAcrescimo(bool value);

    /// The header as at the page's last redraw: name and description (25 characters each) and the price.
    [[nodiscard]] QString cabecalhoNome() const { return m_cabecalhoNome; }
    [[nodiscard]] QString cabecalhoDescricao() const { return m_cabecalhoDescricao; }
    [[nodiscard]] QString cabecalhoPreco() const { return m_cabecalhoPreco; }

    /// The field rules on the fields' current texts; the messages, field by field, empty where it passes.
    Q_INVOKABLE QVariantMap validar() const;
    [[nodiscard]] QString nomeErro() const { return m_erros.value(QStringLiteral("nome")).toString(); }
    [[nodiscard]] QString precoErro() const { return m_erros.value(QStringLiteral("preco")).toString(); }
    [[nodiscard]] QString eanErro() const { return m_erros.value(QStringLiteral("codigoEan")).toString(); }
    [[nodiscard]] QString grupoErro() const { return m_grupoErro; }
    [[nodiscard]] QString unidadeErro() const { return m_unidadeErro; }

    /// The price field changed: once the input event is over it is written again as a Brazilian amount.
    Q_INVOKABLE void precoEditado(const QString &texto);
    /// The operator left the price field: it shows its amount with two decimals ("4,5" → "4,50").
    Q_INVOKABLE void precoConcluido();

    /// The camera reader's text: an accepted EAN beeps, becomes the field's text and closes the camera;
    /// anything else changes nothing and the camera keeps reading.
    Q_INVOKABLE void eanLido(const QString &scanned);
    [[nodiscard]] bool cameraAberta() const { return m_cameraAberta; }
    Q_INVOKABLE void alternarCamera();

    /// The animation under the name, for the layout.
    Q_INVOKABLE QVariantMap animacao(const QString &name) const;

    /// After the first frame: the lists, once per visit.
    Q_INVOKABLE void start();
    [[nodiscard]] QCoro::Task<> carregar();

    /// "Salvar": ignored while a save runs.
    Q_INVOKABLE void salvar();
    /// The back arrow: the product list, without hasNewItem; nothing is asked or saved.
    Q_INVOKABLE void voltar();
    /// The save: connection, field rules, group, then the create or the update; back to the list with
    /// hasNewItem on success, an error sheet and everything kept otherwise.
    [[nodiscard]] QCoro::Task<> salvarAsync();
    [[nodiscard]] bool salvando() const;
    /// The connection as the last save found it; none before the first.
    [[nodiscard]] std::optional<bool> onlineAoSalvar() const;
    [[nodiscard]] const std::optional<ApiCallResponse> &respostaCriacao() const { return m_respostaCriacao; }
    [[nodiscard]] const std::optional<ApiCallResponse> &respostaAtualizacao() const { return m_respostaAtualizacao; }

signals:
    void gruposChanged();
    void gruposComplementosChanged();
    void impressorasChanged();
    void valoresChanged();
    void cameraAbertaChanged();
    void redesenhado();
    void errosChanged();
    void salvandoChanged();
    /// An accepted camera read: the field shows it with the cursor after its last character.
    void eanPreenchido();

private:
    [[nodiscard]] QCoro::Task<> carregarGrupos();
    [[nodiscard]] QCoro::Task<> carregarGruposComplementos(bool doProduto);
    [[nodiscard]] QCoro::Task<> carregarImpressoras(bool doProduto);
    [[nodiscard]] QCoro::Task<> formatarPreco();
    /// Before a save's internet check: the pending price rewritten and the starting values in place.
    [[nodiscard]] QCoro::Task<> prepararSalvar();
    [[nodiscard]] QCoro::Task<ApiCallResponse> enviar();
    [[nodiscard]] QString produtoId() const;
    /// Whether the fields pass their rules; each failing one shows its message.
    bool validarCampos();
    void setGrupoErro(const QString &erro);
    void setUnidadeErro(const QString &erro);
    /// The pickers an edit shows get their first ticks when first needed.
    void iniciarPickers();
    void redesenhar();
    void setFlag(bool ProdutoValoresIniciais::*flag, bool value);

    ScreenServices m_services;
    CadastrarProdutoParams m_params;
    CadastroFormFrame *m_form;
    bool m_isEditing;
    /// Shared with a beep still playing when the page goes.
    std::shared_ptr<BarcodeService> m_barcode;
    std::vector<GrupoProdutoEntityStruct> m_grupos;
    std::vector<GrupoComplementosEntityStruct> m_gruposComplementos;
    std::vector<GrupoComplementosEntityStruct> m_gruposComplementosDoProduto;
    std::vector<ImpressoraEntityStruct> m_impressoras;
    std::vector<ImpressoraEntityStruct> m_impressorasDoProduto;
    TextFieldController *m_nome;
    TextFieldController *m_preco;
    TextFieldController *m_codigoEan;
    TextFieldController *m_descricao;
    FormFieldController *m_unidade;
    FormFieldController *m_grupo;
    FormListFieldController *m_gruposComplementosValue1;
    FormListFieldController *m_gruposComplementosValue2;
    FormListFieldController *m_impressorasValue1;
    FormListFieldController *m_impressorasValue2;
    bool m_gruposComplementos1Iniciado = false;
    bool m_gruposComplementos2Iniciado = false;
    bool m_impressoras1Iniciado = false;
    bool m_impressoras2Iniciado = false;
    std::optional<ProdutoValoresIniciais> m_valores;
    QString m_cabecalhoNome;
    QString m_cabecalhoDescricao;
    QString m_cabecalhoPreco;
    QVariantMap m_erros;
    QString m_grupoErro;
    QString m_unidadeErro;
    std::optional<ApiCallResponse> m_respostaCriacao;
    std::optional<ApiCallResponse> m_respostaAtualizacao;
    KeyedDebouncer m_debouncer;
    bool m_cameraAberta = false;
    bool m_started = false;
};

} // namespace pdv
