#include "shared/helpers/format_money.h"

#include <QLocale>

#include <cmath>

namespace pdv {

namespace {

QString unsignedMoney(double value) {
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil.toString(std::fabs(value), 'f', 2);
}

} // namespace

bool isZeroCents(double value) { return unsignedMoney(value) == QStringLiteral("0,00"); }

QString formatMoney(double value, bool cifrao) {
    const QString number = unsignedMoney(value);
    const bool negative = value < 0 && number != QStringLiteral("0,00");
    QString text = cifrao ? QStringLiteral("R$ ") + number : number;
    if (negative) text.prepend(u'-');
    return text;
}

QString formatMoneySigned(double value, bool cifrao) {
    QString text = formatMoney(value, cifrao);
    // formatMoney already leads with "-" and leaves a zero unsigned: only the positive side is added.
    if (value > 0 && !isZeroCents(value)) text.prepend(u'+');
    return text;
}

} // namespace pdv
