/*
 * Stores a form control's value as a QVariant and signals its changes; setValue and toggle both
 * end in replaceAndNotify, which stores before it emits, so a handler reads the new value.
 */
#include "app_kit/form_field_controller.h"

namespace pdv {

FormFieldController::FormFieldController(QObject *parent) : QObject(parent) {}

FormFieldController::FormFieldController(const QVariant &initialValue, QObject *parent)
    : QObject(parent), m_initialValue(initialValue), m_value(initialValue) {}

void FormFieldController::setInitialValue(const QVariant &value) {
    m_initialValue = value;
    Q_EMIT initialValueChanged();
    setValue(value);
}

void FormFieldController::setValue(const QVariant &value) {
    // An equal value whose null state differs still counts as a change, since null stands for
    // none.
    if (value == m_value && value.isNull() == m_value.isNull()) return;
    replaceAndNotify(value);
}

void FormFieldController::replaceAndNotify(const QVariant &value) {
    m_value = value;
    Q_EMIT valueChanged();
}

FormListFieldController::FormListFieldController(QObject *parent) : FormFieldController(parent) {}

FormListFieldController::FormListFieldController(const std::optional<QStringList> &initialList, QObject *parent)
    : FormFieldController(initialList ? QVariant(*initialList) : QVariant(), parent) {}

std::optional<QStringList> FormListFieldController::list() const {
    const QVariant v = value();
    // Keeps "no list" apart from an empty list, which comes back as a list without entries.
    if (v.isNull()) return std::nullopt;
    return v.toStringList();
}

void FormListFieldController::toggle(const QString &option) {
    QStringList next = list().value_or(QStringList());
    // removeOne returns false when the option is absent, which selects the append.
    if (!next.removeOne(option)) next.append(option);
    replaceAndNotify(QVariant(next));
}

} // namespace pdv
