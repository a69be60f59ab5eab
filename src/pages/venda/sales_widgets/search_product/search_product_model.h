#pragma once

#include "app_kit/barcode_hid_input.h"
#include "app_kit/keyed_debouncer.h"
#include "app_kit/page_model.h"
#include "backend/schema/structs/menu_structs.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pdv {

class AppDatabaseSource;
class Clock;
class DialogHost;
class ProcessBarcodeScanUseCase;
class Scheduler;

/// What the product search works with; each must outlive the dialog.
struct SearchProductServices {
    const Clock &clock;
    Scheduler &scheduler;
    DialogHost &dialogs;
    const AppDatabaseSource &databases;
    /// Whether the terminal offers the camera reader (the terminal's preference); empty, or unreadable: not.
    std::function<bool()> leitorHabilitado{};
    /// Whether a typeable text has the keyboard focus; empty: asks the application.
    std::function<bool()> editableFocused{};
};

/// What the opener does with the chosen product (launch it into its sale); the dialog waits for it.
using OnProductSelected = std::function<QCoro::Task<>(ProdutoEntityStruct)>;

/// A product's price in the search list, as money: "R$ 1.234,50".
[[nodiscard]] QString searchProductPreco(const ProdutoEntityStruct &produto);
/// The camera panel's width for a window of that width: 92 % of it, within 280 to 560.
[[nodiscard]] double searchProductCameraWidth(double windowWidth);

/// State and actions of SearchProductWidget.qml: the active products of the menu found by name or EAN,
/// typed, read by a keyboard-wedge reader or by the camera; a tapped one goes to the opener's callback.
class SearchProductModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by openSearchProduct")
    Q_PROPERTY(QVariantList produtos READ produtosView NOTIFY produtosChanged)
    Q_PROPERTY(QString omitidosTexto READ omitidosTexto NOTIFY produtosChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QString texto READ texto NOTIFY textoChanged)
    Q_PROPERTY(bool leitorHabilitado READ leitorHabilitado CONSTANT)
    Q_PROPERTY(bool showCameraScanner READ showCameraScanner NOTIFY showCameraScannerChanged)
public:
    static constexpr std::chrono::milliseconds searchDebounce{100};
    static constexpr std::chrono::milliseconds selectionDelay{80};
    static const QString textKey;   // "_model.textController"

    /// Without a use case, one with the terminal's own beep.
    SearchProductModel(SearchProductServices services, OnProductSelected onProductSelected,
                       std::unique_ptr<ProcessBarcodeScanUseCase> scan = {}, QObject *parent = nullptr);
    ~SearchProductModel() override;

    [[nodiscard]] QVariantList produtosView() const;
    [[nodiscard]] const std::vector<ProdutoEntityStruct> &produtos() const { return m_produtos; }
    /// The line about the products the last search left out because they couldn't be read.
    [[nodiscard]] const QString &omitidosTexto() const { return m_omitidosTexto; }
    [[nodiscard]] int selectedIndex() const { return m_selectedIndex.value_or(-1); }
    [[nodiscard]] const QString &texto() const { return m_texto; }
    [[nodiscard]] bool leitorHabilitado() const { return m_leitorHabilitado; }
    [[nodiscard]] bool showCameraScanner() const { return m_showCameraScanner; }
    [[nodiscard]] const std::optional<QDateTime> &lastScanAt() const { return m_lastScanAt; }

    Q_INVOKABLE static double cameraWidth(double windowWidth) { return searchProductCameraWidth(windowWidth); }

    /// After the first frame: every product listed; the keys of the whole application reach the reader
    /// from now until the model goes.
    Q_INVOKABLE void start();
    /// The operator typed: the list follows once the text has been quiet for 100 ms.
    Q_INVOKABLE void digitar(const QString &texto);
    Q_INVOKABLE void limpar();
    Q_INVOKABLE void toggleCameraScanner();
    Q_INVOKABLE void lerCamera(const QString &code);
    Q_INVOKABLE void selecionar(int index);
    Q_INVOKABLE void cancelar();

    /// The products matching the query; a failure is shown and the list keeps what it had. A listing that
    /// ends after a newer one started is dropped.
    [[nodiscard]] QCoro::Task<> listProducts(QString query = {});
    [[nodiscard]] QCoro::Task<> limparAsync();
    [[nodiscard]] QCoro::Task<> processScannerInput(QString code, bool fromCamera);
    [[nodiscard]] QCoro::Task<> selecionarAsync(int index);

    /// The key handler: every key goes to the reader and on to the rest of the application.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void produtosChanged();
    void selectedIndexChanged();
    void textoChanged();
    /// The field shows the code read, the caret at its end.
    void textoAplicado(const QString &texto);
    void showCameraScannerChanged();
    /// The dialog closes.
    void popRequested();

private:
    [[nodiscard]] QCoro::Task<> applyScannerQuery(QString code);

    SearchProductServices m_services;
    OnProductSelected m_onProductSelected;
    std::unique_ptr<ProcessBarcodeScanUseCase> m_scan;
    BarcodeHidInput m_reader;
    KeyedDebouncer m_debouncer;
    std::vector<ProdutoEntityStruct> m_produtos;
    QString m_omitidosTexto;
    std::optional<int> m_selectedIndex;
    QString m_texto;
    bool m_leitorHabilitado = false;
    bool m_showCameraScanner = false;
    bool m_listening = false;
    // A second tap while a product is being launched would launch it twice.
    bool m_selecting = false;
    std::optional<QDateTime> m_lastScanAt;
    quint64 m_listGeneration = 0;
};

/// Opens the search centred over the window; completes when it has closed (after a product was chosen
/// and its callback finished, after "Cancelar" or a tap outside it).
[[nodiscard]] QCoro::Task<> openSearchProduct(SearchProductServices services, OnProductSelected onProductSelected);

} // namespace pdv
