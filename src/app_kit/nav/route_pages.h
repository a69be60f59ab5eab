#pragma once

// What each route hands its page: the page's parameters, typed, in the page's own order.

#include "app_kit/nav/ff_parameters.h"
#include "backend/schema/structs/menu_structs.h"
#include "backend/schema/structs/pessoa_structs.h"
#include "backend/schema/structs/action_result_structs.h"
#include "backend/schema/structs/terminal_config_structs.h"
#include "backend/schema/structs/venda_structs.h"
#include "core/pessoa/domain/entities/usuario_pdv_entity.h"
#include "core/print/domain/entities/printer_job_group.h"

#include <QObject>
#include <QString>
#include <qcorotask.h>

#include <functional>
#include <optional>

namespace pdv {

class Router;

using schema::TipoVenda;
using OptionalUsuario = std::optional<UsuarioPdvEntityStruct>;

/// A user as a route parameter; the password never travels in a location.
[[nodiscard]] std::optional<QString> usuarioParam(const OptionalUsuario &user);

/// The password prompt's callbacks. The context is the view that asked (the password page).
using PinPassOnSuccess = std::function<QCoro::Task<>(UsuarioPdvEntity user, QObject *context)>;
/// Fails with the text the prompt shows ("Senha incorreta").
using AuthorizeByPassword = std::function<QCoro::Task<UsuarioPdvEntity>(QString password)>;
using PinPassOnCancel = std::function<QCoro::Task<>(QObject *context)>;

struct NoPageParams {};

struct HomePageParams {
    bool fromLogin = false;
};

/// A page that knows who reached it and who was let in.
struct UsuarioAcessoParams {
    OptionalUsuario usuarioPdv;
    OptionalUsuario usuarioPdvAcesso;
};

struct UsuarioPdvParams {
    OptionalUsuario usuarioPdv;
};

struct ResponsavelParams {
    OptionalUsuario responsavel;
};

/// The registration lists.
struct CadastroListParams {
    bool hasNewItem = false;
    OptionalUsuario usuarioPdv;
    OptionalUsuario usuarioPdvAcesso;
};

struct CadastroProdutosParams {
    std::optional<QString> pesquisa;
    bool hasNewItem = false;
    OptionalUsuario usuarioPdv;
    OptionalUsuario usuarioPdvAcesso;
};

struct CadastrarProdutoParams {
    std::optional<ProdutoEntityStruct> fromEdition;
    std::optional<bool> isEditing;
    OptionalUsuario usuarioPdv;
    OptionalUsuario usuarioPdvAcesso;
};

struct CadastrarNovoGrupoParams {
    bool isEditing = false;
    std::optional<GrupoProdutoEntityStruct> fromEditing;
    OptionalUsuario usuarioPdv;
    OptionalUsuario usuarioPdvAcesso;
};

struct CadastrarNovoGrupoComplementosParams {
    std::optional<bool> isEditing;
    std::optional<GrupoComplementosEntityStruct> fromEditing;
    OptionalUsuario usuarioPdv;
    OptionalUsuario usuarioPdvAcesso;
};

struct CadastroNovoComplementoParams {
    std::optional<bool> isEditing;
    std::optional<ComplementoEntityStruct> fromEditing;
    OptionalUsuario usuarioPdv;
    OptionalUsuario usuarioPdvAcesso;
};

struct CadastrarNovoClienteParams {
    std::optional<ClienteEntityStruct> fromEdition;
    std::optional<bool> isEditing;
    bool returnSavedCliente = false;   // the client dialogs open the form with it set; the route never does
    OptionalUsuario usuarioPdv;
    OptionalUsuario usuarioPdvAcesso;
};

struct CadastrarNovoUsuarioParams {
    std::optional<bool> isEditing;
    OptionalUsuario fromEdition;
    OptionalUsuario usuarioPdv;
    OptionalUsuario usuarioPdvAcesso;
};

struct HistoricoVendasParams {
    std::optional<TipoVenda> tipoVenda;
    std::optional<VendaEntityStruct> vendaContext;
    OptionalUsuario usuarioPdv;
    OptionalUsuario usuarioPdvAcesso;
    ProtectedRenderType passwordInputStrategy = ProtectedRenderType::dialog;
};

struct ExtratoVendaParams {
    std::optional<VendaEntityStruct> venda;
    std::optional<TipoVenda> tipoVenda;
    std::optional<VendaEntityStruct> vendaContext;
    OptionalUsuario usuarioPdv;
    OptionalUsuario usuarioPdvAcesso;
    ProtectedRenderType passwordInputStrategy = ProtectedRenderType::dialog;
};

struct ImpressoraComConfiguracoesParams {
    std::optional<ImpressoraEntityStruct> editImpressora;
};

struct ImpressorasConfigParams {
    std::optional<ImpressoraEntityStruct> fromEdition;
    std::optional<bool> isEditing;
};

struct ConfirmacaoVendaPageParams {
    OptionalUsuario responsavel;
    std::optional<TipoVenda> tipoVenda;
};

struct PagamentoInicioParams {
    std::optional<VendaEntityStruct> vendaContextParameter;
    TipoVenda tipoVenda = TipoVenda::mesa;
    std::optional<NotificationInfoStruct> notification;
};

struct PinPassParams {
    PinPassOnSuccess onSuccess;
    AuthorizeByPassword authorizeByPassword;
    PinPassOnCancel onCancel;   // empty without one
};

struct VendaBalcaoParams {
    OptionalUsuario usuarioPdv;
    std::optional<VendaEntityStruct> existentVendaContext;
    bool existentVenda = false;
};

struct VendaMesaParams {
    OptionalUsuario usuarioPdv;
    std::optional<QString> mesaIdFromList;
    bool existentMesa = false;
    std::optional<VendaEntityStruct> fromContext;
};

/// The print history. Only pushed, with these in the navigation extra: records have no text form there.
struct HistoricoImpressoesParams {
    std::optional<TipoVenda> tipoVenda;
    OptionalUsuario usuarioPdv;   // who reprints unless somebody types a password
    std::optional<QString> vendaId;   // one sale's events; the kind then filters nothing
};

/// Pushes the print history over the current page; the sale screens' menu and the tables' map open it.
void openHistoricoImpressoes(Router &router, TipoVenda tipoVenda, OptionalUsuario usuarioPdv,
                             std::optional<QString> vendaId = std::nullopt);

/// One card of the print history, pushed over it.
struct DetalheImpressaoParams {
    std::optional<PrinterJobGroup> group;
    OptionalUsuario usuarioPdv;
    std::function<void()> onClosed;   // runs once the page is released; empty without one
};

} // namespace pdv
