#pragma once

#include <QStringView>

namespace pdv {

/// The line a button that has no action of its own writes when pressed.
inline constexpr QStringView kButtonPressedLine = u"Button pressed ...";

/// The line an icon button of a registration screen that has no action of its own writes when pressed.
inline constexpr QStringView kIconButtonPressedLine = u"IconButton pressed ...";

/// Writes the text and a line break to the standard output in UTF-8, flushed at once.
void writeStdoutLine(QStringView text);

/// The whole action of a button that does nothing else: writes "Button pressed ..." to the standard output.
void printButtonPressed();

/// The whole action of an icon button that does nothing else: writes "IconButton pressed ...".
void printIconButtonPressed();

} // namespace pdv
