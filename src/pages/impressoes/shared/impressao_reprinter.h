#pragma once

#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "core/print/domain/entities/printer_job_group.h"

#include <QObject>
#include <QString>
#include <qcorotask.h>

namespace pdv {

class RememberingAuthorizer;

/// How a reprint ended.
struct ReimpressaoResultado {
    enum class Fim { Cancelada, Sucesso, Falha };
    Fim fim = Fim::Cancelada;
    QString erro;   // the failure's text
};

/// Sends a print card again for whoever may reprint: the page's operator as the local database holds them
/// now, else the user who typed a password earlier on the same page, else whoever types one now. One per
/// page, so each page remembers its own user.
class ImpressaoReprinter : public QObject {
    Q_OBJECT
public:
    ImpressaoReprinter(const ScreenServices &services, OptionalUsuario operador, QObject *parent = nullptr);

    /// Cancelada when the prompt was cancelled or the page went away before anything was sent.
    [[nodiscard]] QCoro::Task<ReimpressaoResultado> reimprimir(PrinterJobGroup group);
    /// The sheet that tells how the reprint went; nothing for a cancelled one.
    [[nodiscard]] static QCoro::Task<> mostrarResultado(Notifier &notifier, ReimpressaoResultado resultado);

private:
    const ScreenServices &m_services;
    OptionalUsuario m_operador;
    RememberingAuthorizer *m_authorizer;
};

} // namespace pdv
