/*
 * Turns a hand-typed price into a number and runs the dialog that asks for it. The dialog's QML
 * checks the text through ManualPriceRules, and showManualPriceDialog() tests the value it closed
 * with once more.
 */
#include "pages/venda/venda_shared/components/manual_price_dialog.h"

#include "ui/dialogs/dialog_host.h"

#include <QUrl>
#include <QVariantMap>

#include <cmath>
#include <limits>

namespace pdv {

std::optional<double> parseManualPrice(const QString &typed) {
    QString text = typed;
    text.remove(u' ');
    // A lone point is a decimal point too: "1.234" reads as 1.234, not as a thousand.
    text.replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Written as the operator writes it (the field's hint is "Ex: 24,90"); the parse takes either separator.
QString manualPriceInitialText(const ProdutoEntityStruct &produto) {
    return QString::number(produto.valor, 'f', 2).replace(u'.', u',');
}

double ManualPriceRules::acceptedPrice(const QString &typed) {
    const std::optional<double> price = parseManualPrice(typed);
    if (!price || *price <= 0) return std::numeric_limits<double>::quiet_NaN();
    return *price;
}

QCoro::Task<std::optional<double>> showManualPriceDialog(DialogHost &dialogs, ProdutoEntityStruct produto) {
    const QVariantMap properties{
        {QStringLiteral("nome"), produto.nome},
        {QStringLiteral("precoInicial"), manualPriceInitialText(produto)},
    };
    QCoro::Task<QVariant> shown =
        dialogs.custom(QUrl(QStringLiteral("qrc:/Pdv/pages/venda/venda_shared/components/ManualPriceDialogWidget.qml")),
                       properties);
    const QVariant closedWith = co_await std::move(shown);
    std::optional<double> price;
    bool ok = false;
    const double value = closedWith.toDouble(&ok);
    // A dialog closed without a value gives an invalid QVariant and so no price; zero, negatives
    // and NaN fail the comparison.
    if (closedWith.isValid() && ok && value > 0) price = value;
    co_return price;
}

} // namespace pdv
