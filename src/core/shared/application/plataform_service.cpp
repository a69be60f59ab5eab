/*
 * Tells whether card payment is available by looking up the current platform in a fixed list.
 */
#include "core/shared/application/plataform_service.h"

#include "core/shared/cache/tovra_app_state.h"

#include <array>
#include <algorithm>

namespace pdv {

namespace {
// A platform missing from this list makes currPlataformSupportsTef answer false.
constexpr std::array kPaymentSupportedList{PlataformOptions::Stone, PlataformOptions::PagSeguro,
                                           PlataformOptions::Cielo};
} // namespace

bool PlataformService::currPlataformSupportsTef() {
    const PlataformOptions current = TovraAppState::currentPlataform();
    return std::ranges::find(kPaymentSupportedList, current) != kPaymentSupportedList.end();
}

} // namespace pdv
