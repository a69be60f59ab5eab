#pragma once

#include "core/print/infra/file_print_storage_policy.h"
#include "infrastructure/boot/boot_step.h"

#include <chrono>

namespace pdv {

class Clock;

/// Deletes the spooler's print files left from earlier runs: every file of the print folder modified more
/// than 300 s ago. Subfolders are not entered; a file that can't be read or deleted is skipped.
class CleanPrintFilesBootService final : public BootService {
public:
    static constexpr std::chrono::milliseconds maxAge{300'000};

    CleanPrintFilesBootService(FilePrintStoragePolicy storage, const Clock &clock);

    [[nodiscard]] QCoro::Task<> execute() override;
    [[nodiscard]] QString name() const override { return QStringLiteral("CleanPrintFilesBootService"); }

private:
    FilePrintStoragePolicy m_storage;
    const Clock &m_clock;
};

} // namespace pdv
