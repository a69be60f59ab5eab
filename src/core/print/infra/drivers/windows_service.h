#pragma once

#include "core/print/domain/ports/spooler_backend.h"

#include <QStringList>
#include <qcorotask.h>

#include <memory>

namespace pdv {

/// The printers installed in this system, for the printer form's picker of usb printers.
class WindowsService {
public:
    /// Without a spooler the list is empty.
    explicit WindowsService(std::shared_ptr<SpoolerBackend> spooler);

    /// The names trimmed, empty ones dropped, in the spooler's order; empty on any failure.
    [[nodiscard]] QCoro::Task<QStringList> listLocalPrinterNames() const;

private:
    std::shared_ptr<SpoolerBackend> m_spooler;
};

class ListLocalWindowsPrinterUseCase {
public:
    explicit ListLocalWindowsPrinterUseCase(std::shared_ptr<WindowsService> service);
    [[nodiscard]] QCoro::Task<QStringList> execute() const;

private:
    std::shared_ptr<WindowsService> m_service;
};

/// Over a new WindowsService on the spooler the printer provider was given.
[[nodiscard]] std::shared_ptr<ListLocalWindowsPrinterUseCase> makeListLocalWindowsPrinterUseCase();

} // namespace pdv
