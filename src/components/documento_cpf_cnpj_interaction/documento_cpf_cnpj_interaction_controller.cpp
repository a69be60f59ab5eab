/*
 * Wraps the document field with a busy flag around the asynchronous operations that store it.
 * validateAndPersistIfNeeded judges the field, then hands its text to the caller's persist through
 * runWithLoading; runWithErrorHandling instead turns a failure into a message under the field.
 * Both coroutines that raise the flag check that the controller survived the wait before lowering
 * it.
 */
#include "components/documento_cpf_cnpj_interaction/documento_cpf_cnpj_interaction_controller.h"

#include "shared/errors/errors.h"

#include <QPointer>

namespace pdv {

DocumentoCpfCnpjInteractionController::DocumentoCpfCnpjInteractionController(QObject *parent)
    : QObject(parent), m_fieldModel(new DocumentoCpfCnpjFieldModel(this)) {
    connect(m_fieldModel, &DocumentoCpfCnpjFieldModel::stateChanged, this, [this] {
        // stateChanged also fires on text changes; comparing with the last message keeps
        // errorTextChanged for real changes of the message.
        if (m_lastErrorText == m_fieldModel->errorText()) return;
        m_lastErrorText = m_fieldModel->errorText();
        Q_EMIT errorTextChanged();
    });
}

void DocumentoCpfCnpjInteractionController::initialize(const QString &documento, std::function<void()> onChange) {
    // This copy serves busy changes while the field model takes its own for edits, so dispose has
    // to drop both.
    m_onChange = onChange;
    m_fieldModel->initialize(documento, std::move(onChange));
}

void DocumentoCpfCnpjInteractionController::setValidationError(const QString &mensagem) {
    m_fieldModel->setErrorText(mensagem);
    changed();
}

void DocumentoCpfCnpjInteractionController::clearValidationError() {
    m_fieldModel->setErrorText({});
    changed();
}

QCoro::Task<bool> DocumentoCpfCnpjInteractionController::runWithLoading(std::function<QCoro::Task<bool>()> acao) {
    QPointer<DocumentoCpfCnpjInteractionController> self(this);
    setBusy(true);
    bool result = false;
    // The failure is held until the flag is lowered, so the caller receives it with busy already
    // false.
    std::exception_ptr falha;
    try {
        QCoro::Task<bool> running = acao();
        result = co_await std::move(running);
    } catch (...) {
        falha = std::current_exception();
    }
    if (self) setBusy(false);
    if (falha) std::rethrow_exception(falha);
    co_return result;
}

QCoro::Task<std::optional<VendaEntityStruct>>
DocumentoCpfCnpjInteractionController::runWithErrorHandling(std::function<QCoro::Task<VendaEntityStruct>()> acao,
                                                            QString mensagemErroDesconhecido,
                                                            MessageHandler onValidationError,
                                                            MessageHandler onUnknownError) {
    QPointer<DocumentoCpfCnpjInteractionController> self(this);
    setBusy(true);
    std::optional<VendaEntityStruct> result;
    QString mensagem;
    // C++ forbids co_await inside a catch handler, so the handler is only chosen there and awaited
    // further down.
    MessageHandler handler;
    try {
        QCoro::Task<VendaEntityStruct> running = acao();
        VendaEntityStruct venda = co_await std::move(running);
        result = std::move(venda);
    } catch (const ValidationDomainError &e) {
        mensagem = e.message();
        handler = onValidationError;
    } catch (...) {
        mensagem = mensagemErroDesconhecido;
        handler = onUnknownError;
    }
    // With the controller gone, a finished sale is still returned, but neither the message nor the
    // handler is reached.
    if (!self) co_return result;
    setBusy(false);
    if (result) co_return result;
    setValidationError(mensagem);
    if (handler) {
        QCoro::Task<> shown = handler(mensagem);
        co_await std::move(shown);
    }
    co_return std::nullopt;
}

QCoro::Task<bool> DocumentoCpfCnpjInteractionController::validateAndPersistIfNeeded(bool valor, Persist persist) {
    // Read before any suspension, so edits made while the store runs do not change what is stored.
    const QString texto = m_fieldModel->text().trimmed();
    if (texto.isEmpty()) {
        // Nothing to check: the empty field is the way to say "no document", which the sale stores too.
        m_fieldModel->setErrorText({});
        changed();
        if (!persist) co_return true;
    } else {
        m_fieldModel->validateOnBlur();
        changed();
        // validateOnBlur has just replaced any message left by a failed store, so a retry is
        // stopped only by the document itself.
        if (!m_fieldModel->errorText().isEmpty()) co_return false;
        if (!persist) co_return false;
    }
    const auto storeIt = [persist, texto, valor] { return persist(texto, valor); };
    QCoro::Task<bool> storing = runWithLoading(storeIt);
    const bool stored = co_await std::move(storing);
    co_return stored;
}

void DocumentoCpfCnpjInteractionController::dispose() {
    m_onChange = {};
    m_fieldModel->dispose();
}

void DocumentoCpfCnpjInteractionController::setBusy(bool busy) {
    // This is a flag, not a count, so operations on one controller must not overlap.
    if (m_busy == busy) return;
    m_busy = busy;
    Q_EMIT busyChanged();
    changed();
}

void DocumentoCpfCnpjInteractionController::changed() {
    if (m_onChange) m_onChange();
}

} // namespace pdv
