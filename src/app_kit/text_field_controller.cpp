/*
 * Keeps a field's text along two paths, one capitalising and one verbatim, and signals only when
 * the kept text changes.
 */
#include "app_kit/text_field_controller.h"

namespace pdv {

TextFieldController::TextFieldController(TextCapitalization capitalization, QObject *parent)
    : QObject(parent), m_capitalization(capitalization) {}

void TextFieldController::setText(const QString &text) {
    QString kept = toCapitalization(text, m_capitalization);
    // Compared after capitalisation, so input that comes out as the kept text emits nothing.
    if (kept == m_text) return;
    m_text = std::move(kept);
    Q_EMIT textChanged();
}

void TextFieldController::setStoredText(const QString &text) {
    if (text == m_text) return;
    m_text = text;
    Q_EMIT textChanged();
}

} // namespace pdv
