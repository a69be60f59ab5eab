#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

namespace pdv {

/// The stroke icons of the design system as SVG texts on a 100 × 100 frame, with "{STROKE_WIDTH}" and
/// (on the main outline) "{FILL_COLOR}" for TovraIcon to fill in.
class TovraIconDrawer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString acoes READ acoes CONSTANT)
    Q_PROPERTY(QString conta READ conta CONSTANT)
    Q_PROPERTY(QString salvar READ salvar CONSTANT)
    Q_PROPERTY(QString comandas READ comandas CONSTANT)
    Q_PROPERTY(QString pagamento READ pagamento CONSTANT)
    Q_PROPERTY(QString confirmar READ confirmar CONSTANT)
    Q_PROPERTY(QString cancelarVenda READ cancelarVenda CONSTANT)
    Q_PROPERTY(QString nomearVenda READ nomearVenda CONSTANT)
    Q_PROPERTY(QString vendaNomeada READ vendaNomeada CONSTANT)
    Q_PROPERTY(QString documentoCliente READ documentoCliente CONSTANT)
    Q_PROPERTY(QString printer READ printer CONSTANT)
public:
    using QObject::QObject;

    static QString acoes();
    static QString conta();
    static QString salvar();
    static QString comandas();
    static QString pagamento();
    static QString confirmar();
    static QString cancelarVenda();
    static QString nomearVenda();
    /// Always solid: the pencil is cut out of the clipboard with an even-odd path.
    static QString vendaNomeada();
    static QString documentoCliente();
    /// The "printer" outline of Heroicons (MIT, assets/icons/LICENSE-heroicons.txt), for the print button.
    static QString printer();
};

} // namespace pdv
