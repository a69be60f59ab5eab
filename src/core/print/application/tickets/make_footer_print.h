#pragma once

#include <QByteArray>
#include <QString>
#include <qcorotask.h>

namespace pdv {

class ThermalPrinter;

/// The footer that ends the customer receipt and the closing report: the branding line and our contact.
class MakeFooterPrint {
public:
    static inline const QString kContato = QStringLiteral("www.tovrapos.com.br | suporte@tovrapos.com.br");

    [[nodiscard]] QCoro::Task<QByteArray> generate(ThermalPrinter &driver) const;
};

} // namespace pdv
