#pragma once

namespace pdv {

/// Something that moves jobs out of waiting_dependency when their data arrives, while started.
class JobDependencyReactor {
public:
    virtual ~JobDependencyReactor() = default;
    virtual void start() = 0;
    /// Stops at once; nothing of it runs afterwards.
    virtual void stop() = 0;
};

} // namespace pdv
