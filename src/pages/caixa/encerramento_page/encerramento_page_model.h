#pragma once

#include "app_kit/nav/route_pages.h"
#include "app_kit/page_model.h"
#include "backend/schema/structs/terminal_config_structs.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <functional>
#include <memory>
#include <optional>

namespace pdv {

class FechamentoPendenteStore;

class AppDatabaseSource;
class DialogHost;
class EncerraCurrentOperacaoUseCase;
struct EsperaPicker;
class Notifier;
class Router;
class SelectPrinterFromListModel;

/// Prints the closing report of the operation of that id on the printer chosen; throws on failure.
using ImprimirEncerramento = std::function<QCoro::Task<>(QString operacaoId, ImpressoraEntityStruct impressora)>;

/// What the closing page works with; each must outlive the page.
struct EncerramentoPageServices {
    Router &router;
    DialogHost &dialogs;
    Notifier &notifier;
    const AppDatabaseSource &databases;   // the printers the picker lists
    std::shared_ptr<EncerraCurrentOperacaoUseCase> encerra;
    ImprimirEncerramento imprimir;
    /// Where the report still to print is kept across a stop of the terminal; none: not kept.
    std::shared_ptr<FechamentoPendenteStore> pendente = {};
};

/// State and actions of EncerramentoPageWidget.qml: the cash counted in the drawer closes the open
/// operation at the back office, then its report may be printed on a printer picked from the list.
class EncerramentoPageModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the route EncerramentoPage")
    Q_PROPERTY(QString valorTexto READ valorTexto WRITE setValorTexto NOTIFY valorTextoChanged)
    Q_PROPERTY(QString valorErro READ valorErro NOTIFY valorErroChanged)
    Q_PROPERTY(pdv::SelectPrinterFromListModel *picker READ picker NOTIFY pickerChanged)
public:
    static const QString tag;

    EncerramentoPageModel(EncerramentoPageServices services, ResponsavelParams params, QObject *parent = nullptr);
    ~EncerramentoPageModel() override;

    [[nodiscard]] QString valorTexto() const { return m_valorTexto; }
    void setValorTexto(const QString &texto);
    [[nodiscard]] QString valorErro() const { return m_valorErro; }
    /// The printer picker while it is open; null otherwise.
    [[nodiscard]] SelectPrinterFromListModel *picker() const { return m_picker; }
    /// The closed operation's id, once the back office closed it.
    [[nodiscard]] const std::optional<QString> &operacaoId() const { return m_operacaoId; }

    /// "Confirmar encerramento": the button's ring stays until the whole flow, print included, has ended.
    Q_INVOKABLE QCoro::QmlTask confirmar();
    [[nodiscard]] QCoro::Task<> confirmarAsync();
    /// The keyboard's way to close: Enter never closes the register by itself, it asks first, showing the
    /// amount typed; only "Encerrar" there closes it.
    Q_INVOKABLE QCoro::QmlTask confirmarComPergunta();
    [[nodiscard]] QCoro::Task<> confirmarComPerguntaAsync();
    /// The typed amount, or none with the field's error shown.
    [[nodiscard]] std::optional<double> valorLido();
    /// The picker's "Imprimir" with the printer chosen.
    [[nodiscard]] QCoro::Task<> imprimirEm(ImpressoraEntityStruct impressora);
    /// The picker closed, by its own controls or a tap outside it.
    Q_INVOKABLE void fecharPicker();
    /// The back arrow: "Meu Caixa" for the same user.
    Q_INVOKABLE void voltar();

signals:
    void valorTextoChanged();
    void valorErroChanged();
    void pickerChanged();

private:
    [[nodiscard]] QCoro::Task<> escolherImpressora();
    void setValorErro(const QString &erro);
    void irParaHome();

    EncerramentoPageServices m_services;
    OptionalUsuario m_responsavel;
    QString m_valorTexto;
    QString m_valorErro;
    std::optional<QString> m_operacaoId;
    SelectPrinterFromListModel *m_picker = nullptr;
    /// The flow waits here for the picker to close; the destructor lets it go before the page is gone.
    std::shared_ptr<EsperaPicker> m_pickerAberto;
    bool m_emAndamento = false;
    bool m_saindo = false;   // in the destructor: a flow let go there stops where it is
};

} // namespace pdv
