#pragma once

#include <memory>

namespace pdv {

class AppDatabaseSource;
class Clock;
class EmitirNotaDependencyReactor;
class JobEngine;
class JobRepository;
class Scheduler;

/// The reactor of one engine start, watching the sales of the database open now; the database service's
/// StateError while none is open. Clock and scheduler must outlive it.
[[nodiscard]] std::shared_ptr<EmitirNotaDependencyReactor>
makeEmitirNotaDependencyReactor(std::shared_ptr<JobEngine> engine, std::shared_ptr<JobRepository> repository,
                                const AppDatabaseSource &databases, const Clock &clock, Scheduler &scheduler);

} // namespace pdv
