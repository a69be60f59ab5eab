/*
 * Exposes a fixed set of text styles to QML as a singleton, with static getters that C++ can call
 * without an instance. Each property reads the getter of the same name. The properties are
 * CONSTANT and have no change signal, so a getter must go on returning the same value: bindings
 * would not notice a different one.
 */
#pragma once

#include "app_kit/theme/text_style.h"

#include <QObject>
#include <QtQmlIntegration>

namespace pdv {

/// The product's own text styles, independent of the theme and of the screen width.
class TovraTypography : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(pdv::TextStyle titlePrimary READ titlePrimary CONSTANT)
    Q_PROPERTY(pdv::TextStyle titlePrimaryMedium READ titlePrimaryMedium CONSTANT)
    Q_PROPERTY(pdv::TextStyle titleAccent READ titleAccent CONSTANT)
    Q_PROPERTY(pdv::TextStyle subtitle READ subtitle CONSTANT)
    Q_PROPERTY(pdv::TextStyle bodyBoldBlackExo READ bodyBoldBlackExo CONSTANT)
    Q_PROPERTY(pdv::TextStyle bodyRegularBlackExo READ bodyRegularBlackExo CONSTANT)
    Q_PROPERTY(pdv::TextStyle bodyRegularBlackTransparentExo READ bodyRegularBlackTransparentExo CONSTANT)
    Q_PROPERTY(pdv::TextStyle bodyBoldBlackTransparentExo READ bodyBoldBlackTransparentExo CONSTANT)
    Q_PROPERTY(pdv::TextStyle baseButtonText READ baseButtonText CONSTANT)
    Q_PROPERTY(pdv::TextStyle sansRegularBlack READ sansRegularBlack CONSTANT)
    Q_PROPERTY(pdv::TextStyle sansBoldBlack READ sansBoldBlack CONSTANT)
    Q_PROPERTY(pdv::TextStyle sansRegularBlackTransparent READ sansRegularBlackTransparent CONSTANT)
    Q_PROPERTY(pdv::TextStyle sansBoldBlackTransparent READ sansBoldBlackTransparent CONSTANT)
    Q_PROPERTY(pdv::TextStyle sansBoldWhite READ sansBoldWhite CONSTANT)
    Q_PROPERTY(pdv::TextStyle sansLightWhite READ sansLightWhite CONSTANT)
public:
    using QObject::QObject;

    // "Exo 2"
    static TextStyle titlePrimary();
    // Differs from titlePrimary only in size, 20 px against 24.
    static TextStyle titlePrimaryMedium();
    static TextStyle titleAccent();
    // Currently equal to bodyBoldBlackExo (16 px, weight 600), but built separately, so changing
    // one leaves the other alone.
    static TextStyle subtitle();
    static TextStyle bodyBoldBlackExo();
    static TextStyle bodyRegularBlackExo();
    // bodyRegularBlackExo with a partly transparent colour.
    static TextStyle bodyRegularBlackTransparentExo();
    // bodyBoldBlackExo with that same transparency.
    static TextStyle bodyBoldBlackTransparentExo();
    /// No colour: the button's foreground applies.
    static TextStyle baseButtonText();

    // "GeneralSans" (kGeneralSansFamily), 14 px
    static TextStyle sansRegularBlack();
    // Weight 700, where sansRegularBlack has 500.
    static TextStyle sansBoldBlack();
    static TextStyle sansRegularBlackTransparent();
    static TextStyle sansBoldBlackTransparent();
    static TextStyle sansBoldWhite();
    // Weight 400, a step below the 500 of the regular styles.
    static TextStyle sansLightWhite();
};

} // namespace pdv
