#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQmlIntegration>

namespace pdv {

/// The value a form control edits, kept by the page model; every change of the value notifies. A null
/// value is "none".
class FormFieldController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant initialValue READ initialValue WRITE setInitialValue NOTIFY initialValueChanged)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
public:
    explicit FormFieldController(QObject *parent = nullptr);
    FormFieldController(const QVariant &initialValue, QObject *parent);

    [[nodiscard]] QVariant initialValue() const { return m_initialValue; }
    /// Sets the initial value and the value, as the constructor does.
    void setInitialValue(const QVariant &value);
    [[nodiscard]] QVariant value() const { return m_value; }
    /// Notifies when the value differs from the current one.
    void setValue(const QVariant &value);

signals:
    void initialValueChanged();
    void valueChanged();

protected:
    /// Replaces the value and notifies even when it compares equal: the list holder changes in place.
    void replaceAndNotify(const QVariant &value);

private:
    QVariant m_initialValue;
    QVariant m_value;
};

/// The list of texts a multiple-choice control edits; the control changes it and then notifies.
class FormListFieldController : public pdv::FormFieldController {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit FormListFieldController(QObject *parent = nullptr);
    /// No list: `std::nullopt`.
    FormListFieldController(const std::optional<QStringList> &initialList, QObject *parent);

    /// The list, or none.
    [[nodiscard]] std::optional<QStringList> list() const;
    /// Removes `option` when it is in the list, otherwise appends it; with no list, starts an empty one.
    /// Always notifies.
    Q_INVOKABLE void toggle(const QString &option);
};

} // namespace pdv
