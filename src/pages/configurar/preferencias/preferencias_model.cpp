#include "pages/configurar/preferencias/preferencias_model.h"

#include "app_kit/app_router.h"
#include "app_kit/qml_action.h"
#include "core/configuracoes/actions/preferencias_actions.h"
#include "core/configuracoes/domain/entities/preferencias_terminal_entity.h"
#include "core/pdv_application/actions/registry_list_actions.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/overlays/notifier.h"

#include <QPointer>

#include <algorithm>

namespace pdv {

namespace {
const QString kPreferenciasTag = QStringLiteral("PREFERENCIAS");
} // namespace

PreferenciasActions preferenciasActions(const ScreenServices &services) {
    const AppDatabaseSource *databases = &services.databases;
    return PreferenciasActions{
        .impressoras = [databases] { return plainList(impressorasListAction(*databases)); },
        .preferencias = [databases] { return preferenciasGetPreferenciasTerminal(*databases); },
        .salvar =
            [databases](std::optional<QString> impressora, std::optional<qint64> min, std::optional<qint64> max,
                        std::optional<qint64> proximo) {
                return preferenciasSavePreferencias(*databases, std::move(impressora), min, max, proximo);
            },
    };
}

std::optional<qint64> numeroDoCampo(const QString &texto) {
    bool ok = false;
    const qint64 numero = texto.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return numero;
}

PreferenciasModel::PreferenciasModel(Router &router, ScreenServices services, PreferenciasActions actions,
                                     QObject *parent)
    : PageModel(parent), m_router(router), m_services(std::move(services)), m_actions(std::move(actions)),
      m_impressoraController(new FormFieldController(QVariant(nenhuma), this)) {}

QStringList PreferenciasModel::opcoes() const {
    QStringList out{nenhuma};
    for (const ImpressoraEntityStruct &i : m_impressoras) out << i.id();
    return out;
}

QStringList PreferenciasModel::rotulos() const {
    QStringList out{QStringLiteral("Nenhum")};
    for (const ImpressoraEntityStruct &i : m_impressoras) out << i.nome();
    return out;
}

QString PreferenciasModel::dica() const {
    return m_impressoras.empty() ? QStringLiteral("Nenhuma impressora cadastrada")
                                 : QStringLiteral("Impressora de finalização da venda");
}

void PreferenciasModel::setMinimo(const QString &texto) {
    if (texto == m_minimo) return;
    m_minimo = texto;
    m_erroMinimo.clear();
    Q_EMIT textosChanged();
    Q_EMIT errosChanged();
}

void PreferenciasModel::setMaximo(const QString &texto) {
    if (texto == m_maximo) return;
    m_maximo = texto;
    m_erroMaximo.clear();
    Q_EMIT textosChanged();
    Q_EMIT errosChanged();
}

void PreferenciasModel::setProximo(const QString &texto) {
    if (texto == m_proximo) return;
    m_proximo = texto;
    m_erroProximo.clear();
    Q_EMIT textosChanged();
    Q_EMIT errosChanged();
}

void PreferenciasModel::updatePreferenciasTerminalStruct(const std::function<void(PreferenciasTerminalStruct &)> &update) {
    update(m_editado);
}

void PreferenciasModel::start() {
    if (m_started) return;
    m_started = true;
    detach(load(), kPreferenciasTag);
}

QCoro::Task<> PreferenciasModel::load() {
    QPointer<PreferenciasModel> self(this);
    std::vector<ImpressoraEntityStruct> impressoras;
    std::optional<PreferenciasTerminalStruct> carregado;
    QString falha;
    try {
        QCoro::Task<std::vector<ImpressoraEntityStruct>> listando = m_actions.impressoras();
        impressoras = co_await std::move(listando);
        QCoro::Task<PreferenciasTerminalStruct> lendo = m_actions.preferencias();
        carregado = co_await std::move(lendo);
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    if (!self) co_return;
    if (!falha.isEmpty()) {
        // The sections stay hidden; saying why beats an empty page the operator can't explain.
        LogService::w(QStringLiteral("(PREFERENCIAS): as preferências não foram lidas: ") + falha);
        QCoro::Task<> sheet = m_services.notifier.notifyUntilClosed(
            falha, QStringLiteral("Erro ao carregar preferências"), schema::TiposDeNotificacao::error);
        co_await std::move(sheet);
        co_return;
    }
    m_impressoras = std::move(impressoras);
    const QString guardada = carregado->impressoraFinalizacao().id();
    const bool listada = std::any_of(m_impressoras.begin(), m_impressoras.end(),
                                     [&guardada](const ImpressoraEntityStruct &i) { return i.id() == guardada; });
    m_impressoraEscolhida = !guardada.isEmpty() && listada ? guardada : nenhuma;
    m_impressoraController->setInitialValue(m_impressoraEscolhida);
    m_editado = *carregado;
    m_minimo = QString::number(carregado->senhaNumeroMin());
    m_maximo = QString::number(carregado->senhaNumeroMax());
    m_proximo = QString::number(carregado->senhaProximoNumero());
    m_carregado = std::move(carregado);
    Q_EMIT impressorasChanged();
    Q_EMIT textosChanged();
    Q_EMIT carregadoChanged();
}

void PreferenciasModel::escolherImpressora(const QString &valor) {
    m_impressoraEscolhida = valor.isEmpty() ? nenhuma : valor;
    m_impressoraController->setValue(m_impressoraEscolhida);
    const QString id = m_impressoraEscolhida;
    updatePreferenciasTerminalStruct([&id](PreferenciasTerminalStruct &p) {
        p.updateImpressoraFinalizacao([&id](ImpressoraRefStruct &ref) { ref.setId(id); });
    });
}

QCoro::QmlTask PreferenciasModel::salvar() { return qmlAction(salvarAsync(), kPreferenciasTag, &m_services.notifier); }

QCoro::Task<> PreferenciasModel::salvarAsync() {
    if (m_salvando) co_return;
    QPointer<PreferenciasModel> self(this);
    const std::optional<qint64> min = numeroDoCampo(m_minimo);
    const std::optional<qint64> max = numeroDoCampo(m_maximo);
    const std::optional<qint64> proximo = numeroDoCampo(m_proximo);
    std::optional<QString> impressora;
    if (m_impressoraEscolhida != nenhuma) impressora = m_impressoraEscolhida;
    m_erroMinimo.clear();
    m_erroMaximo.clear();
    m_erroProximo.clear();
    m_salvando = true;
    Q_EMIT errosChanged();
    Q_EMIT salvandoChanged();

    std::optional<PreferenciasTerminalValidationField> campo;
    QString falha;
    try {
        QCoro::Task<> salvando = m_actions.salvar(impressora, min, max, proximo);
        co_await std::move(salvando);
    } catch (const PreferenciasTerminalValidationError &e) {
        campo = e.field();
        falha = e.message();
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    if (!self) co_return;
    m_salvando = false;
    Q_EMIT salvandoChanged();
    if (falha.isEmpty()) {
        voltar();
        co_return;
    }
    if (campo) {
        switch (*campo) {
        case PreferenciasTerminalValidationField::senhaNumeroMin: m_erroMinimo = falha; break;
        case PreferenciasTerminalValidationField::senhaNumeroMax: m_erroMaximo = falha; break;
        case PreferenciasTerminalValidationField::senhaProximoNumero: m_erroProximo = falha; break;
        }
        Q_EMIT errosChanged();
        co_return;
    }
    QCoro::Task<> sheet = m_services.notifier.notifyUntilClosed(QStringLiteral("Não foi possível salvar: ") + falha,
                                                                QStringLiteral("Erro"), schema::TiposDeNotificacao::error);
    co_await std::move(sheet);
}

void PreferenciasModel::voltar() {
    navigateLater(m_router, [](Router &r) { r.replaceNamed(QStringLiteral("Configurar")); });
}

} // namespace pdv
