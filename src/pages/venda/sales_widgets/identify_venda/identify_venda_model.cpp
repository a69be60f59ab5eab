/*
 * Runs the dialog that edits the free-text identification of one sale. openIdentifyVenda creates
 * the model, shows the QML over it and stays suspended until the dialog is gone. Meanwhile a save
 * passes the sale and the text to the injected setter, keeps the returned copy as a
 * SetIdentificacao result and asks the view to close. The opener then reads that result from the
 * model, so a dialog closed without a completed save gives none.
 */
#include "pages/venda/sales_widgets/identify_venda/identify_venda_model.h"

#include "app_kit/actions/venda_set_identificacao_action.h"
#include "app_kit/qml_action.h"
#include "app_kit/text_field_controller.h"
#include "shared/async/detach.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/dialogs/dialog_host.h"

#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

#include <exception>

namespace pdv {

namespace {

const QString kIdentifyTag = QStringLiteral("IDENTIFICACAO");

} // namespace

IdentifyVendaServices::SetIdentificacao identifyVendaAction(const Clock &clock) {
    return [&clock](VendaEntityStruct venda, QString texto) {
        return vendaSetIdentificacaoAction(clock, std::move(venda), std::move(texto));
    };
}

IdentifyVendaModel::IdentifyVendaModel(IdentifyVendaServices services, VendaEntityStruct venda, QObject *parent)
    : PageModel(parent), m_services(std::move(services)), m_venda(std::move(venda)),
      m_identificacao(new TextFieldController(TextCapitalization::none, this)) {
    m_identificacao->setText(m_venda.identificacao());
    // Connected after the stored text is filled in, so opening the dialog does not count as an
    // edit.
    connect(m_identificacao, &TextFieldController::textChanged, this, [this] {
        Q_EMIT temTextoChanged();
        onUpdate();
    });
}

bool IdentifyVendaModel::temTexto() const { return !m_identificacao->text().isEmpty(); }

void IdentifyVendaModel::salvar() { detach(salvarAsync(), kIdentifyTag); }

void IdentifyVendaModel::limpar() { m_identificacao->setText(QString()); }

void IdentifyVendaModel::cancelar() { Q_EMIT closeRequested(); }

void IdentifyVendaModel::setSalvando(bool salvando) {
    if (m_salvando == salvando) return;
    m_salvando = salvando;
    Q_EMIT salvandoChanged();
}

QCoro::Task<> IdentifyVendaModel::salvarAsync() {
    if (m_salvando) co_return;
    // The dialog can close and the model be deleted while the setter runs; after the await no
    // member may be touched before this pointer is checked.
    QPointer<IdentifyVendaModel> self(this);
    setSalvando(true);
    std::optional<VendaEntityStruct> atualizada;
    QString falha;
    try {
        // Untrimmed on purpose: what the operator typed, spaces included, is what the tickets carry.
        QCoro::Task<VendaEntityStruct> setting = m_services.setIdentificacao(m_venda, m_identificacao->text());
        atualizada = co_await std::move(setting);
    } catch (const std::exception &e) {
        falha = errorText(e);
    } catch (...) {
        falha = QStringLiteral("Erro desconhecido");
    }
    // Closed meanwhile: the result has no one to go to.
    if (!self) co_return;
    // Cleared ahead of the failure branch too, so that a failed save can be tried again.
    setSalvando(false);
    if (!atualizada) {
        LogService::e(QStringLiteral("(%1): a identificação não foi salva: %2").arg(kIdentifyTag, falha));
        m_services.reporter.reportActionFailure(falha);
        co_return;
    }
    // Both results are set before closeRequested, because the opener reads resultado() once the
    // dialog has closed.
    m_vendaAtualizada = atualizada;
    SalesActionReturnStruct::Fields f;
    f.actionType = schema::AvailableActionsInVenda::SetIdentificacao;
    f.updatedVenda = *atualizada;
    m_resultado = SalesActionReturnStruct(std::move(f));
    Q_EMIT closeRequested();
}

QCoro::Task<std::optional<SalesActionReturnStruct>> openIdentifyVenda(DialogHost &dialogs, IdentifyVendaServices services,
                                                                      VendaEntityStruct venda) {
    QPointer<IdentifyVendaModel> model = new IdentifyVendaModel(std::move(services), std::move(venda));
    // The model has no parent; without this the QML engine could take ownership and collect it
    // before the result is read.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    const QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue<QObject *>(model.data())}};
    QCoro::Task<QVariant> shown = dialogs.custom(
        QUrl(QStringLiteral("qrc:/Pdv/pages/venda/sales_widgets/identify_venda/IdentifyVendaDialog.qml")), properties);
    (void)co_await std::move(shown);
    std::optional<SalesActionReturnStruct> resultado;
    if (model) {
        resultado = model->resultado();
        // Deferred to the event loop, since a signal of the model may still be on the call stack
        // here.
        model->deleteLater();
    }
    co_return resultado;
}

} // namespace pdv
