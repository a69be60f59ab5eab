#include "ui/gate/pin_pass_model.h"

#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

#include <QPointer>

namespace pdv {

namespace {

const QString kPinPassTag = QStringLiteral("SENHA");

} // namespace

PinPassModel::PinPassModel(PinPassParams params, QObject *parent)
    : QObject(parent), m_params(std::move(params)), m_isPage(true) {
    m_result.start();
}

PinPassModel::PinPassModel(AuthorizeByPassword authorizeByPassword, PinPassOnCancel onCancel, QObject *parent)
    : QObject(parent) {
    m_params.authorizeByPassword = std::move(authorizeByPassword);
    m_params.onCancel = std::move(onCancel);
    m_result.start();
}

PinPassModel::~PinPassModel() {
    // A dialog that goes away unanswered was cancelled.
    if (m_finished) return;
    m_finished = true;
    m_result.addResult(std::nullopt);
    m_result.finish();
}

void PinPassModel::submit(const QString &password) {
    detach(submitAsync(password), kPinPassTag);
}

void PinPassModel::cancel() {
    detach(cancelAsync(), kPinPassTag);
}

QCoro::Task<> PinPassModel::submitAsync(QString password) {
    if (m_busy || m_finished) co_return;
    QPointer<PinPassModel> self(this);
    setBusy(true);
    setErrorText({});
    std::optional<UsuarioPdvEntity> user;
    QString failure;
    try {
        QCoro::Task<UsuarioPdvEntity> authorizing = m_params.authorizeByPassword(std::move(password));
        user = co_await std::move(authorizing);
        if (self && m_isPage && m_params.onSuccess) {
            QCoro::Task<> succeeding = m_params.onSuccess(*user, this);
            co_await std::move(succeeding);
        }
    } catch (const std::exception &e) {
        failure = pdv::errorText(e);
    }
    if (!self) co_return;
    setBusy(false);
    if (!failure.isEmpty()) {
        LogService::w(QStringLiteral("(%1): %2").arg(kPinPassTag, failure));
        setErrorText(failure);
        co_return;
    }
    if (!m_isPage) finish(std::move(user));
}

QCoro::Task<> PinPassModel::cancelAsync() {
    if (m_finished) co_return;
    QPointer<PinPassModel> self(this);
    if (m_params.onCancel) {
        QCoro::Task<> cancelling = m_params.onCancel(this);
        co_await std::move(cancelling);
    }
    if (!self) co_return;
    if (!m_isPage) finish(std::nullopt);
}

void PinPassModel::finish(std::optional<UsuarioPdvEntity> user) {
    if (m_finished) return;
    m_finished = true;
    m_result.addResult(std::move(user));
    m_result.finish();
    if (!m_isPage) Q_EMIT closeRequested();
}

void PinPassModel::setBusy(bool busy) {
    if (m_busy == busy) return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void PinPassModel::setErrorText(const QString &text) {
    if (m_errorText == text) return;
    m_errorText = text;
    Q_EMIT errorTextChanged();
}

} // namespace pdv
