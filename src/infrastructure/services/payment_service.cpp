/*
 * Decides whether a payment can go to the acquirer's terminal and forwards it to the handler of
 * the current platform. The factories choose that handler once, when the service is made. Calls
 * that need one go through handler(), which throws where there is none, so canProceedWithTef() is
 * the question to ask first.
 */
#include "infrastructure/services/payment_service.h"

#include "core/pagamento/domain/entities/pagamento_entity.h"
#include "core/shared/application/plataform_service.h"
#include "core/shared/cache/tovra_app_state.h"
#include "shared/errors/errors.h"

#include <algorithm>
#include <array>

namespace pdv {

namespace {

using pagamento::FormasPagamentoAceitas;

// A form missing from this list is refused, so a new one stays off the terminal until it is added
// here.
constexpr std::array kTefForms{FormasPagamentoAceitas::CREDIT,           FormasPagamentoAceitas::DEBIT,
                               FormasPagamentoAceitas::PIX,              FormasPagamentoAceitas::VALE_ALIMENTACAO,
                               FormasPagamentoAceitas::VALE_REFEICAO,    FormasPagamentoAceitas::VALE_PRESENTE,
                               FormasPagamentoAceitas::VALE_COMBUSTIVEL};

} // namespace

bool PaymentService::canProceedWithTef(const MeioPagamentoEntity &meioPagamento) const {
    if (!PlataformService::currPlataformSupportsTef()) return false;
    if (!meioPagamento.tefAtivo) return false;
    // A means without a form has nothing to look up and is refused.
    const std::optional<FormasPagamentoAceitas> forma = meioPagamento.formaPagamentoFiscal.forma;
    return forma && std::ranges::find(kTefForms, *forma) != kTefForms.end();
}

AdquirenteHandler &PaymentService::handler() const {
    if (!m_handler) throw ValidationDomainError(QStringLiteral("Current plataform doesn't support tef"));
    return *m_handler;
}

QString PaymentService::generateTefIdentifier() { return handler().generateTefIdentifier(); }

Adquirente PaymentService::adquirente() const { return handler().adquirente(); }

// The payment is taken by value, so it lives in the coroutine until it is moved on. Being a
// coroutine, this gives the missing-handler error to whoever awaits the task, while the two calls
// above throw directly.
QCoro::Task<> PaymentService::processPayment(PagamentoEntity pagamento) {
    AdquirenteHandler &current = handler();
    QCoro::Task<> processing = current.processPayment(std::move(pagamento));
    co_await std::move(processing);
}

std::unique_ptr<AdquirenteHandler> makeCurrentAdquirenteHandler(PlatformChannels &channels) {
    switch (TovraAppState::currentPlataform()) {
    case PlataformOptions::Stone: return makeStoneAdquirenteHandler(channels);
    case PlataformOptions::PagSeguro: return makePagbankAcquirerHandler(channels);
    case PlataformOptions::Cielo: return makeCieloAdquirenteHandler(channels);
    // A null handler is a valid result: the service is still built and refuses only when a
    // terminal call is made.
    case PlataformOptions::Windows:
    case PlataformOptions::Unkown: return nullptr;
    }
    return nullptr;
}

std::unique_ptr<AdquirenteHandler> makeCurrentAdquirenteHandler() {
    return makeCurrentAdquirenteHandler(defaultPlatformChannels());
}

std::unique_ptr<IPaymentService> makePaymentService(PlatformChannels &channels) {
    return std::make_unique<PaymentService>(makeCurrentAdquirenteHandler(channels));
}

std::unique_ptr<IPaymentService> makePaymentService() { return makePaymentService(defaultPlatformChannels()); }

} // namespace pdv
