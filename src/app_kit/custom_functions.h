#pragma once

#include "backend/schema/structs/sales_list_structs.h"
#include "backend/schema/structs/screen_input_structs.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

namespace pdv {

class Clock;



/// Cents typed from the right: the digits of the current text, then the new digit. At most 11 digits are
/// kept (R$ 999.999.999,99); a further digit is ignored, so the amount never loses a cent.
[[nodiscard]] ValorDigitadoPagamentoStruct paymentOnDigitClick(const QString &current, const QString &digit);
/// The current amount less its last typed digit.
[[nodiscard]] ValorDigitadoPagamentoStruct paymentOnRemoveDigitClick(const QString &current);
/// An amount in cents as "12.34".
[[nodiscard]] std::optional<QString> moneyFormat2(std::optional<double> cents);
/// The money fields of the registration forms after each change: every digit of the text read as cents and
/// written with two decimals after a point ("125" → "1.25", "12.50" → "12.50"). At most 11 digits count (a
/// further one is ignored, so an amount never loses a cent); a text without digits stays empty.
[[nodiscard]] QString registrationMoneyText(const QString &text);
/// What a registration money field saves: its text read as a decimal number with a point, whatever the
/// system's locale ("1.25" → 1.25, never 125); none when the text isn't one.
[[nodiscard]] std::optional<double> registrationMoneyValue(const QString &text);
/// A stored amount as a registration money field starts: the shortest text that reads back as the same
/// number, with a decimal point and at least one digit after it (12.5, 10.0); 0.0 when there is none.
[[nodiscard]] QString precoInicial(std::optional<double> valor);
/// The colour of a table's badge by the time since it was opened: grey up to 15 min, amber at 120 min.
[[nodiscard]] QColor getCorMesaPorTempo(const QDateTime &since, const Clock &clock);
/// The colour seen through white at 90 % opacity; alpha kept.
[[nodiscard]] QColor applyWhiteMask(const QColor &color);
[[nodiscard]] PeriodDateOutputStruct getToday(const Clock &clock);
[[nodiscard]] PeriodDateOutputStruct getLast7Days(const Clock &clock);
[[nodiscard]] PeriodDateOutputStruct getCurrentMonth(const Clock &clock);

} // namespace pdv
