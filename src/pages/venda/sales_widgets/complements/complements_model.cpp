/*
 * Runs the sheet where a sale item gets its complements, group by group, and its free-text notes.
 * The model edits its own copy of the item: start takes in the received item and lists the first
 * group, each add, pop or note action yields a changed item, and apply stores it or shows the
 * refusal. Storing an item goes through setProdutoLancado, which also realigns the note drafts.
 * Confirming checks the groups' minimums, saves pending note text and only then builds the updated
 * sale, which openComplements hands back to its caller. Slots start detached coroutines, so code
 * that resumes after a wait checks that the model still exists before touching it.
 */
#include "pages/venda/sales_widgets/complements/complements_model.h"

#include "app_kit/actions/helper_update_produto_in_venda.h"
#include "app_kit/actions/venda_add_complemento_action.h"
#include "app_kit/actions/venda_add_observacao_produto_action.h"
#include "app_kit/actions/venda_pop_complemento_action.h"
#include "app_kit/actions/venda_remove_observacao_produto_action.h"
#include "app_kit/actions/venda_selected_complementos_list.h"
#include "app_kit/actions/venda_update_observacao_produto_action.h"
#include "core/cardapio/enums/tipo_impacto_preco.h"
#include "pages/venda/sales_widgets/modifica_produto_lancado/modifica_produto_lancado_model.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/helpers/format_money.h"
#include "shared/log/log_service.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/model_dialog.h"

#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>
#include <set>

namespace pdv {

namespace {

const QString kComplementsTag = QStringLiteral("COMPLEMENTOS");

// Inclusive: a text of exactly limiteObservacao characters already counts as at the limit. The
// size is in UTF-16 units, so an emoji can count as two.
bool observacaoNoLimiteTexto(const QString &texto) { return texto.size() >= ComplementsModel::limiteObservacao; }

// As its tab reads.
QString nomeDoGrupo(const GrupoComplementosEntityStruct &g) {
    return g.nome().isEmpty() ? QStringLiteral("Nome Grupo") : g.nome();
}

// The tabs follow the menu's order, as the back office sets it, and the sheet opens on the first: the groups
// are read in name order, which put an optional "Adicionais" before the "Ponto da carne" the menu asks first.
std::vector<GrupoComplementosEntityStruct> naOrdemDoCardapio(const std::vector<GrupoComplementosEntityStruct> &grupos) {
    // Sorts a copy, because the caller's list is const and the constructor still reads its omitted
    // rows.
    std::vector<GrupoComplementosEntityStruct> out = grupos;
    // Stable, so groups with an equal ordem keep the order they were read in.
    std::stable_sort(out.begin(), out.end(), [](const GrupoComplementosEntityStruct &a, const GrupoComplementosEntityStruct &b) {
        return a.ordem() < b.ordem();
    });
    return out;
}

} // namespace

// A complement that neither raises nor lowers the price leaves precoTexto and precoCor at their
// defaults, so its card shows no price of its own. Only such a complement has a border that
// depends on the selection; the other two keep their green or red.
ComplementoCardLook complementoCardLook(const ComplementoEntityStruct &complemento, bool selecionado) {
    ComplementoCardLook look;
    look.nome = complemento.nome().isEmpty() ? QStringLiteral("complemento") : complemento.nome();
    const bool aumenta = ComplementsModel::isAumentaPreco(complemento);
    const bool diminui = ComplementsModel::isDiminuiPreco(complemento);
    const QString valor = formatMoney(complemento.valor(), true);
    // A complement of no price neither adds nor takes anything: no sign before its "R$ 0,00".
    const bool semValor = isZeroCents(complemento.valor());
    if (aumenta) {
        look.precoTexto = (semValor ? QString() : QStringLiteral("+ ")) + valor;
        // The border's green is too light for a price to be read on the card.
        look.precoCor = QStringLiteral("#0E8A4A");
    } else if (diminui) {
        look.precoTexto = (semValor ? QString() : QStringLiteral("- ")) + valor;
        look.precoCor = QStringLiteral("#C34848");
    }
    if (aumenta) {
        look.borda = QStringLiteral("#00B074");
    } else if (diminui) {
        look.borda = QStringLiteral("#DC2626");
    } else {
        look.borda = selecionado ? QStringLiteral("#006699") : QStringLiteral("#D8E4EE");
    }
    return look;
}

// The bounds are exclusive: a width of 478 gives 3 columns, 479 gives 4, 767 gives 5, and from 991
// on there are 10.
int complementosColumns(double width) {
    if (width < 479) return 3;
    if (width < 767) return 4;
    if (width < 991) return 5;
    return 10;
}

// The minimum actually enforced. A mandatory group with qtdMinina 0 asks for 1, and a maximum
// above zero caps the result, so a minimum of 3 with a maximum of 2 asks for 2 and the group can
// still be satisfied. A maximum of zero or less means no cap.
int complementosMinimo(const GrupoComplementosEntityStruct &grupo) {
    int minimo = std::max(grupo.qtdMinina(), grupo.obrigatorio() ? 1 : 0);
    if (grupo.qtdMaxima() > 0) minimo = std::min(minimo, grupo.qtdMaxima());
    return minimo;
}

// Counts units, not entries: two complements of the group with quantities 2 and 1 give 3. Both the
// minimum and the maximum checks rest on this sum.
double complementosNoGrupo(const ProdutoLancadoEntityStruct &item, const QString &grupoId) {
    double unidades = 0;
    for (const ComplementoLancadoEntityStruct &c : item.complementos()) {
        if (c.grupoComplementoId() == grupoId) unidades += c.quantidade();
    }
    return unidades;
}

// Goes by the enforced minimum rather than the obrigatorio flag alone, so an unflagged group with
// qtdMinina 1 counts too.
bool temGrupoObrigatorio(const std::vector<GrupoComplementosEntityStruct> &grupos) {
    return std::any_of(grupos.begin(), grupos.end(),
                       [](const GrupoComplementosEntityStruct &g) { return complementosMinimo(g) > 0; });
}

// The received item is only parked in m_produtoRecebido here; m_produtoLancado, which the actions
// and views work on, gets it when start runs. grupos is read twice, for the tabs and for the
// omitted line, and so is not moved.
ComplementsModel::ComplementsModel(ComplementsServices services, ReadList<GrupoComplementosEntityStruct> grupos,
                                   VendaEntityStruct venda, ProdutoLancadoEntityStruct produtoLancado, QObject *parent)
    : PageModel(parent), m_services(services), m_grupos(naOrdemDoCardapio(grupos)),
      m_gruposOmitidos(omittedRowsLine(grupos.omitted, OmittedRows::GrupoComplementos)), m_venda(std::move(venda)),
      m_produtoRecebido(std::move(produtoLancado)) {}

ComplementsModel::~ComplementsModel() = default;

// By what the sale charges: an impact this terminal doesn't know is charged, and so shown, as an increase.
bool ComplementsModel::isAumentaPreco(const ComplementoEntityStruct &c) {
    return impactoCobrado(c.tipoImpactoPreco()) == TipoImpactoPrecoDomain::aumenta;
}

bool ComplementsModel::isDiminuiPreco(const ComplementoEntityStruct &c) {
    return impactoCobrado(c.tipoImpactoPreco()) == TipoImpactoPrecoDomain::diminui;
}

// The group is compared as well, because a complement launched under another group must not appear
// selected in the open one. A quantity below 1 counts as not selected.
bool ComplementsModel::isSelected(const ComplementosSelectedOuputStruct &entry) const {
    return entry.hasComplementoLancado() && entry.complementoLancado().quantidade() >= 1 &&
           entry.complementoLancado().grupoComplementoId() == m_grupoSelecionadoId;
}

// Keeps the order of m_grupos, since abrirGrupo takes a position in this list as its index.
QVariantList ComplementsModel::grupos() const {
    QVariantList out;
    for (const GrupoComplementosEntityStruct &g : m_grupos) {
        out << QVariantMap{{QStringLiteral("id"), g.id()},
                           {QStringLiteral("nome"), g.nome().isEmpty() ? QStringLiteral("Nome Grupo") : g.nome()}};
    }
    return out;
}

// Keeps the order of m_complementos, since adicionar and retirar take a card's position as their
// index. The glow repeats the border colour only on unselected cards that change the price, and
// the quantity is rounded to a whole number: 2.0 reads "2".
QVariantList ComplementsModel::complementosView() const {
    QVariantList out;
    for (const ComplementosSelectedOuputStruct &entry : m_complementos) {
        const bool selecionado = isSelected(entry);
        const ComplementoCardLook look = complementoCardLook(entry.complemento(), selecionado);
        const bool destaque = isAumentaPreco(entry.complemento()) || isDiminuiPreco(entry.complemento());
        out << QVariantMap{
            {QStringLiteral("nome"), look.nome},
            {QStringLiteral("precoTexto"), look.precoTexto},
            {QStringLiteral("precoCor"), look.precoCor},
            {QStringLiteral("borda"), look.borda},
            {QStringLiteral("brilho"), destaque && !selecionado ? look.borda : QString()},
            {QStringLiteral("selecionado"), selecionado},
            {QStringLiteral("quantidade"),
             selecionado ? QString::number(qRound64(entry.complementoLancado().quantidade())) : QString()},
        };
    }
    return out;
}

QString ComplementsModel::omitidosTexto() const {
    // With either part empty, plain concatenation yields the other one, or nothing, without a
    // stray space.
    if (m_gruposOmitidos.isEmpty() || m_complementosOmitidos.isEmpty()) return m_gruposOmitidos + m_complementosOmitidos;
    return m_gruposOmitidos + u' ' + m_complementosOmitidos;
}

// Gives both the stored text and the one to show: the draft when there is one, else the stored
// text.
QVariantList ComplementsModel::observacoesView() const {
    QVariantList out;
    for (const ObservacaoProdutoLancadaEntityStruct &o : m_produtoLancado.observacoes()) {
        const auto draft = m_drafts.find(o.id());
        const auto limite = m_noLimite.find(o.id());
        out << QVariantMap{
            {QStringLiteral("id"), o.id()},
            {QStringLiteral("armazenado"), o.observacao()},
            {QStringLiteral("texto"), draft != m_drafts.end() ? draft->second : o.observacao()},
            {QStringLiteral("noLimite"), limite != m_noLimite.end() && limite->second},
        };
    }
    return out;
}

// Looks up with find, so asking about an unknown id answers false and adds no entry.
bool ComplementsModel::noLimiteDe(const QString &id) const {
    const auto limite = m_noLimite.find(id);
    return limite != m_noLimite.end() && limite->second;
}

// The one place that replaces the edited item. Drafts are realigned before complementosChanged
// goes out. The complement list itself is not reloaded, so callers that change quantities follow
// up with listSelectedComponents.
void ComplementsModel::setProdutoLancado(ProdutoLancadoEntityStruct produto) {
    m_produtoLancado = std::move(produto);
    syncObservacaoDraftsComProduto();
    Q_EMIT complementosChanged();
}

void ComplementsModel::setAviso(QString aviso) {
    if (aviso == m_aviso) return;
    m_aviso = std::move(aviso);
    Q_EMIT avisoChanged();
}

// Points into m_grupos, or is null when no group has the selected id, as can happen with the "1"
// used in place of an empty id. Callers must handle null.
const GrupoComplementosEntityStruct *ComplementsModel::grupoAberto() const {
    for (const GrupoComplementosEntityStruct &g : m_grupos) {
        if (g.id() == m_grupoSelecionadoId) return &g;
    }
    return nullptr;
}

// Position of the first group, in tab order, that holds fewer units than its minimum: a minimum of
// 2 with 1 unit chosen is pending, with 2 it is not.
std::optional<std::size_t> ComplementsModel::grupoPendente() const {
    // A line the kitchen has takes no complement any more: its choice, or the lack of one, stands.
    if (m_produtoLancado.lancadoPreviamente()) return std::nullopt;
    for (std::size_t i = 0; i < m_grupos.size(); ++i) {
        const int minimo = complementosMinimo(m_grupos[i]);
        if (minimo > 0 && complementosNoGrupo(m_produtoLancado, m_grupos[i].id()) < minimo) return i;
    }
    return std::nullopt;
}

// Realigns drafts and limit flags with the item's current notes. Entries of notes that are gone
// are dropped first. Example: a note stored as "sem sal" with the draft "sem sal e alho" keeps the
// draft while another note is added, but once the stored text itself changes, that text replaces
// the draft.
void ComplementsModel::syncObservacaoDraftsComProduto() {
    std::map<QString, QString> stored;
    for (const ObservacaoProdutoLancadaEntityStruct &o : m_produtoLancado.observacoes()) stored[o.id()] = o.observacao();
    std::erase_if(m_drafts, [&](const auto &d) { return stored.count(d.first) == 0; });
    std::erase_if(m_noLimite, [&](const auto &d) { return stored.count(d.first) == 0; });
    // A draft typed into a note whose stored text stayed the same is what its input still shows, and what
    // "Confirmar" must save: only a note whose text changed takes its stored text.
    for (const auto &[id, texto] : stored) {
        // m_storedTexts still holds the texts of the previous sync here; it is replaced only after
        // the loop, or every note would look unchanged.
        const auto before = m_storedTexts.find(id);
        const bool unchanged = before != m_storedTexts.end() && before->second == texto;
        if (!unchanged || m_drafts.count(id) == 0) {
            m_drafts[id] = texto;
            m_noLimite[id] = observacaoNoLimiteTexto(texto);
        }
    }
    m_storedTexts = std::move(stored);
    // Raised before limitesChanged, so whoever reacts to the signal reads the new number.
    ++m_limitesRevision;
    Q_EMIT observacoesChanged();
    Q_EMIT limitesChanged();
}

void ComplementsModel::start() { detach(startAsync(), kComplementsTag); }

// The received item is set before the first listing, which looks up the selected complements in
// m_produtoLancado. Without groups nothing is listed and the tab stays as it was.
QCoro::Task<> ComplementsModel::startAsync() {
    setProdutoLancado(m_produtoRecebido);
    if (!m_grupos.empty()) {
        m_isObservacaoTab = false;
        const QString id = m_grupos.front().id();
        m_grupoSelecionadoId = id.isEmpty() ? QStringLiteral("1") : id;
        Q_EMIT tabChanged();
        co_await listSelectedComponents();
    }
}

void ComplementsModel::abrirObservacoes() {
    m_isObservacaoTab = true;
    Q_EMIT tabChanged();
}

void ComplementsModel::abrirGrupo(int index) { detach(abrirGrupoAsync(index), kComplementsTag); }

// An index outside the tabs is ignored. The group id changes before complementosChanged because
// isSelected compares against it; the new group's cards arrive when the listing ends.
QCoro::Task<> ComplementsModel::abrirGrupoAsync(int index) {
    if (index < 0 || std::size_t(index) >= m_grupos.size()) co_return;
    m_isObservacaoTab = false;
    m_grupoSelecionadoId = m_grupos[std::size_t(index)].id();
    Q_EMIT tabChanged();
    Q_EMIT complementosChanged();   // the selection follows the open group
    co_await listSelectedComponents(m_grupoSelecionadoId);
}

// Loads the cards of the given group, by default the open one, with what the item already holds of
// each.
QCoro::Task<> ComplementsModel::listSelectedComponents(std::optional<QString> grupoIdParam) {
    QString grupoId = grupoIdParam.value_or(m_grupoSelecionadoId);
    if (grupoId.isEmpty()) grupoId = QStringLiteral("1");
    // Numbers each load so that only the latest fills the list: if group A starts load 1 and group
    // B load 2, A's late answer finds 2 in m_listGeneration and is dropped.
    const quint64 generation = ++m_listGeneration;
    QPointer<ComplementsModel> self(this);
    std::exception_ptr failure;
    ReadList<ComplementosSelectedOuputStruct> lista;
    try {
        lista = co_await vendaSelectedComplementosList(m_services.databases, m_produtoLancado, grupoId);
    } catch (...) {
        // Kept for later because C++ forbids co_await inside a catch handler, and showing the
        // error needs one.
        failure = std::current_exception();
    }
    // The sheet may have been closed during the wait; the members can be read only past this
    // check.
    if (!self) co_return;
    if (failure) {
        LogService::e(QStringLiteral("(%1): falha ao listar os complementos").arg(kComplementsTag), failure);
        co_await showError(errorText(failure));
        co_return;
    }
    if (generation != m_listGeneration) co_return;
    // Taken before the move below, which leaves lista without dependable contents.
    m_complementosOmitidos = lista.omittedLine();
    m_complementos = std::move(lista);
    Q_EMIT complementosChanged();
}

// The dialog's task is obtained before waiting, and no member is touched after it, so the model
// may go away while the error is open.
QCoro::Task<> ComplementsModel::showError(QString message) {
    QCoro::Task<> shown = m_services.dialogs.error(std::move(message));
    co_await std::move(shown);
}

// Common end of the item's actions. Success clears the notice and stores the returned item, or an
// empty one when the result carries none; a refusal shows its message and leaves the item alone.
// Because the error dialog can outlast the model, callers check their pointer again before using
// members.
QCoro::Task<bool> ComplementsModel::apply(TryModifyProdutoLancadoOuputStruct result) {
    if (result.success()) {
        setAviso(QString());
        setProdutoLancado(result.hasProdutoLancado() ? result.produtoLancado() : ProdutoLancadoEntityStruct());
        co_return true;
    }
    co_await showError(result.message());
    co_return false;
}

void ComplementsModel::adicionar(int index) { detach(addComplemento(index), kComplementsTag); }
void ComplementsModel::retirar(int index) { detach(popComplemento(index), kComplementsTag); }

// Adds one unit of the card's complement to the open group, then lists again so the cards show the
// new quantities. With a maximum of 3, the fourth unit ends in the notice and never reaches the
// action.
QCoro::Task<> ComplementsModel::addComplemento(int index) {
    if (index < 0 || std::size_t(index) >= m_complementos.size()) co_return;
    // Told here, by the group's name, before the sale's own refusal, which names no group.
    if (const GrupoComplementosEntityStruct *grupo = grupoAberto();
        grupo && grupo->qtdMaxima() > 0 && complementosNoGrupo(m_produtoLancado, grupo->id()) >= grupo->qtdMaxima()) {
        setAviso(QStringLiteral("Máximo de %1 em %2").arg(QString::number(grupo->qtdMaxima()), nomeDoGrupo(*grupo)));
        co_return;
    }
    // A copy, since a listing that finishes during the wait replaces m_complementos.
    const ComplementoEntityStruct complemento = m_complementos[std::size_t(index)].complemento();
    QPointer<ComplementsModel> self(this);
    TryModifyProdutoLancadoOuputStruct result = co_await vendaAddComplementoAction(
        m_services.databases, m_services.clock, complemento, m_produtoLancado, m_grupoSelecionadoId);
    if (!self) co_return;
    const bool ok = co_await apply(std::move(result));
    if (ok && self) co_await listSelectedComponents();
}

// Takes one step back on a selected card; a card not selected in the open group has nothing
// launched to pop, so the call ends there.
QCoro::Task<> ComplementsModel::popComplemento(int index) {
    if (index < 0 || std::size_t(index) >= m_complementos.size()) co_return;
    const ComplementosSelectedOuputStruct entry = m_complementos[std::size_t(index)];
    if (!isSelected(entry)) co_return;
    QPointer<ComplementsModel> self(this);
    TryModifyProdutoLancadoOuputStruct result =
        co_await vendaPopComplementoAction(m_produtoLancado, entry.complementoLancado());
    if (!self) co_return;
    const bool ok = co_await apply(std::move(result));
    if (ok && self) co_await listSelectedComponents();
}

// The text is stored on each change, but the signal goes out only when the limit flag flips, not
// on every keystroke.
void ComplementsModel::digitarNovaObservacao(const QString &texto) {
    const bool limite = observacaoNoLimiteTexto(texto);
    m_novaObservacao = texto;
    if (limite != m_novaObservacaoNoLimite) {
        m_novaObservacaoNoLimite = limite;
        Q_EMIT novaObservacaoChanged();
    }
}

// Ids the item does not hold are ignored, so a late edit from a removed note's input cannot leave
// a draft behind.
void ComplementsModel::digitarObservacao(const QString &id, const QString &texto) {
    if (m_storedTexts.count(id) == 0) return;
    m_drafts[id] = texto;
    const bool limite = observacaoNoLimiteTexto(texto);
    if (m_noLimite[id] != limite) {
        m_noLimite[id] = limite;
        ++m_limitesRevision;
        Q_EMIT limitesChanged();
    }
}

void ComplementsModel::submeterNovaObservacao() {
    // The model comes in as a parameter because a coroutine keeps its parameters in its own frame,
    // whereas a capture would be lost with the lambda when this method returns. The wrapper also
    // drops the bool, which no one here needs.
    auto submit = [](ComplementsModel *m) -> QCoro::Task<> { (void)co_await m->submitNovaObservacao(); };
    detach(submit(this), kComplementsTag);
}

// The typed text is cleared only after success, so a refused note stays in the input to be
// corrected.
QCoro::Task<bool> ComplementsModel::submitNovaObservacao() {
    QPointer<ComplementsModel> self(this);
    TryModifyProdutoLancadoOuputStruct result = co_await vendaAddObservacaoProdutoAction(
        m_services.databases, m_services.clock, m_novaObservacao, m_produtoLancado);
    if (!self) co_return false;
    const bool ok = co_await apply(std::move(result));
    if (ok && self) {
        m_novaObservacao.clear();
        m_novaObservacaoNoLimite = false;
        Q_EMIT novaObservacaoChanged();
        Q_EMIT novaObservacaoCleared();
    }
    co_return ok;
}

QCoro::Task<bool> ComplementsModel::updateObservacao(ObservacaoProdutoLancadaEntityStruct observacao, QString texto) {
    // An unchanged text counts as saved, which lets the walk over all notes go on without running
    // the action.
    if (texto == observacao.observacao()) co_return true;
    QPointer<ComplementsModel> self(this);
    TryModifyProdutoLancadoOuputStruct result =
        co_await vendaUpdateObservacaoProdutoAction(m_services.databases, observacao, texto, m_produtoLancado);
    if (!self) co_return false;
    const bool ok = co_await apply(std::move(result));
    co_return ok;
}

// Saves the drafts one note at a time and stops at the first refusal; notes saved before it stay
// changed in the item. A note that has meanwhile left the item is skipped.
QCoro::Task<bool> ComplementsModel::verificarUpdateObservacao() {
    QPointer<ComplementsModel> self(this);
    // Each update replaces the item, so the notes are read afresh by id rather than walked in place.
    std::vector<QString> ids;
    for (const ObservacaoProdutoLancadaEntityStruct &o : m_produtoLancado.observacoes()) ids.push_back(o.id());
    for (const QString &id : ids) {
        // Each update waits, so the model is checked again before the next round reads its item.
        if (!self) co_return false;
        std::optional<ObservacaoProdutoLancadaEntityStruct> nota;
        for (const ObservacaoProdutoLancadaEntityStruct &o : m_produtoLancado.observacoes()) {
            if (o.id() == id) nota = o;
        }
        if (!nota) continue;
        const auto draft = m_drafts.find(id);
        QString texto = draft != m_drafts.end() ? draft->second : nota->observacao();
        const bool ok = co_await updateObservacao(*nota, std::move(texto));
        if (!ok) co_return false;
    }
    co_return true;
}

void ComplementsModel::removerObservacao(const QString &id) { detach(removeObservacao(id), kComplementsTag); }

// The id is taken by value, since the caller's reference may be gone once the coroutine has
// waited. The note's draft needs no separate removal: storing the new item through apply drops it.
QCoro::Task<> ComplementsModel::removeObservacao(QString id) {
    std::optional<ObservacaoProdutoLancadaEntityStruct> nota;
    for (const ObservacaoProdutoLancadaEntityStruct &o : m_produtoLancado.observacoes()) {
        if (o.id() == id) nota = o;
    }
    if (!nota) co_return;
    QPointer<ComplementsModel> self(this);
    TryModifyProdutoLancadoOuputStruct result =
        co_await vendaRemoveObservacaoProdutoAction(m_services.databases, *nota, m_produtoLancado);
    if (!self) co_return;
    (void)co_await apply(std::move(result));
}

void ComplementsModel::confirmar() { detach(confirmarAsync(), kComplementsTag); }

// The order matters: required choices, then the new note, then edited notes, then the sale, so
// that the sale is built from the finished item. A refusal at any step leaves the sheet open with
// what was already applied. A new note added before a later failure has been cleared from its
// input, so confirming again does not add it twice.
QCoro::Task<> ComplementsModel::confirmarAsync() {
    QPointer<ComplementsModel> self(this);
    // The kitchen never gets the item without the choice its product asks for: the group left short is
    // opened and named, and nothing of the sheet is applied yet.
    if (const std::optional<std::size_t> pendente = grupoPendente()) {
        const GrupoComplementosEntityStruct &grupo = m_grupos[*pendente];
        setAviso(QStringLiteral("Escolha ao menos %1 em %2")
                     .arg(QString::number(complementosMinimo(grupo)), nomeDoGrupo(grupo)));
        // Skipped when that group is already open, which saves a needless reload.
        if (m_isObservacaoTab || m_grupoSelecionadoId != grupo.id()) co_await abrirGrupoAsync(int(*pendente));
        co_return;
    }
    // Blank text means no new note, so spaces alone do not hold up the confirmation.
    if (!m_novaObservacao.trimmed().isEmpty()) {
        const bool added = co_await submitNovaObservacao();
        if (!added || !self) co_return;
    }
    const bool updated = co_await verificarUpdateObservacao();
    if (!updated || !self) co_return;
    std::exception_ptr failure;
    VendaEntityStruct venda;
    try {
        // Starts from the sale as received, which stays untouched, so a retry after a failure does
        // not apply the item on top of an earlier attempt.
        venda = co_await helperUpdateProdutoInVenda(m_services.clock, m_venda, m_produtoLancado);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        // Shown rather than swallowed: a silent "Confirmar" that does nothing reads as done.
        co_await showError(errorText(failure));
        co_return;
    }
    // Set before popRequested, so the result is in place when the sheet is asked to close.
    m_vendaAtualizada = std::move(venda);
    Q_EMIT popRequested();
}

// Clears the result before closing, so the opener receives no sale and the item edited here is
// discarded.
void ComplementsModel::cancelar() {
    m_vendaAtualizada.reset();
    Q_EMIT popRequested();
}

// Shows the sheet and waits for its outcome: the updated sale after a confirmation, or an empty
// optional when it was cancelled.
QCoro::Task<std::optional<VendaEntityStruct>>
openComplements(ComplementsServices services, ReadList<GrupoComplementosEntityStruct> grupos,
                VendaEntityStruct venda, ProdutoLancadoEntityStruct produtoLancado) {
    return openOverModel(
        services.dialogs, QUrl(QStringLiteral("qrc:/Pdv/pages/venda/sales_widgets/complements/ComplementsWidget.qml")),
        new ComplementsModel(services, std::move(grupos), std::move(venda), std::move(produtoLancado)),
        [](const ComplementsModel &model) { return model.vendaAtualizada(); });
}

} // namespace pdv
