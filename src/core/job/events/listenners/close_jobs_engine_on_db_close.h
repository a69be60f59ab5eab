#pragma once

#include <memory>

namespace pdv {

class EngineInitializer;

/// Stops the job engine each time the local database closes.
class CloseJobsEngineOnDbClose {
public:
    /// Subscribes once for the whole process; later calls do nothing.
    static void listen(std::shared_ptr<EngineInitializer> initializer);
    static void handle(const std::shared_ptr<EngineInitializer> &initializer);
};

} // namespace pdv
