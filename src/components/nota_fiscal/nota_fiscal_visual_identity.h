#pragma once

#include "core/fiscal/enums/status_nota_fiscal.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include <optional>

namespace pdv {

class VendaEntityStruct;

/// historico: the compact badge of the history list; extrato: the detailed box of the sale statement.
enum class NotaFiscalVisualVariant { historico, extrato };

/// How a sale's fiscal status is drawn: glyph, colours and text.
class NotaFiscalVisualIdentity {
    Q_GADGET
    QML_VALUE_TYPE(notaFiscalVisualIdentity)
    /// The glyph's text in the Material Design Icons font (MdiFont.family).
    Q_PROPERTY(QString icon READ iconText CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    /// Only the statement draws a box.
    Q_PROPERTY(bool hasBox READ hasBox CONSTANT)
    Q_PROPERTY(QColor backgroundColor READ backgroundOrTransparent CONSTANT)
    Q_PROPERTY(QColor borderColor READ borderOrTransparent CONSTANT)
    Q_PROPERTY(bool showSefazDetails MEMBER showSefazDetails CONSTANT)
public:
    QString iconName{};   // the glyph's name in @mdi/font
    QColor color{};
    QString label{};
    std::optional<QColor> backgroundColor{};
    std::optional<QColor> borderColor{};
    bool showSefazDetails = false;

    [[nodiscard]] QString iconText() const;
    [[nodiscard]] bool hasBox() const { return backgroundColor.has_value(); }
    [[nodiscard]] QColor backgroundOrTransparent() const { return backgroundColor.value_or(QColor(Qt::transparent)); }
    [[nodiscard]] QColor borderOrTransparent() const { return borderColor.value_or(QColor(Qt::transparent)); }

    /// The back office's summary wins whenever the sale has one (its status trimmed and upper-cased; empty
    /// or unknown is UNKOWN). Without one the terminal's feedback tells: reason ENVIOUPARANFE, reason
    /// INQUEUE, status PENDING, status FAILED, compared trimmed, upper-cased and without "_"; anything
    /// else, no feedback included, is UNKOWN.
    [[nodiscard]] static StatusNotaFiscal resolveStatus(const VendaEntityStruct &venda);
    /// The long label and the box for extrato; the short label and no box for historico.
    [[nodiscard]] static NotaFiscalVisualIdentity fromStatus(StatusNotaFiscal status, NotaFiscalVisualVariant variant);

    friend bool operator==(const NotaFiscalVisualIdentity &, const NotaFiscalVisualIdentity &) = default;
};

/// The identity for QML: NotaFiscalVisual.of(status, extrato), the status by its name ("EM_FILA").
class NotaFiscalVisual : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    /// A name that is no status draws as UNKOWN.
    Q_INVOKABLE static pdv::NotaFiscalVisualIdentity of(const QString &status, bool extrato);
};

} // namespace pdv
