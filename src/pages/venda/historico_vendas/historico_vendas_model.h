#pragma once

#include "app_kit/form_field_controller.h"
#include "app_kit/keyed_debouncer.h"
#include "app_kit/nav/route_pages.h"
#include "app_kit/page_model.h"
#include "app_kit/text_field_controller.h"
#include "backend/schema/structs/venda_structs.h"
#include "components/vendas_filter/vendas_filter_model.h"
#include "core/fiscal/application/ports/fiscal_repository.h"
#include "core/fiscal/enums/status_nota_fiscal.h"
#include "shared/async/subscription.h"
#include "ui/gate/protected_gate.h"

#include <QAbstractListModel>
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace pdv {

class AcessoHistoricoUseCase;
class AppDatabaseSource;
class Clock;
class ListVendasLocalUseCase;
class Notifier;
class Scheduler;
class UsuarioPdvReader;

/// What the sales history works with; each must outlive the screen.
struct HistoricoVendasServices {
    const Clock &clock;
    Scheduler &scheduler;
    Router &router;
    Notifier &notifier;
    PasswordPrompter &prompter;
    UsuarioPdvReader &usuarios;
    const AppDatabaseSource &databases;
};

/// How a history row shows a sale's fiscal status: the shared short identity, except a sale without any
/// note, which the history marks with its own crossed-out box.
struct HistoricoStatusNota {
    QString icon;   // glyph text of the icon font
    QColor color;
    QString texto;
    bool riscado = false;   // the icon is drawn crossed out
};
[[nodiscard]] HistoricoStatusNota historicoStatusNota(StatusNotaFiscal status);

/// One sale as its history row shows it: texts formatted once, when the page arrives or its note changes.
struct HistoricoVendaRow {
    QString vendaId;
    QString codigoTexto;   // "#" and the sale code
    QString tipoVenda;     // "mesa", "balcao" or anything else as stored
    QString numeroMesa;
    QString dataTexto;     // "MMMEd" of the finalization, else of the cancellation, local time
    QString horaTexto;     // "Hm" of the same moment
    QString valorTexto;    // 1.234,50
    bool cancelada = false;
    StatusNotaFiscal status = StatusNotaFiscal::UNKOWN;
};

/// The row of one sale.
[[nodiscard]] HistoricoVendaRow historicoVendaRow(const VendaEntityStruct &venda, const Clock &clock);

/// The rows of the history list. The sale records stay with the page model; this holds what is drawn.
class HistoricoVendaListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by HistoricoVendasModel")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        VendaIdRole = Qt::UserRole + 1,
        CodigoTextoRole,
        TipoVendaRole,
        NumeroMesaRole,
        DataTextoRole,
        HoraTextoRole,
        ValorTextoRole,
        CanceladaRole,
        StatusIconRole,
        StatusColorRole,
        StatusTextoRole,
        StatusRiscadoRole,
    };

    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void reset(std::vector<HistoricoVendaRow> rows);
    void append(std::vector<HistoricoVendaRow> rows);
    /// Redraws only that row's fiscal status, and only when it differs.
    void setStatus(int row, StatusNotaFiscal status);
    [[nodiscard]] const std::vector<HistoricoVendaRow> &rows() const { return m_rows; }
    [[nodiscard]] int count() const { return int(m_rows.size()); }

signals:
    void countChanged();

private:
    std::vector<HistoricoVendaRow> m_rows;
};

/// State and actions of HistoricoVendasWidget.qml: the terminal's closed sales, newest first, ten at a time,
/// filtered by status, kind, period and a search text, each with the live status of its fiscal note. Only
/// a user allowed to see the history gets past its gate.
class HistoricoVendasModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the route HistoricoVendas")
    Q_PROPERTY(pdv::ProtectedGate *gate READ gate CONSTANT)
    Q_PROPERTY(pdv::HistoricoVendaListModel *vendas READ vendasList CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *textController READ textController CONSTANT)
    Q_PROPERTY(pdv::FormFieldController *tipoVendaValueController READ tipoVendaValueController CONSTANT)
    Q_PROPERTY(int finalizedCount READ finalizedCount NOTIFY countsChanged)
    Q_PROPERTY(int cancelledCount READ cancelledCount NOTIFY countsChanged)
    Q_PROPERTY(QString omitidosTexto READ omitidosTexto NOTIFY countsChanged)
    Q_PROPERTY(bool filtroConcluida READ filtroConcluida NOTIFY filtrosChanged)
    Q_PROPERTY(bool filtroCancelada READ filtroCancelada NOTIFY filtrosChanged)
    Q_PROPERTY(bool filtroFalha READ filtroFalha NOTIFY filtrosChanged)
    Q_PROPERTY(bool filtroDataAtivo READ filtroDataAtivo NOTIFY filtrosChanged)
    Q_PROPERTY(QString tipoVendaValue READ tipoVendaValue NOTIFY filtrosChanged)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY pagingChanged)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY pagingChanged)
    Q_PROPERTY(pdv::VendasFilterModel *periodoSheet READ periodoSheet NOTIFY periodoSheetChanged)
public:
    static constexpr std::chrono::milliseconds searchDebounce{200};
    static constexpr int pageSize = 10;
    static const QString searchKey;   // "_model.textController"

    HistoricoVendasModel(HistoricoVendasServices services, HistoricoVendasParams params, QObject *parent = nullptr);
    ~HistoricoVendasModel() override;

    // Who is asking.
    /// The context sale's last responsible (an empty user when it has none); without a context sale, the
    /// usuarioPdv parameter.
    [[nodiscard]] OptionalUsuario responsavelOriginal() const;
    /// usuarioPdvAcesso when given, else the responsible user.
    [[nodiscard]] OptionalUsuario responsavelAcessoAtual() const;

    [[nodiscard]] ProtectedGate *gate() const { return m_gate; }
    [[nodiscard]] HistoricoVendaListModel *vendasList() const { return m_rows; }
    [[nodiscard]] TextFieldController *textController() const { return m_textController; }
    [[nodiscard]] FormFieldController *tipoVendaValueController() const { return m_tipoVendaController; }
    /// The listed sales as their rows show them: no lines, payments, users or fees.
    [[nodiscard]] const std::vector<VendaEntityStruct> &vendas() const { return m_vendas; }
    [[nodiscard]] int finalizedCount() const { return m_finalizedCount; }
    [[nodiscard]] int cancelledCount() const { return m_cancelledCount; }
    [[nodiscard]] bool filtroConcluida() const { return m_filtroConcluida; }
    [[nodiscard]] bool filtroCancelada() const { return m_filtroCancelada; }
    [[nodiscard]] bool filtroFalha() const { return m_filtroFalha; }
    [[nodiscard]] bool filtroDataAtivo() const { return m_filtroDataAtivo; }
    [[nodiscard]] const std::optional<QDateTime> &dataInicio() const { return m_dataInicio; }
    [[nodiscard]] const std::optional<QDateTime> &dataFim() const { return m_dataFim; }
    [[nodiscard]] QString tipoVendaValue() const { return m_tipoVendaValue; }
    [[nodiscard]] int loadedCount() const { return m_loadedCount; }
    /// How many sales of the pages shown could not be read and were left out; empty when none was.
    [[nodiscard]] QString omitidosTexto() const;
    [[nodiscard]] bool hasNext() const { return m_hasNext; }
    [[nodiscard]] bool isLoadingMore() const { return m_isLoadingMore; }
    [[nodiscard]] const std::optional<QString> &lastSearch() const { return m_lastSearch; }
    [[nodiscard]] VendasFilterModel *periodoSheet() const { return m_periodoSheet; }
    /// The sale ids the fiscal watch covers now.
    [[nodiscard]] const QSet<QString> &watchedIds() const { return m_watchedIds; }

    /// Loads one page: a reset starts over from the first sale, otherwise the next page is appended. A
    /// failure goes on to the caller and leaves the list, the counts and the paging as they were; a load
    /// overtaken by a newer reset is dropped.
    [[nodiscard]] QCoro::Task<> listVendas(bool reset, std::optional<QString> search);
    /// A reset load with the search given, by default the search field's text, then the fiscal watch
    /// follows the listed sales. A failure shows in the error sheet.
    [[nodiscard]] QCoro::Task<> refreshVendas(std::optional<QString> search = std::nullopt);
    /// The next page with the last load's search text; nothing while one loads or when there is none.
    [[nodiscard]] QCoro::Task<> loadMoreAsync();
    /// Updates the listed sales' fiscal summaries from one watch emission; true when one changed.
    bool applyResumosFiscais(const QHash<QString, ResumoFiscalEntity> &resumos);

    // The screen's controls.
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void toggleConcluida();
    Q_INVOKABLE void toggleCancelada();
    Q_INVOKABLE void toggleFalha();
    /// "Todos", "Mesa" or "Balcão" chosen in the kind selector.
    Q_INVOKABLE void escolherTipoVenda(const QString &tipo);
    /// Each change of the search text; the load runs once it has rested for 200 ms.
    Q_INVOKABLE void pesquisar(const QString &texto);
    Q_INVOKABLE void abrirPeriodo();
    /// The sheet has closed, by a choice or by its cross.
    Q_INVOKABLE void periodoFechado();
    Q_INVOKABLE void limparPeriodo();
    /// Reads the row's sale whole, then opens its statement in the history's place.
    Q_INVOKABLE void abrirVenda(int row);
    Q_INVOKABLE void voltar();

    [[nodiscard]] QCoro::Task<> toggleConcluidaAsync();
    [[nodiscard]] QCoro::Task<> toggleCanceladaAsync();
    [[nodiscard]] QCoro::Task<> toggleFalhaAsync();
    [[nodiscard]] QCoro::Task<> escolherTipoVendaAsync(QString tipo);
    [[nodiscard]] QCoro::Task<> limparPeriodoAsync();
    [[nodiscard]] QCoro::Task<> abrirVendaAsync(QString vendaId);
    /// What the period sheet's choices run: the period is set and loaded, then the sheet closes. A failed
    /// load leaves the sheet open.
    enum class Periodo { Hoje, MesAtual, Ultimos7Dias };
    [[nodiscard]] QCoro::Task<> aplicarPeriodo(Periodo periodo);

signals:
    void countsChanged();
    void filtrosChanged();
    void pagingChanged();
    void periodoSheetChanged();
    /// The sheet should close; the view then calls periodoFechado.
    void periodoSheetCloseRequested();

private:
    void onGateStatusChanged();
    void syncResumoFiscalWatch();
    void setPaging(bool hasNext, bool isLoadingMore);
    void setChips(bool concluida, bool cancelada, bool falha);
    [[nodiscard]] QCoro::Task<bool> reload(std::optional<QString> search = std::nullopt);
    /// The user the content was built for, else the current access user.
    [[nodiscard]] OptionalUsuario usuarioDoConteudo() const;
    void showError(const QString &message);

    HistoricoVendasServices m_services;
    HistoricoVendasParams m_params;
    std::shared_ptr<AcessoHistoricoUseCase> m_acesso;
    std::shared_ptr<ListVendasLocalUseCase> m_listVendas;
    std::shared_ptr<FiscalRepository> m_fiscalRepository;
    ProtectedGate *m_gate = nullptr;
    HistoricoVendaListModel *m_rows = nullptr;
    TextFieldController *m_textController = nullptr;
    FormFieldController *m_tipoVendaController = nullptr;
    QPointer<VendasFilterModel> m_periodoSheet;

    std::vector<VendaEntityStruct> m_vendas;
    int m_finalizedCount = 0;
    int m_cancelledCount = 0;
    bool m_filtroConcluida = false;
    bool m_filtroCancelada = false;
    bool m_filtroFalha = false;
    bool m_filtroDataAtivo = false;
    std::optional<QDateTime> m_dataInicio;
    std::optional<QDateTime> m_dataFim;
    int m_loadedCount = 0;
    // Sales the pages read so far left out: the next page starts after them too.
    int m_omittedCount = 0;
    bool m_hasNext = false;
    bool m_isLoadingMore = false;
    std::optional<QString> m_lastSearch;
    QString m_tipoVendaValue;
    // Each reset (and the "Falha" chip's emptying) starts a new generation; a load that ends in an older
    // one is dropped, so a slow earlier answer never replaces a newer list.
    quint64 m_generation = 0;
    bool m_loadedOnce = false;

    QSet<QString> m_watchedIds;
    Subscription m_watch;
    KeyedDebouncer m_debouncer;
};

} // namespace pdv
