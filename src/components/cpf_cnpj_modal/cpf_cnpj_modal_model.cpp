/*
 * Links a typed CPF or CNPJ to an in-memory copy of a sale, or takes it off, and hands the changed
 * sale to the caller that opened the dialog. openCpfCnpjModal makes the model, shows the QML
 * dialog and reads the result once the dialog has closed. Saving and removing both turn the sale
 * struct into its domain form, run a use case and turn it back, inside the document controller's
 * runWithErrorHandling. The model can be destroyed while a coroutine is suspended, so the
 * coroutines check a QPointer before they touch it again.
 */
#include "components/cpf_cnpj_modal/cpf_cnpj_modal_model.h"

#include "app_kit/qml_action.h"
#include "core/pdv_application/mappers/venda_domain_mapper.h"
#include "core/pdv_application/presenters/venda_domain_presenter.h"
#include "core/venda/application/use_cases/venda_remove_documento_cpf_cnpj_use_case.h"
#include "core/venda/application/use_cases/venda_upsert_documento_cpf_cnpj_use_case.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/overlays/notifier.h"

#include <QPointer>
#include <QQmlEngine>
#include <QUrl>

namespace pdv {
namespace {

const QString kCpfCnpjModalTag = QStringLiteral("CPF_CNPJ_MODAL");

// Both run synchronously; as tasks their failures reach the controller's error handling when awaited.
QCoro::Task<VendaEntityStruct> upsertDocumentoNaVenda(const Clock &clock, VendaEntityStruct venda, QString documento) {
    // The sale and the text are taken by value, so the coroutine frame owns them; the clock is a
    // reference and must outlive the task.
    const VendaPtr sale = VendaDomainMapper::fromStruct(venda, clock);
    const VendaPtr changed = VendaUpsertDocumentoCpfCnpjUseCase(clock).execute(*sale, documento);
    VendaEntityStruct out = VendaDomainPresenter::toStruct(*changed);
    co_return out;
}

QCoro::Task<VendaEntityStruct> removeDocumentoDaVenda(const Clock &clock, VendaEntityStruct venda) {
    const VendaPtr sale = VendaDomainMapper::fromStruct(venda, clock);
    const VendaPtr changed = VendaRemoveDocumentoCpfCnpjUseCase(clock).execute(*sale);
    VendaEntityStruct out = VendaDomainPresenter::toStruct(*changed);
    co_return out;
}

} // namespace

CpfCnpjModalModel::CpfCnpjModalModel(CpfCnpjModalServices services, VendaEntityStruct venda, QObject *parent)
    : PageModel(parent), m_services(services), m_venda(std::move(venda)),
      m_documento(new DocumentoCpfCnpjInteractionController(this)) {
    m_documento->initialize(m_venda.documentoCpfCnpj(), [] {});
    // busy() reads the controller's flag, so its change signal has to be forwarded for the QML
    // property to refresh.
    connect(m_documento, &DocumentoCpfCnpjInteractionController::busyChanged, this, &CpfCnpjModalModel::busyChanged);
}

void CpfCnpjModalModel::dispose() {
    m_documento->dispose();
    PageModel::dispose();
}

QCoro::QmlTask CpfCnpjModalModel::salvar() { return qmlAction(salvarAsync(), kCpfCnpjModalTag, &m_services.notifier); }

QCoro::QmlTask CpfCnpjModalModel::limpar() { return qmlAction(limparAsync(), kCpfCnpjModalTag, &m_services.notifier); }

void CpfCnpjModalModel::fechar() { Q_EMIT closeRequested(); }

QCoro::Task<> CpfCnpjModalModel::salvarAsync() {
    // A second tap while an operation runs is dropped, not queued.
    if (busy()) co_return;
    QPointer<CpfCnpjModalModel> self(this);
    const QString texto = m_documento->fieldModel()->text().trimmed();
    // The emptied field is how the operator takes the document off the sale, whatever its kind; with none
    // on the sale there is nothing to save.
    if (texto.isEmpty() && !m_venda.documentoCpfCnpj().trimmed().isEmpty()) {
        QCoro::Task<> removendo = removerAsync();
        co_await std::move(removendo);
        // m_vendaAtualizada is filled only by a success, so a first removal that fails leaves the
        // dialog open. After the clear control has removed the document, m_venda still holds it;
        // saving the empty field then runs the removal again and closes.
        if (self && m_vendaAtualizada) fechar();
        co_return;
    }
    if (texto.isEmpty()) {
        QCoro::Task<> aviso = mostrarErro(QStringLiteral("Informe um CPF ou CNPJ."));
        co_await std::move(aviso);
        co_return;
    }
    m_documento->clearValidationError();
    // The sheet only needs the notifier once opened, so the model may go while it shows.
    const auto onErro = [this](QString mensagem) { return mostrarErro(std::move(mensagem)); };
    const Clock &clock = m_services.clock;
    // The operation captures this copy and not the model. It starts from the sale as opened, so a
    // save made after a removal replaces that result instead of building on it.
    const VendaEntityStruct venda0 = m_venda;
    const auto upsert = [&clock, venda0, texto] { return upsertDocumentoNaVenda(clock, venda0, texto); };
    QCoro::Task<std::optional<VendaEntityStruct>> salvando = m_documento->runWithErrorHandling(
        upsert, QStringLiteral("Não foi possível salvar o CPF/CNPJ."),
        onErro, onErro);
    const std::optional<VendaEntityStruct> venda = co_await std::move(salvando);
    // Without a sale the save failed: the dialog stays open and the typed text stays in the field.
    if (!self || !venda) co_return;
    m_vendaAtualizada = venda;
    fechar();
}

QCoro::Task<> CpfCnpjModalModel::limparAsync() {
    if (busy()) co_return;
    if (m_venda.documentoCpfCnpj().isEmpty()) {
        m_documento->fieldModel()->clear();
        co_return;
    }
    // Unlike a save with the field emptied, this leaves the dialog open after the removal, so
    // another document can be typed.
    QCoro::Task<> removendo = removerAsync();
    co_await std::move(removendo);
}

// Shared by both ways of removing. It records the result but never closes the dialog; that is left
// to the caller.
QCoro::Task<> CpfCnpjModalModel::removerAsync() {
    QPointer<CpfCnpjModalModel> self(this);
    m_documento->clearValidationError();
    const Clock &clock = m_services.clock;
    const VendaEntityStruct venda0 = m_venda;
    const auto remove = [&clock, venda0] { return removeDocumentoDaVenda(clock, venda0); };
    QCoro::Task<std::optional<VendaEntityStruct>> removendo = m_documento->runWithErrorHandling(
        remove, QStringLiteral("Não foi possível remover o CPF/CNPJ."));
    const std::optional<VendaEntityStruct> venda = co_await std::move(removendo);
    if (!self || !venda) co_return;
    m_vendaAtualizada = venda;
    // The field is emptied only after a success, so a failed removal still shows the document that
    // the sale has.
    m_documento->fieldModel()->clear();
}

QCoro::Task<> CpfCnpjModalModel::mostrarErro(QString mensagem) {
    QCoro::Task<> aviso = m_services.notifier.notifyUntilClosed(std::move(mensagem), QStringLiteral("Atenção"),
                                                               schema::TiposDeNotificacao::error, std::nullopt,
                                                               Notifier::defaultHeight);
    co_await std::move(aviso);
}

QCoro::Task<std::optional<VendaEntityStruct>> openCpfCnpjModal(CpfCnpjModalServices services, VendaEntityStruct venda) {
    QPointer<CpfCnpjModalModel> model = new CpfCnpjModalModel(services, std::move(venda));
    // The model has no parent and is handed to QML, so its ownership is pinned to C++: the QML
    // garbage collector must not delete it while it is still read below.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    const QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue<QObject *>(model.data())}};
    const QUrl file(QStringLiteral("qrc:/Pdv/components/cpf_cnpj_modal/CpfCnpjModalWidget.qml"));
    QCoro::Task<QVariant> shown = services.dialogs.custom(file, properties);
    (void)co_await std::move(shown);
    std::optional<VendaEntityStruct> result;
    if (model) {
        // A removal counts even when the dialog was then left by a tap outside it.
        result = model->vendaAtualizada();
        // The result has been copied by now. deleteLater leaves the deletion to the event loop, so
        // signals still being delivered do not meet a destroyed object.
        model->dispose();
        model->deleteLater();
    }
    co_return result;
}

} // namespace pdv
