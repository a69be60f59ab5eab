#pragma once

#include "backend/schema/structs/menu_structs.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <optional>

namespace pdv {

class DialogHost;

/// The price typed by the operator: every space dropped and each "," read as the decimal point. None when
/// what is left does not read as a number, so "1.234,56" is refused rather than guessed at.
[[nodiscard]] std::optional<double> parseManualPrice(const QString &typed);
/// The field's first text: the product's price with two decimals and a point, "0.00" without one.
[[nodiscard]] QString manualPriceInitialText(const ProdutoEntityStruct &produto);

/// What the price dialog's QML checks with.
class ManualPriceRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    /// The price when it is a number above zero; NaN otherwise.
    Q_INVOKABLE static double acceptedPrice(const QString &typed);
};

/// The manual price dialog over the product: the price applied, none after "Cancelar" or a tap outside.
[[nodiscard]] QCoro::Task<std::optional<double>> showManualPriceDialog(DialogHost &dialogs, ProdutoEntityStruct produto);

} // namespace pdv
