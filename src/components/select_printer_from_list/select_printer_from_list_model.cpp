/*
 * Feeds a dialog that lists printers and hands the chosen one to actions supplied by its caller.
 * start() runs load(), which fills the row model; selecionar() keeps a copy of the chosen printer
 * and gives its id to the row model, which marks the matching row; imprimir() then awaits one of
 * the caller's actions with that copy. Both coroutines go back to the model after a suspension
 * only behind a QPointer, because the dialog may have been released meanwhile.
 */
#include "components/select_printer_from_list/select_printer_from_list_model.h"

#include "app_kit/qml_action.h"
#include "core/pdv_application/actions/registry_list_actions.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/overlays/notifier.h"

#include <QPointer>

namespace pdv {

namespace {
const QString kSelectPrinterTag = QStringLiteral("SELECIONA_IMPRESSORA");
} // namespace

int PrinterPickListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_impressoras.size());
}

QVariant PrinterPickListModel::data(const QModelIndex &index, int role) const {
    // Turns away an invalid index, a row past the end or an index with a parent, so the subscript
    // below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const ImpressoraEntityStruct &impressora = m_impressoras[size_t(index.row())];
    switch (role) {
    case NomeRole:
        return impressora.nome().isEmpty() ? QStringLiteral("Impressora sem nome") : impressora.nome();
    case IpRole: return impressora.ip();
    case ModeloRole: return impressora.modelo();
    case SelecionadaRole: return selecionada(impressora);
    default: return {};
    }
}

QHash<int, QByteArray> PrinterPickListModel::roleNames() const {
    return {{NomeRole, "nome"}, {IpRole, "ip"}, {ModeloRole, "modelo"}, {SelecionadaRole, "selecionada"}};
}

void PrinterPickListModel::reset(std::vector<ImpressoraEntityStruct> impressoras) {
    beginResetModel();
    // The chosen id is kept across a reset, so a printer with the same id in the new list is
    // marked again.
    m_impressoras = std::move(impressoras);
    endResetModel();
}

void PrinterPickListModel::setSelecionadaId(std::optional<QString> id) {
    m_selecionadaId = std::move(id);
    // The mark may leave one row and reach another, so the whole range is announced, for this role
    // alone: three printers give rows 0 to 2. An empty list has no last row to name.
    if (!m_impressoras.empty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1), {SelecionadaRole});
}

bool PrinterPickListModel::selecionada(const ImpressoraEntityStruct &impressora) const {
    return m_selecionadaId && impressora.id() == *m_selecionadaId;
}

SelectPrinterFromListModel::SelectPrinterFromListModel(const AppDatabaseSource &databases, Notifier &notifier,
                                                       Options options, QObject *parent)
    : PageModel(parent), m_databases(databases), m_notifier(notifier), m_options(std::move(options)),
      m_impressoras(new PrinterPickListModel(this)) {}

void SelectPrinterFromListModel::start() { detach(load(), kSelectPrinterTag); }

QCoro::Task<> SelectPrinterFromListModel::load() {
    QPointer<SelectPrinterFromListModel> self(this);
    std::vector<ImpressoraEntityStruct> impressoras;
    try {
        QCoro::Task<ReadList<ImpressoraEntityStruct>> lendo = impressorasListAction(m_databases);
        impressoras = co_await std::move(lendo);
    } catch (const std::exception &e) {
        LogService::w(QStringLiteral("(%1): impressoras não carregaram: %2").arg(kSelectPrinterTag, errorText(e)));
    }
    // A failed read also arrives here, with the vector still empty, so the list is reset and
    // announced either way.
    if (!self) co_return;
    m_impressoras->reset(std::move(impressoras));
    Q_EMIT impressorasChanged();
}

void SelectPrinterFromListModel::selecionar(int row) {
    const std::vector<ImpressoraEntityStruct> &lista = m_impressoras->impressoras();
    if (row < 0 || size_t(row) >= lista.size()) return;
    // A copy, not a reference into the list, so the choice does not depend on the row model's
    // vector staying as it is.
    m_selecionada = lista[size_t(row)];
    m_impressoras->setSelecionadaId(m_selecionada->id());
}

void SelectPrinterFromListModel::escolherDetalhada() { setResumida(false); }

void SelectPrinterFromListModel::escolherResumida() { setResumida(true); }

void SelectPrinterFromListModel::setResumida(bool resumida) {
    if (m_isResumida == resumida) return;
    m_isResumida = resumida;
    Q_EMIT isResumidaChanged();
}

void SelectPrinterFromListModel::setImprimindo(bool imprimindo) {
    m_imprimindo = imprimindo;
    Q_EMIT isImprimindoChanged();
}

void SelectPrinterFromListModel::fechar() { Q_EMIT closeRequested(); }

QCoro::QmlTask SelectPrinterFromListModel::imprimir() {
    return qmlAction(imprimirAsync(), kSelectPrinterTag, &m_notifier);
}

QCoro::Task<> SelectPrinterFromListModel::imprimirAsync() {
    // One tap prints once: presses while the caller prints are dropped.
    if (m_imprimindo) co_return;
    if (!m_selecionada) {
        detach(m_notifier.notifyUntilClosed(QStringLiteral("É necessário selecionar uma impressora para prosseguir."),
                                            QStringLiteral("Selecione uma impressora"),
                                            schema::TiposDeNotificacao::warn),
               kSelectPrinterTag);
        co_return;
    }
    QPointer<SelectPrinterFromListModel> self(this);
    // Copied before the first suspension: a new choice, or the model's release, cannot change the
    // printer being printed on.
    const ImpressoraEntityStruct impressora = *m_selecionada;
    // The caller's actions are copied: the caller may close the dialog, and release this model, from them.
    const Options options = m_options;
    setImprimindo(true);
    std::exception_ptr falha;
    try {
        // The action with a layout needs both the flag and the callback; otherwise the plain one
        // is used. With neither set nothing runs, and the printing flag simply goes up and down.
        if (options.showPrintMode && options.onPrintWithMode) {
            // The flag is inverted for the caller: m_isResumida starts true, so an untouched
            // layout passes false for isDetalhada.
            QCoro::Task<> imprimindo = options.onPrintWithMode(impressora, !m_isResumida);
            co_await std::move(imprimindo);
        } else if (options.onPrinterSelected) {
            QCoro::Task<> imprimindo = options.onPrinterSelected(impressora);
            co_await std::move(imprimindo);
        }
    } catch (...) {
        // Held back so that the printing flag is lowered first; the failure is then rethrown even
        // if the model is gone.
        falha = std::current_exception();
    }
    if (self) setImprimindo(false);
    if (falha) std::rethrow_exception(falha);
}

} // namespace pdv
