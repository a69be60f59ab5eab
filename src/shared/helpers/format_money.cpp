#include "shared/helpers/format_money.h"

#include <QLocale>

#include <cmath>

namespace pdv {

QString formatMoney(double value, bool cifrao) {
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QString number = brazil.toString(std::fabs(value), 'f', 2);
    const bool negative = value < 0 && number != QStringLiteral("0,00");
    QString text = cifrao ? QStringLiteral("R$ ") + number : number;
    if (negative) text.prepend(u'-');
    return text;
}

} // namespace pdv
