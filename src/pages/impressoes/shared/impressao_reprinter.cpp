/*
 * Reprints one group after getting an authorised user, and shows the outcome. The two steps are
 * separate so that a page can reload its list between them. Failures come back as a result value
 * with a text instead of an exception.
 */
#include "pages/impressoes/shared/impressao_reprinter.h"

#include "core/print/application/use_cases/reprint_use_cases.h"
#include "core/print/factories/make_reprint_use_cases.h"
#include "core/venda/enums/tipo_venda.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/gate/remembering_authorizer.h"
#include "ui/overlays/notifier.h"

#include <QPointer>

namespace pdv {

ImpressaoReprinter::ImpressaoReprinter(const ScreenServices &services, OptionalUsuario operador, QObject *parent)
    : QObject(parent), m_services(services), m_operador(std::move(operador)),
      m_authorizer(new RememberingAuthorizer(services.usuarios, services.prompter, this)) {}

// The group is taken by value because it must live through the authorization, during which the
// caller's list may be replaced. Any std::exception, from parsing the sale kind to sending,
// becomes Falha, so callers can clear their busy flag without a try block.
QCoro::Task<ReimpressaoResultado> ImpressaoReprinter::reimprimir(PrinterJobGroup group) {
    QPointer<ImpressaoReprinter> self(this);
    ReimpressaoResultado resultado;
    try {
        const TipoVenda tipo = getTipoVendaFromString(group.tipoVenda);
        const std::shared_ptr<ReprintOrderJobUseCase> useCase =
            makeReprintOrderJobUseCase(group.isFicha, tipo, m_services.databases, &m_services.clock);
        QCoro::Task<std::optional<UsuarioPdvEntity>> autorizando = m_authorizer->authorize(m_operador, useCase);
        const std::optional<UsuarioPdvEntity> usuario = co_await std::move(autorizando);
        // Nothing goes to the printer for a page the operator has left.
        if (!self || !usuario) co_return resultado;
        // Copied out first: argument evaluation order is not fixed, so reading jobId in the same
        // call that moves the group could find it already emptied.
        const QString eventId = group.jobId;
        QCoro::Task<> enviando = useCase->execute(std::move(group), eventId, *usuario);
        co_await std::move(enviando);
        resultado.fim = ReimpressaoResultado::Fim::Sucesso;
    } catch (const std::exception &e) {
        resultado = {ReimpressaoResultado::Fim::Falha, errorText(e)};
    }
    co_return resultado;
}

// Uses no reprinter state, so it can run detached after the page has closed. The result is a copy
// for the same reason, while the notifier is a reference and must outlive the sheet.
QCoro::Task<> ImpressaoReprinter::mostrarResultado(Notifier &notifier, ReimpressaoResultado resultado) {
    switch (resultado.fim) {
    case ReimpressaoResultado::Fim::Cancelada: co_return;
    case ReimpressaoResultado::Fim::Sucesso: {
        QCoro::Task<> sheet = notifier.notifyUntilClosed(QStringLiteral("Pedido reimpresso com sucesso"),
                                                         QStringLiteral("Sucesso"), schema::TiposDeNotificacao::success);
        co_await std::move(sheet);
        co_return;
    }
    case ReimpressaoResultado::Fim::Falha: {
        LogService::w(QStringLiteral("(IMPRESSOES): reimpressão falhou: ") + resultado.erro);
        QCoro::Task<> sheet = notifier.notifyUntilClosed(QStringLiteral("Erro ao reimprimir: ") + resultado.erro,
                                                         QStringLiteral("Erro"), schema::TiposDeNotificacao::error);
        co_await std::move(sheet);
        co_return;
    }
    }
}

} // namespace pdv
