// Reading the acquirers' answers: what each answer becomes, and which answers build no event at all.
#include "core/pdv_application/events/events/card_payment_processed_events.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"

#include <gtest/gtest.h>

namespace pdv::card_payment_events_test {
namespace {

// Feeds sample answers from two card acquirers, Stone as a URI query and Cielo as JSON, into their
// event factories and checks the events that come out. Tables of cases cover what is read, while
// separate tests cover the answers that throw and the exact text of toJson. Refusals go through
// failureOf, which turns a thrown PdvError into its message and returns a marker text when nothing
// was thrown, so a missing refusal shows as a plain mismatch. Another exception type is not caught
// there and fails the test by itself.
QString failureOf(const std::function<void()> &work) {
    try {
        work();
    } catch (const PdvError &e) {
        return e.message();
    }
    return QStringLiteral("<nada lançado>");
}

std::string dump(const Json &json) { return json.dump(); }

struct StoneCase {
    const char *uri;
    PaymentResultStatus status;
    const char *codigoAutorizacao;
    const char *tefId;   // null: none
    BandeirasDisponiveis brand;
};

TEST(StonePaymentProcessedEvent, readsTheAnswerQuery) {
    // The rows fix the precedence and the defaults. With both atk=A1 and instant_payment_id=pix-1
    // the code is A1, and pix-1 counts only when atk is absent. A missing brand becomes outros,
    // and MASTERCARD matches regardless of case. Escapes are decoded after the query is split:
    // x%26y must arrive as "x&y", not be cut at the ampersand.
    const StoneCase cases[] = {
        {"tovra://pay?code=0&order_id=77&atk=99&brand=visa", PaymentResultStatus::Success, "99", "77",
         BandeirasDisponiveis::visa},
        {"?code=0&order_id=77&instant_payment_id=pix-1", PaymentResultStatus::Success, "pix-1", "77",
         BandeirasDisponiveis::outros},
        {"?code=0&order_id=77&atk=A1&instant_payment_id=pix-1", PaymentResultStatus::Success, "A1", "77",
         BandeirasDisponiveis::outros},
        {"?code=-2&order_id=78", PaymentResultStatus::Aborted, "", "78", BandeirasDisponiveis::outros},
        {"?code=-6", PaymentResultStatus::Unauthorized, "", nullptr, BandeirasDisponiveis::outros},
        {"?code=13&order_id=79&brand=MASTERCARD", PaymentResultStatus::Unkown, "", "79", BandeirasDisponiveis::mastercard},
        {"?code=0&order_id=a%20b&atk=x%26y", PaymentResultStatus::Success, "x&y", "a b", BandeirasDisponiveis::outros},
    };
    for (const StoneCase &c : cases) {
        SCOPED_TRACE(c.uri);
        const auto event = StonePaymentProcessedEvent::fromUri(QString::fromUtf8(c.uri));
        EXPECT_EQ(event.status(), c.status);
        EXPECT_EQ(event.codigoAutorizacao(), QString::fromUtf8(c.codigoAutorizacao));
        EXPECT_EQ(event.brand().bandeira(), c.brand);
        if (c.tefId) {
            EXPECT_EQ(event.paymentTefId(), QString::fromUtf8(c.tefId));
        } else {
            // A declined answer may lack order_id and still build an event, so the absence
            // surfaces here, when the getter is called, and not in fromUri.
            EXPECT_EQ(failureOf([&] { (void)event.paymentTefId(); }), QStringLiteral("Error no getter, paymentTefId não existe"));
        }
    }
}

// The code is required in every answer, but order_id only when the code is 0: "?code=-6" builds an
// event, while code=0 without an order would be an approved payment that matches no sale. Text
// that is no URI has no code either, so it gets the same message as the first case.
TEST(StonePaymentProcessedEvent, refusesAnswersThatCannotBeTiedToAResult) {
    EXPECT_EQ(failureOf([] { (void)StonePaymentProcessedEvent::fromUri(QStringLiteral("?order_id=7&atk=1")); }),
              QStringLiteral("Error in parse uri to stone response object: code don't exists"));
    EXPECT_EQ(failureOf([] { (void)StonePaymentProcessedEvent::fromUri(QStringLiteral("tovra://pay?code=0&atk=1")); }),
              QStringLiteral("Error in parse uri to stone response object: paymentTefId don't exists"));
    EXPECT_EQ(failureOf([] { (void)StonePaymentProcessedEvent::fromUri(QStringLiteral("não é uma uri")); }),
              QStringLiteral("Error in parse uri to stone response object: code don't exists"));
}

TEST(StonePaymentProcessedEvent, jsonKeepsItsKeyOrderAndNamesTheFailure) {
    // Whole strings are compared because the order of the keys is part of the expectation, and a
    // lookup key by key would not notice a change in it.
    EXPECT_EQ(dump(StonePaymentProcessedEvent::fromUri(QStringLiteral("?code=0&order_id=7&atk=9")).toJson()),
              R"({"type":"StonePaymentProcessedEvent","code":"0","status":"Success","success":true,)"
              R"("codigoAutorizacao":"9","paymentTefId":"7","failureReason":null})");
    // On a failure the two absent values differ: the authorization code is an empty string and
    // paymentTefId is null. The acquirer's code stays text, "-6" and not -6.
    EXPECT_EQ(dump(StonePaymentProcessedEvent::fromUri(QStringLiteral("?code=-6")).toJson()),
              R"({"type":"StonePaymentProcessedEvent","code":"-6","status":"Unauthorized","success":false,)"
              R"("codigoAutorizacao":"","paymentTefId":null,"failureReason":"Pagamento não autorizado"})");
    EXPECT_EQ(StonePaymentProcessedEvent::fromUri(QStringLiteral("?code=-2")).toJson()["failureReason"], "Pagamento cancelado");
    EXPECT_EQ(StonePaymentProcessedEvent::fromUri(QStringLiteral("?code=5")).toJson()["failureReason"],
              "Erro ao processar pagamento");
}

// The success flag is an input to fromJson, not something read from the text, so each row pairs a
// body with the outcome the caller reports.
struct CieloCase {
    const char *json;
    bool success;
    PaymentResultStatus status;
    const char *tefId;             // null: none
    const char *codigoAutorizacao; // null: none
    const char *failureReason;     // null: none
};

TEST(CieloPaymentProcessedEvent, readsResultsAndErrors) {
    const char *autenticacao = "Erro na autenticação da integração com a Cielo. Entre em contato com o suporte.";
    // Only the first payment supplies the authorization code, hence "123" and not "x". For
    // failures, code 4 replaces the given reason with the support message, code 1 keeps the reason
    // with its outer spaces trimmed, and a blank or missing reason becomes "Erro desconhecido".
    const CieloCase cases[] = {
        {R"({"reference":"ABC","payments":[{"authCode":"123","brand":"visa"},{"authCode":"x"}]})", true,
         PaymentResultStatus::Success, "ABC", "123", nullptr},
        {R"({"reference":"ABC","payments":[]})", true, PaymentResultStatus::Success, "ABC", "", nullptr},
        {R"({"payments":[{}]})", true, PaymentResultStatus::Success, nullptr, "", nullptr},
        {R"({"code":4,"reason":"token expirado"})", false, PaymentResultStatus::Unkown, nullptr, nullptr, autenticacao},
        {R"({"code":1,"reason":"  Cancelado pelo cliente  "})", false, PaymentResultStatus::Aborted, nullptr, nullptr,
         "Cancelado pelo cliente"},
        {R"({"reason":"   "})", false, PaymentResultStatus::Unkown, nullptr, nullptr, "Erro desconhecido"},
        {R"({})", false, PaymentResultStatus::Unkown, nullptr, nullptr, "Erro desconhecido"},
    };
    for (const CieloCase &c : cases) {
        SCOPED_TRACE(c.json);
        const auto event = CieloPaymentProcessedEvent::fromJson(QString::fromUtf8(c.json), c.success);
        EXPECT_EQ(event.status(), c.status);
        EXPECT_EQ(event.hasPaymentTefId(), c.tefId != nullptr);
        if (c.tefId) {
            EXPECT_EQ(event.paymentTefId(), QString::fromUtf8(c.tefId));
        }
        // Empty and absent are different results: a success without authCode gives an empty
        // string, a failure gives no value at all.
        EXPECT_EQ(event.codigoAutorizacao(), c.codigoAutorizacao ? std::optional(QString::fromUtf8(c.codigoAutorizacao))
                                                                 : std::nullopt);
        EXPECT_EQ(event.failureReason(),
                  c.failureReason ? std::optional(QString::fromUtf8(c.failureReason)) : std::nullopt);
    }
    // The table above does not look at the brand, so it is checked here on the first payment.
    EXPECT_EQ(CieloPaymentProcessedEvent::fromJson(QStringLiteral(R"({"reference":"R","payments":[{"brand":"visa"}]})"), true)
                  .brand()
                  .bandeira(),
              BandeirasDisponiveis::visa);
}

TEST(CieloPaymentProcessedEvent, buildsNothingFromTextOfTheWrongShape) {
    // A missing key is tolerated, as "{}" shows in the other test, but a key of the wrong type is
    // not. The flag in each row selects the branch that reads the bad key. 4.5 is a number without
    // being an integer, and 18446744073709551615 is 2^64-1, beyond a signed 64-bit integer.
    const std::pair<const char *, bool> cases[] = {
        {"não é json", true},
        {R"(["reference"])", true},
        {R"("texto")", false},
        {R"({"reference":12})", true},
        {R"({"payments":{"authCode":"1"}})", true},
        {R"({"payments":["1"]})", true},
        {R"({"payments":[{"authCode":123}]})", true},
        {R"({"code":"4"})", false},
        {R"({"code":4.5})", false},
        {R"({"code":18446744073709551615})", false},
        {R"({"code":1,"reason":["x"]})", false},
    };
    for (const auto &[json, success] : cases) {
        SCOPED_TRACE(json);
        // Only the fact of a PdvError is required; its wording is left open.
        EXPECT_NE(failureOf([&] { (void)CieloPaymentProcessedEvent::fromJson(QString::fromUtf8(json), success); }),
                  QStringLiteral("<nada lançado>"));
    }
}

TEST(CieloPaymentProcessedEvent, jsonKeepsItsKeyOrder) {
    EXPECT_EQ(dump(CieloPaymentProcessedEvent::fromJson(QStringLiteral(R"({"reference":"R","payments":[{"authCode":"1"}]})"),
                                                        true)
                       .toJson()),
              R"({"type":"CieloPaymentProcessedEvent","status":"Success","success":true,"paymentTefId":"R",)"
              R"("codigoAutorizacao":"1","failureReason":null})");
    // Here codigoAutorizacao is null on failure, unlike the empty string of the Stone event, and a
    // cancellation without a reason still carries a text.
    EXPECT_EQ(dump(CieloPaymentProcessedEvent::fromJson(QStringLiteral(R"({"code":1})"), false).toJson()),
              R"({"type":"CieloPaymentProcessedEvent","status":"Aborted","success":false,"paymentTefId":null,)"
              R"("codigoAutorizacao":null,"failureReason":"Erro desconhecido"})");
}

} // namespace
} // namespace pdv::card_payment_events_test
