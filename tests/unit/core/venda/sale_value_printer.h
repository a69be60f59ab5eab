#pragma once

#include "core/venda/domain/value_objects/sale_value.h"
#include "shared/errors/errors.h"

#include <gtest/gtest.h>

#include <ostream>

namespace pdv {

// Readable amounts in assertion messages.
inline void PrintTo(const SaleValue &value, std::ostream *os) { *os << value.decimal().toString(); }

namespace test {

inline SaleValue money(const char *text) { return SaleValue(Decimal::parse(text).value()); }

/// Runs `action` and checks that it throws ValidationDomainError with `message`.
template <class Action>
void expectValidationError(Action &&action, const QString &message) {
    try {
        action();
        ADD_FAILURE() << "nothing thrown; expected " << message.toStdString();
    } catch (const ValidationDomainError &e) {
        EXPECT_EQ(e.message(), message);
    }
}

} // namespace test
} // namespace pdv
