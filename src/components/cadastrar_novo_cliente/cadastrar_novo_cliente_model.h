#pragma once

#include "app_kit/form_field_controller.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/page_model.h"
#include "app_kit/text_field_controller.h"
#include "backend/api_requests/api_manager.h"
#include "backend/schema/structs/pessoa_structs.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <optional>

namespace pdv {

class Router;

/// The name's rule, checked when the save validates: none when it passes. Blanks alone pass.
[[nodiscard]] std::optional<QString> validateNomeCliente(const QString &nome);
/// The documents' rules: an empty field passes; otherwise the CPF's (CNPJ's) length and check digits, with
/// the validator's message ("CPF inválido").
[[nodiscard]] std::optional<QString> validateCpfCliente(const QString &cpf);
[[nodiscard]] std::optional<QString> validateCnpjCliente(const QString &cnpj);
/// The options of a state list's answer: the sigla of each object element, in order ("" for one without);
/// none when the answer failed or is no list.
[[nodiscard]] std::optional<QStringList> siglasOferecidas(const ApiCallResponse &response);
/// The same for a city list: each object element's nome.
[[nodiscard]] std::optional<QStringList> cidadesOferecidas(const ApiCallResponse &response);

/// State of CadastrarNovoClienteWidget.qml: a client's name, documents, contact and, behind its switch, the
/// address with the state and city lists of the locality service. Saved to the back office; then back to the
/// client list, or, in return mode, back to whoever pushed the form with the saved client.
class CadastrarNovoClienteModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    Q_PROPERTY(bool returnOnSave READ returnOnSave CONSTANT)
    Q_PROPERTY(QString titulo READ titulo CONSTANT)
    Q_PROPERTY(QString enderecoTitulo READ enderecoTitulo CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *nomeTextController READ nomeTextController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *cnpjTextController READ cnpjTextController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *cpfTextController READ cpfTextController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *razaoSocialTextController READ razaoSocialTextController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *telefoneTextController READ telefoneTextController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *emailTextController READ emailTextController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *cepTextController READ cepTextController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *ruaTextController READ ruaTextController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *numeroTextController READ numeroTextController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *complementoTextController READ complementoTextController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *bairroTextController READ bairroTextController CONSTANT)
    Q_PROPERTY(QString cnpjMask READ cnpjMask CONSTANT)
    Q_PROPERTY(QString cpfMask READ cpfMask CONSTANT)
    Q_PROPERTY(QString telefoneMask READ telefoneMask CONSTANT)
    Q_PROPERTY(QString textFieldMask1 READ textFieldMask1 CONSTANT)
    Q_PROPERTY(bool temNome READ temNome NOTIFY nomeChanged)
    Q_PROPERTY(QString nomeCabecalho READ nomeCabecalho NOTIFY nomeChanged)
    Q_PROPERTY(QString nomeErro READ nomeErro NOTIFY errosChanged)
    Q_PROPERTY(QString cpfErro READ cpfErro NOTIFY errosChanged)
    Q_PROPERTY(QString cnpjErro READ cnpjErro NOTIFY errosChanged)
    Q_PROPERTY(bool checkboxListTileValue READ checkboxListTileValue WRITE setCheckboxListTileValue NOTIFY enderecoChanged)
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY listasChanged)
    Q_PROPERTY(bool estadoVisivel READ estadoVisivel NOTIFY listasChanged)
    Q_PROPERTY(bool cidadeVisivel READ cidadeVisivel NOTIFY listasChanged)
    Q_PROPERTY(bool estadosCarregando READ estadosCarregando NOTIFY listasChanged)
    Q_PROPERTY(bool cidadesCarregando READ cidadesCarregando NOTIFY listasChanged)
    Q_PROPERTY(bool estadosFalhou READ estadosFalhou NOTIFY listasChanged)
    Q_PROPERTY(bool cidadesFalhou READ cidadesFalhou NOTIFY listasChanged)
    Q_PROPERTY(QList<QString> opcoesEstados READ opcoesEstados NOTIFY listasChanged)
    Q_PROPERTY(QList<QString> opcoesCidades READ opcoesCidades NOTIFY listasChanged)
    Q_PROPERTY(pdv::FormFieldController *estadoValueController READ estadoValueController CONSTANT)
    Q_PROPERTY(pdv::FormFieldController *cidadeValueController READ cidadeValueController CONSTANT)
    Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoChanged)
public:
    CadastrarNovoClienteModel(Router &router, ScreenServices services, CadastrarNovoClienteParams params,
                              QObject *parent = nullptr);
    ~CadastrarNovoClienteModel() override;

    [[nodiscard]] bool isEditing() const { return m_params.isEditing.value_or(false); }
    [[nodiscard]] bool returnOnSave() const { return m_params.returnSavedCliente; }
    [[nodiscard]] QString titulo() const;
    [[nodiscard]] QString enderecoTitulo() const;

    [[nodiscard]] TextFieldController *nomeTextController() const { return m_nome; }
    [[nodiscard]] TextFieldController *cnpjTextController() const { return m_cnpj; }
    [[nodiscard]] TextFieldController *cpfTextController() const { return m_cpf; }
    [[nodiscard]] TextFieldController *razaoSocialTextController() const { return m_razaoSocial; }
    [[nodiscard]] TextFieldController *telefoneTextController() const { return m_telefone; }
    [[nodiscard]] TextFieldController *emailTextController() const { return m_email; }
    [[nodiscard]] TextFieldController *cepTextController() const { return m_cep; }
    [[nodiscard]] TextFieldController *ruaTextController() const { return m_rua; }
    [[nodiscard]] TextFieldController *numeroTextController() const { return m_numero; }
    [[nodiscard]] TextFieldController *complementoTextController() const { return m_complemento; }
    [[nodiscard]] TextFieldController *bairroTextController() const { return m_bairro; }
    [[nodiscard]] static QString cnpjMask() { return QStringLiteral("##.###.###/####-##"); }
    [[nodiscard]] static QString cpfMask() { return QStringLiteral("###.###.###-##"); }
    [[nodiscard]] static QString telefoneMask() { return QStringLiteral("(##) # ####-####"); }
    [[nodiscard]] static QString textFieldMask1() { return QStringLiteral("#####-###"); }

    [[nodiscard]] bool temNome() const { return !m_nome->text().isEmpty(); }
    /// The name as typed; "Nome do Cliente" while there is none.
    [[nodiscard]] QString nomeCabecalho() const;
    [[nodiscard]] const QString &nomeErro() const { return m_nomeErro; }
    [[nodiscard]] const QString &cpfErro() const { return m_cpfErro; }
    [[nodiscard]] const QString &cnpjErro() const { return m_cnpjErro; }
    [[nodiscard]] bool checkboxListTileValue() const { return m_endereco; }
    /// The address switch: hides or shows the address without emptying it.
    void setCheckboxListTileValue(bool value);

    [[nodiscard]] bool isOnline() const { return m_isOnline; }
    [[nodiscard]] bool estadoVisivel() const;
    [[nodiscard]] bool cidadeVisivel() const;
    /// The spinner shows only until a list's first answer.
    [[nodiscard]] bool estadosCarregando() const { return m_estados.pedido > 0 && !m_estados.respondida; }
    [[nodiscard]] bool cidadesCarregando() const { return m_cidades.pedido > 0 && !m_cidades.respondida; }
    [[nodiscard]] bool estadosFalhou() const { return m_estados.falhou; }
    [[nodiscard]] bool cidadesFalhou() const { return m_cidades.falhou; }
    [[nodiscard]] const QStringList &opcoesEstados() const { return m_estados.opcoes; }
    [[nodiscard]] const QStringList &opcoesCidades() const { return m_cidades.opcoes; }
    [[nodiscard]] FormFieldController *estadoValueController() const { return m_estadoHolder; }
    [[nodiscard]] FormFieldController *cidadeValueController() const { return m_cidadeHolder; }
    [[nodiscard]] bool salvando() const { return m_salvando; }
    /// Return mode: the saved client, once the form has asked to close after a save; none otherwise.
    [[nodiscard]] const std::optional<ClienteEntityStruct> &clienteDevolvido() const { return m_devolvido; }

    // What the save reads.
    [[nodiscard]] const std::optional<QString> &estadoValue() const { return m_estadoValue; }
    [[nodiscard]] const std::optional<QString> &cidadeValue() const { return m_cidadeValue; }
    [[nodiscard]] const QString &siglaEstado() const { return m_siglaEstado; }
    /// The offline lists: one element each, the stored value, after an opening without a connection.
    [[nodiscard]] const QStringList &listaEstados() const { return m_listaEstados; }
    [[nodiscard]] const QStringList &listaCidades() const { return m_listaCidades; }
    /// How many state and city lists were asked for this visit.
    [[nodiscard]] int pedidosEstados() const { return m_estados.pedido; }
    [[nodiscard]] int pedidosCidades() const { return m_cidades.pedido; }

    /// After the first frame: the connection check, once per visit, and the lists it brings up.
    Q_INVOKABLE void start();
    Q_INVOKABLE void escolherEstado(const QString &sigla);
    Q_INVOKABLE void escolherCidade(const QString &cidade);
    /// The name's and the documents' rules on the fields' texts; shows their messages under the fields.
    /// True when all pass.
    Q_INVOKABLE bool validar();
    /// The back arrow: nothing saved; the list, or in return mode the pushing screen with no client.
    Q_INVOKABLE void voltar();
    /// "Salvar": ignored while a save runs.
    Q_INVOKABLE void salvar();

    /// The save: connection check, the fields' rules, a question when a document already belongs to
    /// another client, the create or the update (documents and telephone as digits), then where the mode
    /// leads; an error sheet and every value kept when it fails.
    [[nodiscard]] QCoro::Task<> salvarAsync();

signals:
    void nomeChanged();
    void errosChanged();
    void enderecoChanged();
    void listasChanged();
    void salvandoChanged();
    /// Return mode: the form is done, with clienteDevolvido() or without a client.
    void closeRequested();

private:
    struct Lista {
        QStringList opcoes;
        int pedido = 0;          // the latest request's number; an answer to an older one is dropped
        bool respondida = false;
        bool falhou = false;
        bool mostrada = false;
        QString sigla;           // the cities': the state they were asked for
    };

    void setSalvando(bool salvando);
    /// Asks for the lists that have just come to be shown (and for the cities of a new state).
    void pedirListas();
    [[nodiscard]] QCoro::Task<> pedirEstados();
    [[nodiscard]] QCoro::Task<> pedirCidades(QString sigla);
    [[nodiscard]] ApiManager &localidades() const;
    [[nodiscard]] QCoro::Task<ApiCallResponse> enviar(bool comEndereco);
    [[nodiscard]] QCoro::Task<> mostrarErro(QString titulo, QString mensagem);
    /// Whether to go on: true unless a document typed belongs to another client and the operator, told
    /// whose it is, chose not to save.
    [[nodiscard]] QCoro::Task<bool> confirmarDocumentos();
    [[nodiscard]] ClienteEntityStruct clienteSalvo(QString id, bool comEndereco) const;
    [[nodiscard]] Router::QueryParameters listQuery() const;
    /// Return mode: asks to close, handing the client (or none) back.
    void devolver(std::optional<ClienteEntityStruct> cliente);

    Router &m_router;
    ScreenServices m_services;
    CadastrarNovoClienteParams m_params;
    TextFieldController *m_nome;
    TextFieldController *m_cnpj;
    TextFieldController *m_cpf;
    TextFieldController *m_razaoSocial;
    TextFieldController *m_telefone;
    TextFieldController *m_email;
    TextFieldController *m_cep;
    TextFieldController *m_rua;
    TextFieldController *m_numero;
    TextFieldController *m_complemento;
    TextFieldController *m_bairro;
    FormFieldController *m_estadoHolder;
    FormFieldController *m_cidadeHolder;
    QString m_nomeErro;
    QString m_cpfErro;
    QString m_cnpjErro;
    bool m_endereco = false;
    bool m_started = false;
    bool m_isOnline = false;
    QStringList m_listaEstados;
    QStringList m_listaCidades;
    QString m_siglaEstado;
    std::optional<QString> m_estadoValue;
    std::optional<QString> m_cidadeValue;
    Lista m_estados;
    Lista m_cidades;
    bool m_salvando = false;
    bool m_encerrado = false;   // left or saved: nothing more goes out
    std::optional<ClienteEntityStruct> m_devolvido;
};

} // namespace pdv
