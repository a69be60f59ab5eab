#pragma once

#include "app_kit/page_model.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

namespace pdv {

/// The state of one figure card of the overview. The card only shows what it is handed, so the model keeps
/// nothing of its own; it says how the card writes what it was given.
class TotalOfSalesGraphPageModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
public:
    /// Which icon the card's circle holds: a check for "no" (nothing cancelled), a cancel sign for "yes",
    /// bars when the figure is not about cancellations.
    enum class IconMode { Absent, No, Yes };
    Q_ENUM(IconMode)

    explicit TotalOfSalesGraphPageModel(QObject *parent = nullptr) : PageModel(parent) {}

    /// "Title" when there is none.
    Q_INVOKABLE static QString tituloExibido(const QString &titulo);
    /// "0" when there is none.
    Q_INVOKABLE static QString valorExibido(const QString &valor);
    /// 26 unless a size was given.
    Q_INVOKABLE static double tamanhoValor(double tamanho);
    /// The icon font's name of the circle's icon; the mode comes from QML as its number.
    Q_INVOKABLE static QString iconName(int mode);
    Q_INVOKABLE static QColor iconColor(int mode);
};

} // namespace pdv
