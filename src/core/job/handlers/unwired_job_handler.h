#pragma once

#include "core/job/domain/ports/job_handler.h"

#include <QString>

namespace pdv {

/// A handler whose work the owning module has not wired in yet: each run fails with its tag, so the job
/// is retried or failed as its policy says instead of being recorded as done.
class UnwiredJobHandler : public JobHandler {
public:
    explicit UnwiredJobHandler(QString tag) : m_tag(std::move(tag)) {}
    [[nodiscard]] QCoro::Task<> call(JobEntity job) override;
    [[nodiscard]] const QString &tag() const { return m_tag; }

private:
    QString m_tag;
};

} // namespace pdv
