#include "ui/gate/pin_pass_dialog_model.h"

#include "shared/async/detach.h"
#include "shared/errors/errors.h"

#include <QPointer>

namespace pdv {

namespace {

const QString kPinDialogTag = QStringLiteral("SENHA");

} // namespace

PinPassDialogModel::PinPassDialogModel(AuthorizeByPassword authorizeByPassword, PinPassOnCancel onCancel,
                                       Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_authorizeByPassword(std::move(authorizeByPassword)), m_onCancel(std::move(onCancel)),
      m_scheduler(scheduler), m_pin(scheduler) {
    m_result.start();
    connect(&m_pin, &PinEntry::completed, this, [this] { detach(onPinCompleted(), kPinDialogTag); });
    // The failure's words stay under the emptied PIN until the next try begins: gone with the red dots after
    // 600 ms, a refusal was over before it could be read, and the dialog seemed to say nothing.
    connect(&m_pin, &PinEntry::textChanged, this, [this] {
        if (m_error || !m_errorText || m_pin.text().isEmpty()) return;
        m_errorText.reset();
        Q_EMIT errorChanged();
    });
}

PinPassDialogModel::~PinPassDialogModel() {
    // A dialog that goes away unanswered was closed; the view is going already, so it is not told.
    if (m_finished) return;
    m_finished = true;
    m_result.addResult(std::nullopt);
    m_result.finish();
}

QString PinPassDialogModel::shownError() const {
    if (m_errorText) return *m_errorText;
    return m_error ? QStringLiteral("Senha inválida") : QString();
}

void PinPassDialogModel::pressDigit(const QString &digit) {
    if (m_busy || m_finished || m_pin.text().size() >= PinEntry::kPositions) return;
    m_pin.append(digit);
}

void PinPassDialogModel::closePressed() { detach(closePressedAsync(), kPinDialogTag); }

QCoro::Task<> PinPassDialogModel::onPinCompleted() {
    if (m_busy || m_finished) co_return;
    QPointer<PinPassDialogModel> self(this);
    setBusy(true);
    m_errorText.reset();
    Q_EMIT errorChanged();
    std::optional<UsuarioPdvEntity> user;
    std::optional<QString> failure;
    try {
        QCoro::Task<UsuarioPdvEntity> authorizing = m_authorizeByPassword(m_pin.text());
        user = co_await std::move(authorizing);
    } catch (const std::exception &e) {
        failure = errorText(e).trimmed();
    }
    // Closed while the check ran: its outcome is dropped.
    if (!self || m_finished) co_return;
    if (failure) {
        onFail(*failure);
        co_return;
    }
    finish(std::move(user));
}

void PinPassDialogModel::onFail(const QString &message) {
    m_error = true;
    m_errorText = message.isEmpty() ? QStringLiteral("Falha ao prosseguir") : message;
    Q_EMIT errorChanged();
    // The keys come back at once but add nothing while the failed four digits are still in.
    setBusy(false);
    Q_EMIT shakeRequested();
    QPointer<PinPassDialogModel> self(this);
    m_scheduler.schedule(kFailureShown, [self] {
        if (!self) return;
        self->m_pin.clear();
        self->m_error = false;
        Q_EMIT self->errorChanged();
        Q_EMIT self->shakeStopped();
    });
}

QCoro::Task<> PinPassDialogModel::closePressedAsync() {
    if (m_finished) co_return;
    if (!m_onCancel) {
        finish(std::nullopt);
        co_return;
    }
    // The callback decides whether and how the dialog closes.
    QCoro::Task<> cancelling = m_onCancel(this);
    co_await std::move(cancelling);
}

void PinPassDialogModel::finish(std::optional<UsuarioPdvEntity> user) {
    if (m_finished) return;
    m_finished = true;
    m_result.addResult(std::move(user));
    m_result.finish();
    Q_EMIT closeRequested();
}

void PinPassDialogModel::setBusy(bool busy) {
    if (m_busy == busy) return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

} // namespace pdv
