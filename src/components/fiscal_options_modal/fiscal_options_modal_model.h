#pragma once

#include "app_kit/page_model.h"
#include "components/documento_cpf_cnpj_interaction/documento_cpf_cnpj_interaction_controller.h"
#include "core/fiscal/enums/fiscal_option.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <functional>

namespace pdv {

class ActionFailureReporter;
class Notifier;

/// How a sale is finished: without the receipt, printing it, or (fiscal mode on) sent for an NF-e; with
/// the fiscal mode on, the CPF/CNPJ linked to the receipt is stored before the choice goes on.
class FiscalOptionsModalModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the dialog's opener")
    Q_PROPERTY(bool fiscalAtivo READ fiscalAtivo CONSTANT)
    Q_PROPERTY(pdv::DocumentoCpfCnpjInteractionController *documento READ documento CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QVariantList opcoes READ opcoes CONSTANT)
public:
    struct Options {
        /// The opener's continuation; it closes the dialog.
        std::function<QCoro::Task<>(FiscalOption)> onOptionSelected{};
        /// The sale's document as stored, empty when none.
        QString documento{};
        DocumentoCpfCnpjInteractionController::Persist persist{};
    };

    /// fiscalAtivo is the terminal's fiscal mode, read once by the opener (TovraAppState::isFiscalAtivo).
    /// The notifier and the reporter must outlive the model.
    FiscalOptionsModalModel(Options options, bool fiscalAtivo, Notifier &notifier, ActionFailureReporter &reporter,
                            QObject *parent = nullptr);
    /// Reads the terminal's fiscal mode now, once for the dialog's life.
    FiscalOptionsModalModel(Options options, Notifier &notifier, ActionFailureReporter &reporter,
                            QObject *parent = nullptr);

    [[nodiscard]] bool fiscalAtivo() const { return m_fiscalAtivo; }
    [[nodiscard]] DocumentoCpfCnpjInteractionController *documento() const { return m_documento; }
    [[nodiscard]] bool busy() const { return m_documento->busy(); }
    /// The options shown, each a map of "titulo", "subtitulo", "icone" and "opcao" (a FiscalOption).
    [[nodiscard]] QVariantList opcoes() const;

    void dispose() override;

    /// An option's tap.
    Q_INVOKABLE QCoro::QmlTask selecionar(int opcao);
    /// The document field lost its focus: the document is stored quietly, whatever comes of it.
    Q_INVOKABLE void focoPerdido();
    /// The close control and "Cancelar".
    Q_INVOKABLE void fechar();

    /// A failure of the store or of the opener's continuation is logged and shown in the error sheet.
    [[nodiscard]] QCoro::Task<> selecionarAsync(FiscalOption opcao);
    [[nodiscard]] QCoro::Task<> focoPerdidoAsync();

signals:
    void busyChanged();
    void closeRequested();

private:
    [[nodiscard]] QCoro::Task<> selecionarIndexAsync(int opcao);

    Options m_options;
    bool m_fiscalAtivo;
    Notifier &m_notifier;
    ActionFailureReporter &m_reporter;
    DocumentoCpfCnpjInteractionController *m_documento;
};

} // namespace pdv
