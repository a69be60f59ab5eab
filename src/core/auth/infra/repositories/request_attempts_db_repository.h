#pragma once

#include "core/auth/domain/ports/request_attempts_repository.h"

#include <memory>

namespace pdv {

class AppDatabase;

/// The attempt log in the local-only table; insertion and trimming form one transaction, so a failure
/// leaves the table as it was.
class RequestAttemptsDbRepository final : public RequestAttemptsRepository {
public:
    explicit RequestAttemptsDbRepository(std::shared_ptr<AppDatabase> database) : m_db(std::move(database)) {}
    [[nodiscard]] QCoro::Task<> create(RequestAttemptEntity attempt) override;

private:
    std::shared_ptr<AppDatabase> m_db;
};

} // namespace pdv
