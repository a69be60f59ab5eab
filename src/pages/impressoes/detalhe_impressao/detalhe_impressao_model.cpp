/*
 * Shows one print card in detail and reprints it on request. The model starts with the reprints
 * already attached to the group; start() replaces them with a fresh read, and reimpressoesChanged
 * makes QML read the reprint texts again. A reprint goes through ImpressaoReprinter, reloads that
 * list and then shows its result. The page can be destroyed while a coroutine is suspended, so the
 * coroutines check a QPointer before they touch members again. Destroying the model is what tells
 * the opener that the detail has closed.
 */
#include "pages/impressoes/detalhe_impressao/detalhe_impressao_model.h"

#include "app_kit/app_router.h"
#include "app_kit/qml_action.h"
#include "core/print/application/use_cases/reprint_use_cases.h"
#include "core/print/factories/make_reprint_use_cases.h"
#include "pages/impressoes/shared/impressao_reprinter.h"
#include "pages/impressoes/shared/impressao_texts.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/overlays/notifier.h"

#include <QPointer>
#include <QVariantMap>

namespace pdv {

namespace {
const QString kDetalheImpressaoTag = QStringLiteral("DETALHE_IMPRESSAO");

// `success` has three states: unset is "pendente", true is "sucesso" and false is "falha". The
// unset case must be tested first, because the optional is dereferenced after it.
QString statusLinha(const ProdutoPrintingEntity &linha) {
    if (!linha.success) return QStringLiteral("pendente");
    return *linha.success ? QStringLiteral("sucesso") : QStringLiteral("falha");
}
} // namespace

const QString DetalheImpressaoModel::routeName = QStringLiteral("DetalheImpressao");

DetalheImpressaoModel::DetalheImpressaoModel(Router &router, const ScreenServices &services,
                                             DetalheImpressaoParams params, QObject *parent)
    : PageModel(parent), m_router(router), m_services(services), m_onClosed(std::move(params.onClosed)),
      m_reprinter(new ImpressaoReprinter(m_services, std::move(params.usuarioPdv), this)) {
    // Throwing here means the destructor body never runs, so onClosed is not called for a detail
    // that failed to open.
    if (!params.group) throw RouteBuildError(QStringLiteral("falta o parâmetro obrigatório group"));
    m_group = std::move(*params.group);
    m_logs = m_group.reprintLogs;
}

DetalheImpressaoModel::~DetalheImpressaoModel() {
    if (m_onClosed) m_onClosed();
}

// Puts just the values that are present into the extra, so a missing group stays missing instead
// of arriving as an empty one.
void DetalheImpressaoModel::open(Router &router, DetalheImpressaoParams params) {
    NavigationExtra extra;
    if (params.group) extra.emplace(QStringLiteral("group"), std::move(*params.group));
    if (params.usuarioPdv) extra.emplace(QStringLiteral("usuarioPdv"), std::move(*params.usuarioPdv));
    if (params.onClosed) extra.emplace(QStringLiteral("onClosed"), std::move(params.onClosed));
    router.goNamed(routeName, {}, std::move(extra), NavigationMode::Push);
}

QString DetalheImpressaoModel::horarioTexto() const { return dataHoraCompletaTexto(m_group.dataImpressao); }

bool DetalheImpressaoModel::mostraMesa() const {
    return m_group.tipoVenda == QLatin1String("mesa") && !m_group.numeroMesa.isEmpty();
}

// The pdv:: prefix is needed: inside the class the plain name finds this member, which hides the
// free function that formats the count.
QString DetalheImpressaoModel::itensTexto() const { return pdv::itensTexto(int(m_group.items.size())); }

QVariantList DetalheImpressaoModel::linhas() const {
    QVariantList out;
    for (const ProdutoPrintingEntity &linha : m_group.items) {
        out << QVariantMap{{QStringLiteral("nome"), linha.nome},
                           {QStringLiteral("status"), statusLinha(linha)},
                           {QStringLiteral("quantidadeTexto"), quantidadeLinhaTexto(linha)},
                           {QStringLiteral("complementosTexto"), complementosTexto(linha)},
                           {QStringLiteral("observacoesTexto"), observacoesTexto(linha)}};
    }
    return out;
}

QVariantList DetalheImpressaoModel::reimpressoes() const {
    QVariantList out;
    for (const ReprintLogEntity &log : m_logs) {
        out << QVariantMap{{QStringLiteral("nome"), log.nomeResponsavel},
                           {QStringLiteral("detalhe"),
                            log.impressoraNome + QStringLiteral(" • ") + dataHoraCompletaTexto(log.dataReimpressao)}};
    }
    return out;
}

QString DetalheImpressaoModel::vezesTexto() const { return pdv::vezesTexto(int(m_logs.size())); }

void DetalheImpressaoModel::start() { detach(loadReprintLogs(), kDetalheImpressaoTag); }

void DetalheImpressaoModel::voltar() { m_router.safePop(); }

QCoro::QmlTask DetalheImpressaoModel::reimprimir() {
    return qmlAction(reimprimirAsync(), kDetalheImpressaoTag, &m_services.notifier);
}

// Touches no member after the await until `self` is checked; the failure path uses none at all.
// The use case is held in a local so that it outlives the read.
QCoro::Task<> DetalheImpressaoModel::loadReprintLogs() {
    QPointer<DetalheImpressaoModel> self(this);
    ReadList<ReprintLogEntity> logs;
    try {
        const std::shared_ptr<FindManyReprintLogsUseCase> reimpressoes =
            makeFindManyReprintLogsUseCase(m_services.databases);
        QCoro::Task<ReadList<ReprintLogEntity>> lendo = reimpressoes->execute({m_group.jobId});
        logs = co_await std::move(lendo);
    } catch (const std::exception &e) {
        // The reprints already shown stay; the next reprint reads them again.
        LogService::w(QStringLiteral("(%1): reimpressões não carregaram: %2").arg(kDetalheImpressaoTag, errorText(e)));
        co_return;
    }
    if (!self) co_return;
    std::vector<ReprintLogEntity> proprios;
    // The read is by event, and one event can have groups on several printers, so reprints that
    // belong to another group are dropped here.
    for (const ReprintLogEntity &log : logs) {
        if (m_group.owns(log)) proprios.push_back(log);
    }
    m_logs = std::move(proprios);
    // Counted over the event's reprints: one left out can't be told to be this printer's or another's.
    m_omitidosTexto = logs.omittedLine();
    Q_EMIT reimpressoesChanged();
}

QCoro::Task<> DetalheImpressaoModel::reimprimirAsync() {
    if (m_reimprimindo) co_return;
    QPointer<DetalheImpressaoModel> self(this);
    // Set before the first suspension, so a second press finds it true and returns. It is cleared
    // once the reprint ends, before the list is read again.
    m_reimprimindo = true;
    QCoro::Task<ReimpressaoResultado> reimprimindo = m_reprinter->reimprimir(m_group);
    const ReimpressaoResultado resultado = co_await std::move(reimprimindo);
    if (!self) co_return;
    m_reimprimindo = false;
    if (resultado.fim == ReimpressaoResultado::Fim::Cancelada) co_return;
    // Runs after a success and after a failure, and is awaited so that the list is up to date
    // before the result is shown. A cancelled reprint skips both.
    QCoro::Task<> recarregando = loadReprintLogs();
    co_await std::move(recarregando);
    if (!self) co_return;
    // The button's ring ends with the reprint, not with the sheet.
    detach(ImpressaoReprinter::mostrarResultado(m_services.notifier, resultado), kDetalheImpressaoTag);
}

} // namespace pdv
