/*
 * Lists the system's printers by asking the spooler and tidying the names it returns. The use case
 * passes the call on to the service, and the factory wires both to the spooler configured in the
 * printer provider.
 */
#include "core/print/infra/drivers/windows_service.h"

#include "core/print/infra/drivers/thermal_printer_provider.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"

namespace pdv {

WindowsService::WindowsService(std::shared_ptr<SpoolerBackend> spooler) : m_spooler(std::move(spooler)) {}

QCoro::Task<QStringList> WindowsService::listLocalPrinterNames() const {
    if (!m_spooler) co_return QStringList{};
    const std::shared_ptr<SpoolerBackend> spooler = m_spooler;
    QStringList listed;
    std::exception_ptr failure;
    try {
        listed = co_await spooler->listPrinterNames();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        LogService::w(QStringLiteral("(PRINT): não foi possível listar as impressoras: ") + errorText(failure));
        // The caller can't tell a failure from a system without printers; only the log shows it.
        co_return QStringList{};
    }
    QStringList names;
    for (const QString &name : listed) {
        // "  Caixa 1 " becomes "Caixa 1" and a blank name is dropped; duplicates stay.
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty()) names << trimmed;
    }
    co_return names;
}

ListLocalWindowsPrinterUseCase::ListLocalWindowsPrinterUseCase(std::shared_ptr<WindowsService> service)
    : m_service(std::move(service)) {}

QCoro::Task<QStringList> ListLocalWindowsPrinterUseCase::execute() const {
    // Keeps the service alive during the await, even if the use case is destroyed.
    const std::shared_ptr<WindowsService> service = m_service;
    const QStringList names = co_await service->listLocalPrinterNames();
    co_return names;
}

std::shared_ptr<ListLocalWindowsPrinterUseCase> makeListLocalWindowsPrinterUseCase() {
    // Takes the spooler as it is now: a later configure doesn't reach this use case.
    return std::make_shared<ListLocalWindowsPrinterUseCase>(
        std::make_shared<WindowsService>(ThermalPrinterProvider::spooler()));
}

} // namespace pdv
