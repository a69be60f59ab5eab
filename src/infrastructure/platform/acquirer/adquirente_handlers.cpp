#include "infrastructure/platform/acquirer/adquirente_handlers.h"

#include "core/pagamento/domain/entities/pagamento_entity.h"
#include "infrastructure/platform/acquirer/tef_identifier.h"

namespace pdv {

namespace {

CreditCardOptions creditCardOptions(const MeioPagamentoEntity &meio) {
    return CreditCardOptions{meio.isParcelavel, meio.tipoParcelamento};
}

template <class... Processor, class Bridge>
PaymentProcessors processorsOf(Bridge bridge) {
    PaymentProcessors processors;
    (processors.push_back(std::make_unique<Processor>(bridge)), ...);
    return processors;
}

} // namespace

QCoro::Task<> SendAndForgetAdquirenteHandler::processPayment(PagamentoEntity pagamento) {
    const MeioPagamentoEntity &meio = pagamento.meioPagamento();
    PaymentProcessor &processor = pickPaymentProcessor(m_processors, meio.formaPagamentoFiscal.forma);
    const std::int64_t cents = pagamento.valor().toCents();
    std::optional<QString> tefIdentifier = pagamento.tefIdentifier();
    const CreditCardOptions options = creditCardOptions(meio);
    QCoro::Task<QVariant> processing = processor.process(cents, std::move(tefIdentifier), options);
    co_await std::move(processing);
}

QString StoneAdquirenteHandler::generateTefIdentifier() const { return generateStoneTefIdentifier(); }

QString CieloAdquirenteHandler::generateTefIdentifier() const { return generateAlphanumericTefIdentifier(); }

QString PagbankAdquirenteHandler::generateTefIdentifier() const { return generateAlphanumericTefIdentifier(); }

QCoro::Task<> PagbankAdquirenteHandler::processPayment(PagamentoEntity pagamento) {
    const MeioPagamentoEntity &meio = pagamento.meioPagamento();
    PaymentProcessor &processor = pickPaymentProcessor(m_processors, meio.formaPagamentoFiscal.forma);
    const std::int64_t cents = pagamento.valor().toCents();
    std::optional<QString> tefIdentifier = pagamento.tefIdentifier();
    const CreditCardOptions options = creditCardOptions(meio);
    QCoro::Task<QVariant> processing = processor.process(cents, std::move(tefIdentifier), options);
    co_await std::move(processing);
}

std::unique_ptr<AdquirenteHandler> makeStoneAdquirenteHandler(PlatformChannels &channels) {
    return std::make_unique<StoneAdquirenteHandler>(
        processorsOf<StoneCreditProcessor, StoneDebitProcessor, StonePixProcessor, StoneVoucherProcessor>(
            StoneMethodBridge(channels)));
}

std::unique_ptr<AdquirenteHandler> makeCieloAdquirenteHandler(PlatformChannels &channels) {
    return std::make_unique<CieloAdquirenteHandler>(
        processorsOf<CieloCreditProcessor, CieloDebitProcessor, CieloPixProcessor, CieloValeAlimentacaoProcessor,
                     CieloValeRefeicaoProcessor, CieloValePresenteProcessor, CieloValeCombustivelProcessor>(
            CieloMethodBridge(channels)));
}

std::unique_ptr<AdquirenteHandler> makePagbankAcquirerHandler(PlatformChannels &channels) {
    return std::make_unique<PagbankAdquirenteHandler>(
        processorsOf<PagbankCreditProcessor, PagbankDebitProcessor, PagbankPixProcessor, PagbankVoucherProcessor>(
            PagseguroMethodBridge(channels)),
        PagseguroMethodBridge(channels), PagseguroEventBridge(channels));
}

} // namespace pdv
