/*
 * Reads the terminal's printers and shows them as list rows, each paired with a switch model kept
 * by printer id. start() and atualizar() both run load(), which numbers its reads so that an older
 * one cannot overwrite a newer one. load() collects the switch models, hands them to the list
 * together with the printers, and then signals. abrir() passes the chosen row's printer to its
 * form as a query parameter.
 */
#include "pages/configurar/impressoras/impressoras_model.h"

#include "app_kit/app_router.h"
#include "app_kit/nav/ff_parameters.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/overlays/notifier.h"

#include <QPointer>

namespace pdv {

namespace {
const QString kImpressorasTag = QStringLiteral("IMPRESSORAS");
} // namespace

QString textoDaImpressora(const QString &texto) {
    return texto.isEmpty() ? QStringLiteral("Indisponível") : texto;
}

int ImpressoraListModel::rowCount(const QModelIndex &parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_impressoras.size());
}

QVariant ImpressoraListModel::data(const QModelIndex &index, int role) const {
    // Past this check the row lies within rowCount(), which the unchecked subscripts below rely
    // on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const ImpressoraEntityStruct &impressora = m_impressoras[size_t(index.row())];
    switch (role) {
    case NomeRole: return textoDaImpressora(impressora.nome());
    case IpRole: return textoDaImpressora(impressora.ip());
    // Stored as a plain QObject pointer; itemModel() must unwrap that same type before its cast.
    case ItemModelRole: return QVariant::fromValue<QObject *>(m_itens[size_t(index.row())]);
    default: return {};
    }
}

QHash<int, QByteArray> ImpressoraListModel::roleNames() const {
    return {{NomeRole, "nome"}, {IpRole, "ip"}, {ItemModelRole, "itemModel"}};
}

// Entry i of both vectors must describe the same printer, and both need the same length, since
// data() indexes them with one row number. They are swapped inside one model reset so that a view
// does not see them out of step.
void ImpressoraListModel::reset(std::vector<ImpressoraEntityStruct> impressoras, std::vector<PrinterItemModel *> itens) {
    beginResetModel();
    m_impressoras = std::move(impressoras);
    m_itens = std::move(itens);
    endResetModel();
}

ImpressorasModel::ImpressorasModel(Router &router, ScreenServices services, PrinterActions actions, QObject *parent)
    : PageModel(parent), m_router(router), m_services(std::move(services)), m_actions(std::move(actions)),
      m_lista(new ImpressoraListModel(this)) {
    // Runs when a row model has to be made, not here, and reads the services from the members at
    // that time.
    m_printerItemModels = std::make_unique<DynamicModels<PrinterItemModel>>([this] {
        return new PrinterItemModel(PrinterItemServices{m_actions, m_services.notifier, m_services.authToken,
                                                        m_services.backOfficeUrl});
    });
}

ImpressorasModel::~ImpressorasModel() {
    // The rows go before the list that points at them.
    m_lista->reset({}, {});
    m_printerItemModels->dispose();
}

PrinterItemModel *ImpressorasModel::itemModel(int row) const {
    if (row < 0 || row >= quantidade()) return nullptr;
    return qobject_cast<PrinterItemModel *>(
        m_lista->data(m_lista->index(row), ImpressoraListModel::ItemModelRole).value<QObject *>());
}

void ImpressorasModel::start() {
    // Guards the first read only; atualizar() goes straight to load() and can be repeated.
    if (m_started) return;
    m_started = true;
    detach(load(), kImpressorasTag);
}

void ImpressorasModel::atualizar() { detach(load(), kImpressorasTag); }

QCoro::Task<> ImpressorasModel::load() {
    QPointer<ImpressorasModel> self(this);
    // If read 1 is slow and a pull starts read 2, the counter stands at 2; when read 1 returns, 1
    // differs from 2 and its result is dropped.
    const quint64 leitura = ++m_ultimaLeitura;
    ReadList<ImpressoraEntityStruct> impressoras;
    QString falha;
    try {
        QCoro::Task<ReadList<ImpressoraEntityStruct>> lendo = m_actions.list();
        impressoras = co_await std::move(lendo);
    } catch (const std::exception &e) {
        falha = errorText(e);
    }
    // self is tested first because the counter is a member. An outdated read ends here even if it
    // failed, so its error is not reported.
    if (!self || leitura != m_ultimaLeitura) co_return;
    if (!falha.isEmpty()) {
        LogService::w(QStringLiteral("(IMPRESSORAS): a lista não foi lida: ") + falha);
        m_services.notifier.reportActionFailure(falha);
        co_return;
    }
    // Every row asks for its model here, in one go, so the sweep that follows keeps exactly the printers
    // shown and each one's switch survives the reload.
    std::vector<PrinterItemModel *> itens;
    itens.reserve(impressoras.size());
    for (size_t i = 0; i < impressoras.size(); ++i) {
        PrinterItemModel *item = m_printerItemModels->getModel(impressoras[i].id(), int(i));
        // Refreshes the printer's data on a new or reused model; the switch value is taken at the
        // first call alone.
        item->setImpressora(impressoras[i]);
        itens.push_back(item);
    }
    // Taken before the next line moves the list away.
    m_omitidosTexto = impressoras.omittedLine();
    m_lista->reset(std::move(impressoras), std::move(itens));
    Q_EMIT impressorasChanged();
}

void ImpressorasModel::abrir(int row) {
    if (row < 0 || row >= quantidade()) return;
    using namespace std::chrono_literals;
    Router::QueryParameters query{{QStringLiteral("isEditing"), QStringLiteral("true")}};
    // If the printer cannot be serialised, the form still opens with isEditing but without
    // fromEdition.
    if (const std::optional<QString> impressora = serializeParam(m_lista->impressoras()[size_t(row)])) {
        query.insert(QStringLiteral("fromEdition"), *impressora);
    }
    const TransitionInfo transition{true, TransitionType::RightToLeft, 100ms};
    // Both values are copied into the callback, so a reload before it runs does not change which
    // printer is opened.
    navigateLater(m_router, [query, transition](Router &r) {
        r.replaceNamed(QStringLiteral("Impressoras-config"), query, {}, transition);
    });
}

void ImpressorasModel::voltar() {
    navigateLater(m_router, [](Router &r) { r.replaceNamed(QStringLiteral("Configurar")); });
}

} // namespace pdv
