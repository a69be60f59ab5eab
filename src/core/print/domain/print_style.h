#pragma once

namespace pdv {

/// Where a printed line sits on the paper.
enum class PrintAlign { left, center, right };

/// The text style of a printed line: emphasis, white on black, alignment and character magnification
/// (height and width from 1 to 8).
struct PrintStyle {
    bool bold = false;
    bool reverse = false;
    PrintAlign align = PrintAlign::left;
    int height = 1;
    int width = 1;

    bool operator==(const PrintStyle &) const = default;
};

/// The roll the printer takes; both drivers use mm80.
enum class PaperWidth { mm58, mm80 };

/// Characters of a size-1 line: 32 on 58 mm paper, 48 on 80 mm.
[[nodiscard]] constexpr int charactersPerLine(PaperWidth paper) noexcept {
    return paper == PaperWidth::mm58 ? 32 : 48;
}

} // namespace pdv
