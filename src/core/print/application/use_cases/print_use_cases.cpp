/*
 * Turns four print requests into calls on the receipt facade, the NFC-e facade or the token
 * service. The statement and the NFC-e start from a stored row, which is mapped to a sale and
 * flattened into a CheckoutPrintingEntity; the bill takes the sale it is handed, and the printer
 * test takes a generated sample. Shared services are copied into locals before the awaited call,
 * so the coroutine frame owns them while it is suspended. Only the token test opens a printer
 * here, so only that path has to release it.
 */
#include "core/print/application/use_cases/print_use_cases.h"

#include "core/fiscal/domain/entities/feedback_emissao_fiscal.h"
#include "core/fiscal/domain/entities/resumo_fiscal_entity.h"
#include "core/pdv_application/actions/check_internet.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/print/application/services/checkout_print_facade.h"
#include "core/print/application/services/nfce_print_facade.h"
#include "core/print/application/tickets/ficha_print_service.h"
#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "core/venda/infra/repositories/venda_db_repository.h"
#include "shared/errors/errors.h"
#include "shared/helpers/requires_internet_guard.h"
#include "shared/log/log_service.h"

namespace pdv {

namespace {

// Either source is enough. A sale with no fiscal summary still returns true when its emission
// feedback says inQueue, and a summary in some other status does not rule that out; with neither,
// the result is false.
bool printsContingencia(const VendaDomain &venda) {
    const auto &resumo = venda.resumoFiscal();
    if (resumo && (resumo->status == QLatin1String("EMITIDA") || resumo->status == QLatin1String("PENDENTE"))) {
        return true;
    }
    const auto &feedback = venda.feedbackEmissaoFiscal();
    return feedback && feedback->reason == ExecutionReason::inQueue;
}

// The guard reads the connectivity service's raw flag at the moment of the request.
class OnlineNow final : public InternetStatus {
public:
    [[nodiscard]] bool isOnline() const override { return checkInternet(); }
};

} // namespace

PrintExtratoUseCase::PrintExtratoUseCase(std::shared_ptr<VendaDbRepository> vendas,
                                         std::shared_ptr<CheckoutPrintFacade> facade)
    : m_vendas(std::move(vendas)), m_facade(std::move(facade)) {}

QCoro::Task<> PrintExtratoUseCase::execute(bool detalhada, ImpressoraEntity impressora, QString vendaId) {
    LogService::i(QStringLiteral("(PrintExtratoUseCase) Imprimindo extrato da venda ") + vendaId);
    const std::shared_ptr<VendaDbRepository> vendas = m_vendas;
    const std::optional<VendaRow> row = co_await vendas->getVendaById(vendaId);
    if (!row) throw NotFoundDomainError(QStringLiteral("Venda não encontrada com id ") + vendaId);
    // The row is dereferenced only after the check above; the mapped sale must outlive the
    // snapshot and the contingency test, which both read it.
    const VendaPtr venda = VendaDomainMapper::fromRow(*row);
    CheckoutPrintingEntity data = CheckoutPrintingEntity::fromVenda(*venda, detalhada);
    CheckoutPrintFlags flags;
    // A statement is always flagged as a reprint, unlike the bill below, where the caller decides.
    flags.reprinting = true;
    flags.printContingencia = printsContingencia(*venda);
    const std::shared_ptr<CheckoutPrintFacade> facade = m_facade;
    co_await facade->handle(std::move(data), std::move(impressora), flags);
}

PrintExistentVendaUseCase::PrintExistentVendaUseCase(std::shared_ptr<CheckoutPrintFacade> facade)
    : m_facade(std::move(facade)) {}

QCoro::Task<> PrintExistentVendaUseCase::execute(bool detalhada, bool partial, ImpressoraEntity impressora,
                                                 bool reprinting, VendaPtr venda) {
    CheckoutPrintingEntity data = CheckoutPrintingEntity::fromVenda(*venda, detalhada);
    CheckoutPrintFlags flags;
    // printContingencia is left at its default on purpose: this path has no fiscal test of its
    // own.
    flags.partial = partial;
    flags.reprinting = reprinting;
    const std::shared_ptr<CheckoutPrintFacade> facade = m_facade;
    co_await facade->handle(std::move(data), std::move(impressora), flags);
    // The sale is still valid here because the coroutine holds its own VendaPtr; only the snapshot
    // was moved away. The line is reached only when handle() did not throw.
    LogService::i(QStringLiteral("(PrintExistentVendaUseCase) Impressão da venda ") + venda->id() +
                  QStringLiteral(" enviada"));
}

PrintNfceUseCase::PrintNfceUseCase(std::shared_ptr<VendaDbRepository> vendas, std::shared_ptr<NfcePrintFacade> facade)
    : m_vendas(std::move(vendas)), m_facade(std::move(facade)) {}

QCoro::Task<> PrintNfceUseCase::execute(QString vendaId, ImpressoraEntity impressora) {
    // Checked before the database is touched, so an offline terminal fails at once. The result
    // holds for this moment only; the connection can still drop during the awaits that follow.
    const OnlineNow online;
    requiresInternetGuard(&online);
    const std::shared_ptr<VendaDbRepository> vendas = m_vendas;
    const std::optional<VendaRow> row = co_await vendas->getVendaById(vendaId);
    if (!row) throw NotFoundDomainError(QStringLiteral("Venda não encontrada"));
    const VendaPtr venda = VendaDomainMapper::fromRow(*row);
    const auto &resumo = venda->resumoFiscal();
    // A missing summary and one that is not issued end in the same error; the null test must come
    // first.
    if (!resumo || !resumo->isEmitida()) throw ValidationDomainError(QStringLiteral("A venda não possui nota emitida"));
    CheckoutPrintingEntity data = CheckoutPrintingEntity::fromVenda(*venda, false);
    const std::shared_ptr<NfcePrintFacade> facade = m_facade;
    co_await facade->handle(std::move(data), std::move(impressora));
}

PrintPrinterTestUseCase::PrintPrinterTestUseCase(PrintMockGenerator mocks, std::shared_ptr<CheckoutPrintFacade> facade,
                                                 std::shared_ptr<FichaPrintService> fichas)
    : m_mocks(mocks), m_facade(std::move(facade)), m_fichas(std::move(fichas)) {}

QCoro::Task<> PrintPrinterTestUseCase::execute(ImpressoraEntity impressora) {
    // The sample carries a senha only if this printer is set to print one, so the test paper
    // matches its configuration.
    const std::optional<QString> senha =
        impressora.imprimirSenha ? std::optional<QString>(QStringLiteral("123")) : std::nullopt;
    if (!impressora.modoFicha) {
        const std::shared_ptr<CheckoutPrintFacade> facade = m_facade;
        CheckoutPrintingEntity amostra = m_mocks.generateCheckoutMock(senha);
        // Inactive::print is passed because a printer under test may not be active yet.
        co_await facade->handle(std::move(amostra), std::move(impressora), {}, CheckoutPrintFacade::Inactive::print);
        co_return;
    }
    const OrderPrintingJobEntity fichas = m_mocks.generateFichaMock(senha);
    std::exception_ptr failure;
    try {
        // Kept inside the try so that a printer that is not ready also goes through the release
        // below.
        const ThermalPrinterProvider::Driver driver = co_await ThermalPrinterProvider::getReadyOrThrow(impressora);
        const std::shared_ptr<FichaPrintService> service = m_fichas;
        co_await service->send(fichas, driver, false);
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs on success and on failure alike; the exception waits until the drivers are released,
    // since a catch block cannot co_await.
    co_await ThermalPrinterProvider::clearAll();
    if (failure) std::rethrow_exception(failure);
}

} // namespace pdv
