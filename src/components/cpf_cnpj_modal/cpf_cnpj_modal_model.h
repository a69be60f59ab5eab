#pragma once

#include "app_kit/page_model.h"
#include "backend/schema/structs/venda_structs.h"
#include "components/documento_cpf_cnpj_interaction/documento_cpf_cnpj_interaction_controller.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <optional>

namespace pdv {

class Clock;
class DialogHost;
class Notifier;

/// What the consumer-document dialog works with; each must outlive the dialog.
struct CpfCnpjModalServices {
    const Clock &clock;
    DialogHost &dialogs;
    Notifier &notifier;
};

/// State and actions of CpfCnpjModalWidget.qml: links a CPF or CNPJ to the sale, replaces it or removes it,
/// in memory only. Save and removal both start from the sale as opened.
class CpfCnpjModalModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by openCpfCnpjModal")
    Q_PROPERTY(pdv::DocumentoCpfCnpjInteractionController *documentoController READ documentoController CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    CpfCnpjModalModel(CpfCnpjModalServices services, VendaEntityStruct venda, QObject *parent = nullptr);

    void dispose() override;

    [[nodiscard]] DocumentoCpfCnpjInteractionController *documentoController() const { return m_documento; }
    [[nodiscard]] bool busy() const { return m_documento->busy(); }
    /// Nothing until a save or a removal succeeded; then the sale they gave.
    [[nodiscard]] const std::optional<VendaEntityStruct> &vendaAtualizada() const { return m_vendaAtualizada; }

    /// "Salvar": the typed document on the sale; with the field emptied, none.
    Q_INVOKABLE QCoro::QmlTask salvar();
    /// The field's clear control: removes a document the sale came with, else only empties the field.
    Q_INVOKABLE QCoro::QmlTask limpar();
    /// The header's cross and "Cancelar".
    Q_INVOKABLE void fechar();

    [[nodiscard]] QCoro::Task<> salvarAsync();
    [[nodiscard]] QCoro::Task<> limparAsync();

signals:
    void busyChanged();
    /// The dialog should close; the opener reads vendaAtualizada.
    void closeRequested();

private:
    [[nodiscard]] QCoro::Task<> removerAsync();
    [[nodiscard]] QCoro::Task<> mostrarErro(QString mensagem);

    CpfCnpjModalServices m_services;
    const VendaEntityStruct m_venda;
    std::optional<VendaEntityStruct> m_vendaAtualizada;
    DocumentoCpfCnpjInteractionController *m_documento;
};

/// Opens the dialog centred over the window for the sale: the changed sale when a save or a removal went
/// through (however the dialog was closed afterwards), none otherwise.
[[nodiscard]] QCoro::Task<std::optional<VendaEntityStruct>> openCpfCnpjModal(CpfCnpjModalServices services,
                                                                             VendaEntityStruct venda);

} // namespace pdv
