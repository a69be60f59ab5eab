#pragma once

#include "core/job/domain/ports/job_handler.h"

#include <QString>

#include <functional>
#include <memory>

namespace pdv {

class VendaLocalOrRemoteRepository;

/// Deletes a shared table on the table-sharing server (delete_remote_mesa). After a deletion the socket's
/// MESA_CLOSED unmarks the table; a server that no longer has it gets the same from here. Every other
/// failure, a lost connection too, spends an attempt.
class DeleteRemoteMesaHandler final : public JobHandler {
public:
    using RepositoryFactory = std::function<std::shared_ptr<VendaLocalOrRemoteRepository>()>;

    static const QString tag;

    explicit DeleteRemoteMesaHandler(RepositoryFactory makeRepository);

    [[nodiscard]] QCoro::Task<> call(JobEntity job) override;

private:
    RepositoryFactory m_makeRepository;
};

} // namespace pdv
