#pragma once

#include <QStringView>

namespace pdv {

/// The line a button that has no action of its own writes when pressed.
inline constexpr QStringView kButtonPressedLine = u"Button pressed ...";

/// Writes the text and a line break to the standard output in UTF-8, flushed at once.
void writeStdoutLine(QStringView text);

/// The whole action of a button that does nothing else: writes "Button pressed ..." to the standard output.
void printButtonPressed();

} // namespace pdv
