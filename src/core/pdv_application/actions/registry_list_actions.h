#pragma once

#include "backend/schema/structs/menu_structs.h"
#include "backend/schema/structs/pessoa_structs.h"
#include "backend/schema/structs/terminal_config_structs.h"
#include "shared/helpers/read_list.h"

#include <QString>
#include <qcorotask.h>

#include <optional>
#include <vector>

namespace pdv {

class AppDatabaseSource;

// The screens' reads of the synced registries, as structs in the provider's order. A failure is logged at
// fatal level and thrown again as a PdvError whose message is the failure's text form, so the screen shows
// the same text whatever failed below. A row that can't be read is left out of its list and counted in the
// list's `omitted`.

/// Complement groups by name, each with its complements by name. A search that is not blank keeps the
/// groups whose name contains it; ativo true keeps the active groups that still hold an active complement,
/// with those alone; an empty or absent product id filters nothing.
[[nodiscard]] QCoro::Task<ReadList<GrupoComplementosEntityStruct>>
grupoComplementosListAction(const AppDatabaseSource &databases, QString search, std::optional<bool> ativo,
                            std::optional<QString> produtoId);

/// The complements of every group, by name; a search that is not blank keeps the names that contain it.
[[nodiscard]] QCoro::Task<ReadList<ComplementoEntityStruct>>
complementosListAction(const AppDatabaseSource &databases, std::optional<QString> search, std::optional<bool> ativo);

/// Products by ordem, with their group's name. A search that is not blank keeps the names (or EAN codes)
/// that contain it; an empty or absent group id filters nothing; ativo and ativoLocal filter when given.
[[nodiscard]] QCoro::Task<ReadList<ProdutoEntityStruct>>
produtosListAction(const AppDatabaseSource &databases, QString search, std::optional<QString> grupoProdutoId,
                   std::optional<bool> ativo, std::optional<bool> ativoLocal);

/// The product as the menu stores it now, if it is active (and, when ativoLocal is given, of that local
/// state): what a launch takes, since a tile or a search result may be older. Failures as the lists'; a
/// product that is there but can't be read throws.
[[nodiscard]] QCoro::Task<std::optional<ProdutoEntityStruct>>
produtoAtivoAction(const AppDatabaseSource &databases, QString produtoId, std::optional<bool> ativoLocal);

/// Product groups by ordem. With comProdutos, the groups that hold products matching the search; without,
/// the groups whose name contains it. ativo filters when given.
[[nodiscard]] QCoro::Task<ReadList<GrupoProdutoEntityStruct>>
grupoProdutosListAction(const AppDatabaseSource &databases, QString search, bool comProdutos,
                        std::optional<bool> ativo = std::nullopt);

/// Clients by name; a search that is not blank keeps those whose name or document matches it.
[[nodiscard]] QCoro::Task<ReadList<ClienteEntityStruct>> clientesListAction(const AppDatabaseSource &databases,
                                                                              std::optional<QString> search);

/// Terminal users by name; a search that is not blank keeps the names that contain it.
[[nodiscard]] QCoro::Task<ReadList<UsuarioPdvEntityStruct>>
usuariosPdvListAction(const AppDatabaseSource &databases, std::optional<QString> search);

/// Every permission profile with the payment means it may take.
[[nodiscard]] QCoro::Task<std::vector<PerfilPdvEntityStruct>> perfisPdvListAction(const AppDatabaseSource &databases);

/// Whether an active terminal user other than `exceptUsuarioId` already has the PIN, compared as the PIN
/// check compares it. Failures as the lists'.
[[nodiscard]] QCoro::Task<bool> senhaUsuarioPdvEmUsoAction(const AppDatabaseSource &databases, QString senha,
                                                           QString exceptUsuarioId);

/// The clients other than `exceptClienteId` whose CPF or CNPJ is the document, compared by its letters and
/// digits (a stored mask does not count). Failures as the lists'.
[[nodiscard]] QCoro::Task<ReadList<ClienteEntityStruct>>
clientesComDocumentoAction(const AppDatabaseSource &databases, QString documento, QString exceptClienteId);

/// The first product, active and active here, whose EAN is exactly the code; none for a blank code, so a
/// reader's empty read never picks an arbitrary product. Failures as the lists'.
[[nodiscard]] QCoro::Task<std::optional<ProdutoEntityStruct>> produtoPorEanAction(const AppDatabaseSource &databases,
                                                                                 QString ean);

/// The terminal's printers, oldest first; with a product id that is not empty, the active ones routed to
/// that product. Its failures pass unchanged and unlogged: the printer screens tell them apart.
[[nodiscard]] QCoro::Task<ReadList<ImpressoraEntityStruct>>
impressorasListAction(const AppDatabaseSource &databases, std::optional<QString> produtoId = std::nullopt);

} // namespace pdv
