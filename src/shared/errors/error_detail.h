#pragma once

#include <QString>

#include <exception>

namespace pdv {

/// The text form of a failure followed, in brackets, by what the library below it said (SQLite's own
/// English text, the statement) when it carries that: what the log writes. The operator sees only the text
/// form (errorText).
[[nodiscard]] QString errorLogText(const std::exception &error);
[[nodiscard]] QString errorLogText(const std::exception_ptr &error);

} // namespace pdv
