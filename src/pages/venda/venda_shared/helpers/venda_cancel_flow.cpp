/*
 * Takes a sale from the cancel request to the cancellation itself, stopping at the first step the
 * operator abandons. Authorization comes first because the authorized user's profile decides
 * whether a reason or a plain confirmation is asked for. An empty optional carries "backed out"
 * from each prompt up to the caller.
 */
#include "pages/venda/venda_shared/helpers/venda_cancel_flow.h"

#include "ui/dialogs/dialog_host.h"

namespace pdv {

namespace {

// Nullopt means the operator gave up; any string, even an empty one, means go on. A plain
// confirmation therefore returns an empty string.
QCoro::Task<std::optional<QString>> resolveMotivoCancelamentoVenda(DialogHost &dialogs, UsuarioPdvEntity usuario) {
    std::optional<QString> motivo;
    if (usuario.perfilPdv.exigirMotivoCancelamento) {
        QCoro::Task<std::optional<QString>> asking =
            dialogs.cancelReason(QStringLiteral("Informe o motivo para cancelar a venda"),
                                 QStringLiteral("O motivo será salvo no histórico da venda cancelada."),
                                 QStringLiteral("Confirmar"), QStringLiteral("Cancelar"));
        motivo = co_await std::move(asking);
        co_return motivo;
    }
    QCoro::Task<std::optional<bool>> confirming = dialogs.confirm(
        QStringLiteral("Tem certeza que deseja cancelar a venda?"), QStringLiteral("Confirmar"), QStringLiteral("Cancelar"));
    const std::optional<bool> confirmado = co_await std::move(confirming);
    // A dialog closed without an answer counts the same as a "no": both leave motivo unset.
    if (confirmado && *confirmado) motivo = QString();
    co_return motivo;
}

} // namespace

QCoro::Task<std::optional<TryBaseOutputStruct>>
cancelVendaComAutorizacao(DialogHost &dialogs, PasswordPrompter &prompter, VendaCancelCalls calls, VendaEntityStruct venda) {
    std::optional<TryBaseOutputStruct> none;
    // A sale with no last responsible starts from a default user, who goes through the same
    // authorize check.
    UsuarioPdvEntity usuario =
        UsuarioPdvEntity::fromStruct(venda.hasUltimoResponsavel() ? venda.ultimoResponsavel() : UsuarioPdvEntityStruct());
    // With no authorize callback set, nobody is authorized up front and the password prompt is
    // shown.
    const bool autorizado = calls.authorize && calls.authorize(usuario);
    if (!autorizado) {
        PasswordInputRenderer renderer;
        renderer.authorizeByPassword = calls.authorizeByPassword;
        QCoro::Task<std::optional<UsuarioPdvEntity>> asking = prompter.renderModal(std::move(renderer));
        const std::optional<UsuarioPdvEntity> digitado = co_await std::move(asking);
        if (!digitado) co_return none;
        // From here on the person who typed the password replaces the last responsible, both for
        // the profile's reason rule and as the user recorded in the cancel call.
        usuario = *digitado;
    }
    QCoro::Task<std::optional<QString>> resolving = resolveMotivoCancelamentoVenda(dialogs, usuario);
    const std::optional<QString> motivo = co_await std::move(resolving);
    if (!motivo) co_return none;
    std::optional<QString> aceito;
    // "  erro  " is passed on as "erro", while the empty string of a plain confirmation becomes
    // nullopt, so the action sees no reason instead of a blank one.
    if (!motivo->trimmed().isEmpty()) aceito = motivo->trimmed();
    QCoro::Task<TryBaseOutputStruct> cancelling = calls.vendaCancelVenda(std::move(venda), usuario.toStruct(), aceito);
    std::optional<TryBaseOutputStruct> resultado = co_await std::move(cancelling);
    co_return resultado;
}

} // namespace pdv
