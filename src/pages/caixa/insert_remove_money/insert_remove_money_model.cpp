/*
 * Parses a typed amount and sends it with a description as a reinforcement or a withdrawal, the
 * direction being fixed at construction. salvar wraps salvarAsync for QML; the coroutine
 * validates, waits for the matching use case, then either asks the dialog to close and runs the
 * callback, or shows the failure and leaves the form ready for another try. The model may be
 * destroyed during a wait, so what is needed afterwards is copied to locals first, and members are
 * touched again only behind a QPointer check.
 */
#include "pages/caixa/insert_remove_money/insert_remove_money_model.h"

#include "app_kit/qml_action.h"
#include "core/caixa/application/current_operacao/registry_sangria_current_operacao_use_case.h"
#include "core/caixa/application/current_operacao/registry_suprimento_current_operacao_use_case.h"
#include "pages/caixa/caixa_shared/valor_digitado.h"
#include "shared/errors/errors.h"
#include "shared/log/log_service.h"
#include "ui/overlays/notifier.h"

#include <QPointer>

namespace pdv {

namespace {
const QString kInsertRemoveTag = QStringLiteral("MOVIMENTACAO_CAIXA");
constexpr double kErroSheetHeight = 130;
} // namespace

InsertRemoveMoneyModel::InsertRemoveMoneyModel(bool suprimento, UsuarioPdvEntityStruct usuario,
                                               InsertRemoveMoneyServices services, std::function<void()> onSuccess,
                                               QObject *parent)
    : PageModel(parent), m_suprimento(suprimento), m_usuario(std::move(usuario)), m_services(std::move(services)),
      m_onSuccess(std::move(onSuccess)) {}

InsertRemoveMoneyModel::~InsertRemoveMoneyModel() = default;

void InsertRemoveMoneyModel::setValorTexto(const QString &texto) {
    // Equal text returns early, so a binding that writes back its own value signals nothing, and a
    // refused text keeps its error until it is changed.
    if (m_valorTexto == texto) return;
    m_valorTexto = texto;
    Q_EMIT valorTextoChanged();
    // The error belongs to the text that was refused.
    setValorErro({});
}

void InsertRemoveMoneyModel::setDescricao(const QString &texto) {
    if (m_descricao == texto) return;
    m_descricao = texto;
    Q_EMIT descricaoChanged();
}

void InsertRemoveMoneyModel::setValorErro(const QString &erro) {
    if (m_valorErro == erro) return;
    m_valorErro = erro;
    Q_EMIT valorErroChanged();
}

QCoro::QmlTask InsertRemoveMoneyModel::salvar() { return qmlAction(salvarAsync(), kInsertRemoveTag, &m_services.notifier); }

QCoro::Task<> InsertRemoveMoneyModel::salvarAsync() {
    // One press sends at most one request.
    if (m_salvando || m_salvo) co_return;
    const std::optional<double> valor = lerValorDigitado(m_valorTexto);
    if (!valor) {
        setValorErro(valorDigitadoInvalido());
        co_return;
    }
    QPointer<InsertRemoveMoneyModel> self(this);
    Notifier *notifier = &m_services.notifier;
    // Raised before the first co_await, so a press that arrives while the request runs stops at
    // the guard above.
    m_salvando = true;
    const QString descricao = m_descricao;
    const QString realizadoPorId = m_usuario.id();
    // Held here too: the use cases must outlive their request even if the dialog goes first.
    const std::shared_ptr<RegistrySuprimentoCurrentOperacaoUseCase> suprimento = m_services.suprimento;
    const std::shared_ptr<RegistrySangriaCurrentOperacaoUseCase> sangria = m_services.sangria;
    QString falha;
    bool ok = false;
    try {
        if (m_suprimento) {
            // Thrown inside the try, so a missing use case is logged and shown just like a refused
            // request.
            if (!suprimento) throw InternalError(QStringLiteral("Registro de inserção indisponível"));
            QCoro::Task<> enviando = suprimento->execute(descricao, realizadoPorId, *valor);
            co_await std::move(enviando);
        } else {
            if (!sangria) throw InternalError(QStringLiteral("Registro de sangria indisponível"));
            QCoro::Task<> enviando = sangria->execute(descricao, realizadoPorId, *valor);
            co_await std::move(enviando);
        }
        ok = true;
    } catch (const std::exception &e) {
        // Only the text is kept here: C++ forbids co_await in a handler, so the sheet is awaited
        // after the block.
        falha = errorText(e);
    }
    if (!self) co_return;
    if (ok) {
        m_salvo = true;
        m_salvando = false;
        // Copied before the signal, since closing the dialog may destroy this model; m_salvo is
        // already set for whoever reads it on closing.
        const std::function<void()> onSuccess = m_onSuccess;
        Q_EMIT closeRequested();
        if (onSuccess) onSuccess();
        co_return;
    }
    LogService::e(QStringLiteral("(%1): %2").arg(kInsertRemoveTag, falha));
    QCoro::Task<> sheet = notifier->notifyUntilClosed(falha, QStringLiteral("Erro"), schema::TiposDeNotificacao::error,
                                                      std::nullopt, kErroSheetHeight);
    // m_salvando stays raised until the sheet closes, so presses behind it send nothing.
    co_await std::move(sheet);
    if (self) m_salvando = false;
}

} // namespace pdv
