#include "pages/configurar/impressoras_config/impressoras_config_model.h"

#include "app_kit/app_router.h"
#include "app_kit/qml_action.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/overlays/notifier.h"

#include <QPointer>
#include <QRegularExpression>

namespace pdv {

namespace {

const QString kImpressoraFormTag = QStringLiteral("IMPRESSORAS");
const QString kIpPadrao = QStringLiteral("192.168.1.100");
const QString kPortaPadrao = QStringLiteral("9100");

QString ouPadrao(const QString &texto, const QString &padrao) { return texto.isEmpty() ? padrao : texto; }

// What a form opened without a printer starts from.
ImpressoraEntityStruct novaImpressora() {
    return ImpressoraEntityStruct({.nome = QStringLiteral("Nova Impressora"),
                                   .modelo = QStringLiteral("generico"),
                                   .ativo = true,
                                   .modoFicha = false,
                                   .imprimirSenha = false,
                                   .tipoConexao = QStringLiteral("ethernet"),
                                   .ip = kIpPadrao,
                                   .porta = kPortaPadrao});
}

QVariant textoOuNada(const QString &texto) { return texto.isEmpty() ? QVariant() : QVariant(texto); }

} // namespace

std::optional<QString> validarNomeImpressora(const QString &nome) {
    if (nome.isEmpty()) return QStringLiteral("Nome é obrigatório");
    return std::nullopt;
}

std::optional<QString> validarIpImpressora(const QString &ip) {
    static const QRegularExpression pattern(QStringLiteral(
        "^(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\."
        "(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$"));
    if (ip.isEmpty()) return QStringLiteral("IP é obrigatório");
    if (!pattern.match(ip).hasMatch()) return QStringLiteral("IP inválido");
    return std::nullopt;
}

std::optional<QString> validarPortaImpressora(const QString &porta) {
    static const QRegularExpression pattern(QStringLiteral(
        "^([1-9]|[1-9][0-9]{1,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])$"));
    if (porta.isEmpty()) return QStringLiteral("Porta é obrigatório");
    if (!pattern.match(porta).hasMatch()) return QStringLiteral("Porta inválida");
    return std::nullopt;
}

const QString ImpressorasConfigModel::modoFichaOpcao = QStringLiteral("Modo Ficha");
const QString ImpressorasConfigModel::imprimirSenhaOpcao = QStringLiteral("Imprimir senha");

ImpressorasConfigModel::ImpressorasConfigModel(Router &router, ScreenServices services, PrinterActions actions,
                                               ImpressorasConfigParams params, QObject *parent)
    : PageModel(parent), m_router(router), m_services(std::move(services)), m_actions(std::move(actions)),
      m_params(std::move(params)), m_nome(new TextFieldController(TextCapitalization::sentences, this)),
      m_ip(new TextFieldController(TextCapitalization::sentences, this)),
      m_porta(new TextFieldController(TextCapitalization::sentences, this)),
      m_modelo(new FormFieldController(this)), m_tipoConexao(new FormFieldController(this)),
      m_caracteristicas(new FormFieldController(this)) {
    m_impressora = m_params.fromEdition ? *m_params.fromEdition : novaImpressora();
    const ImpressoraEntityStruct inicial = m_params.fromEdition.value_or(ImpressoraEntityStruct());
    // The defaults are only shown: they reach the record when the operator edits the field.
    m_nome->setText(inicial.nome());
    m_ip->setText(ouPadrao(inicial.ip(), kIpPadrao));
    m_porta->setText(ouPadrao(inicial.porta(), kPortaPadrao));

    m_switchListTileValue = m_impressora->ativo();
    if (modelos().contains(m_impressora->modelo())) m_modeloImpressoraValue = m_impressora->modelo();
    m_modelo->setInitialValue(textoOuNada(m_modeloImpressoraValue));
    m_tipoConexao->setInitialValue(textoOuNada(m_impressora->tipoConexao()));
    QStringList marcadas;
    if (m_impressora->modoFicha()) marcadas << modoFichaOpcao;
    if (m_impressora->imprimirSenha()) marcadas << imprimirSenhaOpcao;
    m_caracteristicas->setInitialValue(marcadas);

    connect(m_ip, &TextFieldController::textChanged, this, [this] {
        const QString ip = m_ip->text();
        updateActiveImpressoraStruct([&ip](ImpressoraEntityStruct &r) { r.setIp(ip); });
    });
    connect(m_porta, &TextFieldController::textChanged, this, [this] {
        const QString porta = m_porta->text();
        updateActiveImpressoraStruct([&porta](ImpressoraEntityStruct &r) { r.setPorta(porta); });
    });
    connect(m_modelo, &FormFieldController::valueChanged, this, [this] {
        m_modeloImpressoraValue = m_modelo->value().toString();
        const QString modelo = m_modeloImpressoraValue;
        updateActiveImpressoraStruct([&modelo](ImpressoraEntityStruct &r) { r.setModelo(modelo); });
    });
    connect(m_tipoConexao, &FormFieldController::valueChanged, this, [this] {
        const QString tipo = m_tipoConexao->value().toString();
        updateActiveImpressoraStruct(
            [&tipo](ImpressoraEntityStruct &r) { r.setTipoConexao(ouPadrao(tipo, QStringLiteral("ethernet"))); });
        if (tipo == QLatin1String("usb")) detach(carregarWindowsPrinters(), kImpressoraFormTag);
    });
    connect(m_caracteristicas, &FormFieldController::valueChanged, this, [this] {
        const QStringList marcadas = checkboxGroupValues1();
        updateActiveImpressoraStruct([&marcadas](ImpressoraEntityStruct &r) {
            r.setModoFicha(marcadas.contains(modoFichaOpcao));
            r.setImprimirSenha(marcadas.contains(imprimirSenhaOpcao));
        });
    });
}

ImpressorasConfigModel::~ImpressorasConfigModel() = default;

QString ImpressorasConfigModel::titulo() const {
    const QString nome = m_params.fromEdition ? m_params.fromEdition->nome() : QString();
    return nome.isEmpty() ? QStringLiteral("Nova Impressora") : nome;
}

QStringList ImpressorasConfigModel::modelos() {
    return {QStringLiteral("generico"), QStringLiteral("sunmiIntegrada"), QStringLiteral("stoneIntegrada"),
            QStringLiteral("pagbankIntegrada"), QStringLiteral("cieloIntegrada")};
}

QStringList ImpressorasConfigModel::modelosLabels() {
    return {QStringLiteral("Genérico"), QStringLiteral("Sunmi Integrada"), QStringLiteral("Stone Integrada"),
            QStringLiteral("Pagbank Integrada"), QStringLiteral("Cielo Integrada")};
}

QString ImpressorasConfigModel::tipoConexaoValue() const { return m_tipoConexao->value().toString(); }

QStringList ImpressorasConfigModel::checkboxGroupValues1() const { return m_caracteristicas->value().toStringList(); }

bool ImpressorasConfigModel::avisoBalcao() const {
    return m_impressora && (m_impressora->modoFicha() || m_impressora->imprimirSenha());
}

void ImpressorasConfigModel::updateActiveImpressoraStruct(const std::function<void(ImpressoraEntityStruct &)> &update) {
    if (!m_impressora) m_impressora = ImpressoraEntityStruct();
    update(*m_impressora);
    Q_EMIT recordChanged();
}

void ImpressorasConfigModel::setSwitchListTileValue(bool value) {
    m_switchListTileValue = value;
    updateActiveImpressoraStruct([value](ImpressoraEntityStruct &r) { r.setAtivo(value); });
}

void ImpressorasConfigModel::escolherWindowsPrinter(const QString &nome) {
    m_windowsPrinterEscolhida = nome;
    updateActiveImpressoraStruct([&nome](ImpressoraEntityStruct &r) { r.setWindowsPrinterName(nome); });
    Q_EMIT windowsPrintersChanged();
}

void ImpressorasConfigModel::start() {
    if (m_started) return;
    m_started = true;
    detach(carregarWindowsPrinters(), kImpressoraFormTag);
}

QCoro::Task<> ImpressorasConfigModel::carregarWindowsPrinters() {
    QPointer<ImpressorasConfigModel> self(this);
    QStringList nomes;
    try {
        QCoro::Task<QStringList> listando = m_actions.windowsPrinters();
        nomes = co_await std::move(listando);
    } catch (const std::exception &e) {
        LogService::w(QStringLiteral("(IMPRESSORAS): impressoras do Windows não listadas: ") + errorText(e));
    }
    if (!self) co_return;
    m_windowsPrinters = nomes;
    if (!nomes.isEmpty() && !m_windowsPrinterEscolhida) {
        // The printer stored for this record stays chosen while it is installed, so saving the form
        // doesn't move the printer to another spooler queue unseen.
        const QString guardada = m_impressora ? m_impressora->windowsPrinterName() : QString();
        escolherWindowsPrinter(nomes.contains(guardada) ? guardada : nomes.first());
        co_return;
    }
    Q_EMIT windowsPrintersChanged();
}

bool ImpressorasConfigModel::validar() {
    const bool enderecoMostrado = conexaoVisivel() && !usb();
    const QString nome = validarNomeImpressora(m_nome->text()).value_or(QString());
    const QString ip = enderecoMostrado ? validarIpImpressora(m_ip->text()).value_or(QString()) : QString();
    const QString porta = enderecoMostrado ? validarPortaImpressora(m_porta->text()).value_or(QString()) : QString();
    m_nomeErro = nome;
    m_ipErro = ip;
    m_portaErro = porta;
    Q_EMIT errosChanged();
    return nome.isEmpty() && ip.isEmpty() && porta.isEmpty();
}

QCoro::QmlTask ImpressorasConfigModel::testar() {
    return qmlAction(testarAsync(), kImpressoraFormTag, &m_services.notifier);
}

QCoro::QmlTask ImpressorasConfigModel::salvar() {
    return qmlAction(salvarAsync(), kImpressoraFormTag, &m_services.notifier);
}

QCoro::QmlTask ImpressorasConfigModel::fechar() {
    return qmlAction(fecharAsync(), kImpressoraFormTag, &m_services.notifier);
}

QCoro::Task<> ImpressorasConfigModel::testarAsync() {
    QPointer<ImpressorasConfigModel> self(this);
    const ImpressoraEntityStruct impressora = m_impressora.value_or(ImpressoraEntityStruct());
    QCoro::Task<TryBaseOutputStruct> testando = m_actions.printTest(impressora);
    const TryBaseOutputStruct resultado = co_await std::move(testando);
    if (!self) co_return;
    Notifier &notifier = m_services.notifier;
    if (resultado.success()) {
        QCoro::Task<> sheet = notifier.notifyUntilClosed(QStringLiteral("Teste imprimido com sucesso"),
                                                         QStringLiteral("Sucesso"), schema::TiposDeNotificacao::success);
        co_await std::move(sheet);
    } else {
        QCoro::Task<> sheet = notifier.notifyUntilClosed(resultado.message(), QStringLiteral("Erro ao imprimir teste"),
                                                         schema::TiposDeNotificacao::error);
        co_await std::move(sheet);
    }
}

QCoro::Task<> ImpressorasConfigModel::salvarAsync() {
    QPointer<ImpressorasConfigModel> self(this);
    m_formValido = true;
    if (!validar() || m_modeloImpressoraValue.isEmpty()) {
        m_formValido = false;
        co_return;
    }
    const ImpressoraEntityStruct impressora = m_impressora.value_or(ImpressoraEntityStruct());
    QCoro::Task<TryBaseOutputStruct> salvando = m_actions.update(impressora);
    const TryBaseOutputStruct resultado = co_await std::move(salvando);
    if (!self) co_return;
    if (resultado.success()) {
        voltarParaLista();
        co_return;
    }
    // The operator stays on the form with what was typed, to fix it or try again.
    QCoro::Task<> sheet =
        m_services.notifier.notifyUntilClosed(resultado.message(), QStringLiteral("Erro"), schema::TiposDeNotificacao::error);
    co_await std::move(sheet);
}

QCoro::Task<> ImpressorasConfigModel::fecharAsync() {
    voltarParaLista();
    co_return;
}

void ImpressorasConfigModel::voltarParaLista() {
    navigateLater(m_router, [](Router &r) { r.replaceNamed(QStringLiteral("Impressoras")); });
}

} // namespace pdv
