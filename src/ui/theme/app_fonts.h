#pragma once

#include <QStringList>

namespace pdv {

/// Resource paths of every bundled font file (":/fonts/...").
[[nodiscard]] QStringList bundledFontFiles();

/// Loads the bundled fonts into the application's font database; call before the QML engine is made.
/// A file that does not load is logged at error with its name. Returns the families that loaded.
QStringList loadBundledFonts();

} // namespace pdv
