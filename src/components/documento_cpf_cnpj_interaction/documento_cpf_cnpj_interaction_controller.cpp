#include "components/documento_cpf_cnpj_interaction/documento_cpf_cnpj_interaction_controller.h"

#include "core/shared/domain/documento_cpf_cnpj.h"
#include "shared/errors/errors.h"

#include <QPointer>

namespace pdv {

DocumentoCpfCnpjInteractionController::DocumentoCpfCnpjInteractionController(QObject *parent)
    : QObject(parent), m_field(new TextFieldController(TextCapitalization::none, this)) {
    // A message about the old text would mislead once the operator types again.
    connect(m_field, &TextFieldController::textChanged, this, [this] {
        setErrorText({});
        changed();
    });
}

void DocumentoCpfCnpjInteractionController::initialize(const QString &documento, std::function<void()> onChange) {
    m_onChange = std::move(onChange);
    m_field->setText(documento);
    setErrorText({});
}

QCoro::Task<bool> DocumentoCpfCnpjInteractionController::validateAndPersistIfNeeded(bool silent, Persist persist) {
    const QString texto = m_field->text().trimmed();
    if (texto.isEmpty()) co_return true;
    try {
        (void)DocumentoCpfCnpj::create(texto);
    } catch (const ValidationDomainError &e) {
        setErrorText(e.message());
        co_return false;
    }
    setErrorText({});
    if (!persist) co_return false;
    QPointer<DocumentoCpfCnpjInteractionController> self(this);
    setBusy(true);
    bool stored = false;
    std::exception_ptr falha;
    try {
        QCoro::Task<bool> storing = persist(texto, silent);
        stored = co_await std::move(storing);
    } catch (...) {
        falha = std::current_exception();
    }
    if (self) setBusy(false);
    if (falha) std::rethrow_exception(falha);
    co_return stored;
}

void DocumentoCpfCnpjInteractionController::dispose() { m_onChange = {}; }

void DocumentoCpfCnpjInteractionController::setErrorText(const QString &text) {
    if (m_errorText == text) return;
    m_errorText = text;
    Q_EMIT errorTextChanged();
    changed();
}

void DocumentoCpfCnpjInteractionController::setBusy(bool busy) {
    if (m_busy == busy) return;
    m_busy = busy;
    Q_EMIT busyChanged();
    changed();
}

void DocumentoCpfCnpjInteractionController::changed() {
    if (m_onChange) m_onChange();
}

} // namespace pdv
