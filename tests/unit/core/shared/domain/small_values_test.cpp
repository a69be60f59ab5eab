/*
 * Checks small independent helpers at their boundaries: optional arguments, numeric guards, paging
 * arithmetic and the JSON of a card payment confirmation. No state is shared between the tests.
 */
#include "core/shared/domain/confirm_tef_payment.h"
#include "core/shared/domain/optional.h"
#include "core/shared/domain/pagination.h"
#include "core/shared/domain/validate_positive.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pdv {
namespace {

// Three states are told apart: an argument left out keeps the fallback, a present value replaces
// it, and a present nullopt also replaces it, which lets a caller clear a field. Folding the last
// into the first would bring "antigo" back.
TEST(Optional, orElseTellsAGivenNothingFromALeftOutArgument) {
    const std::optional<QString> fallback = QStringLiteral("antigo");
    EXPECT_EQ(orElse<QString>(std::nullopt, fallback), fallback);
    EXPECT_EQ(orElse<QString>(Optional<QString>::present(QStringLiteral("novo")), fallback), QStringLiteral("novo"));
    EXPECT_EQ(orElse<QString>(Optional<QString>::present(std::nullopt), fallback), std::nullopt);
    EXPECT_TRUE(Optional<QString>::present(std::nullopt).isPresent());
}

TEST(NumericGuards, refuseOnlyWhatTheirRuleNames) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QString msg = QStringLiteral("A quantidade do produto lançado tem que ser maior que 0");
    // Zero passes despite the function's name; the refusal starts below it. NaN passes all three
    // guards, as ordered comparisons with NaN are false, so they cannot be relied on to stop it.
    EXPECT_NO_THROW(validatePositive(0));
    EXPECT_NO_THROW(validatePositive(nan));
    try {
        validatePositive(-0.01);
        ADD_FAILURE() << "accepted -0.01";
    } catch (const ValidationDomainError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O valor da venda não pode ser negativo"));
    }

    EXPECT_NO_THROW(validateGreaterThanZero(msg, 0.01));
    EXPECT_NO_THROW(validateGreaterThanZero(msg, nan));
    EXPECT_THROW(validateGreaterThanZero(msg, 0), ValidationDomainError);
    EXPECT_THROW(validateGreaterThanZero(msg, -1), ValidationDomainError);

    // The bound itself is accepted, unlike in validateGreaterThanZero, which refuses 0.
    EXPECT_NO_THROW(validateGreaterThanOne(msg, 1));
    EXPECT_NO_THROW(validateGreaterThanOne(msg, nan));
    try {
        validateGreaterThanOne(msg, 0.5);
        ADD_FAILURE() << "accepted 0.5";
    } catch (const ValidationDomainError &e) {
        EXPECT_EQ(e.message(), msg);
    }
}

TEST(Pagination, parseClampsTheOffsetAndDefaultsTheSearch) {
    EXPECT_EQ(PaginationValidator::parse(-5), (PaginationParams{0, 10, QString()}));
    EXPECT_EQ(PaginationValidator::parse(30, QStringLiteral("mesa")), (PaginationParams{30, 10, QStringLiteral("mesa")}));
}

TEST(Pagination, metadataFromTotalLimitAndOffset) {
    struct Case {
        int total, limit, offset;
        PaginationMetadata expected;
    };
    // The last four expected values are total pages, current page, has next and has previous.
    // Pages round up (25 / 10 gives 3) and the current page is offset / limit rounded down plus 1,
    // so offset 15 lies on page 2. A limit of 0 or less gives 0 pages and page 1 whatever the
    // offset, with no division by zero.
    const Case cases[] = {
        {0, 10, 0, {0, 10, 0, 1, false, false}},
        {25, 10, 0, {25, 10, 3, 1, true, false}},
        {25, 10, 20, {25, 10, 3, 3, false, true}},
        {25, 10, 15, {25, 10, 3, 2, true, true}},
        {20, 10, 10, {20, 10, 2, 2, false, true}},
        {25, 0, 40, {25, 0, 0, 1, false, false}},
        {25, -1, 40, {25, -1, 0, 1, false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << "/" << c.limit << "/" << c.offset);
        EXPECT_EQ(getPaginationMetadata(c.total, c.limit, c.offset), c.expected);
    }
    const auto page = PaginationResult<int>::fromMetadata({21, 22, 23, 24, 25}, getPaginationMetadata(25, 10, 20));
    EXPECT_EQ(page.total, 25);
    EXPECT_EQ(page.currentPage, 3);
    EXPECT_EQ(page.totalPages, 3);
    EXPECT_TRUE(page.hasPrevious);
    EXPECT_FALSE(page.hasNext);
    EXPECT_EQ(page.items, (std::vector<int>{21, 22, 23, 24, 25}));
}

TEST(ConfirmTefPayment, jsonHasTheFiveKeysInOrderWithIntegrationOne) {
    // The record holds NaoIntegrado, whose code is "2", yet the JSON carries "1": tipoIntegracao
    // does not follow the field. Comparing the whole dumped text also fixes the key order.
    const ConfirmTefPayment record{QStringLiteral("TEF-42"), QStringLiteral("A1B2C3"), QStringLiteral("16501555000157"),
                                   TipoIntegracaoPagamento::NaoIntegrado, BandeiraCartao(BandeirasDisponiveis::mastercard)};
    EXPECT_EQ(record.toJson().dump(), R"({"tefIdentifier":"TEF-42","codigoAutorizacao":"A1B2C3",)"
                                      R"("cnpjAdquirente":"16501555000157","tipoIntegracao":"1","bandeiraCartao":"02"})");
    EXPECT_EQ(codigo(TipoIntegracaoPagamento::NaoIntegrado), QStringLiteral("2"));
}

} // namespace
} // namespace pdv
