#pragma once

namespace pdv {

/// The paper width the DANFE image of an NFC-e is drawn for.
enum class LarguraDanfeNfce { mm80 = 80, mm58 = 58 };

/// 80 or 58, as the back office takes it.
[[nodiscard]] constexpr int larguraDanfe(LarguraDanfeNfce largura) noexcept { return static_cast<int>(largura); }

} // namespace pdv
