/*
 * Holds the layout arithmetic, paging conditions and action calls behind the QML controls. The
 * free functions compute plain values from their arguments and keep no state; the TovraControls
 * methods of the same name wrap the results in variant lists and maps that QML can read. run is
 * the exception, as it calls into JavaScript and passes failures to the log and the reporter.
 */
#include "ui/widgets/tovra_controls.h"

#include "app_kit/qml_action.h"
#include "shared/log/log_service.h"

#include <algorithm>

namespace pdv {

std::vector<BottomBarSlot> bottomBarSlots(int leftCount, int rightCount) {
    std::vector<BottomBarSlot> out;
    out.push_back({BottomBarSlot::Acoes, BottomBarSlot::None, -1});
    // Running to at least one left slot, and below to at least two right ones, gives a bar of five
    // or more. Counts 0 and 1 yield acoes, placeholder, middle, item 0, placeholder.
    for (int i = 0; i < std::max(leftCount, 1); ++i)
        out.push_back(i < leftCount ? BottomBarSlot{BottomBarSlot::Item, BottomBarSlot::Left, i}
                                      : BottomBarSlot{BottomBarSlot::Placeholder, BottomBarSlot::Left, -1});
    out.push_back({BottomBarSlot::Middle, BottomBarSlot::None, -1});
    for (int i = 0; i < std::max(rightCount, 2); ++i)
        out.push_back(i < rightCount ? BottomBarSlot{BottomBarSlot::Item, BottomBarSlot::Right, i}
                                       : BottomBarSlot{BottomBarSlot::Placeholder, BottomBarSlot::Right, -1});
    return out;
}

bool typesText(const QString &text, Qt::KeyboardModifiers modifiers) {
    // Shift isn't in the mask, so capitals still count as typing.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.isPrint() && !ch.isSpace(); });
}

double floatingMenuLeftInset(double boxWidth) {
    // A box 800 wide gives 80 - 39 + 3 = 44; at 360 or less the result is held at 0.
    return std::max(0.0, 0.1 * boxWidth - 39 + 3);
}

MenuEntrance floatingMenuEntrance(int n) {
    n = std::max(n, 0);
    // The clamp turns the -100 of n = 0 into 0 and stops the delay growing at 300 from n = 4 on.
    const int fadeStart = std::clamp((n - 1) * 100, 0, 300);
    const int fadeLength = n == 0 ? 200 : n == 1 ? 400 : 600;
    const int slideStart = n <= 1 ? 0 : n * 50 + 200;
    const int slideLength = n == 0 ? 300 : n == 1 ? 500 : 800;
    // The later of the two ends sets the length. For n = 3 the fade runs 200 to 800 and the slide
    // 350 to 1150, so the fade covers about 0.17 to 0.70 of the time line and the slide 0.30 to 1.
    // The shortest length is 300, at n = 0, so the divisions never meet zero.
    const int timeline = std::max(fadeStart + fadeLength, slideStart + slideLength);
    const double t = timeline;
    return {n,
            timeline,
            fadeStart / t,
            (fadeStart + fadeLength) / t,
            slideStart / t,
            (slideStart + slideLength) / t,
            (n + 1) * 40.0};
}

bool shouldLoadMoreOnScroll(bool attached, bool hasMore, bool isLoading, double maxScrollExtent,
                            double scrollOffset, double threshold) {
    if (!attached || !hasMore || isLoading) return false;
    // With an extent of 1000, an offset of 850 and a threshold of 200, 150 is left and the next
    // page is due.
    return maxScrollExtent - scrollOffset <= threshold;
}

bool shouldLoadMoreForViewport(bool mounted, bool hasMore, bool isLoading, bool attached, double maxScrollExtent) {
    if (!mounted || !hasMore || isLoading || !attached) return false;
    return maxScrollExtent == 0;
}

void TovraControls::run(const QJSValue &action, const QString &tag, const QJSValue &argument) {
    if (!action.isCallable()) return;
    // An undefined argument is left out of the call, so the action sees no parameter at all.
    const QJSValue result = argument.isUndefined() ? action.call() : action.call({argument});
    if (!result.isError()) return;
    LogService::e(QStringLiteral("(%1): falha na ação do controle: %2").arg(tag, result.toString()));
    // There may be no default reporter; the failure is then only logged.
    if (ActionFailureReporter *reporter = defaultActionFailureReporter())
        reporter->reportActionFailure(result.property(QStringLiteral("message")).toString());
}

QVariantList TovraControls::bottomBarSlots(int leftCount, int rightCount) {
    QVariantList out;
    // The pdv:: prefix is needed: inside the class the bare name means this method, not the free
    // function.
    for (const BottomBarSlot &slot : pdv::bottomBarSlots(leftCount, rightCount)) {
        // Both tables are indexed by enum value, so their order must follow Kind and Side.
        static const char *const kinds[] = {"acoes", "item", "placeholder", "middle"};
        static const char *const sides[] = {"", "left", "right"};
        out.append(QVariantMap{{QStringLiteral("kind"), QString::fromLatin1(kinds[slot.kind])},
                               {QStringLiteral("side"), QString::fromLatin1(sides[slot.side])},
                               {QStringLiteral("index"), slot.index}});
    }
    return out;
}

QVariantMap TovraControls::floatingMenuEntrance(int n) {
    const MenuEntrance e = pdv::floatingMenuEntrance(n);
    return {{QStringLiteral("index"), e.index},          {QStringLiteral("timelineMs"), e.timelineMs},
            {QStringLiteral("fadeBegin"), e.fadeBegin},  {QStringLiteral("fadeEnd"), e.fadeEnd},
            {QStringLiteral("slideBegin"), e.slideBegin}, {QStringLiteral("slideEnd"), e.slideEnd},
            {QStringLiteral("slideOffset"), e.slideOffset}};
}

} // namespace pdv
