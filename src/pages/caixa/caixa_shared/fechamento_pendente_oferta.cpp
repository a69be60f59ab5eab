/*
 * Offers to print a closing report left pending, and clears the pending record once the report is
 * printed, declined, already in the failed-print banner or found not to exist. The offer first
 * settles which operation is meant, asking the back office if the record doesn't say, then asks
 * the operator. A yes opens the printer list, and each printer chosen there runs imprimirPendente.
 * A record that can't be read, or closings that can't be listed, end the offer without clearing
 * anything.
 */
#include "pages/caixa/caixa_shared/fechamento_pendente_oferta.h"

#include "components/select_printer_from_list/select_printer_from_list_model.h"
#include "core/caixa/application/fechamento_pendente_store.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/overlays/notifier.h"

#include <QPointer>
#include <QScopedPointer>
#include <QUrl>
#include <QVariant>

namespace pdv {

namespace {

const QString kOfertaTag = QStringLiteral("(FECHAMENTO A IMPRIMIR): ");

// A failure here is only logged, so the caller carries on: a report that did print still gets its
// success message.
QCoro::Task<> concluirOferta(std::shared_ptr<FechamentoPendenteStore> pendente) {
    try {
        QCoro::Task<> concluindo = pendente->concluir();
        co_await std::move(concluindo);
    } catch (const std::exception &e) {
        LogService::e(kOfertaTag + QStringLiteral("não foi baixado"), e);
    }
}

// The closing a stopped terminal made: the first one the back office closed from the moment it was asked.
std::optional<QString> fechamentoDesde(const std::vector<FindManyOperacoesFinalizadasRes> &fechamentos,
                                       const QDateTime &registradoEm) {
    // The search begins one minute before the record. For a record of 18:00:00, closings at
    // 17:59:00 and 17:59:10 count and one at 17:58:59 does not.
    const QDateTime desde = registradoEm.addSecs(-60);
    std::optional<QString> escolhido;
    QDateTime quando;
    for (const FindManyOperacoesFinalizadasRes &f : fechamentos) {
        // A closing without a date can't be placed in time and is passed over.
        if (!f.dataFechamento || *f.dataFechamento < desde) continue;
        // Keeps the earliest match whatever the list's order: of 18:05 and 18:01 it takes 18:01.
        // On equal times the first one met stays.
        if (!escolhido || *f.dataFechamento < quando) {
            escolhido = f.id;
            quando = *f.dataFechamento;
        }
    }
    return escolhido;
}

// Runs once for each printer tried. The arguments are held by value, so they last through the
// waits below.
QCoro::Task<> imprimirPendente(FechamentoPendenteOfertaServices services, QString operacaoId,
                               ImpressoraEntityStruct impressora, std::function<void()> fecharLista) {
    // Carries the error text out of the catch block, because co_await is not allowed inside one.
    QString falha;
    try {
        // A missing print function takes the same path as a failed print, so the operator sees an
        // error.
        if (!services.imprimir) throw InternalError(QStringLiteral("Impressão indisponível"));
        QCoro::Task<> imprimindo = services.imprimir(std::move(operacaoId), std::move(impressora));
        co_await std::move(imprimindo);
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    if (!falha.isEmpty()) {
        // The list stays, so that another printer can be tried.
        LogService::e(kOfertaTag + QStringLiteral("falha ao imprimir: ") + falha);
        QCoro::Task<> erro = services.notifier.notifyUntilClosed(falha, QStringLiteral("Erro ao imprimir fechamento"),
                                                                 schema::TiposDeNotificacao::error);
        co_await std::move(erro);
        co_return;
    }
    // Cleared before the success notice, which waits to be closed: a terminal stopped while the
    // notice is up has already dropped the record.
    QCoro::Task<> concluindo = concluirOferta(services.pendente);
    co_await std::move(concluindo);
    QCoro::Task<> aviso = services.notifier.notifyUntilClosed(QStringLiteral("Fechamento impresso com sucesso"),
                                                              QStringLiteral("Sucesso"), schema::TiposDeNotificacao::success);
    co_await std::move(aviso);
    // Reached only after a successful print; closing the list also ends the wait in the function
    // that opened it.
    fecharLista();
}

// The terminal's printers in a dialog of their own.
QCoro::Task<> impressorasEmDialogo(DialogHost &dialogs, Notifier &notifier, const AppDatabaseSource &databases,
                                   FechamentoPendenteOfertaServices::AoEscolher aoEscolher) {
    // The picker is known to its own handler only once made.
    const auto alvo = std::make_shared<QPointer<SelectPrinterFromListModel>>();
    SelectPrinterFromListModel::Options options;
    // Captures the shared holder, which is filled in below, once the picker exists and before the
    // dialog opens.
    options.onPrinterSelected = [aoEscolher, alvo](ImpressoraEntityStruct impressora) {
        // A QPointer turns null when its object is destroyed, so closing the list after the picker
        // is gone does nothing.
        const QPointer<SelectPrinterFromListModel> picker = *alvo;
        return aoEscolher(std::move(impressora), [picker] {
            if (picker) picker->fechar();
        });
    };
    // Deleted later: the dialog closes from inside the picker's own handler, which must unwind first.
    const QScopedPointer<SelectPrinterFromListModel, QScopedPointerDeleteLater> picker(
        new SelectPrinterFromListModel(databases, notifier, std::move(options)));
    *alvo = picker.get();
    // Waits until the dialog closes. The picker belongs to this coroutine and the dialog gets only
    // a plain pointer, so leaving earlier would take the model away from an open dialog.
    QCoro::Task<QVariant> lista = dialogs.custom(
        QUrl(QStringLiteral("qrc:/Pdv/components/select_printer_from_list/SelectPrinterDialog.qml")),
        {{QStringLiteral("model"), QVariant::fromValue<QObject *>(picker.get())}});
    (void)co_await std::move(lista);
}

} // namespace

// The services are taken by value and stay in the coroutine's frame through every wait, whatever
// becomes of the caller's copy.
QCoro::Task<> oferecerFechamentoPendente(FechamentoPendenteOfertaServices services) {
    if (!services.pendente) co_return;
    std::optional<FechamentoPendente> pendente;
    try {
        QCoro::Task<std::optional<FechamentoPendente>> lendo = services.pendente->pendente();
        pendente = co_await std::move(lendo);
    } catch (const std::exception &e) {
        LogService::e(kOfertaTag + QStringLiteral("não foi lido"), e);
        co_return;
    }
    if (!pendente) co_return;

    std::optional<QString> operacaoId = pendente->operacaoId;
    if (!operacaoId) {
        // Tells an answer without a match from no answer at all. After the first the record is
        // cleared; after the second it stays for the next start.
        bool respondeu = false;
        try {
            if (!services.fechamentos) throw InternalError(QStringLiteral("Consulta de fechamentos indisponível"));
            QCoro::Task<std::vector<FindManyOperacoesFinalizadasRes>> lendo = services.fechamentos();
            const std::vector<FindManyOperacoesFinalizadasRes> fechamentos = co_await std::move(lendo);
            respondeu = true;
            operacaoId = fechamentoDesde(fechamentos, pendente->registradoEm);
        } catch (const std::exception &e) {
            LogService::w(kOfertaTag + QStringLiteral("fechamentos não consultados, fica para o próximo início: ") +
                          errorText(e));
        }
        if (!respondeu) co_return;
        if (!operacaoId) {
            // The back office never closed the register: there is no report to print.
            QCoro::Task<> concluindo = concluirOferta(services.pendente);
            co_await std::move(concluindo);
            co_return;
        }
    }

    if (services.recusadaNoAviso) {
        // Stays false when the look-up fails, so the operator is still asked.
        bool noAviso = false;
        try {
            QCoro::Task<bool> consultando = services.recusadaNoAviso(*operacaoId);
            noAviso = co_await std::move(consultando);
        } catch (const std::exception &e) {
            LogService::e(kOfertaTag + QStringLiteral("impressões recusadas não consultadas"), e);
        }
        if (noAviso) {
            // Offered twice it would print twice: the failed-print banner has it.
            QCoro::Task<> concluindo = concluirOferta(services.pendente);
            co_await std::move(concluindo);
            co_return;
        }
    }

    // Shown in local time: 5 March 2024 at 14:07 reads "05/03/2024 às 14:07".
    const QString quando = pendente->registradoEm.toLocalTime().toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm"));
    QCoro::Task<std::optional<bool>> perguntando = services.dialogs.success(
        QStringLiteral("O relatório do fechamento de caixa de %1 não foi impresso. Deseja imprimir?").arg(quando), true,
        QStringLiteral("Selecionar impressora"), QStringLiteral("Agora não"));
    const std::optional<bool> resposta = co_await std::move(perguntando);
    // True only for a clear yes: "Agora não" and a dialog closed without an answer both clear the
    // record, so the question isn't asked again.
    if (resposta != true) {
        QCoro::Task<> concluindo = concluirOferta(services.pendente);
        co_await std::move(concluindo);
        co_return;
    }

    const QString id = *operacaoId;
    // Owns copies of the services and the id, and can be called again when the first printer
    // fails.
    const FechamentoPendenteOfertaServices::AoEscolher aoEscolher =
        [services, id](ImpressoraEntityStruct impressora, std::function<void()> fecharLista) {
            return imprimirPendente(services, id, std::move(impressora), std::move(fecharLista));
        };
    // A caller may supply its own printer list. Either way the handler is the same, and the offer
    // ends only when the list's task does.
    if (services.mostrarImpressoras) {
        QCoro::Task<> lista = services.mostrarImpressoras(aoEscolher);
        co_await std::move(lista);
    } else {
        QCoro::Task<> lista = impressorasEmDialogo(services.dialogs, services.notifier, services.databases, aoEscolher);
        co_await std::move(lista);
    }
}

} // namespace pdv
