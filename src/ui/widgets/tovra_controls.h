#pragma once

#include <QJSValue>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration>

#include <vector>

namespace pdv {

/// One slot of the bottom bar, left to right.
struct BottomBarSlot {
    enum Kind { Acoes, Item, Placeholder, Middle };
    enum Side { None, Left, Right };
    Kind kind = Placeholder;
    Side side = None;
    int index = -1;   // into leftItems or rightItems, for Item
    friend bool operator==(const BottomBarSlot &, const BottomBarSlot &) = default;
};

/// "Ações", the left items padded to at least one, the empty middle slot under the centre button, and
/// the right items padded to at least two; padding slots are invisible and inert.
[[nodiscard]] std::vector<BottomBarSlot> bottomBarSlots(int leftCount, int rightCount);

/// Where the "Ações" menu sits in its box: the close button's centre over the "Ações" slot of five.
[[nodiscard]] double floatingMenuLeftInset(double boxWidth);

/// One entry's entrance on the menu's single run, as fractions of that run.
struct MenuEntrance {
    int index = 0;          // 0 the close button, 1 the lowest item, the item count the top one
    int timelineMs = 0;     // the entry's own time line, laid over the run
    double fadeBegin = 0, fadeEnd = 1;
    double slideBegin = 0, slideEnd = 1;
    double slideOffset = 0; // pixels below its place where the slide starts
};

/// The entrance of the entry with index `n` (fade and slide on its own time line, scaled onto the run).
[[nodiscard]] MenuEntrance floatingMenuEntrance(int n);

/// The run every entry is laid onto: the close button is set up last, so its time line sets the length.
inline constexpr int kFloatingMenuRunMs = 300;

/// An app-bar action is drawn from `child`, `icon` or `svg`; one of them must be there.
[[nodiscard]] constexpr bool isValidAppBarAction(bool hasChild, bool hasIcon, bool hasSvg) {
    return hasChild || hasIcon || hasSvg;
}

/// When a scroll asks for the next page: near the end (at most `threshold` left to scroll), with more to
/// load and nothing loading.
[[nodiscard]] bool shouldLoadMoreOnScroll(bool attached, bool hasMore, bool isLoading, double maxScrollExtent,
                                          double scrollOffset, double threshold);
/// When a list that cannot scroll (it does not fill its viewport) asks for the next page.
[[nodiscard]] bool shouldLoadMoreForViewport(bool mounted, bool hasMore, bool isLoading, bool attached,
                                             double maxScrollExtent);

/// Whether a key press with this text and these modifiers types into a field: a letter, a digit or a sign,
/// not a space, a control character or a shortcut. Such keys reaching a control that only presses were meant
/// for a field.
[[nodiscard]] bool typesText(const QString &text, Qt::KeyboardModifiers modifiers);

/// The layout rules of the bars, the floating menu and the infinite scroll, for their QML.
class TovraControls : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int floatingMenuRunMs READ floatingMenuRunMs CONSTANT)
public:
    using QObject::QObject;

    static int floatingMenuRunMs() { return kFloatingMenuRunMs; }
    /// [{kind: "acoes" | "item" | "placeholder" | "middle", side: "left" | "right" | "", index}]
    Q_INVOKABLE static QVariantList bottomBarSlots(int leftCount, int rightCount);
    Q_INVOKABLE static double floatingMenuLeftInset(double boxWidth) { return pdv::floatingMenuLeftInset(boxWidth); }
    /// {index, timelineMs, fadeBegin, fadeEnd, slideBegin, slideEnd, slideOffset}
    Q_INVOKABLE static QVariantMap floatingMenuEntrance(int n);
    Q_INVOKABLE static bool isValidAppBarAction(bool hasChild, bool hasIcon, bool hasSvg) {
        return pdv::isValidAppBarAction(hasChild, hasIcon, hasSvg);
    }
    /// Runs a control's action (a function given by the screen, or nothing). A failure it throws stops here:
    /// logged under `tag` and shown by the default reporter; an action that returns a handler's QmlTask
    /// reports its own failure (qmlAction).
    Q_INVOKABLE static void run(const QJSValue &action, const QString &tag, const QJSValue &argument = QJSValue());
    Q_INVOKABLE static bool isBlank(const QString &text) { return text.trimmed().isEmpty(); }
    Q_INVOKABLE static bool typesText(const QString &text, int modifiers) {
        return pdv::typesText(text, Qt::KeyboardModifiers(modifiers));
    }
    Q_INVOKABLE static bool shouldLoadMoreOnScroll(bool hasMore, bool isLoading, double maxScrollExtent,
                                                   double scrollOffset, double threshold) {
        return pdv::shouldLoadMoreOnScroll(true, hasMore, isLoading, maxScrollExtent, scrollOffset, threshold);
    }
    Q_INVOKABLE static bool shouldLoadMoreForViewport(bool hasMore, bool isLoading, double maxScrollExtent) {
        return pdv::shouldLoadMoreForViewport(true, hasMore, isLoading, true, maxScrollExtent);
    }
};

} // namespace pdv
