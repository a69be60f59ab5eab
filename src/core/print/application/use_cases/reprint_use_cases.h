#pragma once

#include "core/pessoa/application/use_cases/user_policy_authorizer.h"
#include "core/print/domain/entities/printer_job_group.h"
#include "shared/helpers/read_list.h"

#include <functional>
#include <memory>
#include <optional>

namespace pdv {

class Clock;
class IOrderPrintService;
class ImpressoraDataProvider;
class OrderPrintingJobDbRepository;
class ReprintLogRepository;

/// The stored events behind the print history, of one kind of sale and one sale when asked, oldest first.
class FindManyPrintingJobsUseCase {
public:
    explicit FindManyPrintingJobsUseCase(std::shared_ptr<OrderPrintingJobDbRepository> events);
    [[nodiscard]] QCoro::Task<ReadList<OrderPrintingJobEntity>> execute(std::optional<QString> tipoVenda = {},
                                                                        std::optional<QString> vendaId = {});

private:
    std::shared_ptr<OrderPrintingJobDbRepository> m_events;
};

/// The reprints of the events given, newest first.
class FindManyReprintLogsUseCase {
public:
    explicit FindManyReprintLogsUseCase(std::shared_ptr<ReprintLogRepository> logs);
    [[nodiscard]] QCoro::Task<ReadList<ReprintLogEntity>> execute(std::vector<QString> eventIds);

private:
    std::shared_ptr<ReprintLogRepository> m_logs;
};

/// Sends one history card's lines again to its printer, for a user whose profile allows reprints. The
/// event itself is left as it was: a reprint shows only through its log.
class ReprintOrderJobUseCase final : public UserPolicyAuthorizer {
public:
    using IdSource = std::function<QString()>;

    /// The clock stamps the logs and must outlive the use case; ids are new version-4 UUIDs by default.
    ReprintOrderJobUseCase(std::shared_ptr<OrderPrintingJobDbRepository> events,
                           std::shared_ptr<ReprintLogRepository> logs,
                           std::shared_ptr<ImpressoraDataProvider> impressoras,
                           std::shared_ptr<IOrderPrintService> printService,
                           std::shared_ptr<UsuarioPdvDataProvider> usuarios, const Clock &clock, IdSource newId = {});

    /// PermissionError "Usuário não possui permissão" before anything is read; NotFoundDomainError
    /// "Evento de impressão não encontrado: <id>"; the printer is used whether or not it is active here.
    /// A failed send is logged and reaches the caller; no log is stored for it.
    [[nodiscard]] QCoro::Task<> execute(PrinterJobGroup group, QString eventId, UsuarioPdvEntity usuario);

private:
    std::shared_ptr<OrderPrintingJobDbRepository> m_events;
    std::shared_ptr<ReprintLogRepository> m_logs;
    std::shared_ptr<ImpressoraDataProvider> m_impressoras;
    std::shared_ptr<IOrderPrintService> m_printService;
    const Clock &m_clock;
    IdSource m_newId;
};

} // namespace pdv
