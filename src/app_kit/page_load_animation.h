#pragma once

#include <QEasingCurve>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <map>

namespace pdv {

/// An animation a page plays once the part it animates is first shown, registered under a name that the
/// page's layout looks up. Its starting state (transparent, unscaled, away from its place) holds from the
/// first frame until it starts.
struct PageLoadAnimation {
    enum class Effect { fade, scale, move };

    Effect effect = Effect::fade;
    /// fade: opacity; scale: factor; move: vertical offset in pixels (negative is above its place).
    double from = 0;
    double to = 1;
    std::chrono::milliseconds delay{0};
    std::chrono::milliseconds duration{0};
    QEasingCurve::Type curve = QEasingCurve::Linear;
    /// Plays again from its start each time it ends.
    bool loops = false;

    /// For QML: effect ("fade", "scale", "move"), from, to, delay and duration (ms), curve (QEasingCurve's
    /// number) and loops.
    [[nodiscard]] QVariantMap toVariantMap() const;
};

using PageLoadAnimations = std::map<QString, PageLoadAnimation>;

/// The animation under the name as a map for QML; empty for an unknown name.
[[nodiscard]] QVariantMap pageLoadAnimationMap(const PageLoadAnimations &animations, const QString &name);

} // namespace pdv
