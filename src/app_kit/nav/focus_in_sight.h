#pragma once

class QCoreApplication;

namespace pdv {

/// Scrolls every list and scrolled area that a control lies in so that the control, as it takes the keyboard
/// (by Tab, the arrow keys or a dialog's first focus), shows with the margin its focus ring needs. A tap's
/// focus is left alone: what was tapped is already in sight, and the content must not jump under the finger.
void installFocusInSight(QCoreApplication *app);

} // namespace pdv
