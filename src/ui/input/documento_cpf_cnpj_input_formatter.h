#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQmlIntegration>

namespace pdv {

/// A text field's value: its text and selection (base == extent is a cursor).
struct TextEditValue {
    QString text;
    int selectionBase = 0;
    int selectionExtent = 0;
    friend bool operator==(const TextEditValue &, const TextEditValue &) = default;
};

/// Masks the customer document as it is typed: CPF (ddd.ddd.ddd-dd) for up to 11 digits, otherwise the
/// alphanumeric CNPJ (cc.ccc.ccc/cccc-cc). QML binds it to a field through DocumentoCpfCnpjField.qml.
class DocumentoCpfCnpjInputFormatter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static constexpr int kMaxLength = 14;

    using QObject::QObject;

    /// The masked form of any text, complete or partial.
    Q_INVOKABLE static QString formatPartial(const QString &text);
    /// The value to show after an edit from `oldValue` to `newValue`; the cursor keeps its count of
    /// letters and digits before it.
    [[nodiscard]] static TextEditValue formatEditUpdate(const TextEditValue &oldValue, const TextEditValue &newValue);

    /// formatEditUpdate for QML: answers {text, selectionBase, selectionExtent}.
    Q_INVOKABLE static QVariantMap formatEdit(const QString &oldText, int oldSelectionBase, int oldSelectionExtent,
                                              const QString &newText, int newCursor);
};

} // namespace pdv
