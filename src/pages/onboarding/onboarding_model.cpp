/*
 * Runs the first access on a device: it keeps the login form, calls the session's firstAccess and
 * shows how far the download has come. acessar() launches onAccess(), which checks the fields,
 * asks for confirmation if a terminal code was given, and only then turns loading on. setLoading()
 * also drives the timer that polls the progress, so the counts change only during a run. Success
 * replaces the page with HomePage, while a failed result or an exception ends in a dialog. The
 * session's storedUsername, syncProgress and appInfo may be unset and are tested before use.
 */
#include "pages/onboarding/onboarding_model.h"

#include "app_kit/app_router.h"
#include "shared/async/detach.h"
#include "shared/errors/app_failure.h"
#include "shared/errors/errors.h"
#include "ui/dialogs/dialog_host.h"

#include <QLocale>
#include <QPointer>

#include <algorithm>

namespace pdv {

namespace {
const QString kOnboardingTag = QStringLiteral("ONBOARDING");
// Often enough for the count to move smoothly, rare enough to cost nothing beside the download.
constexpr int kProgressReadMs = 250;
} // namespace

QString onboardingFailureTitle(std::optional<FirstAccessFailureStep> step) {
    if (step == FirstAccessFailureStep::login) return QStringLiteral("Erro ao fazer login");
    if (step == FirstAccessFailureStep::me) return QStringLiteral("Erro");
    // Also reached when no step is given, because an empty optional equals neither value above.
    return QStringLiteral("Erro ao preparar acesso");
}

OnboardingModel::OnboardingModel(Services services, QObject *parent)
    : PageModel(parent), m_services(std::move(services)) {
    // Only the user name comes back: a password shown to whoever holds the device next is a password given away.
    if (m_services.session.storedUsername) m_username = m_services.session.storedUsername();
    // Created stopped; setLoading() starts and stops it.
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(kProgressReadMs);
    connect(m_progressTimer, &QTimer::timeout, this, &OnboardingModel::refreshSyncProgress);
}

QString OnboardingModel::mensagemCarregando() const {
    if (m_progress.announced <= 0) return QStringLiteral("Sincronizando dados...");
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // A count beyond the announced total is capped, so 230000 of 215116 reads "215.116 de
    // 215.116". The early return above guarantees the upper bound is positive, as std::clamp needs
    // it not to be below the lower one.
    const qint64 received = std::clamp<qint64>(m_progress.received, 0, m_progress.announced);
    return QStringLiteral("Sincronizando dados: %1 de %2")
        .arg(brazil.toString(received), brazil.toString(m_progress.announced));
}

double OnboardingModel::progressoSync() const {
    // Besides marking the share as unknown, this keeps the division below away from zero.
    if (m_progress.announced <= 0) return -1;
    // Dividing as doubles keeps the fraction: 53779 of 215116 gives 0.25.
    return std::clamp(double(m_progress.received) / double(m_progress.announced), 0.0, 1.0);
}

void OnboardingModel::refreshSyncProgress() {
    const SyncProgress next = m_services.session.syncProgress ? m_services.session.syncProgress() : SyncProgress{};
    // The timer fires four times a second; an unchanged reading sends no signal, so QML does not
    // evaluate the text and the bar again for nothing.
    if (next.received == m_progress.received && next.announced == m_progress.announced) return;
    m_progress = next;
    Q_EMIT syncProgressChanged();
}

void OnboardingModel::setUsername(const QString &value) {
    // The form's setters share formChanged, so one edit makes QML read the whole form again.
    // Ignoring an equal value keeps a two-way binding from signalling back and forth.
    if (m_username == value) return;
    m_username = value;
    Q_EMIT formChanged();
}

void OnboardingModel::setPassword(const QString &value) {
    if (m_password == value) return;
    m_password = value;
    Q_EMIT formChanged();
}

void OnboardingModel::setCodigoTerminal(const QString &value) {
    if (m_codigoTerminal == value) return;
    m_codigoTerminal = value;
    Q_EMIT formChanged();
}

void OnboardingModel::setPasswordVisibility(bool value) {
    if (m_passwordVisibility == value) return;
    m_passwordVisibility = value;
    Q_EMIT formChanged();
}

void OnboardingModel::setCodigoAberto(bool value) {
    if (m_codigoAberto == value) return;
    m_codigoAberto = value;
    Q_EMIT formChanged();
}

void OnboardingModel::setLoading(bool loading) {
    if (m_loading == loading) return;
    // Changed before any signal goes out, so that handlers already read the new state.
    m_loading = loading;
    if (loading) {
        // The first reading comes one interval later, not at once.
        m_progressTimer->start();
    } else {
        m_progressTimer->stop();
        // The counts are cleared so that a second attempt does not open with the numbers of the
        // first.
        m_progress = {};
        Q_EMIT syncProgressChanged();
    }
    Q_EMIT loadingChanged();
}

void OnboardingModel::start() {
    if (m_started) return;
    // Set before the read begins, so a second call during the wait does not start another one.
    m_started = true;
    detach(readVersion(), kOnboardingTag);
}

QCoro::Task<> OnboardingModel::readVersion() {
    if (!m_services.session.appInfo) co_return;
    QPointer<OnboardingModel> self(this);
    QCoro::Task<AppInfo> reading = m_services.session.appInfo();
    const AppInfo info = co_await std::move(reading);
    // The page may be gone by the time the version arrives.
    if (!self) co_return;
    m_versaoTexto = QStringLiteral("Versão ") + info.versaoApk;
    Q_EMIT versaoTextoChanged();
}

void OnboardingModel::acessar() {
    // The overlay absorbs taps, but the keyboard's "done" can still arrive while a run is on.
    if (m_loading) return;
    detach(onAccess(), kOnboardingTag);
}

QCoro::Task<bool> OnboardingModel::confirmExistingTerminal(QString codigo) {
    const QString texto = QStringLiteral("Você está vinculando este dispositivo ao terminal ") + codigo
                          + QStringLiteral(".\n\nAo continuar, esse terminal poderá ser desconectado dos outros "
                                           "dispositivos vinculados a ele.\n\nConfirme apenas se esse terminal "
                                           "realmente deve passar a operar neste dispositivo.");
    QCoro::Task<std::optional<bool>> asking = m_services.dialogs.confirm(
        QStringLiteral("Usar terminal existente?"), QStringLiteral("Continuar"), QStringLiteral("Cancelar"), texto);
    const std::optional<bool> answer = co_await std::move(asking);
    // Only an explicit yes binds the terminal: an absent answer compares unequal to true and
    // counts as a refusal.
    co_return answer == true;
}

QCoro::Task<> OnboardingModel::showDialog(QString title, QString line) {
    QCoro::Task<> shown = m_services.dialogs.informational(std::move(title), QStringList{std::move(line)});
    co_await std::move(shown);
}

QCoro::Task<> OnboardingModel::onAccess() {
    QPointer<OnboardingModel> self(this);
    // The fields are copied before the first wait, so edits made while a dialog is open do not
    // reach the request. Trimming means that a field holding only spaces counts as empty.
    const QString username = m_username.trimmed();
    const QString password = m_password.trimmed();
    if (username.isEmpty() || password.isEmpty()) {
        QCoro::Task<> telling = showDialog(QStringLiteral("Campos obrigatórios"),
                                           QStringLiteral("Informe usuário e senha para continuar."));
        co_await std::move(telling);
        co_return;
    }
    // A code typed and then hidden by closing the section still binds.
    const QString codigo = m_codigoTerminal.trimmed();
    if (!codigo.isEmpty()) {
        QCoro::Task<bool> asking = confirmExistingTerminal(codigo);
        const bool confirmed = co_await std::move(asking);
        // Leaving here is still free of cleanup, because loading has not been turned on yet.
        if (!self || !confirmed) co_return;
    }

    setLoading(true);
    std::optional<FirstAccessResult> result;
    // The exception is carried out of the handler because C++ does not allow co_await inside a
    // catch block, and the failure dialog has to be awaited.
    std::exception_ptr escaped;
    try {
        std::optional<QString> codigoEnviado;
        // Without a code the session gets an absent value rather than an empty string.
        if (!codigo.isEmpty()) codigoEnviado = codigo;
        QCoro::Task<FirstAccessResult> running = m_services.session.firstAccess(username, password, codigoEnviado);
        result = co_await std::move(running);
    } catch (...) {
        escaped = std::current_exception();
    }
    if (!self) co_return;
    // Reached after a result and after an exception alike, so the loading layer is gone before the
    // dialog opens or the page changes.
    setLoading(false);

    if (result && result->success) {
        navigateLater(m_services.router, [](Router &r) {
            r.replaceNamed(QStringLiteral("HomePage"), {{QStringLiteral("fromLogin"), QStringLiteral("true")}});
        });
        co_return;
    }
    QString title;
    QString message;
    if (result) {
        title = onboardingFailureTitle(result->step);
        message = result->message;
    } else {
        // The result is absent only when an exception was caught, so escaped is set here.
        title = QStringLiteral("Erro ao fazer login");
        message = AppFailureMapper::fromException(escaped).message();
    }
    QCoro::Task<> telling = showDialog(title, message);
    co_await std::move(telling);
}

} // namespace pdv
