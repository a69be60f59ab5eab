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
/// The money fields of the registration forms after each keystroke: the amount as typed, in the Brazilian
/// form without thousands points ("4,5", "1234,50"). The first comma is the decimal one; without a comma a
/// point that doesn't group thousands is taken for it (a numeric keypad's decimal key: "4.5" → "4,5"). At
/// most 9 digits before the comma and 2 after count (a further one is ignored); a text with neither a digit
/// nor a separator stays empty.
[[nodiscard]] QString registrationMoneyText(const QString &text);
/// What a registration money field saves: its text read as registrationMoneyText reads it, whatever the
/// system's locale ("4,5" → 4.5, "1.234,50" → 1234.5); none when it holds no amount.
[[nodiscard]] std::optional<double> registrationMoneyValue(const QString &text);
/// A registration money field once the operator has left it: its amount with two decimals and thousands
/// points ("4,5" → "4,50", "1234" → "1.234,00"); empty stays empty.
[[nodiscard]] QString registrationMoneyShown(const QString &text);
/// A stored amount as a registration money field starts: "12,50", "0,00" when there is none.
[[nodiscard]] QString precoInicial(std::optional<double> valor);
/// The colour of a table's badge by the time since it was opened: grey up to 15 min, amber at 120 min.
[[nodiscard]] QColor getCorMesaPorTempo(const QDateTime &since, const Clock &clock);
/// The colour seen through white at 90 % opacity; alpha kept.
[[nodiscard]] QColor applyWhiteMask(const QColor &color);
[[nodiscard]] PeriodDateOutputStruct getToday(const Clock &clock);
[[nodiscard]] PeriodDateOutputStruct getLast7Days(const Clock &clock);
[[nodiscard]] PeriodDateOutputStruct getCurrentMonth(const Clock &clock);

} // namespace pdv
