/*
 * Keeps the list of failed prints and turns it into banner state and texts for QML, and runs the
 * reprint and dismiss actions on it. The database watch feeds mostrar(), which replaces the list,
 * while bus events feed the printer offer and the receipt notice. Whether the banner shows is
 * never stored: it follows from the list, m_aberto and m_oferta, so each method that changes one
 * of them compares bannerAberto() before and after to decide on the signal. The actions are
 * coroutines that take the service afresh for each call, use m_busy to turn away overlapping work,
 * and report through the notifier.
 */
#include "ui/overlays/falhas_impressao_model.h"

#include "core/print/application/services/falhas_impressao_service.h"
#include "core/print/domain/events/comprovante_nao_impresso_event.h"
#include "core/print/domain/events/impressora_respondeu_event.h"
#include "database/events/database_events.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/events/app_event_bus.h"
#include "shared/log/log_service.h"
#include "ui/gate/protected_gate.h"
#include "ui/overlays/notifier.h"

#include <QHash>
#include <QPointer>
#include <QQmlEngine>

#include <algorithm>

namespace pdv {

namespace {

const QString kFalhasTag = QStringLiteral("(FALHAS IMPRESSAO): ");

// One model per engine. The QPointer turns null when an engine deletes its model, so an entry left
// under that key reads as absent and forEngine() replaces it.
QHash<QQmlEngine *, QPointer<FalhasImpressaoModel>> &installed() {
    static QHash<QQmlEngine *, QPointer<FalhasImpressaoModel>> models;
    return models;
}

QString detalheDe(const FalhaImpressaoPendente &falha) {
    return falha.rotulo + QStringLiteral(" · ") + falha.dataFalha.toString(QStringLiteral("HH:mm"));
}

// The printer's name after what failed on it: "Falha ao imprimir na Cozinha" for an order ticket, as the
// kitchen printers have always been named, "... o comprovante no Caixa" for the rest.
QString tituloDe(const FalhaImpressaoPendente &falha) {
    // Order tickets break out to the shared ending below the switch, which also serves a value
    // outside the listed kinds. A ticket on "Cozinha" reads "Falha ao imprimir na Cozinha".
    switch (falha.tipo) {
    case TipoImpressao::pedido: break;
    case TipoImpressao::fichas: return QStringLiteral("Falha ao imprimir as fichas no ") + falha.impressoraNome;
    case TipoImpressao::comprovante: return QStringLiteral("Falha ao imprimir o comprovante no ") + falha.impressoraNome;
    case TipoImpressao::fechamentoCaixa:
        return QStringLiteral("Falha ao imprimir o fechamento de caixa no ") + falha.impressoraNome;
    }
    return QStringLiteral("Falha ao imprimir na ") + falha.impressoraNome;
}

// What a reprint that came out says.
QString impressoAviso(TipoImpressao tipo) {
    switch (tipo) {
    case TipoImpressao::pedido: break;
    case TipoImpressao::fichas: return QStringLiteral("Fichas impressas");
    case TipoImpressao::comprovante: return QStringLiteral("Comprovante impresso");
    case TipoImpressao::fechamentoCaixa: return QStringLiteral("Fechamento de caixa impresso");
    }
    return QStringLiteral("Pedido impresso");
}

} // namespace

// Only subscribes to the bus; the list stays empty until acompanhar() runs, by a direct call or at
// the next DatabaseReadyEvent. The handlers hold a QPointer, so an event delivered after the model
// is gone does nothing.
FalhasImpressaoModel::FalhasImpressaoModel(FalhasImpressaoServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {
    QPointer<FalhasImpressaoModel> self(this);
    // The database is closed and opened again at logout: the watch follows each open.
    m_reaberto = AppEventBus::on<DatabaseReadyEvent>().listen([self](const auto &) {
        if (self) self->acompanhar();
    });
    m_respondeu = AppEventBus::on<ImpressoraRespondeuEvent>().listen(
        [self](const std::shared_ptr<const ImpressoraRespondeuEvent> &event) {
            if (self) self->oferecer(event->impressoraId, event->impressoraNome);
        });
    m_naoImpresso = AppEventBus::on<ComprovanteNaoImpressoEvent>().listen(
        [self](const std::shared_ptr<const ComprovanteNaoImpressoEvent> &event) {
            if (self) self->avisarNaoImpresso(event->motivo);
        });
}

FalhasImpressaoModel::~FalhasImpressaoModel() = default;

// Parenting to the engine hands over the deletion. A second call for the same engine replaces the
// entry in the map but does not delete the earlier model, which stays a child of the engine.
void FalhasImpressaoModel::installFor(QQmlEngine &engine, FalhasImpressaoModel *model) {
    model->setParent(&engine);
    installed().insert(&engine, model);
}

FalhasImpressaoModel *FalhasImpressaoModel::forEngine(QQmlEngine *engine) {
    QPointer<FalhasImpressaoModel> model = installed().value(engine);
    if (!model) {
        // Pages shown without the app's wiring (a page on its own) see no failures.
        model = new FalhasImpressaoModel(FalhasImpressaoServices{}, engine);
        installed().insert(engine, model);
    }
    return model;
}

FalhasImpressaoModel *FalhasImpressaoModel::create(QQmlEngine *engine, QJSEngine *) {
    FalhasImpressaoModel *model = FalhasImpressaoModel::forEngine(engine);
    // Without this mark the QML engine could treat the singleton as its own and delete it,
    // although the model already belongs to its parent.
    QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
    return model;
}

// With the services emptied the model still answers its pages: acompanhar() returns at once,
// service() throws, and notices go to the log instead of the notifier. The list last shown is
// kept.
void FalhasImpressaoModel::release() {
    m_watch = Subscription();
    m_services = FalhasImpressaoServices{};
}

void FalhasImpressaoModel::acompanhar() {
    if (!m_services.watch) return;
    QPointer<FalhasImpressaoModel> self(this);
    // Opening the watch may throw, and this also runs inside a bus handler, so the failure is
    // logged here and the list keeps its last content.
    try {
        m_watch = m_services.watch().listen([self](const std::vector<FalhaImpressaoPendente> &pendentes) {
            if (self) self->mostrar(pendentes);
        });
    } catch (const std::exception &e) {
        LogService::w(kFalhasTag + QStringLiteral("falhas não acompanhadas: ") + errorText(e));
    }
}

// A failure is new when its id was never seen by this model. With a and b known, a list of a and c
// opens the banner for c, while a list of only a leaves a closed banner closed. Ids are not
// forgotten when a failure leaves the list, so one that returns does not open it again.
void FalhasImpressaoModel::mostrar(std::vector<FalhaImpressaoPendente> pendentes) {
    bool nova = false;
    for (const FalhaImpressaoPendente &falha : pendentes) {
        if (!m_conhecidas.contains(falha.id)) {
            m_conhecidas.insert(falha.id);
            nova = true;
        }
    }
    // Must be read before the list, the offer or m_aberto changes, since bannerAberto() is
    // computed from all three.
    const bool eraAberto = bannerAberto();
    m_pendentes = std::move(pendentes);
    // The offer ends once its printer has nothing left waiting.
    if (!m_oferta.isEmpty() &&
        std::none_of(m_pendentes.begin(), m_pendentes.end(),
                     [this](const FalhaImpressaoPendente &f) { return f.impressoraId == m_oferta; })) {
        m_oferta.clear();
        m_ofertaNome.clear();
        Q_EMIT ofertaChanged();
    }
    if (nova) m_aberto = true;
    Q_EMIT falhasChanged();
    if (eraAberto != bannerAberto()) Q_EMIT bannerAbertoChanged();
}

// There is one offer at a time: a second printer that answers replaces the first. The offer alone
// opens the banner, even one the operator has closed.
void FalhasImpressaoModel::oferecer(const QString &impressoraId, const QString &impressoraNome) {
    const bool eraAberto = bannerAberto();
    m_oferta = impressoraId;
    m_ofertaNome = impressoraNome;
    Q_EMIT ofertaChanged();
    if (eraAberto != bannerAberto()) Q_EMIT bannerAbertoChanged();
}

QString FalhasImpressaoModel::contadorTexto() const {
    if (m_pendentes.empty()) return {};
    if (m_pendentes.size() == 1) return QStringLiteral("1 impressão com falha");
    return QStringLiteral("%1 impressões com falha").arg(m_pendentes.size());
}

QVariantList FalhasImpressaoModel::falhas() const {
    QVariantList lista;
    for (const FalhaImpressaoPendente &falha : m_pendentes) {
        lista.append(QVariantMap{{QStringLiteral("id"), falha.id},
                                 {QStringLiteral("titulo"), tituloDe(falha)},
                                 {QStringLiteral("detalhe"), detalheDe(falha)}});
    }
    return lista;
}

// The wording depends on what waits for the offered printer alone. Three order tickets give "os 3
// pedidos que falharam"; two tickets and a receipt give "as 3 impressões que falharam", because a
// single other kind turns soPedidos off.
QString FalhasImpressaoModel::ofertaTexto() const {
    if (m_oferta.isEmpty()) return {};
    qsizetype quantos = 0;
    bool soPedidos = true;
    for (const FalhaImpressaoPendente &f : m_pendentes) {
        if (f.impressoraId != m_oferta) continue;
        ++quantos;
        soPedidos = soPedidos && f.tipo == TipoImpressao::pedido;
    }
    QString oQue;
    if (soPedidos) {
        oQue = quantos == 1 ? QStringLiteral("o pedido que falhou") : QStringLiteral("os %1 pedidos que falharam").arg(quantos);
    } else {
        oQue = quantos == 1 ? QStringLiteral("a impressão que falhou")
                            : QStringLiteral("as %1 impressões que falharam").arg(quantos);
    }
    // Both values go in one arg() call, so a printer name that itself contains "%2" is not taken
    // for a placeholder.
    return QStringLiteral("A %1 voltou a responder. Imprimir %2 nela?").arg(m_ofertaNome, oQue);
}

void FalhasImpressaoModel::setBusy(bool busy) {
    if (m_busy == busy) return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

// With no failure waiting, setting m_aberto changes nothing visible and sends no signal, but the
// flag remains and applies to the next list.
void FalhasImpressaoModel::setAberto(bool aberto) {
    const bool antes = bannerAberto();
    m_aberto = aberto;
    if (antes != bannerAberto()) Q_EMIT bannerAbertoChanged();
}

void FalhasImpressaoModel::abrirBanner() { setAberto(true); }

// The offer has to go as well, since bannerAberto() stays true while one exists, whatever m_aberto
// says. The failures themselves remain in the list and the count.
void FalhasImpressaoModel::fecharBanner() {
    const bool antes = bannerAberto();
    m_aberto = false;
    if (!m_oferta.isEmpty()) {
        m_oferta.clear();
        m_ofertaNome.clear();
        Q_EMIT ofertaChanged();
    }
    if (antes != bannerAberto()) Q_EMIT bannerAbertoChanged();
}

// Leaves m_aberto alone: if the banner was also open for waiting failures it stays open and only
// the offer disappears.
void FalhasImpressaoModel::recusarOferta() {
    const bool antes = bannerAberto();
    m_oferta.clear();
    m_ofertaNome.clear();
    Q_EMIT ofertaChanged();
    if (antes != bannerAberto()) Q_EMIT bannerAbertoChanged();
}

// Throws when the services were released or never given, and passes on what the provider throws
// while no database is open. Callers therefore call it inside their try block, so that the
// operator gets the text as a notice.
std::shared_ptr<FalhasImpressaoService> FalhasImpressaoModel::service() {
    if (!m_services.service) throw StateError(QStringLiteral("Impressões com falha indisponíveis"));
    return m_services.service();
}

void FalhasImpressaoModel::avisarNaoImpresso(const QString &motivo) {
    if (!m_services.notifier) {
        LogService::w(kFalhasTag + motivo);
        return;
    }
    m_services.notifier->notify(motivo, QStringLiteral("Comprovante não impresso"), schema::TiposDeNotificacao::warn);
}

void FalhasImpressaoModel::avisar(const QString &mensagem, bool erro) {
    if (!m_services.notifier) {
        LogService::i(kFalhasTag + mensagem);
        return;
    }
    if (erro) {
        m_services.notifier->showError(mensagem);
    } else {
        m_services.notifier->notify(mensagem, QStringLiteral("Impressão"), schema::TiposDeNotificacao::success);
    }
}

// QML cannot await a task, so the invokable forms start the coroutine and let it go. The
// coroutines take the id by value because they may outlive the caller's reference.
void FalhasImpressaoModel::reimprimir(const QString &falhaId) { detach(reimprimirAsync(falhaId), kFalhasTag); }
void FalhasImpressaoModel::dispensar(const QString &falhaId) { detach(dispensarAsync(falhaId), kFalhasTag); }
void FalhasImpressaoModel::imprimirOferta() { detach(imprimirOfertaAsync(), kFalhasTag); }

QCoro::Task<> FalhasImpressaoModel::reimprimirAsync(QString falhaId) {
    if (m_busy) co_return;
    QPointer<FalhasImpressaoModel> self(this);
    // The kind is looked up before the wait, since a print that comes out may have left the list
    // by the time the notice is worded. An id not found keeps the order ticket wording.
    TipoImpressao tipo = TipoImpressao::pedido;
    for (const FalhaImpressaoPendente &f : m_pendentes) {
        if (f.id == falhaId) tipo = f.tipo;
    }
    setBusy(true);
    QString falha;
    try {
        // The local shared_ptr keeps the service alive through the wait, even if release() drops
        // the provider meanwhile.
        const std::shared_ptr<FalhasImpressaoService> servico = service();
        co_await servico->reimprimir(falhaId);
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    // The model may have been deleted with its engine during the wait, so no member is touched
    // before this check.
    if (!self) co_return;
    setBusy(false);
    if (!falha.isEmpty()) {
        avisar(QStringLiteral("Não foi possível imprimir: ") + falha, true);
    } else {
        avisar(impressoAviso(tipo), false);
    }
}

QCoro::Task<> FalhasImpressaoModel::imprimirOfertaAsync() {
    if (m_busy || m_oferta.isEmpty()) co_return;
    QPointer<FalhasImpressaoModel> self(this);
    // Copied first, because recusarOferta() on the next line clears m_oferta. Withdrawing the
    // offer before printing also keeps it from being accepted twice.
    const QString impressoraId = m_oferta;
    recusarOferta();
    setBusy(true);
    QString falha;
    int impressas = 0;
    // Decided before the wait, while the list still holds the failures about to print. Entries of
    // other printers pass the test, so a receipt waiting on another printer does not change "2
    // pedidos impressos" into "2 impressões feitas".
    const bool soPedidos = std::all_of(m_pendentes.begin(), m_pendentes.end(), [&impressoraId](const FalhaImpressaoPendente &f) {
        return f.impressoraId != impressoraId || f.tipo == TipoImpressao::pedido;
    });
    try {
        const std::shared_ptr<FalhasImpressaoService> servico = service();
        impressas = co_await servico->reimprimirDaImpressora(impressoraId);
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    if (!self) co_return;
    setBusy(false);
    if (!falha.isEmpty()) {
        avisar(QStringLiteral("Não foi possível imprimir: ") + falha, true);
    } else if (soPedidos) {
        avisar(impressas == 1 ? QStringLiteral("1 pedido impresso")
                              : QStringLiteral("%1 pedidos impressos").arg(impressas),
               false);
    } else {
        avisar(impressas == 1 ? QStringLiteral("1 impressão feita") : QStringLiteral("%1 impressões feitas").arg(impressas),
               false);
    }
}

QCoro::Task<> FalhasImpressaoModel::dispensarAsync(QString falhaId) {
    if (m_busy) co_return;
    QPointer<FalhasImpressaoModel> self(this);
    QString falha;
    std::shared_ptr<FalhasImpressaoService> servico;
    try {
        servico = service();
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    // Dismissing needs both the service and the means to ask for a password. The service's own
    // error is shown when there is one, the generic text otherwise.
    if (!servico || !m_services.prompter) {
        avisar(falha.isEmpty() ? QStringLiteral("Não foi possível pedir a senha") : falha, true);
        co_return;
    }
    PasswordInputRenderer renderer;
    // The callback holds its own reference to the service, so the password check works for as long
    // as the prompt keeps the callback.
    renderer.authorizeByPassword = [servico](QString password) {
        return servico->authorizeByPassword(std::move(password));
    };
    std::optional<UsuarioPdvEntity> usuario;
    try {
        QCoro::Task<std::optional<UsuarioPdvEntity>> asking = m_services.prompter->renderModal(std::move(renderer));
        usuario = co_await std::move(asking);
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    if (!self) co_return;
    // Without a user nothing is dismissed. An error is shown, but a prompt that ends with neither
    // user nor error ends silently.
    if (!usuario) {
        if (!falha.isEmpty()) avisar(falha, true);
        co_return;
    }
    setBusy(true);
    try {
        co_await servico->dispensar(falhaId, *usuario);
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    if (!self) co_return;
    setBusy(false);
    // Success has no notice of its own, unlike a reprint; the list changes when the watch next
    // delivers it.
    if (!falha.isEmpty()) avisar(falha, true);
}

} // namespace pdv
