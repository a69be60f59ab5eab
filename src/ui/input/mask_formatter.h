#pragma once

#include "ui/input/documento_cpf_cnpj_input_formatter.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQmlIntegration>

namespace pdv {

/// Lays typed digits out on a pattern in which "#" holds one digit and every other character is a fixed
/// separator ("###.###.###-##"). Anything but a digit is dropped; a separator shows only once the digit
/// after it is typed; a full pattern takes no more digits. A text put in at opening is not passed through
/// it, so it shows as stored until the operator edits it.
class MaskFormatter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    /// The digits of `text` on the pattern, as far as they reach; digits past the pattern's room are cut.
    Q_INVOKABLE static QString format(const QString &pattern, const QString &text);
    /// How many digits the pattern holds.
    Q_INVOKABLE static int capacity(const QString &pattern);
    /// The value to show after an edit from `oldValue` to `newValue`. A digit typed into a full pattern is
    /// refused (the old value comes back); deleting a separator deletes the digit before it; the cursor
    /// keeps its count of digits before it.
    [[nodiscard]] static TextEditValue formatEditUpdate(const QString &pattern, const TextEditValue &oldValue,
                                                        const TextEditValue &newValue);

    /// formatEditUpdate for QML: answers {text, selectionBase, selectionExtent}.
    Q_INVOKABLE static QVariantMap formatEdit(const QString &pattern, const QString &oldText, int oldSelectionBase,
                                              int oldSelectionExtent, const QString &newText, int newCursor);
};

} // namespace pdv
