/*
 * Turns a registered page animation into the plain map that QML reads: a lookup by name finds the
 * struct, whose fields become values under fixed keys.
 */
#include "app_kit/page_load_animation.h"

namespace pdv {

QVariantMap PageLoadAnimation::toVariantMap() const {
    QString name;
    switch (effect) {
    case Effect::fade: name = QStringLiteral("fade"); break;
    case Effect::scale: name = QStringLiteral("scale"); break;
    case Effect::move: name = QStringLiteral("move"); break;
    }
    // The counts are cast to qint64 because their own type varies between standard libraries,
    // while QVariant takes qint64 on each platform.
    return {{QStringLiteral("effect"), name},
            {QStringLiteral("from"), from},
            {QStringLiteral("to"), to},
            {QStringLiteral("delay"), qint64(delay.count())},
            {QStringLiteral("duration"), qint64(duration.count())},
            {QStringLiteral("curve"), int(curve)},
            {QStringLiteral("loops"), loops}};
}

QVariantMap pageLoadAnimationMap(const PageLoadAnimations &animations, const QString &name) {
    const auto it = animations.find(name);
    return it == animations.end() ? QVariantMap() : it->second.toVariantMap();
}

} // namespace pdv
