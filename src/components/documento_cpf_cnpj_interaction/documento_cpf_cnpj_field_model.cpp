/*
 * Keeps a CPF/CNPJ input's text, verdict and message in step. Typed and programmatic writes both
 * arrive through the controller's textChanged, where onTextChanged validates a complete document
 * and otherwise drops the verdict. Verdicts go through setState, which signals the views, while
 * notify separately runs the owner's callback. A focus loss validates nothing until initialize has
 * run.
 */
#include "components/documento_cpf_cnpj_interaction/documento_cpf_cnpj_field_model.h"

#include "shared/errors/errors.h"

namespace pdv {

DocumentoCpfCnpjFieldModel::DocumentoCpfCnpjFieldModel(QObject *parent)
    : QObject(parent), m_text(new TextFieldController(TextCapitalization::none, this)) {
    // Views that write the controller directly get the same handling as a typed change.
    connect(m_text, &TextFieldController::textChanged, this, &DocumentoCpfCnpjFieldModel::onTextChanged);
    // The type and the clear button follow the text even when the message stays.
    connect(m_text, &TextFieldController::textChanged, this, &DocumentoCpfCnpjFieldModel::stateChanged);
}

void DocumentoCpfCnpjFieldModel::initialize(const QString &textoInicial, std::function<void()> onChanged) {
    m_onChanged = std::move(onChanged);
    // A repeated call swaps the callback but leaves what the user has typed since the first one.
    if (m_isInitialized) return;
    m_isInitialized = true;
    if (!textoInicial.isEmpty()) {
        // The flag keeps onTextChanged from validating and notifying during the fill;
        // validateOnBlur(false) below then judges the text once without calling the owner.
        m_writing = true;
        m_text->setText(textoInicial);
        m_writing = false;
    }
    validateOnBlur(false);
}

void DocumentoCpfCnpjFieldModel::validateOnBlur(bool notify) {
    const QString texto = m_text->text().trimmed();
    if (texto.isEmpty()) {
        setState({}, false);
    } else {
        try {
            (void)DocumentoCpfCnpj::create(texto);
            setState({}, true);
        } catch (const ValidationDomainError &e) {
            setState(e.message(), false);
        } catch (...) {
            setState(tipoLabel() + QStringLiteral(" inválido."), false);
        }
    }
    if (notify) this->notify();
}

void DocumentoCpfCnpjFieldModel::handleChanged(const QString &texto) {
    // Writing an equal text may signal nothing, so the handling runs directly; a different text
    // reaches it through textChanged.
    if (m_text->text() == texto) {
        onTextChanged();
        return;
    }
    m_text->setText(texto);
}

void DocumentoCpfCnpjFieldModel::onTextChanged() {
    if (m_writing) return;
    if (isReadyToValidate(m_text->text())) {
        validateOnBlur();
        return;
    }
    setState({}, false);
    notify();
}

void DocumentoCpfCnpjFieldModel::setFocused(bool focused) {
    if (!focused && m_isInitialized) validateOnBlur();
}

void DocumentoCpfCnpjFieldModel::clear() {
    // Without the flag the empty text would also pass through onTextChanged, and the owner would
    // be notified twice.
    m_writing = true;
    m_text->setText({});
    m_writing = false;
    setState({}, false);
    notify();
}

void DocumentoCpfCnpjFieldModel::dispose() { m_onChanged = {}; }

// Keeping m_isValid lets a valid document show a store failure, since mensagem puts the error text
// before the valid message.
void DocumentoCpfCnpjFieldModel::setErrorText(const QString &text) { setState(text, m_isValid); }

QString DocumentoCpfCnpjFieldModel::tipoLabel() const {
    return resolveTipo(m_text->text()) == TipoDocumentoCpfCnpj::cnpj ? QStringLiteral("CNPJ") : QStringLiteral("CPF");
}

QString DocumentoCpfCnpjFieldModel::mensagem() const {
    if (!m_errorText.isEmpty()) return m_errorText;
    if (m_isValid) return tipoLabel() + QStringLiteral(" válido.");
    return {};
}

QString DocumentoCpfCnpjFieldModel::charsOnly(const QString &texto) {
    QString out;
    out.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')) out.append(c);
    }
    return out;
}

TipoDocumentoCpfCnpj DocumentoCpfCnpjFieldModel::resolveTipo(const QString &texto) {
    const QString chars = charsOnly(texto);
    for (const QChar c : chars) {
        if (c.isLetter()) return TipoDocumentoCpfCnpj::cnpj;
    }
    return chars.size() > 11 ? TipoDocumentoCpfCnpj::cnpj : TipoDocumentoCpfCnpj::cpf;
}

// A masked 123.456.789-01 has 11 digits and is ready as a CPF; a twelfth digit turns the type to
// CNPJ, so validation then waits for 14.
bool DocumentoCpfCnpjFieldModel::isReadyToValidate(const QString &texto) {
    const qsizetype size = charsOnly(texto).size();
    return resolveTipo(texto) == TipoDocumentoCpfCnpj::cnpj ? size == 14 : size == 11;
}

void DocumentoCpfCnpjFieldModel::notify() {
    if (m_onChanged) m_onChanged();
}

void DocumentoCpfCnpjFieldModel::setState(const QString &errorText, bool isValid) {
    // Equal state is not signalled again, so revalidating an unchanged document does not wake the
    // views.
    if (m_errorText == errorText && m_isValid == isValid) return;
    m_errorText = errorText;
    m_isValid = isValid;
    Q_EMIT stateChanged();
}

} // namespace pdv
