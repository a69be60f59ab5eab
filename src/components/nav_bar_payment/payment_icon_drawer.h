#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

namespace pdv {

/// The payment screens' stroke icons, drawn by TovraIcon like the design system's (100 × 100 frame).
class PaymentIconDrawer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString taxas READ taxas CONSTANT)
    Q_PROPERTY(QString descontoAcrescimo READ descontoAcrescimo CONSTANT)
public:
    using QObject::QObject;

    /// A long receipt.
    static QString taxas();
    /// A plus over a minus.
    static QString descontoAcrescimo();
    static QString dinheiro();
    static QString pix();
    static QString cartao();
    /// A fork and knife, for the meal and other vouchers.
    static QString vale();
};

} // namespace pdv
