#pragma once

// What a person sees in a window, checked item by item: text that can't be read against what lies behind
// it, a popup that runs past the window's edges, a money or quantity text in a foreign number form, and a
// raw id where a name belongs.

#include <QColor>
#include <QList>
#include <QString>

class QQuickItem;
class QQuickWindow;

namespace pdv::test {

struct AuditFinding {
    enum class Kind { Contrast, OutsideWindow, NumberForm, RawId, Unreached, NoRing, RingContrast, KeyUnderDialog, HiddenStop, OutOfSight, OutOfOrder };
    Kind kind;
    /// The item's nearest named ancestor and its own name or type ("pagamentoBody/StyledText").
    QString item;
    /// What the item shows (a popup: its first text).
    QString text;
    /// Why it fails, with the figures ("contraste 1,00:1, #ffffff sobre #ffffff").
    QString detail;
};

/// "contraste", "fora da janela", "número", "id", and the keyboard's: "sem Tab", "sem anel", "anel sem
/// contraste", "tecla sob o diálogo", "foco escondido", "foco fora de vista", "fora de ordem"
[[nodiscard]] QString kindName(AuditFinding::Kind kind);
/// One line naming the item, its text and the fault.
[[nodiscard]] QString describe(const AuditFinding &finding);

/// The colour drawn where nothing else is: the theme's background.
struct AuditOptions {
    QColor background{Qt::white};
};

/// Walks the window's visible items, popups included. With a modal popup open only the popups are read:
/// the page under the dimmer was read without it.
[[nodiscard]] QList<AuditFinding> auditWindow(QQuickWindow *window, const AuditOptions &options = {});

/// The item's nearest named ancestor and its own name or type, as findings name it.
[[nodiscard]] QString auditName(const QQuickItem *item);

/// WCAG's contrast ratio of two opaque colours, 1 to 21.
[[nodiscard]] double contrastRatio(const QColor &a, const QColor &b);

} // namespace pdv::test
