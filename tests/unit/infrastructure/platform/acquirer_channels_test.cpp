/*
 * Exercises the payment handlers of three card acquirers and the platform channels they send
 * through, with a fake that records calls in place of a terminal. A payment goes to a handler,
 * which turns its form, amount and identifier into a request and sends it over the acquirer's
 * channel; the tests compare the recorded request as text. They also cover refused payment forms,
 * sends that fail and platforms that don't answer. The last tests check the identifiers the
 * handlers generate, including the limits that let them be used as order ids.
 */
#include "core/pagamento/domain/entities/pagamento_entity.h"
#include "fakes/fake_acquirer_channels.h"
#include "infrastructure/platform/acquirer/acquirer_method_bridges.h"
#include "infrastructure/platform/acquirer/adquirente_handlers.h"
#include "infrastructure/platform/acquirer/payment_processors.h"
#include "infrastructure/platform/acquirer/tef_identifier.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <set>

namespace pdv {
namespace {

using pagamento::FormasPagamentoAceitas;

// Every message that reaches Qt's handler while it lives.
class AcquirerLog {
public:
    // Qt takes a plain function pointer, so the lambda can't capture and the messages go to a
    // static list. Clearing it first keeps the lines of an earlier instance out.
    AcquirerLog() {
        lines().clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
            lines() << message;
        });
    }
    ~AcquirerLog() { qInstallMessageHandler(m_previous); }
    AcquirerLog(const AcquirerLog &) = delete;
    AcquirerLog &operator=(const AcquirerLog &) = delete;
    static QStringList &lines() {
        static QStringList captured;
        return captured;
    }

private:
    QtMessageHandler m_previous = nullptr;
};

// An empty form gives the unknown fiscal form, which the refusal test needs. The fiscal code is 03
// whatever the form, so the requests differ only through the form and the instalment settings.
MeioPagamentoEntity meioDe(std::optional<FormasPagamentoAceitas> forma, bool parcelavel = false,
                         TipoParcelamento tipo = TipoParcelamento::JurosCliente) {
    MeioPagamentoEntity m;
    m.id = QStringLiteral("m1");
    m.nome = QStringLiteral("Cartão");
    m.tefAtivo = true;
    m.isParcelavel = parcelavel;
    m.tipoParcelamento = tipo;
    m.formaPagamentoFiscal = forma ? FormaPagamentoFiscal{*forma, QStringLiteral("03")} : FormaPagamentoFiscal::desconhecida();
    return m;
}

// The default 12.34 is what the requests show as 1234 cents. A tefIdentifier of nullopt means none
// was ever given, which is not the same as an empty text.
PagamentoEntity pagamentoDe(MeioPagamentoEntity m, std::optional<QString> tefIdentifier, double valor = 12.34) {
    PagamentoEntity::Data data;
    data.id = QStringLiteral("p1");
    data.valor = SaleValue::fromDouble(valor);
    data.meioPagamento = std::move(m);
    data.tefIdentifier = std::move(tefIdentifier);
    return PagamentoEntity(std::move(data));
}

// Gives the arguments of the one matching call as JSON text. With none or several it gives their
// number instead, for example "0 chamadas", so the comparison fails with a readable reason and
// front() is never called on an empty list.
QString sentText(const test::FakeAcquirerChannels &channels, const QString &channel, const QString &method) {
    const auto calls = channels.callsOf(channel, method);
    if (calls.size() != 1) return QStringLiteral("%1 chamadas").arg(calls.size());
    return QString::fromStdString(calls.front().arguments.dump());
}

TEST(PlatformChannelsDesktop, failsEveryCallAtOnceAndItsStreamsStaySilent) {
    DesktopPlatformChannels desktop;
    Json request = Json::object();
    request["amount"] = 1;
    EXPECT_THROW(test::runTask(desktop.invokeMethod(QStringLiteral("stoneChannel"), QStringLiteral("sendPayDeepLink"),
                                                    std::move(request))),
                 MissingPluginError);
    EXPECT_THROW(test::runTask(desktop.invokeMethod(QStringLiteral("pagseguroChannel"),
                                                    QStringLiteral("pagSeguroAbortPayment"))),
                 MissingPluginError);

    // A handler can be registered here, but no platform exists to call it, so the flag must stay
    // false.
    bool called = false;
    desktop.setMethodCallHandler(QStringLiteral("stoneChannel"), [&called](MethodCall) -> QCoro::Task<QVariant> {
        called = true;
        co_return QVariant();
    });
    int events = 0;
    const Subscription subscription = PagseguroEventBridge(desktop).receiveBroadcastStream().listen(
        [&events](const QVariantMap &) { ++events; });
    test::drainEvents();
    EXPECT_FALSE(called);
    EXPECT_EQ(events, 0);
}

TEST(PlatformChannelsFake, carriesTheMapsBothWaysAndThePagbankEvents) {
    test::FakeAcquirerChannels channels(PlataformOptions::PagSeguro);
    const PagseguroMethodBridge methods(channels);
    EXPECT_TRUE(test::runTask(methods.isPagseguroDevice()));
    EXPECT_FALSE(test::runTask(StoneMethodBridge(channels).isStoneDevice()));
    EXPECT_EQ(test::runTask(methods.pay(Json::object({{"amount", 5}}))).toString(), QStringLiteral("STARTED"));
    test::runTask(methods.abortPayment());
    // The two device questions, the payment and the abort were recorded in that order, so index 3
    // is the abort, which sends no arguments. The size is asserted first because a shorter list
    // would make that index invalid.
    ASSERT_EQ(channels.calls.size(), 4u);
    EXPECT_TRUE(channels.calls[3].arguments.is_null());

    std::vector<QVariantMap> received;
    Subscription subscription = PagseguroEventBridge(channels).receiveBroadcastStream().listen(
        [&received](const QVariantMap &event) { received.push_back(event); });
    channels.broadcast(QStringLiteral("pagSeguroEventChannel"), {{QStringLiteral("event"), QStringLiteral("PAYMENT_RESULT")}});
    // An event of another channel must not reach this stream, which is why a single event is
    // expected below.
    channels.broadcast(QStringLiteral("outroCanal"), {{QStringLiteral("event"), QStringLiteral("X")}});
    test::drainEvents();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].value(QStringLiteral("event")).toString(), QStringLiteral("PAYMENT_RESULT"));

    // The platform's calls reach the program's handler; an error there goes back to the platform.
    channels.setMethodCallHandler(QStringLiteral("stoneChannel"), [](MethodCall call) -> QCoro::Task<QVariant> {
        if (call.method == QStringLiteral("falhar")) throw ValidationDomainError(QStringLiteral("recusado"));
        co_return call.arguments.toString() + QStringLiteral("!");
    });
    EXPECT_EQ(test::runTask(channels.callFromPlatform(QStringLiteral("stoneChannel"), QStringLiteral("eco"),
                                                      QStringLiteral("oi")))
                  .toString(),
              QStringLiteral("oi!"));
    EXPECT_THROW(test::runTask(channels.callFromPlatform(QStringLiteral("stoneChannel"), QStringLiteral("falhar"), {})),
                 ValidationDomainError);
    EXPECT_THROW(test::runTask(channels.callFromPlatform(QStringLiteral("cieloChannel"), QStringLiteral("eco"), {})),
                 MissingPluginError);
}

// expected is the whole request as text, so a change in key order, in a null or in a number's type
// fails the case.
struct RequestCase {
    const char *name;
    MeioPagamentoEntity meio;
    const char *expected;
};

TEST(StoneAdquirenteHandler, sendsTheRequestOfEachFormWithItsKeysInOrder) {
    // Instalments matter just for credit that allows them: JurosCliente sends ISSUER,
    // JurosVendedor sends MERCHANT, and the count is left null. Credit without them sends no type
    // and a count of 1, even when the means names a type. Debit, Pix and the voucher send null for
    // both, also when the means allows instalments. The identifier "42" goes out as the number 42.
    const std::vector<RequestCase> cases{
        {"credito a vista", meioDe(FormasPagamentoAceitas::CREDIT),
         R"({"amount":1234,"transactionType":"CREDIT","editableAmount":false,"installmentType":null,"installmentCount":1,"orderId":42})"},
        {"credito parcelado pelo cliente", meioDe(FormasPagamentoAceitas::CREDIT, true, TipoParcelamento::JurosCliente),
         R"({"amount":1234,"transactionType":"CREDIT","editableAmount":false,"installmentType":"ISSUER","installmentCount":null,"orderId":42})"},
        {"credito parcelado pelo lojista", meioDe(FormasPagamentoAceitas::CREDIT, true, TipoParcelamento::JurosVendedor),
         R"({"amount":1234,"transactionType":"CREDIT","editableAmount":false,"installmentType":"MERCHANT","installmentCount":null,"orderId":42})"},
        {"credito sem parcelas ignora o tipo", meioDe(FormasPagamentoAceitas::CREDIT, false, TipoParcelamento::JurosVendedor),
         R"({"amount":1234,"transactionType":"CREDIT","editableAmount":false,"installmentType":null,"installmentCount":1,"orderId":42})"},
        {"debito", meioDe(FormasPagamentoAceitas::DEBIT, true),
         R"({"amount":1234,"transactionType":"DEBIT","editableAmount":false,"installmentType":null,"installmentCount":null,"orderId":42})"},
        {"pix", meioDe(FormasPagamentoAceitas::PIX),
         R"({"amount":1234,"transactionType":"PIX","editableAmount":false,"installmentType":null,"installmentCount":null,"orderId":42})"},
        {"vale combustivel", meioDe(FormasPagamentoAceitas::VALE_COMBUSTIVEL, true),
         R"({"amount":1234,"transactionType":"VOUCHER","editableAmount":false,"installmentType":null,"installmentCount":null,"orderId":42})"},
    };
    for (const RequestCase &c : cases) {
        test::FakeAcquirerChannels channels(PlataformOptions::Stone);
        const auto handler = makeStoneAdquirenteHandler(channels);
        test::runTask(handler->processPayment(pagamentoDe(c.meio, QStringLiteral("42"))));
        EXPECT_EQ(sentText(channels, QStringLiteral("stoneChannel"), QStringLiteral("sendPayDeepLink")),
                  QString::fromUtf8(c.expected))
            << c.name;
    }
}

TEST(StoneAdquirenteHandler, anOrderIdThatIsNoIntegerFailsAndSendsNothing) {
    // The whole text has to be an integer that fits: a trailing letter, a leading space, a
    // fraction or a lone sign is refused. The last value has twenty digits and is larger than the
    // greatest signed 64-bit number, 9223372036854775807.
    for (const char *identifier : {"abc", "", "12a", " 12", "1.5", "-", "99999999999999999999"}) {
        test::FakeAcquirerChannels channels(PlataformOptions::Stone);
        const auto handler = makeStoneAdquirenteHandler(channels);
        try {
            test::runTask(handler->processPayment(pagamentoDe(meioDe(FormasPagamentoAceitas::DEBIT), QString::fromUtf8(identifier))));
            ADD_FAILURE() << identifier << " foi aceito";
        } catch (const ValidationDomainError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("não foi possível transformar código em inteiro")) << identifier;
        }
        // The identifier is checked before anything is sent, so a refused payment never reaches
        // the terminal.
        EXPECT_TRUE(channels.calls.empty()) << identifier;
    }
    // A payment that was never given an identifier goes without an order id.
    test::FakeAcquirerChannels channels(PlataformOptions::Stone);
    test::runTask(makeStoneAdquirenteHandler(channels)->processPayment(pagamentoDe(meioDe(FormasPagamentoAceitas::PIX), std::nullopt)));
    EXPECT_TRUE(channels.callsOf(QStringLiteral("stoneChannel"), QStringLiteral("sendPayDeepLink")).front().arguments.at("orderId").is_null());
}

TEST(CieloAdquirenteHandler, sendsTheTransactionOfEachFormAndTheAmountInCents) {
    struct Case {
        MeioPagamentoEntity meio;
        const char *paymentCode;
    };
    // The means must allow instalments before their type counts: the second row has JurosVendedor
    // but stays CREDITO_AVISTA, while the third becomes CREDITO_PARCELADO_LOJA. JurosCliente gives
    // CREDITO_PARCELADO_ADM. Debit ignores the setting, and each voucher form here has its own
    // code.
    const std::vector<Case> cases{
        {meioDe(FormasPagamentoAceitas::CREDIT), "CREDITO_AVISTA"},
        {meioDe(FormasPagamentoAceitas::CREDIT, false, TipoParcelamento::JurosVendedor), "CREDITO_AVISTA"},
        {meioDe(FormasPagamentoAceitas::CREDIT, true, TipoParcelamento::JurosVendedor), "CREDITO_PARCELADO_LOJA"},
        {meioDe(FormasPagamentoAceitas::CREDIT, true, TipoParcelamento::JurosCliente), "CREDITO_PARCELADO_ADM"},
        {meioDe(FormasPagamentoAceitas::DEBIT, true), "DEBITO_AVISTA"},
        {meioDe(FormasPagamentoAceitas::PIX), "PIX"},
        {meioDe(FormasPagamentoAceitas::VALE_ALIMENTACAO), "VOUCHER_ALIMENTACAO"},
        {meioDe(FormasPagamentoAceitas::VALE_REFEICAO), "VOUCHER_REFEICAO"},
        {meioDe(FormasPagamentoAceitas::VALE_PRESENTE), "VOUCHER_BENEFICIOS"},
        {meioDe(FormasPagamentoAceitas::VALE_COMBUSTIVEL), "VOUCHER_AUTO"},
    };
    for (const Case &c : cases) {
        test::FakeAcquirerChannels channels(PlataformOptions::Cielo);
        test::runTask(makeCieloAdquirenteHandler(channels)->processPayment(pagamentoDe(c.meio, QStringLiteral("AbC123xYz0"))));
        // The amount 12.34 appears twice, as the number 1234 for the item and as the text "1234"
        // for the total. Only paymentCode varies between cases; installments stays 0 even for the
        // codes with instalments.
        const QString expected =
            QStringLiteral(R"({"accessToken":"","clientID":"","reference":"AbC123xYz0","installments":0,)"
                           R"("items":[{"name":"Venda","quantity":1,"sku":"venda","unitOfMeasure":"unidade","unitPrice":1234}],)"
                           R"("paymentCode":"%1","value":"1234"})")
                .arg(QString::fromUtf8(c.paymentCode));
        EXPECT_EQ(sentText(channels, QStringLiteral("cieloChannel"), QStringLiteral("sendPayDeepLink")), expected)
            << c.paymentCode;
    }
}

TEST(PagbankAdquirenteHandler, startsThePaymentWithTheTypeOfItsForm) {
    struct Case {
        FormasPagamentoAceitas forma;
        int type;
    };
    // The means allows instalments in each case, yet the request keeps installmentType and
    // installments at 1. The amount 0.5 becomes 50 cents.
    for (const Case &c : {Case{FormasPagamentoAceitas::CREDIT, 1}, Case{FormasPagamentoAceitas::DEBIT, 2},
                          Case{FormasPagamentoAceitas::VALE_REFEICAO, 3}, Case{FormasPagamentoAceitas::PIX, 5}}) {
        test::FakeAcquirerChannels channels(PlataformOptions::PagSeguro);
        const auto handler = makePagbankAcquirerHandler(channels);
        // A started payment lasts until the terminal's result or a cancel.
        QCoro::Task<> attempt = handler->processPayment(pagamentoDe(meioDe(c.forma, true), QStringLiteral("Ref0123456"), 0.5));
        // A QCoro task starts as soon as it is created, so the request is already recorded
        // although the attempt hasn't been awaited.
        EXPECT_EQ(sentText(channels, QStringLiteral("pagseguroChannel"), QStringLiteral("pagSeguroPayment")),
                  QStringLiteral(R"({"amount":50,"type":%1,"installmentType":1,"installments":1,"userReference":"Ref0123456","printReceipt":true})")
                      .arg(c.type));
        // The cancel has to come before the wait: it ends the attempt, which would otherwise go on
        // waiting for a result that this test never sends.
        test::runTask(static_cast<PagbankAdquirenteHandler &>(*handler).cancelPayment());
        test::runTask(std::move(attempt));
    }
}

TEST(AcquirerProcessors, aFailedSendIsOnlyLoggedAndTheCallEnds) {
    struct Case {
        const char *name;
        PlataformOptions terminal;
        QString channel;
        QString method;
        bool platformError;   // else no handler answers at all
        QString line;
    };
    // Stone logs a platform error and an absent platform with different lines, so both are tried;
    // the other two rows cover the platform error alone.
    const std::vector<Case> cases{
        {"stone", PlataformOptions::Stone, QStringLiteral("stoneChannel"), QStringLiteral("sendPayDeepLink"), true,
         QStringLiteral("Erro ao enviar deeplink: terminal ocupado.")},
        {"stone sem tratador", PlataformOptions::Stone, QStringLiteral("stoneChannel"), QStringLiteral("sendPayDeepLink"),
         false, QStringLiteral("Erro ao processar pagamento ")},
        {"cielo", PlataformOptions::Cielo, QStringLiteral("cieloChannel"), QStringLiteral("sendPayDeepLink"), true,
         QStringLiteral("Erro ao enviar deeplink Cielo crédito: terminal ocupado")},
        {"pagbank", PlataformOptions::PagSeguro, QStringLiteral("pagseguroChannel"), QStringLiteral("pagSeguroPayment"),
         true, QStringLiteral("Erro ao comunicar com android nativo: terminal ocupado.")},
    };
    for (const Case &c : cases) {
        // A fake set up as Windows leaves the channel without an answer, which gives the missing
        // handler. Otherwise the fake is the case's own terminal and is told to fail that one
        // method.
        test::FakeAcquirerChannels channels(c.platformError ? c.terminal : PlataformOptions::Windows);
        if (c.platformError) channels.fail(c.channel, c.method, QStringLiteral("terminal ocupado"));
        std::unique_ptr<AdquirenteHandler> handler;
        if (c.terminal == PlataformOptions::Stone) handler = makeStoneAdquirenteHandler(channels);
        if (c.terminal == PlataformOptions::Cielo) handler = makeCieloAdquirenteHandler(channels);
        if (c.terminal == PlataformOptions::PagSeguro) handler = makePagbankAcquirerHandler(channels);
        const AcquirerLog log;
        // The send error must not leave processPayment. The call is still recorded exactly once,
        // which shows that a failed send is not tried again.
        EXPECT_NO_THROW(test::runTask(handler->processPayment(pagamentoDe(meioDe(FormasPagamentoAceitas::CREDIT), QStringLiteral("7")))))
            << c.name;
        EXPECT_EQ(channels.callsOf(c.channel, c.method).size(), 1u) << c.name;
        EXPECT_TRUE(std::ranges::any_of(AcquirerLog::lines(), [&](const QString &l) { return l.contains(c.line); }))
            << c.name << ": " << AcquirerLog::lines().join(QLatin1Char('\n')).toStdString();
    }
    // A PagBank start that failed leaves no answer, which its handler takes as a start that never happened.
    test::FakeAcquirerChannels channels(PlataformOptions::PagSeguro);
    channels.fail(QStringLiteral("pagseguroChannel"), QStringLiteral("pagSeguroPayment"), QStringLiteral("x"));
    PagbankPixProcessor pix{PagseguroMethodBridge(channels)};
    EXPECT_TRUE(test::runTask(pix.process(100, QStringLiteral("R"), std::nullopt)).isNull());
}

TEST(AcquirerHandlers, refuseCashAndTheMeansGoneFromTheRegistryWithoutSending) {
    for (const PlataformOptions terminal : {PlataformOptions::Stone, PlataformOptions::Cielo, PlataformOptions::PagSeguro}) {
        test::FakeAcquirerChannels channels(terminal);
        std::unique_ptr<AdquirenteHandler> handler = terminal == PlataformOptions::Stone   ? makeStoneAdquirenteHandler(channels)
                                                     : terminal == PlataformOptions::Cielo ? makeCieloAdquirenteHandler(channels)
                                                                                           : makePagbankAcquirerHandler(channels);
        // MONEY is a known form that these terminals refuse, and the empty one becomes the unknown
        // form; both must end in the same error.
        for (const std::optional<FormasPagamentoAceitas> forma : {std::optional(FormasPagamentoAceitas::MONEY),
                                                                  std::optional<FormasPagamentoAceitas>()}) {
            try {
                test::runTask(handler->processPayment(pagamentoDe(meioDe(forma), QStringLiteral("1"))));
                ADD_FAILURE() << toString(terminal).toStdString() << " aceitou";
            } catch (const ValueNotSupported &e) {
                EXPECT_EQ(e.message(), QStringLiteral("Payment method not supported"));
            }
        }
        EXPECT_TRUE(channels.calls.empty()) << toString(terminal).toStdString();
    }
}

TEST(TefIdentifier, stoneReducesItsBytesBigEndianAndNeverGivesZero) {
    using Bytes = std::array<std::uint8_t, 8>;
    // The expected values agree with reading the eight bytes as one unsigned number, taking the
    // remainder by 2^63 - 1 and replacing 0 by 1. Final bytes 1 and 2 give 1 * 256 + 2 = 258. 0x7F
    // followed by FF bytes is 2^63 - 1 itself, so its remainder 0 becomes 1; 0x80 followed by
    // zeros is one more and leaves 1. The last row is 2^64 - 3, which leaves 2^63 - 2, the largest
    // result.
    const std::vector<std::pair<Bytes, const char *>> cases{
        {{0, 0, 0, 0, 0, 0, 1, 2}, "258"},
        {{0, 0, 0, 0, 0, 0, 0, 0}, "1"},
        {{0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "1"},
        {{0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, "9223372036854775806"},
        {{0x80, 0, 0, 0, 0, 0, 0, 0}, "1"},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, "1"},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFD}, "9223372036854775806"},
    };
    for (const auto &[bytes, expected] : cases) EXPECT_EQ(stoneTefIdentifierFromBytes(bytes), QString::fromUtf8(expected));

    test::FakeAcquirerChannels channels(PlataformOptions::Stone);
    const auto handler = makeStoneAdquirenteHandler(channels);
    for (int i = 0; i < 2000; ++i) {
        const QString identifier = handler->generateTefIdentifier();
        bool ok = false;
        const qint64 value = identifier.toLongLong(&ok);
        // The upper bound is exclusive because a remainder by 2^63 - 1 is at most 2^63 - 2.
        // Refusing a leading zero keeps one text for each number, so nothing is lost when the
        // request carries it as a number.
        ASSERT_TRUE(ok && value >= 1 && value < 9223372036854775807LL && !identifier.startsWith(QLatin1Char('0')))
            << identifier.toStdString();
        // Whatever is drawn, the request takes it as its order id.
        EXPECT_EQ(StoneBasePaymentProcessor::mountRequest(1, StoneTransactionType::PIX_QR, std::nullopt, std::nullopt, identifier)
                      .at("orderId")
                      .get<qint64>(),
                  value);
    }
}

TEST(TefIdentifier, cieloAndPagbankDrawTenCharactersFromTheWholeAlphabet) {
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    test::FakeAcquirerChannels channels;
    const auto cielo = makeCieloAdquirenteHandler(channels);
    const auto pagbank = makePagbankAcquirerHandler(channels);
    // 1000 identifiers of ten characters give 10,000 characters, about 161 for each of the 62 in
    // the alphabet if the draw is even. A character that is never seen therefore points to a
    // generator that can't draw it, not to chance.
    std::set<QChar> seen;
    std::set<QString> identifiers;
    for (int i = 0; i < 1000; ++i) {
        // Even passes use the Cielo handler and odd ones the PagBank handler. Both feed the same
        // sets, so an identifier given by both would show as a repeat too.
        const QString identifier = (i % 2 == 0 ? cielo : pagbank)->generateTefIdentifier();
        ASSERT_EQ(identifier.size(), 10) << identifier.toStdString();
        for (const QChar c : identifier) {
            ASSERT_TRUE(alphabet.contains(c)) << identifier.toStdString();
            seen.insert(c);
        }
        identifiers.insert(identifier);
    }
    EXPECT_EQ(seen.size(), 62u);
    // Ten characters out of 62 allow about 8.4 * 10^17 identifiers, so even one repeat among 1000
    // would point to a poor source of randomness.
    EXPECT_EQ(identifiers.size(), 1000u);
}

} // namespace
} // namespace pdv
