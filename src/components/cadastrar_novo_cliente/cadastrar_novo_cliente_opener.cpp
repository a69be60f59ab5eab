/*
 * Shows the client form as a dialog and turns its closing into a return value. The optional client
 * becomes the form's parameters, a model is built from them, and the reader passed to
 * openOverModel takes the result from the model's clienteDevolvido().
 */
#include "components/cadastrar_novo_cliente/cadastrar_novo_cliente_opener.h"

#include "components/cadastrar_novo_cliente/cadastrar_novo_cliente_model.h"
#include "shared/log/log_service.h"
#include "ui/dialogs/model_dialog.h"

namespace pdv {

QCoro::Task<std::optional<ClienteEntityStruct>>
abrirCadastroClienteRetorno(Router &router, ScreenServices services, std::optional<ClienteEntityStruct> fromEdition) {
    DialogHost *dialogs = services.dialogs;
    if (!dialogs) {
        LogService::w(QStringLiteral("(CLIENTES): o cadastro de cliente precisa das caixas de diálogo"));
        co_return std::nullopt;
    }
    // The callers are dialogs themselves: the form opens above them, where a page of the router would lie
    // beneath them.
    const bool editando = fromEdition.has_value();
    CadastrarNovoClienteParams params{.fromEdition = std::move(fromEdition),
                                      .isEditing = editando,
                                      .returnSavedCliente = true,
                                      .usuarioPdv = std::nullopt,
                                      .usuarioPdvAcesso = std::nullopt};
    // services is moved into the model here, which is why the dialog host's pointer was copied out
    // first: openOverModel below works from that copy.
    auto *model = new CadastrarNovoClienteModel(router, std::move(services), std::move(params));
    QCoro::Task<std::optional<ClienteEntityStruct>> shown = openOverModel(
        *dialogs, QUrl(QStringLiteral("qrc:/Pdv/components/cadastrar_novo_cliente/CadastrarNovoClienteDialog.qml")),
        model, [](CadastrarNovoClienteModel &m) { return m.clienteDevolvido(); });
    std::optional<ClienteEntityStruct> salvo = co_await std::move(shown);
    co_return salvo;
}

} // namespace pdv
