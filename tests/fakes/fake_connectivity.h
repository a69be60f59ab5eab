#pragma once

#include "core/shared/application/connectivity.h"

namespace pdv::test {

/// The connectivity service as a test sets it: raw and stable alike, changed through `stable`.
class FakeConnectivity final : public Connectivity {
public:
    ValueNotifier<bool> stable{true};
    [[nodiscard]] bool isOnline() const override { return stable.value(); }
    [[nodiscard]] const ValueNotifier<bool> &stableOnline() const override { return stable; }
    [[nodiscard]] Stream<bool> rawChanges() const override { return {}; }
    [[nodiscard]] QCoro::Task<bool> forceRefresh() override { co_return stable.value(); }
};

} // namespace pdv::test
