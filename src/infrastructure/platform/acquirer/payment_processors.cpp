/*
 * Amounts in cents, a TEF identifier and card options are turned into the JSON request of each
 * acquirer and sent over its method bridge. pickPaymentProcessor chooses the processor by payment
 * form; its process() settles the transaction type and installments, and the acquirer's base class
 * builds and sends the request. Stone and Cielo give back an empty value whether or not the
 * sending worked, since their results arrive by another route. PagBank returns the terminal's
 * answer, which its handler needs to see whether the payment started.
 */
#include "infrastructure/platform/acquirer/payment_processors.h"

#include "core/pagamento/domain/is_voucher_payment.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

namespace pdv {

using pagamento::FormasPagamentoAceitas;

// The first processor that supports the form wins. A missing form and one that no processor
// supports end in the same exception. The reference points into the list, so it is valid only
// while the list keeps that processor.
PaymentProcessor &pickPaymentProcessor(const PaymentProcessors &processors,
                                       std::optional<FormasPagamentoAceitas> forma) {
    if (forma) {
        for (const auto &processor : processors) {
            if (processor->supports(*forma)) return *processor;
        }
    }
    throw ValueNotSupported(QStringLiteral("Payment method not supported"));
}

namespace {

QString jsonText(const Json &value) { return QString::fromStdString(value.dump()); }

// An absent text becomes a JSON null, so the key stays in the request; a present but empty text is
// still passed as text.
Json optionalText(const std::optional<QString> &text) { return text ? Json(*text) : Json(); }

void logVoucher(std::int64_t amountCents, const std::optional<QString> &tefIdentifier) {
    LogService::d(QStringLiteral("Processando pagamento voucher com valor: ") + QString::number(amountCents) +
                  QStringLiteral(" e tefIdentifier: ") + tefIdentifier.value_or(QStringLiteral("null")));
}

// The order id as the terminal takes it: an optional sign and decimal digits that fit in 64 bits.
std::optional<qint64> readOrderId(const QString &text) {
    // For "-12" the digits start at index 1 and the result is -12. An empty text and a lone "+"
    // have no digits after that point and are refused.
    qsizetype digitsFrom = 0;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) digitsFrom = 1;
    if (text.size() == digitsFrom) return std::nullopt;
    // The digits are checked by hand because toLongLong would also accept spaces around the
    // number.
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return std::nullopt;
    }
    bool ok = false;
    // Only the range is left to fail here: 9223372036854775807 passes, and one more sets ok to
    // false.
    const qint64 value = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

QString stoneText(StoneTransactionType type) {
    // There is no default case, so a compiler can warn when an enumerator is added without a text.
    // Pix is the one whose text differs from its name.
    switch (type) {
    case StoneTransactionType::DEBIT: return QStringLiteral("DEBIT");
    case StoneTransactionType::CREDIT: return QStringLiteral("CREDIT");
    case StoneTransactionType::VOUCHER: return QStringLiteral("VOUCHER");
    case StoneTransactionType::PIX_QR: return QStringLiteral("PIX");
    }
    return {};
}

QString stoneText(StoneInstallmentType type) {
    // Whoever bears the interest decides the text: the seller gives "MERCHANT" and the buyer
    // "ISSUER".
    switch (type) {
    case StoneInstallmentType::VENDEDOR: return QStringLiteral("MERCHANT");
    case StoneInstallmentType::COMPRADOR: return QStringLiteral("ISSUER");
    }
    return {};
}

} // namespace

// Stone

Json StoneBasePaymentProcessor::mountRequest(std::int64_t amountCents, StoneTransactionType type,
                                             std::optional<StoneInstallmentType> installmentType,
                                             std::optional<int> installmentCount,
                                             const std::optional<QString> &tefIdentifier) {
    // Without an identifier the order id stays null. With one it must be a whole number: "123" is
    // sent as the number 123, while "A12" throws before anything is sent.
    Json orderId;
    if (tefIdentifier) {
        const std::optional<qint64> number = readOrderId(*tefIdentifier);
        if (!number) throw ValidationDomainError(QStringLiteral("não foi possível transformar código em inteiro"));
        orderId = *number;
    }
    Json request = Json::object();
    request["amount"] = amountCents;
    request["transactionType"] = stoneText(type);
    request["editableAmount"] = false;
    // Both installment keys are always present, with null where no value was given.
    request["installmentType"] = installmentType ? Json(stoneText(*installmentType)) : Json();
    request["installmentCount"] = installmentCount ? Json(*installmentCount) : Json();
    request["orderId"] = std::move(orderId);
    return request;
}

QCoro::Task<QVariant> StoneBasePaymentProcessor::send(std::int64_t amountCents, StoneTransactionType type,
                                                      std::optional<StoneInstallmentType> installmentType,
                                                      std::optional<int> installmentCount,
                                                      std::optional<QString> tefIdentifier) {
    // A bad identifier is the caller's fault and reaches it; the terminal's failures only get logged.
    Json request = mountRequest(amountCents, type, installmentType, installmentCount, tefIdentifier);
    // The request is logged before it is moved into the bridge call, after which it must not be
    // read.
    LogService::d(QStringLiteral("request to send deeplink, ") + jsonText(request));
    try {
        QCoro::Task<> sending = m_bridge.sendPayDeeplink(std::move(request));
        co_await std::move(sending);
    } catch (const PlatformError &e) {
        LogService::w(QStringLiteral("Erro ao enviar deeplink: ") + e.message() + QStringLiteral("."));
    } catch (...) {
        LogService::w(QStringLiteral("Erro ao processar pagamento ") + errorText(std::current_exception()));
    }
    // The empty value says nothing about success, and the caller can't tell a failed sending from
    // a good one.
    co_return QVariant();
}

bool StoneCreditProcessor::supports(FormasPagamentoAceitas forma) const { return forma == FormasPagamentoAceitas::CREDIT; }

QCoro::Task<QVariant> StoneCreditProcessor::process(std::int64_t amountCents, std::optional<QString> tefIdentifier,
                                                    std::optional<CreditCardOptions> options) {
    // Without options, or when installments are not allowed, the request has a count of 1 and a
    // null type. When they are allowed, the count is null and the type is "MERCHANT" for
    // JurosVendedor and "ISSUER" for anything else.
    std::optional<StoneInstallmentType> installmentType;
    std::optional<int> installmentCount = 1;
    if (options && options->parcelamentoPermitido) {
        // The customer picks the number of installments on the terminal.
        installmentCount.reset();
        installmentType = options->tipoParcelamento == TipoParcelamento::JurosVendedor
                              ? StoneInstallmentType::VENDEDOR
                              : StoneInstallmentType::COMPRADOR;
    }
    // The task is returned without being awaited here. This works because send() takes its
    // arguments by value, so nothing refers to this method's locals once it returns.
    return send(amountCents, StoneTransactionType::CREDIT, installmentType, installmentCount, std::move(tefIdentifier));
}

QCoro::Task<QVariant> StoneSimpleProcessor::process(std::int64_t amountCents, std::optional<QString> tefIdentifier,
                                                    std::optional<CreditCardOptions>) {
    // Debit, Pix and voucher have no installments, so both fields go out as null and the card
    // options are ignored.
    return send(amountCents, m_type, std::nullopt, std::nullopt, std::move(tefIdentifier));
}

bool StoneDebitProcessor::supports(FormasPagamentoAceitas forma) const { return forma == FormasPagamentoAceitas::DEBIT; }

bool StonePixProcessor::supports(FormasPagamentoAceitas forma) const { return forma == FormasPagamentoAceitas::PIX; }

bool StoneVoucherProcessor::supports(FormasPagamentoAceitas forma) const { return IsVoucherPayment::check(forma); }

QCoro::Task<QVariant> StoneVoucherProcessor::process(std::int64_t amountCents, std::optional<QString> tefIdentifier,
                                                     std::optional<CreditCardOptions> options) {
    logVoucher(amountCents, tefIdentifier);
    // The qualified name selects the base version; a plain process() call would come back to this
    // override without end.
    return StoneSimpleProcessor::process(amountCents, std::move(tefIdentifier), options);
}

// Cielo

QString paymentCode(CieloTransaction transaction) {
    // These texts go to the terminal as they are. They match the enumerator names but are written
    // out separately, so renaming an enumerator doesn't change the request.
    switch (transaction) {
    case CieloTransaction::CREDITO_AVISTA: return QStringLiteral("CREDITO_AVISTA");
    case CieloTransaction::CREDITO_PARCELADO_ADM: return QStringLiteral("CREDITO_PARCELADO_ADM");
    case CieloTransaction::CREDITO_PARCELADO_LOJA: return QStringLiteral("CREDITO_PARCELADO_LOJA");
    case CieloTransaction::DEBITO_AVISTA: return QStringLiteral("DEBITO_AVISTA");
    case CieloTransaction::PIX: return QStringLiteral("PIX");
    case CieloTransaction::VOUCHER_ALIMENTACAO: return QStringLiteral("VOUCHER_ALIMENTACAO");
    case CieloTransaction::VOUCHER_BENEFICIOS: return QStringLiteral("VOUCHER_BENEFICIOS");
    case CieloTransaction::VOUCHER_REFEICAO: return QStringLiteral("VOUCHER_REFEICAO");
    case CieloTransaction::VOUCHER_AUTO: return QStringLiteral("VOUCHER_AUTO");
    }
    return {};
}

Json CieloBasePaymentProcessor::mountRequest(std::int64_t amountCents, CieloTransaction transaction,
                                             const std::optional<QString> &tefIdentifier) {
    // The whole payment is presented as a single item with quantity 1. A payment of 1250 cents
    // gives a unitPrice of 1250, so the item adds up to the request's value.
    Json item = Json::object();
    item["name"] = "Venda";
    item["quantity"] = 1;
    item["sku"] = "venda";
    item["unitOfMeasure"] = "unidade";
    item["unitPrice"] = amountCents;
    Json request = Json::object();
    request["accessToken"] = "";
    request["clientID"] = "";
    // Unlike Stone, Cielo gets the identifier as text, so letters are allowed and there is no
    // number check that could throw.
    request["reference"] = optionalText(tefIdentifier);
    // The terminal asks for the installments itself.
    request["installments"] = 0;
    request["items"] = Json::array({std::move(item)});
    request["paymentCode"] = paymentCode(transaction);
    // The total is sent as text, "1250" for 1250 cents, while unitPrice above is a number.
    request["value"] = std::to_string(amountCents);
    return request;
}

QCoro::Task<QVariant> CieloBasePaymentProcessor::send(std::int64_t amountCents, CieloTransaction transaction,
                                                      std::optional<QString> tefIdentifier) {
    Json request = mountRequest(amountCents, transaction, tefIdentifier);
    try {
        QCoro::Task<> sending = m_bridge.sendPayDeeplink(std::move(request));
        co_await std::move(sending);
    } catch (const PlatformError &e) {
        // m_kind is the label given by each processor's constructor, so that the log shows which
        // kind of payment failed.
        LogService::w(QStringLiteral("Erro ao enviar deeplink Cielo ") + m_kind + QStringLiteral(": ") + e.message());
    } catch (...) {
        LogService::w(QStringLiteral("Erro ao processar pagamento Cielo ") + m_kind + QStringLiteral(": ") +
                      errorText(std::current_exception()));
    }
    co_return QVariant();
}

CieloCreditProcessor::CieloCreditProcessor(CieloMethodBridge bridge)
    : CieloBasePaymentProcessor(bridge, QStringLiteral("crédito")) {}

bool CieloCreditProcessor::supports(FormasPagamentoAceitas forma) const { return forma == FormasPagamentoAceitas::CREDIT; }

QCoro::Task<QVariant> CieloCreditProcessor::process(std::int64_t amountCents, std::optional<QString> tefIdentifier,
                                                    std::optional<CreditCardOptions> options) {
    // Credit is a single payment unless the options allow installments. Then JurosVendedor selects
    // the LOJA code and any other value the ADM code, the same split that Stone makes between
    // "MERCHANT" and "ISSUER".
    CieloTransaction transaction = CieloTransaction::CREDITO_AVISTA;
    if (options && options->parcelamentoPermitido) {
        transaction = options->tipoParcelamento == TipoParcelamento::JurosVendedor
                          ? CieloTransaction::CREDITO_PARCELADO_LOJA
                          : CieloTransaction::CREDITO_PARCELADO_ADM;
    }
    return send(amountCents, transaction, std::move(tefIdentifier));
}

QCoro::Task<QVariant> CieloSimpleProcessor::process(std::int64_t amountCents, std::optional<QString> tefIdentifier,
                                                    std::optional<CreditCardOptions>) {
    // The transaction was fixed at construction, so the card options have no effect here.
    return send(amountCents, m_transaction, std::move(tefIdentifier));
}

// The simple processors differ only in these constructor arguments: the log label, the supported
// form and the transaction sent for it. Form and transaction must be changed together, or the
// terminal would be asked for another kind of payment than the one picked.
CieloDebitProcessor::CieloDebitProcessor(CieloMethodBridge bridge)
    : CieloSimpleProcessor(bridge, QStringLiteral("débito"), FormasPagamentoAceitas::DEBIT,
                           CieloTransaction::DEBITO_AVISTA) {}

CieloPixProcessor::CieloPixProcessor(CieloMethodBridge bridge)
    : CieloSimpleProcessor(bridge, QStringLiteral("PIX"), FormasPagamentoAceitas::PIX, CieloTransaction::PIX) {}

CieloValeAlimentacaoProcessor::CieloValeAlimentacaoProcessor(CieloMethodBridge bridge)
    : CieloSimpleProcessor(bridge, QStringLiteral("vale alimentação"), FormasPagamentoAceitas::VALE_ALIMENTACAO,
                           CieloTransaction::VOUCHER_ALIMENTACAO) {}

CieloValeRefeicaoProcessor::CieloValeRefeicaoProcessor(CieloMethodBridge bridge)
    : CieloSimpleProcessor(bridge, QStringLiteral("vale refeição"), FormasPagamentoAceitas::VALE_REFEICAO,
                           CieloTransaction::VOUCHER_REFEICAO) {}

// The names differ on the two sides here: the gift form VALE_PRESENTE is sent as
// VOUCHER_BENEFICIOS.
CieloValePresenteProcessor::CieloValePresenteProcessor(CieloMethodBridge bridge)
    : CieloSimpleProcessor(bridge, QStringLiteral("vale presente"), FormasPagamentoAceitas::VALE_PRESENTE,
                           CieloTransaction::VOUCHER_BENEFICIOS) {}

// Fuel is another pair with unlike names, as VALE_COMBUSTIVEL goes out as VOUCHER_AUTO.
CieloValeCombustivelProcessor::CieloValeCombustivelProcessor(CieloMethodBridge bridge)
    : CieloSimpleProcessor(bridge, QStringLiteral("vale combustível"), FormasPagamentoAceitas::VALE_COMBUSTIVEL,
                           CieloTransaction::VOUCHER_AUTO) {}

// PagBank

Json PagbankBasePaymentProcessor::mountRequest(std::int64_t amountCents, PagbankTransactionType type,
                                               const std::optional<QString> &tefIdentifier) {
    Json request = Json::object();
    request["amount"] = amountCents;
    // The enumerator's numeric value is what the terminal receives, so renumbering
    // PagbankTransactionType changes the request.
    request["type"] = static_cast<int>(type);
    request["installmentType"] = 1;
    // The count is fixed at one, and process() ignores the card options, so a means that allows
    // installments is still sent as a single payment.
    request["installments"] = 1;
    request["userReference"] = optionalText(tefIdentifier);
    request["printReceipt"] = true;
    return request;
}

bool PagbankBasePaymentProcessor::supports(FormasPagamentoAceitas forma) const {
    // One class serves the four types, and the type given at construction decides which form it
    // accepts. Only the voucher type may cover several forms, through the shared voucher check.
    switch (m_type) {
    case PagbankTransactionType::CREDIT: return forma == FormasPagamentoAceitas::CREDIT;
    case PagbankTransactionType::DEBIT: return forma == FormasPagamentoAceitas::DEBIT;
    case PagbankTransactionType::PIX_QR: return forma == FormasPagamentoAceitas::PIX;
    case PagbankTransactionType::VOUCHER: return IsVoucherPayment::check(forma);
    }
    return false;
}

QCoro::Task<QVariant> PagbankBasePaymentProcessor::process(std::int64_t amountCents, std::optional<QString> tefIdentifier,
                                                           std::optional<CreditCardOptions>) {
    Json request = mountRequest(amountCents, m_type, tefIdentifier);
    QVariant answer;
    try {
        QCoro::Task<QVariant> paying = m_bridge.pay(std::move(request));
        answer = co_await std::move(paying);
    } catch (const PlatformError &e) {
        LogService::w(QStringLiteral("Erro ao comunicar com android nativo: ") + e.message() + QStringLiteral("."));
        // An empty answer doesn't equal "STARTED", so the handler treats a failed call like a
        // refused start: it releases the lock on a first attempt and only logs on a retry.
        answer = QVariant();
    } catch (...) {
        LogService::w(QStringLiteral("Erro ao processar pagamento ") + errorText(std::current_exception()));
        answer = QVariant();
    }
    co_return answer;
}

QCoro::Task<QVariant> PagbankVoucherProcessor::process(std::int64_t amountCents, std::optional<QString> tefIdentifier,
                                                       std::optional<CreditCardOptions> options) {
    logVoucher(amountCents, tefIdentifier);
    // Only the log line is added here; the qualified call runs the base version instead of this
    // override again.
    return PagbankBasePaymentProcessor::process(amountCents, std::move(tefIdentifier), options);
}

} // namespace pdv
