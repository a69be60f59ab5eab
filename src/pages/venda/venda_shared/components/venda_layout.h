/*
 * Gives QML a singleton through which it reaches the sale screens' layout rules and formats. Its
 * methods are static, keep no state and pass their arguments on to venda_layout or, for the tint,
 * to applyWhiteMask().
 */
#pragma once

#include "pages/venda/venda_shared/components/venda_layout_rules.h"

#include "app_kit/custom_functions.h"

#include <QColor>
#include <QObject>
#include <QtQmlIntegration>

namespace pdv {

/// The sale screens' window-size rules and formats for QML: VendaLayout.produtosCrossCount(Window.height).
class VendaLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The four margins come from one narrowMargins() result, each method picking a field, so for
    // the same width they belong together. The singleton announces no changes: a QML binding
    // follows a resize because the window's width is passed as an argument.
    Q_INVOKABLE static int lancadosMargin(qreal width) { return venda_layout::narrowMargins(width).lancados; }
    Q_INVOKABLE static int grupoGridLeft(qreal width) { return venda_layout::narrowMargins(width).grupoGridLeft; }
    Q_INVOKABLE static int grupoGridRight(qreal width) { return venda_layout::narrowMargins(width).grupoGridRight; }
    Q_INVOKABLE static int painelAbertoMargin(qreal width) { return venda_layout::narrowMargins(width).painelAberto; }
    Q_INVOKABLE static int produtosCrossCount(qreal height) { return venda_layout::produtosCrossCount(height); }
    Q_INVOKABLE static int gruposCrossCount(qreal height) { return venda_layout::gruposCrossCount(height); }
    Q_INVOKABLE static qreal produtosAspect(qreal width, qreal height) {
        return venda_layout::produtosAspect(width, height);
    }
    Q_INVOKABLE static QString valor(double amount) { return venda_layout::valorPtBr(amount); }
    // The height depends on the discount total alone, so the binding must pass the current one.
    Q_INVOKABLE static int summaryHeight(double totalDesconto) { return venda_layout::summaryHeight(totalDesconto); }
    /// A group colour seen through white: the background of what belongs to the group.
    Q_INVOKABLE static QColor tint(const QColor &color) { return applyWhiteMask(color); }
    Q_INVOKABLE static qreal cameraPanelWidth(qreal width) { return venda_layout::cameraPanelWidth(width); }
};

} // namespace pdv
