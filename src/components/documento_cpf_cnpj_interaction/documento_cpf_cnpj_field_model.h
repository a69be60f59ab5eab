#pragma once

#include "app_kit/text_field_controller.h"
#include "core/shared/domain/documento_cpf_cnpj.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include <functional>

namespace pdv {

/// The CPF/CNPJ input's state: its masked text, whether it holds a CPF or a CNPJ, and the message under
/// it. An empty errorText means "no message"; every failure of the validation ends up in it.
class DocumentoCpfCnpjFieldModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by DocumentoCpfCnpjInteractionController")
    Q_PROPERTY(pdv::TextFieldController *textController READ textController CONSTANT)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool isValid READ isValid NOTIFY stateChanged)
    Q_PROPERTY(QString tipoLabel READ tipoLabel NOTIFY stateChanged)
    Q_PROPERTY(bool showClearButton READ showClearButton NOTIFY stateChanged)
    /// The red message, else "CPF válido." / "CNPJ válido.", else empty.
    Q_PROPERTY(QString mensagem READ mensagem NOTIFY stateChanged)
public:
    explicit DocumentoCpfCnpjFieldModel(QObject *parent = nullptr);

    /// Keeps onChanged every time; only the first call fills the (already formatted) text and validates
    /// it, without calling onChanged.
    void initialize(const QString &textoInicial, std::function<void()> onChanged);
    /// Validates the trimmed text; an empty one clears the message.
    Q_INVOKABLE void validateOnBlur(bool notify = true);
    /// The input's change: validates at a complete length, otherwise drops any message quietly.
    Q_INVOKABLE void handleChanged(const QString &texto);
    /// The input lost or took the focus: a loss validates once the model is initialised.
    Q_INVOKABLE void setFocused(bool focused);
    Q_INVOKABLE void clear();
    void dispose();

    /// Sets the message (empty clears it) without touching isValid, so a failed store keeps the clear button.
    void setErrorText(const QString &text);

    [[nodiscard]] TextFieldController *textController() const { return m_text; }
    [[nodiscard]] QString text() const { return m_text->text(); }
    [[nodiscard]] const QString &errorText() const { return m_errorText; }
    [[nodiscard]] bool isValid() const { return m_isValid; }
    [[nodiscard]] bool isInitialized() const { return m_isInitialized; }
    [[nodiscard]] QString tipoLabel() const;
    [[nodiscard]] bool showClearButton() const { return m_isValid && !m_text->text().isEmpty(); }
    [[nodiscard]] QString mensagem() const;

    /// Only the ASCII letters and digits of the text.
    [[nodiscard]] static QString charsOnly(const QString &texto);
    /// CNPJ when the letters and digits hold a letter or are more than 11, else CPF.
    [[nodiscard]] static TipoDocumentoCpfCnpj resolveTipo(const QString &texto);
    /// 11 letters and digits for a CPF, 14 for a CNPJ.
    [[nodiscard]] static bool isReadyToValidate(const QString &texto);

signals:
    void stateChanged();

private:
    void onTextChanged();
    void notify();
    void setState(const QString &errorText, bool isValid);

    TextFieldController *m_text;
    QString m_errorText;
    bool m_isValid = false;
    bool m_isInitialized = false;
    // Set while the model itself writes the text, so that the write is not taken for an edit.
    bool m_writing = false;
    std::function<void()> m_onChanged;
};

} // namespace pdv
