#pragma once

#include "app_kit/page_model.h"
#include "app_kit/text_field_controller.h"
#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/venda_structs.h"

#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <functional>
#include <optional>

namespace pdv {

class ActionFailureReporter;
class Clock;
class DialogHost;

/// What the identification dialog needs: the setter of the identification on a copy of the sale
/// (vendaSetIdentificacaoAction in the app) and where a failure is shown.
struct IdentifyVendaServices {
    using SetIdentificacao = std::function<QCoro::Task<VendaEntityStruct>(VendaEntityStruct venda, QString texto)>;
    SetIdentificacao setIdentificacao;
    ActionFailureReporter &reporter;
};
/// vendaSetIdentificacaoAction over the clock, which must outlive the function.
[[nodiscard]] IdentifyVendaServices::SetIdentificacao identifyVendaAction(const Clock &clock);

/// State of IdentifyVendaWidget.qml: the free-text identification of the sale. "Salvar" sets the text
/// exactly as typed on a copy of the sale and closes with it; storing the sale is the opener's business.
class IdentifyVendaModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by openIdentifyVenda")
    Q_PROPERTY(pdv::TextFieldController *identificacao READ identificacao CONSTANT)
    Q_PROPERTY(bool temTexto READ temTexto NOTIFY temTextoChanged)
    Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoChanged)
public:
    IdentifyVendaModel(IdentifyVendaServices services, VendaEntityStruct venda, QObject *parent = nullptr);

    [[nodiscard]] TextFieldController *identificacao() const { return m_identificacao; }
    [[nodiscard]] bool temTexto() const;
    [[nodiscard]] bool salvando() const { return m_salvando; }
    /// The result once "Salvar" went through; none before, and none for a cancelled dialog.
    [[nodiscard]] const std::optional<SalesActionReturnStruct> &resultado() const { return m_resultado; }
    [[nodiscard]] const std::optional<VendaEntityStruct> &vendaAtualizada() const { return m_vendaAtualizada; }

    Q_INVOKABLE void salvar();
    /// The clear cross of the field.
    Q_INVOKABLE void limpar();
    /// The cancel button.
    Q_INVOKABLE void cancelar();
    Q_INVOKABLE void rebuilt() { onUpdate(); }

    /// A failure of the setter is logged and shown; the dialog stays open with the text typed.
    [[nodiscard]] QCoro::Task<> salvarAsync();

signals:
    void temTextoChanged();
    void salvandoChanged();
    /// The dialog should close: with resultado() after a save, without one after cancel.
    void closeRequested();

private:
    void setSalvando(bool salvando);

    IdentifyVendaServices m_services;
    VendaEntityStruct m_venda;
    TextFieldController *m_identificacao;
    bool m_salvando = false;
    std::optional<VendaEntityStruct> m_vendaAtualizada;
    std::optional<SalesActionReturnStruct> m_resultado;
};

/// Shows the identification dialog for the sale, centred; a tap beside it closes it. The sale with its new
/// identification inside a SetIdentificacao result, or none when it was closed without saving (a save
/// still running then is dropped).
[[nodiscard]] QCoro::Task<std::optional<SalesActionReturnStruct>>
openIdentifyVenda(DialogHost &dialogs, IdentifyVendaServices services, VendaEntityStruct venda);

} // namespace pdv
