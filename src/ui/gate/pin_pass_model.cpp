#include "ui/gate/pin_pass_model.h"

#include "app_kit/app_router.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <QPointer>

namespace pdv {

namespace {

const QString kPinPageTag = QStringLiteral("SENHA");

} // namespace

PinPassModel::PinPassModel(PinPassParams params, Router &router, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_params(std::move(params)), m_router(router), m_scheduler(scheduler), m_pin(scheduler) {
    connect(&m_pin, &PinEntry::completed, this, [this] { detach(onPasswordTyped(), kPinPageTag); });
}

QString PinPassModel::shownError() const {
    if (!m_error) return {};
    return m_errorText.value_or(QStringLiteral("Senha inválida"));
}

void PinPassModel::back() { detach(backAsync(), kPinPageTag); }

QCoro::Task<> PinPassModel::onPasswordTyped() {
    QPointer<PinPassModel> self(this);
    m_errorText.reset();   // the flag stays: a failure still being shown reads "Senha inválida" meanwhile
    Q_EMIT errorChanged();
    std::optional<QString> failure;
    try {
        QCoro::Task<UsuarioPdvEntity> authorizing = m_params.authorizeByPassword(m_pin.text());
        const UsuarioPdvEntity user = co_await std::move(authorizing);
        if (!self) co_return;
        QCoro::Task<> succeeding = m_params.onSuccess(user, this);
        co_await std::move(succeeding);
    } catch (const std::exception &e) {
        failure = errorText(e).trimmed();
    }
    if (!failure) co_return;
    // The failure's text only: the typed PIN is a secret and never reaches the log.
    LogService::e(QStringLiteral("Error ") + *failure);
    if (!self) co_return;
    onFail(*failure);
}

void PinPassModel::onFail(const QString &message) {
    m_error = true;
    m_errorText = message.isEmpty() ? QStringLiteral("Falha ao prosseguir") : message;
    Q_EMIT errorChanged();
    Q_EMIT shakeRequested();
    QPointer<PinPassModel> self(this);
    m_scheduler.schedule(kFailureShown, [self] {
        if (!self) return;
        // Digits typed while the failure was shown go with it.
        self->m_pin.clear();
        self->m_error = false;
        self->m_errorText.reset();
        Q_EMIT self->errorChanged();
        Q_EMIT self->shakeStopped();
    });
}

QCoro::Task<> PinPassModel::backAsync() {
    if (m_params.onCancel) {
        QCoro::Task<> cancelling = m_params.onCancel(this);
        co_await std::move(cancelling);
        co_return;
    }
    // The arrow's handler still runs inside this page: the page goes once it has returned.
    navigateLater(m_router, [](Router &router) {
        router.replaceNamed(QStringLiteral("HomePage"), {{QStringLiteral("fromLogin"), QStringLiteral("false")}});
    });
}

} // namespace pdv
