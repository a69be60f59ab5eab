/*
 * Keeps two facts for the screen, how many changes wait to be sent and the last refusal message,
 * and turns them into Portuguese texts. Bus events drive it: a ready database starts the count, a
 * refusal stores its message and a resumption clears it. Changes to either fact are announced by
 * the same signal, and the texts are built anew when read. One model is registered per QML engine,
 * and create() hands that one out.
 */
#include "ui/overlays/envio_pendente_model.h"

#include "database/events/database_events.h"
#include "database/events/envio_events.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "shared/log/log_service.h"

#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QQmlEngine>

namespace pdv {

namespace {

const QString kEnvioTag = QStringLiteral("(ENVIO PENDENTE): ");

// The guarded pointer turns null when a model is deleted with its engine, so an entry left under
// that address is not mistaken for a live model.
QHash<QQmlEngine *, QPointer<EnvioPendenteModel>> &installedEnvio() {
    static QHash<QQmlEngine *, QPointer<EnvioPendenteModel>> models;
    return models;
}

} // namespace

EnvioPendenteModel::EnvioPendenteModel(EnvioPendenteServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {
    // The listeners hold a guarded pointer instead of `this`, so a call that arrives after the
    // model is gone does nothing.
    QPointer<EnvioPendenteModel> self(this);
    // The database is closed and opened again at logout: the count follows each open.
    m_reaberto = AppEventBus::on<DatabaseReadyEvent>().listen([self](const auto &) {
        if (self) self->acompanhar();
    });
    m_recusado = AppEventBus::on<EnvioRecusadoEvent>().listen([self](const std::shared_ptr<const EnvioRecusadoEvent> &e) {
        if (self) self->recusar(e->mensagem);
    });
    m_retomado = AppEventBus::on<EnvioRetomadoEvent>().listen([self](const auto &) {
        if (self) self->retomar();
    });
}

EnvioPendenteModel::~EnvioPendenteModel() = default;

void EnvioPendenteModel::installFor(QQmlEngine &engine, EnvioPendenteModel *model) {
    // The engine becomes the parent and deletes the model. Install before QML first asks for it,
    // or forEngine() registers a model without services.
    model->setParent(&engine);
    installedEnvio().insert(&engine, model);
}

EnvioPendenteModel *EnvioPendenteModel::forEngine(QQmlEngine *engine) {
    QPointer<EnvioPendenteModel> model = installedEnvio().value(engine);
    if (!model) {
        // Pages shown without the app's wiring (a page on its own) hear of no refusal.
        model = new EnvioPendenteModel(EnvioPendenteServices{}, engine);
        installedEnvio().insert(engine, model);
    }
    return model;
}

EnvioPendenteModel *EnvioPendenteModel::create(QQmlEngine *engine, QJSEngine *) {
    EnvioPendenteModel *model = EnvioPendenteModel::forEngine(engine);
    // The engine already owns the model as its parent, so the JavaScript garbage collector must
    // not delete it as well.
    QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
    return model;
}

void EnvioPendenteModel::release() {
    // The watch goes before the services it was obtained from. The last count and refusal stay as
    // they are.
    m_watch = Subscription();
    m_services = EnvioPendenteServices{};
}

void EnvioPendenteModel::acompanhar() {
    if (!m_services.watchPendentes) return;
    QPointer<EnvioPendenteModel> self(this);
    try {
        // Each new watch replaces the one from the previous opening. If starting it throws, the
        // failure is logged, the old count stays and the next DatabaseReadyEvent tries again.
        m_watch = m_services.watchPendentes().listen([self](const qint64 &pendentes) {
            if (self) self->contar(pendentes);
        });
    } catch (const std::exception &e) {
        LogService::w(kEnvioTag + QStringLiteral("fila de envio não acompanhada: ") + errorText(e));
    }
}

void EnvioPendenteModel::recusar(const QString &mensagem) {
    // An unset refusal differs from any message, so the first one is always announced; the same
    // message again is not.
    if (m_recusa == mensagem) return;
    m_recusa = mensagem;
    Q_EMIT recusaChanged();
}

void EnvioPendenteModel::retomar() {
    if (!m_recusa) return;
    m_recusa.reset();
    Q_EMIT recusaChanged();
}

void EnvioPendenteModel::contar(qint64 pendentes) {
    if (m_pendentes == pendentes) return;
    m_pendentes = pendentes;
    Q_EMIT recusaChanged();
}

QString EnvioPendenteModel::titulo() const { return QStringLiteral("Alterações não enviadas ao back office"); }

QString EnvioPendenteModel::contagemTexto() const {
    // A negative count means none is known yet, which gives no text; zero is a real count and does
    // give one.
    if (m_pendentes < 0) return {};
    // Brazilian grouping writes 1234 as "1.234".
    const QString numero = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m_pendentes);
    return m_pendentes == 1 ? QStringLiteral("1 alteração aguardando envio")
                            : numero + QStringLiteral(" alterações aguardando envio");
}

QString EnvioPendenteModel::mensagemTexto() const {
    if (!m_recusa) return {};
    return QStringLiteral("Resposta do back office: ") + *m_recusa;
}

} // namespace pdv
