/*
 * Loads the closed register operations into cards and prints the closing report of a chosen one.
 * start runs carregar, which fills the list or records a failure text. imprimir opens a printer
 * picker for a row and gives the button a task that waits on m_pickerAberto; a printer chosen
 * there leads to imprimirEm, and fecharPicker ends the wait. The picker, the wait and the marked
 * row are set together in abrirPicker and cleared together in fecharPicker, so one print is under
 * way at a time.
 */
#include "pages/caixa/historico_encerramentos/historico_encerramentos_model.h"

#include "app_kit/app_router.h"
#include "app_kit/app_util.h"
#include "app_kit/qml_action.h"
#include "components/select_printer_from_list/select_printer_from_list_model.h"
#include "pages/caixa/caixa_shared/espera_picker.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/overlays/notifier.h"

#include <QQmlEngine>

#include <exception>
#include <utility>

namespace pdv {

namespace {

const QString kEncerramentosTag = QStringLiteral("ENCERRAMENTOS");

QCoro::Task<> nadaAImprimir() { co_return; }

} // namespace

QString encerramentoDataTexto(const std::optional<QDateTime> &data, const Clock &clock) {
    // A missing or invalid date shows as a dash, so the card still appears.
    if (!data || !data->isValid()) return QStringLiteral("—");
    return dateTimeFormat(QStringLiteral("d/M H:mm"), data, QStringLiteral("pt_BR"), clock);
}

int EncerramentoListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is a card, and cards have no children.
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant EncerramentoListModel::data(const QModelIndex &index, int role) const {
    // Past this check the row is inside m_cards, so the unchecked indexing below holds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Card &card = m_cards[size_t(index.row())];
    switch (role) {
    case OperacaoIdRole: return card.operacaoId;
    case ResponsavelRole: return card.responsavel;
    case AberturaRole: return card.abertura;
    case EncerramentoRole: return card.encerramento;
    // Worked out from the one marked row rather than stored in each card, so two cards can't both
    // show as printing.
    case ImprimindoRole: return index.row() == m_imprimindo;
    }
    return {};
}

QHash<int, QByteArray> EncerramentoListModel::roleNames() const {
    return {{OperacaoIdRole, "operacaoId"},
            {ResponsavelRole, "responsavel"},
            {AberturaRole, "abertura"},
            {EncerramentoRole, "encerramento"},
            {ImprimindoRole, "imprimindo"}};
}

void EncerramentoListModel::reset(std::vector<Card> cards) {
    beginResetModel();
    m_cards = std::move(cards);
    // The mark is a row number of the old cards and would point at an unrelated one after the
    // change.
    m_imprimindo = -1;
    endResetModel();
}

void EncerramentoListModel::setImprimindo(int row) {
    // A row outside the list means no mark: with three cards, 3 becomes -1, the same as clearing
    // it.
    if (row < -1 || row >= int(m_cards.size())) row = -1;
    if (row == m_imprimindo) return;
    // Both the row left and the row entered must be announced: moving from 2 to 0 refreshes both,
    // while moving from 2 to -1 refreshes row 2 alone.
    const int antes = m_imprimindo;
    m_imprimindo = row;
    const QList<int> roles{ImprimindoRole};
    if (antes >= 0) Q_EMIT dataChanged(index(antes), index(antes), roles);
    if (row >= 0) Q_EMIT dataChanged(index(row), index(row), roles);
}

HistoricoEncerramentosModel::HistoricoEncerramentosModel(Services services, QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_encerramentos(new EncerramentoListModel(this)) {
    // The list belongs to its parent, this model; the QML engine must not collect it while the
    // model still uses it.
    QQmlEngine::setObjectOwnership(m_encerramentos, QQmlEngine::CppOwnership);
}

HistoricoEncerramentosModel::~HistoricoEncerramentosModel() {
    if (m_picker) delete m_picker.data();
    // A button still waiting for the picker is let go now: from a later turn of the event loop it would call
    // into a page, or an engine, that may be gone by then.
    if (m_pickerAberto) std::exchange(m_pickerAberto, {})->fechar();
}

void HistoricoEncerramentosModel::start() {
    // The flag is never lowered here, so a repeated call neither loads twice nor retries a failed
    // load.
    if (m_started) return;
    m_started = true;
    detach(carregar(), kEncerramentosTag);
}

QCoro::Task<> HistoricoEncerramentosModel::carregar() {
    // The model may be destroyed while the reading is awaited; this pointer then turns null, and
    // members are touched after the wait only once it has been checked.
    QPointer<HistoricoEncerramentosModel> self(this);
    std::optional<std::vector<FindManyOperacoesFinalizadasRes>> lidas;
    QString falha;
    try {
        if (!m_services.listar) throw InternalError(QStringLiteral("Histórico de encerramentos indisponível"));
        QCoro::Task<std::vector<FindManyOperacoesFinalizadasRes>> lendo = m_services.listar();
        lidas = co_await std::move(lendo);
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    if (!self) co_return;
    if (!lidas) {
        // An unread history is not an empty one: the failure takes the list's place.
        LogService::w(QStringLiteral("(%1): %2").arg(kEncerramentosTag, falha));
        // Never left empty after a failure, even when the error carries no text, so an empty
        // m_falha can't be mistaken for a successful load.
        m_falha = falha.isEmpty() ? QStringLiteral("Erro ao carregar encerramentos") : falha;
        // Raised on failure as well: it says that the loading has ended, and m_falha tells how.
        m_carregado = true;
        Q_EMIT carregadoChanged();
        detach(m_services.notifier.notifyUntilClosed(m_falha, QStringLiteral("Erro ao carregar encerramentos"),
                                                     schema::TiposDeNotificacao::error),
               kEncerramentosTag);
        co_return;
    }
    std::vector<EncerramentoListModel::Card> cards;
    cards.reserve(lidas->size());
    for (const FindManyOperacoesFinalizadasRes &op : *lidas) {
        // A name made only of spaces counts as missing; otherwise the name is shown as it came,
        // untrimmed.
        const QString nome = op.nomeResponsavelFechamento.trimmed().isEmpty() ? QStringLiteral("Responsável")
                                                                               : op.nomeResponsavelFechamento;
        cards.push_back({op.id, nome, encerramentoDataTexto(op.dataAbertura, m_services.clock),
                         encerramentoDataTexto(op.dataFechamento, m_services.clock)});
    }
    m_encerramentos->reset(std::move(cards));
    // The cards and the failure text are settled before the signal, so a listener that reads them
    // on carregadoChanged sees the final state.
    m_falha.clear();
    m_carregado = true;
    Q_EMIT carregadoChanged();
}

QCoro::QmlTask HistoricoEncerramentosModel::imprimir(int row) {
    // A press while another card's picker is open opens nothing and waits for nothing.
    const bool livre = !m_picker;
    if (livre) abrirPicker(row);
    // The shared pointer is copied for this press, so the wait object stays alive after
    // fecharPicker empties the member. When abrirPicker refuses the row no wait is created for it.
    std::shared_ptr<EsperaPicker> espera = livre ? m_pickerAberto : nullptr;
    return qmlAction(esperarFechado(std::move(espera)), kEncerramentosTag, &m_services.notifier);
}

void HistoricoEncerramentosModel::abrirPicker(int row) {
    if (m_picker) return;
    const std::vector<EncerramentoListModel::Card> &cards = m_encerramentos->cards();
    if (row < 0 || size_t(row) >= cards.size()) return;
    // The id is copied rather than the row kept: the list may be reset while the picker is open,
    // and the row could then name another operation.
    const QString operacaoId = cards[size_t(row)].operacaoId;
    QPointer<HistoricoEncerramentosModel> self(this);
    SelectPrinterFromListModel::Options options;
    // Not a coroutine itself: the picker that holds this function is released once a print succeeds.
    options.onPrinterSelected = [self, operacaoId](ImpressoraEntityStruct impressora) -> QCoro::Task<> {
        if (!self) return nadaAImprimir();
        return self->imprimirEm(operacaoId, std::move(impressora));
    };
    m_picker = new SelectPrinterFromListModel(m_services.databases, m_services.notifier, std::move(options), this);
    QQmlEngine::setObjectOwnership(m_picker, QQmlEngine::CppOwnership);
    connect(m_picker, &SelectPrinterFromListModel::closeRequested, this, &HistoricoEncerramentosModel::fecharPicker);
    m_encerramentos->setImprimindo(row);
    m_pickerAberto = std::make_shared<EsperaPicker>();
    // Emitted last, once the marked row and the wait exist, so a listener that closes the picker
    // at once finds everything it has to clear.
    Q_EMIT pickerChanged();
}

void HistoricoEncerramentosModel::fecharPicker() {
    m_encerramentos->setImprimindo(-1);
    // Taken out of the member before the signals below: a nested call to fecharPicker finds
    // nothing to release, and a picker opened meanwhile keeps its own wait.
    std::shared_ptr<EsperaPicker> espera = std::exchange(m_pickerAberto, {});
    if (m_picker) {
        // The picker may be the one asking, from inside its own handler: let it unwind first.
        m_picker->deleteLater();
        m_picker = nullptr;
        Q_EMIT pickerChanged();
    }
    // Last: the button's own handler runs from here, and may find this model gone afterwards.
    if (espera) espera->fechar();
}

// Both parameters are taken by value, so this coroutine owns them across the wait even after the
// picker, and the handler that captured the id, are gone.
QCoro::Task<> HistoricoEncerramentosModel::imprimirEm(QString operacaoId, ImpressoraEntityStruct impressora) {
    QPointer<HistoricoEncerramentosModel> self(this);
    QString falha;
    bool impresso = false;
    try {
        if (!m_services.imprimir) throw InternalError(QStringLiteral("Impressão de fechamento indisponível"));
        QCoro::Task<> imprimindo = m_services.imprimir(std::move(operacaoId), std::move(impressora));
        co_await std::move(imprimindo);
        // Reached only when the print ended without throwing; a missing print function and a
        // failed print both arrive below as a text in falha.
        impresso = true;
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    // With the model gone there is no picker to close and m_services can't be read, so the outcome
    // is dropped without a notice.
    if (!self) co_return;
    if (impresso) {
        fecharPicker();
        detach(m_services.notifier.notifyUntilClosed(QStringLiteral("Fechamento impresso com sucesso"),
                                                     QStringLiteral("Sucesso"), schema::TiposDeNotificacao::success),
               kEncerramentosTag);
        co_return;
    }
    // The picker stays open: the operator may pick another printer or close it.
    LogService::w(QStringLiteral("(%1): fechamento não impresso: %2").arg(kEncerramentosTag, falha));
    detach(m_services.notifier.notifyUntilClosed(falha, QStringLiteral("Erro ao imprimir fechamento"),
                                                 schema::TiposDeNotificacao::error),
           kEncerramentosTag);
}

void HistoricoEncerramentosModel::voltar() {
    navigateLater(m_services.router, [](Router &r) { r.replaceNamed(QStringLiteral("HomePage")); });
}

} // namespace pdv
