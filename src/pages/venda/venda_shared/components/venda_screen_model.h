#pragma once

#include "app_kit/barcode_hid_input.h"
#include "app_kit/page_model.h"
#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/menu_structs.h"
#include "backend/schema/structs/venda_structs.h"
#include "pages/venda/venda_shared/components/venda_screen_lists.h"
#include "shared/async/scheduler.h"
#include "shared/async/stream.h"
#include "shared/helpers/read_list.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pdv {

class Clock;
class NavBarSalesModel;
struct NavBarSalesHost;
class DialogHost;
class Notifier;
class ProcessBarcodeScanUseCase;

/// How the sale screens edit their sale: the sale actions, the menu reads and the editing dialogs. The
/// app's are made by makeVendaEditCalls; an empty call leaves its handler doing nothing.
struct VendaEditCalls {
    using Launch = std::function<QCoro::Task<>(ProdutoEntityStruct)>;
    using LineEdit = std::function<QCoro::Task<TryModifyVendaProdutoOutputStruct>(VendaEntityStruct, QString, double)>;

    /// The guard's refusal dialog and the launched-item dialogs open here.
    DialogHost *dialogs = nullptr;
    /// Where the price error, the unknown code and a failed read are told.
    Notifier *notifier = nullptr;
    /// Shared by both readers of the screen, so one cooldown covers them.
    std::shared_ptr<ProcessBarcodeScanUseCase> scan = {};
    std::function<QCoro::Task<AddProdutoOutputStruct>(VendaEntityStruct, ProdutoEntityStruct, UsuarioPdvEntityStruct)>
        addProduto = {};
    /// The manual price dialog: the price typed, none when dismissed.
    std::function<QCoro::Task<std::optional<double>>(ProdutoEntityStruct)> precoManual = {};
    /// The line id and its new unit price.
    LineEdit alteraPreco = {};
    /// The line id and its new quantity.
    LineEdit alteraQuantidade = {};
    /// The product's active complement groups, with those left out because they couldn't be read.
    std::function<QCoro::Task<ReadList<GrupoComplementosEntityStruct>>(QString produtoId)> gruposComplementos = {};
    /// The complements sheet over one line: the changed sale, none when closed without one.
    std::function<QCoro::Task<std::optional<VendaEntityStruct>>(ReadList<GrupoComplementosEntityStruct>,
                                                                 VendaEntityStruct, ProdutoLancadoEntityStruct)>
        complementos = {};
    /// The launched-item dialog over one line: the changed sale, none when dismissed.
    std::function<QCoro::Task<std::optional<VendaEntityStruct>>(VendaEntityStruct, ProdutoLancadoEntityStruct)>
        modificaLancado = {};
    /// The product search dialog, which launches what is picked in it; completes once it has closed.
    std::function<QCoro::Task<>(Launch)> buscaProduto = {};
    /// The active products whose name or code holds the text, with those left out because they couldn't be read.
    std::function<QCoro::Task<ReadList<ProdutoEntityStruct>>(QString)> produtosPorTexto = {};
    std::function<QCoro::Task<std::optional<ProdutoEntityStruct>>(QString ean)> produtoPorEan = {};
};

/// Why the complements sheet opens over a line: a double tap on it, or its launch, for a product that opens
/// its sheet or for one whose sheet opens only when a group asks for a choice.
enum class ComplementsOpening { tapped, launched, launchedIfMandatory };

/// What a sale screen's model works with; each must outlive the model.
struct VendaScreenServices {
    using ClienteDialog = std::function<QCoro::Task<std::optional<SalesActionReturnStruct>>(VendaEntityStruct)>;

    const Clock &clock;
    Scheduler &scheduler;
    /// The client dialog over the sale: its result, none when dismissed.
    ClienteDialog identificarCliente;
    /// The product information pop-up; completes when it closes.
    std::function<QCoro::Task<>(ProdutoEntityStruct)> informacaoProduto;
    /// The terminal preference that shows the camera button.
    bool leitorHabilitado = false;
    /// The active products of a group, as the product list action answers them.
    std::function<QCoro::Task<ReadList<ProdutoEntityStruct>>(QString grupoId)> produtosDoGrupo = {};
    VendaEditCalls edit = {};
    /// The menu's tables changed, by a download of the sync or on this terminal: the groups, the products
    /// and the search shown are read again. Empty while no database is open.
    std::function<Stream<QSet<QString>>()> cardapioAlterado = {};
    /// The product as the menu holds it now, among those the screen lists; none when it is no longer
    /// there. A launch takes it in place of the tile's copy.
    std::function<QCoro::Task<std::optional<ProdutoEntityStruct>>(QString produtoId)> produtoAtual = {};
};

/// The state both sale screens' layout reads and the entry points its controls call. The table and counter
/// screens' models derive from it, fill the state and give the handlers their work.
class VendaScreenModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a sale screen")
    Q_PROPERTY(bool hasVenda READ hasVenda NOTIFY vendaChanged)
    Q_PROPERTY(bool isMesa READ isMesa CONSTANT)
    Q_PROPERTY(QString titulo READ titulo NOTIFY vendaChanged)
    Q_PROPERTY(QString identificacao READ identificacao NOTIFY vendaChanged)
    Q_PROPERTY(QString clienteLabel READ clienteLabel NOTIFY vendaChanged)
    Q_PROPERTY(bool clienteDestacado READ clienteDestacado NOTIFY vendaChanged)
    Q_PROPERTY(QString responsavelNome READ responsavelNome NOTIFY vendaChanged)
    Q_PROPERTY(double totalAcrescimo READ totalAcrescimo NOTIFY vendaChanged)
    Q_PROPERTY(double totalTaxas READ totalTaxas NOTIFY vendaChanged)
    Q_PROPERTY(double totalDesconto READ totalDesconto NOTIFY vendaChanged)
    Q_PROPERTY(double valorFinal READ valorFinal NOTIFY vendaChanged)
    Q_PROPERTY(bool temLancamentos READ temLancamentos NOTIFY vendaChanged)
    Q_PROPERTY(pdv::ProdutoLancadoListModel *lancados READ lancados CONSTANT)
    Q_PROPERTY(pdv::VendaGrupoListModel *grupos READ grupos CONSTANT)
    Q_PROPERTY(bool hasGrupoSelecionado READ hasGrupoSelecionado NOTIFY grupoSelecionadoChanged)
    Q_PROPERTY(QString grupoSelecionadoId READ grupoSelecionadoId NOTIFY grupoSelecionadoChanged)
    Q_PROPERTY(QString grupoSelecionadoNome READ grupoSelecionadoNome NOTIFY grupoSelecionadoChanged)
    Q_PROPERTY(QColor grupoCor READ grupoCor NOTIFY grupoSelecionadoChanged)
    Q_PROPERTY(QColor grupoTint READ grupoTint NOTIFY grupoSelecionadoChanged)
    Q_PROPERTY(bool grupoAberto READ grupoAberto NOTIFY grupoAbertoChanged)
    Q_PROPERTY(pdv::VendaProdutoListModel *produtos READ produtos CONSTANT)
    Q_PROPERTY(QString omitidosTexto READ omitidosTexto NOTIFY omitidosChanged)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchChanged)
    Q_PROPERTY(QString buscaOmitidosTexto READ buscaOmitidosTexto NOTIFY searchChanged)
    Q_PROPERTY(pdv::VendaProdutoListModel *searchResults READ searchResults CONSTANT)
    Q_PROPERTY(bool leitorHabilitado READ leitorHabilitado CONSTANT)
    Q_PROPERTY(bool cameraAberta READ cameraAberta NOTIFY cameraChanged)
    Q_PROPERTY(int scanCount READ scanCount NOTIFY cameraChanged)
    Q_PROPERTY(int scrollRequest READ scrollRequest NOTIFY scrollRequested)
    Q_PROPERTY(QObject *navBarModel READ navBarModel NOTIFY navBarModelChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY mesaStateChanged)
    Q_PROPERTY(bool mesaReady READ mesaReady NOTIFY mesaStateChanged)
public:
    VendaScreenModel(VendaScreenServices services, QObject *parent = nullptr);
    ~VendaScreenModel() override;

    [[nodiscard]] const Clock &clock() const { return m_services.clock; }
    [[nodiscard]] Scheduler &scheduler() const { return m_services.scheduler; }

    [[nodiscard]] const std::optional<VendaEntityStruct> &venda() const { return m_venda; }
    [[nodiscard]] bool hasVenda() const { return m_venda.has_value(); }
    /// The table screen answers true: its title, loading overlay and back guard follow.
    [[nodiscard]] virtual bool isMesa() const { return false; }
    [[nodiscard]] QString titulo() const;
    [[nodiscard]] QString identificacao() const;
    [[nodiscard]] QString clienteLabel() const;
    [[nodiscard]] bool clienteDestacado() const;
    [[nodiscard]] QString responsavelNome() const;
    [[nodiscard]] double totalAcrescimo() const;
    [[nodiscard]] double totalTaxas() const;
    [[nodiscard]] double totalDesconto() const;
    [[nodiscard]] double valorFinal() const;
    /// Any line at all, removed ones included.
    [[nodiscard]] bool temLancamentos() const;
    [[nodiscard]] ProdutoLancadoListModel *lancados() const { return m_lancados; }
    [[nodiscard]] VendaGrupoListModel *grupos() const { return m_grupos; }
    [[nodiscard]] const std::optional<GrupoProdutoEntityStruct> &grupoSelecionado() const { return m_grupoSelecionado; }
    [[nodiscard]] bool hasGrupoSelecionado() const { return m_grupoSelecionado.has_value(); }
    [[nodiscard]] QString grupoSelecionadoId() const;
    [[nodiscard]] QString grupoSelecionadoNome() const;
    [[nodiscard]] QColor grupoCor() const;
    [[nodiscard]] QColor grupoTint() const;
    [[nodiscard]] bool grupoAberto() const { return m_grupoAberto; }
    [[nodiscard]] VendaProdutoListModel *produtos() const { return m_produtos; }
    /// The line about the groups and products the menu's reads left out because they couldn't be read;
    /// empty when none was.
    [[nodiscard]] QString omitidosTexto() const;
    [[nodiscard]] QString searchText() const { return m_searchText; }
    /// The line about the products the search left out because they couldn't be read; empty when none was.
    [[nodiscard]] const QString &buscaOmitidosTexto() const { return m_buscaOmitidos; }
    [[nodiscard]] VendaProdutoListModel *searchResults() const { return m_searchResults; }
    [[nodiscard]] bool leitorHabilitado() const { return m_services.leitorHabilitado; }
    [[nodiscard]] bool cameraAberta() const { return m_cameraAberta; }
    [[nodiscard]] int scanCount() const { return m_scanCount; }
    [[nodiscard]] int scrollRequest() const { return m_scrollRequest; }
    [[nodiscard]] QObject *navBarModel() const { return m_navBarModel; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool mesaReady() const { return m_mesaReady; }

    void setVenda(std::optional<VendaEntityStruct> venda);
    void setGrupos(std::vector<GrupoProdutoEntityStruct> grupos);
    void setGrupoSelecionado(std::optional<GrupoProdutoEntityStruct> grupo);
    void setGrupoAberto(bool aberto);
    void setProdutos(std::vector<ProdutoEntityStruct> produtos);
    /// The trimmed search text and what it found; an empty text shows the selected group again.
    void setSearch(const QString &text, ReadList<ProdutoEntityStruct> resultados);
    void setCameraAberta(bool aberta);
    void countScan();
    /// Asks the view to scroll the launched items to their end.
    void requestScrollToEnd();
    void setNavBarModel(QObject *model);
    void setLoading(bool loading);
    void setMesaReady(bool ready);

    // Entry points of the layout's controls. The screens override them; the base does nothing.
    /// The app bar's back arrow and title.
    Q_INVOKABLE virtual void onNavigateBack() {}
    /// The camera button.
    Q_INVOKABLE virtual void toggleCameraScanner();
    /// "Buscar Produto" in the narrow app bar.
    Q_INVOKABLE virtual void onSearchProduct();
    /// Each text the product search field reports.
    Q_INVOKABLE virtual void onProdutoSearchChanged(const QString &text);
    /// Each code the camera panel reads.
    Q_INVOKABLE virtual void processCameraScan(const QString &code);
    /// The camera panel could not start or read.
    Q_INVOKABLE virtual void showCameraScannerError(const QString &error);
    /// The launched-items list's long press on a line.
    virtual void onLongPressProdutoLancado(const ProdutoLancadoEntityStruct &linha);
    /// A quantity stepper: the line and its quantity plus or minus one, unchecked.
    virtual void onChangeProdutoQuantidade(const ProdutoLancadoEntityStruct &linha, double quantidade);
    /// A double tap on a line: the line's product id and the line; awaited while the row stays highlighted.
    [[nodiscard]] virtual QCoro::Task<> onDoubleTapProdutoLancado(QString produtoId, ProdutoLancadoEntityStruct linha);
    /// A tap on a tile of the group grid.
    [[nodiscard]] virtual QCoro::Task<> onGrupoFechadoClicked(GrupoProdutoEntityStruct grupo);
    /// A tap on an item of the open-group strip.
    [[nodiscard]] virtual QCoro::Task<> onGrupoAbertoClicked(GrupoProdutoEntityStruct grupo);
    /// A tap on a product tile; an error goes on to the tile's caller.
    [[nodiscard]] virtual QCoro::Task<> onLancarProduto(ProdutoEntityStruct produto);
    /// Runs after each launch from a tile.
    [[nodiscard]] virtual QCoro::Task<> scrollDownProdutosList();
    /// The sale the client dialog or the navigation bar hands back.
    virtual void onActionFinished(const VendaEntityStruct &venda) { setVendaContext(venda); }
    /// The sale a dialog or sheet over it hands back, which worked on the sale `antes` as it was when it
    /// opened, with what was launched since (a scan under it) still on it.
    [[nodiscard]] VendaEntityStruct withLaunchedMeanwhile(const VendaEntityStruct &antes, VendaEntityStruct resultado);
    /// The sale the screen works on now; the screens apply their own rule to it first.
    virtual void setVendaContext(std::optional<VendaEntityStruct> venda) { setVenda(std::move(venda)); }

    [[nodiscard]] QCoro::Task<> onSearchProductAsync();
    [[nodiscard]] QCoro::Task<> onProdutoSearchChangedAsync(QString text);
    [[nodiscard]] QCoro::Task<> onLongPressProdutoLancadoAsync(ProdutoLancadoEntityStruct linha);
    [[nodiscard]] QCoro::Task<> onChangeProdutoQuantidadeAsync(ProdutoLancadoEntityStruct linha, double quantidade);
    /// The complements sheet over the line; the sale it closes with is taken as it is. Closed without one
    /// over a line just launched whose product has a mandatory group, the line leaves the sale.
    [[nodiscard]] QCoro::Task<> callComplements(QString produtoId, ProdutoLancadoEntityStruct linha,
                                                ComplementsOpening abertura);
    [[nodiscard]] QCoro::Task<> processKeyboardScan(QString code);
    [[nodiscard]] QCoro::Task<> processCameraScanAsync(QString code);
    /// A code either reader accepted: its product launched, or the warning that none has it.
    [[nodiscard]] QCoro::Task<> onBarcodeDetected(QString code);
    [[nodiscard]] bool searchDialogOpen() const { return m_searchDialogOpen; }
    [[nodiscard]] const std::optional<QDateTime> &lastScanAt() const { return m_lastScanAt; }

    /// Every hardware key goes to the keyboard-wedge reader from now until the model goes.
    void startKeyboardReader();
    /// Each hardware key while the reader listens; never consumes it.
    bool eventFilter(QObject *watched, QEvent *event) override;
    /// The navigation bar's table-syncing notice (table screen, narrow arrangement).
    Q_INVOKABLE virtual void showMesaSyncingMessage() {}
    /// Asked first by every handler that would change or leave the sale: false refuses it. The table screen
    /// refuses until its authoritative copy is in.
    [[nodiscard]] virtual bool ensureReady() { return true; }
    /// The group's products become the ones shown; a failure goes on to the caller.
    [[nodiscard]] QCoro::Task<> fetchProdutos(QString grupoId);
    using GruposListing = std::function<QCoro::Task<ReadList<GrupoProdutoEntityStruct>>()>;
    /// The listed groups become the ones shown, the first selected with its products; a failure goes on to
    /// the caller, as each screen tells it its own way.
    [[nodiscard]] QCoro::Task<> loadGruposFrom(GruposListing listing);
    /// The groups, the selected group's products and the search read again, as after a change to the
    /// menu; the selection stays while its group is listed. Changes that come while it runs make it run
    /// once more after.
    [[nodiscard]] QCoro::Task<> refreshCardapio();

    Q_INVOKABLE void grupoFechadoClicked(int row);
    Q_INVOKABLE void grupoAbertoClicked(int row);
    /// The client action of the app bar: the client dialog, then onActionFinished with what it hands back.
    Q_INVOKABLE void identificarCliente();
    [[nodiscard]] QCoro::Task<> identificarClienteAsync();
    /// A product tile's long press: the product information pop-up.
    Q_INVOKABLE void informacaoProduto(pdv::VendaProdutoListModel *lista, int row);
    /// The system back request: refused on the table screen until its table is ready.
    Q_INVOKABLE bool acceptsSystemBack() const { return !isMesa() || m_mesaReady; }

signals:
    void vendaChanged();
    void grupoSelecionadoChanged();
    void grupoAbertoChanged();
    void searchChanged();
    void cameraChanged();
    void scrollRequested();
    void navBarModelChanged();
    void mesaStateChanged();
    void omitidosChanged();

protected:
    [[nodiscard]] const VendaEditCalls &editCalls() const { return m_services.edit; }
    /// Hands the screen's sales bar its actions, plus the identified sale taken up through
    /// onActionFinished, and keeps the bar's copy of the sale current.
    void attachNavBar(NavBarSalesModel *bar, NavBarSalesHost host);
    /// Logs the failure with the screen's tag and tells it in the error sheet.
    void reportFailure(const QString &what, const std::exception_ptr &failure);

private:
    [[nodiscard]] QCoro::Task<> showManualPriceError(QString message);
    /// The product to launch as it is stored now; none, told to the operator, when it can't be launched.
    [[nodiscard]] QCoro::Task<std::optional<ProdutoEntityStruct>> produtoParaLancar(ProdutoEntityStruct produto);
    /// One of the lines about what the menu's reads left out: the groups' or the products'.
    void setOmitidos(QString &linha, QString omitidos);
    void followCardapio();
    [[nodiscard]] QCoro::Task<> readCardapioAgain();

    VendaScreenServices m_services;
    BarcodeHidInput m_reader;
    std::optional<QDateTime> m_lastScanAt;
    quint64 m_searchNumber = 0;
    bool m_searchDialogOpen = false;
    bool m_keyHookInstalled = false;
    std::optional<VendaEntityStruct> m_venda;
    std::optional<GrupoProdutoEntityStruct> m_grupoSelecionado;
    ProdutoLancadoListModel *m_lancados;
    VendaGrupoListModel *m_grupos;
    VendaProdutoListModel *m_produtos;
    VendaProdutoListModel *m_searchResults;
    QString m_searchText;
    QString m_buscaOmitidos;
    QString m_gruposOmitidos;
    QString m_produtosOmitidos;
    QPointer<QObject> m_navBarModel;
    GruposListing m_gruposListing;
    Subscription m_cardapio;
    std::optional<Scheduler::TimerId> m_cardapioTimer;
    bool m_refreshingCardapio = false;
    bool m_cardapioAgain = false;
    quint64 m_produtosNumber = 0;
    int m_scanCount = 0;
    int m_scrollRequest = 0;
    bool m_grupoAberto = false;
    bool m_cameraAberta = false;
    bool m_loading = false;
    bool m_mesaReady = false;
};

} // namespace pdv
