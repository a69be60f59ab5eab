#pragma once

// What a person with a keyboard and no mouse finds in a window: the focus walked with Tab once round, and
// every control a tap would press checked against the stops that walk reached.

#include "ui/screen_audit.h"

class QQuickWindow;

namespace pdv::test {

/// Tabs through the window until the focus comes back to where it was (at most `maxTabs` presses) and
/// reports, as findings of the kinds below:
/// - "sem Tab": a shown, enabled control that takes taps (a button, a mouse area, a tap handler) which no
///   stop reached, neither itself, nor a stop inside it or beside it;
/// - "sem anel": a stop, other than a text field (its border shows its focus), that shows no focus ring;
/// - "anel sem contraste": a ring with a point on its edge where none of its lines, as drawn, reaches 3:1 against
///   what lay there before it showed; or where none of them is drawn at all ("anel cortado": a list, a scrolled
///   area, a clipping box or the window's edge cuts it away; "anel coberto": something drawn over it);
/// - "tecla sob o diálogo": a stop outside the dialog that owns the keyboard;
/// - "foco escondido": a stop on a page of tabs that is not the one shown;
/// - "foco fora de vista": a stop whose ring, once it has the keys, lies beyond the window or beyond the
///   stretch of its scrolled area that shows;
/// - "fora de ordem": a stop that Tab reaches from one lying wholly below it, not in a column to its left (the
///   screen is read from the top down, a column at a time); the step round from the last stop to the first
///   and a step between the page and a dialog do not count.
/// With a dialog open only its controls count; without one, the page's. The focus is put back at the end.
[[nodiscard]] QList<AuditFinding> tabWalk(QQuickWindow *window, int maxTabs = 160);

} // namespace pdv::test
