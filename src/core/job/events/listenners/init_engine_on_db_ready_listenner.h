#pragma once

#include <memory>

namespace pdv {

class DatabaseReadyEvent;
class EngineInitializer;

/// Starts the job engine each time the local database becomes ready.
class InitEngineOnDbReadyListenner {
public:
    /// Subscribes once for the whole process; later calls do nothing.
    static void listen(std::shared_ptr<EngineInitializer> initializer);
    /// Gets the database from the database service and starts the engine over it without waiting.
    static void handle(const std::shared_ptr<EngineInitializer> &initializer);
};

} // namespace pdv
