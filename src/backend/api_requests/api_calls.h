#pragma once

// The registry and preference calls of the back office and the calls of the public locality service.
// Each call takes its named arguments as an Args record (designated initializers, in declaration order)
// and yields the answer; none throws for a failed request (status −1, or 400 when an interceptor fails).
// Every back office call sends "Authorization: Bearer " + authToken; baseurl defaults to
// FFAppConstants::backendUrl(). Record ids are percent-encoded into the path.

#include "backend/api_requests/api_manager.h"

#include <QString>
#include <QStringList>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace pdv {

class ApiCallChain;
using ApiCallChainPtr = std::shared_ptr<const ApiCallChain>;

/// Holds the chain that the calls of one group go through.
class ApiGroupCall {
public:
    explicit ApiGroupCall(ApiCallChainPtr chain) : m_chain(std::move(chain)) {}

protected:
    [[nodiscard]] QCoro::Task<ApiCallResponse> send(ApiCallOptions options) const;

private:
    ApiCallChainPtr m_chain;
};

// ---- ClientesGroup: base + "/pessoas" ----

/// "Create Cliente": POST /clientes.
class CreateClienteCall : public ApiGroupCall {
public:
    struct Args {
        QString nome{}, razaoSocial{}, cpf{}, cnpj{}, telefone{}, email{};
        QString rua{}, cep{}, numero{}, bairro{}, complemento{}, cidade{}, estado{};
        QString dataCriacao{}, dataAtualizacao{};
        std::optional<bool> ativo{};
        QString authToken{};
        std::optional<QString> baseurl{};
    };
    using ApiGroupCall::ApiGroupCall;
    [[nodiscard]] QCoro::Task<ApiCallResponse> call(Args args) const;
};

/// "Update Cliente": PATCH /clientes/<id>.
class UpdateClienteCall : public ApiGroupCall {
public:
    struct Args {
        QString id{};
        QString nome{}, razaoSocial{}, cpf{}, cnpj{}, telefone{}, email{};
        QString rua{}, cep{}, numero{}, bairro{}, complemento{}, cidade{}, estado{};
        std::optional<bool> ativo = true;
        QString authToken{};
        std::optional<QString> baseurl{};
    };
    using ApiGroupCall::ApiGroupCall;
    [[nodiscard]] QCoro::Task<ApiCallResponse> call(Args args) const;
};

/// The client calls, through the back office interceptors.
class ClientesGroup {
public:
    explicit ClientesGroup(ApiCallChainPtr chain);
    /// Built on first use over ApiManager::instance() with makeBackOfficeInterceptors().
    [[nodiscard]] static ClientesGroup &instance();
    [[nodiscard]] static QString baseUrl(const std::optional<QString> &baseurl);

    CreateClienteCall createClienteCall;
    UpdateClienteCall updateClienteCall;
};

// ---- UsuarioPdvGroup: base + "/pessoas" ----

/// "Create Usuario Pdv": POST /usuarios-pdv. The body carries the password: it is never logged.
class CreateUsuarioPdvCall : public ApiGroupCall {
public:
    struct Args {
        QString nome{}, password{}, perfilPdvId{}, telefone{};
        std::optional<bool> ativo{};
        QString authToken{};
        std::optional<QString> baseurl{};
    };
    using ApiGroupCall::ApiGroupCall;
    [[nodiscard]] QCoro::Task<ApiCallResponse> call(Args args) const;
};

/// "Update Usuario Pdv": PATCH /usuarios-pdv/<id>.
class UpdateUsuarioPdvCall : public ApiGroupCall {
public:
    struct Args {
        QString id{};
        QString nome{}, password{}, perfilPdvId{}, telefone{};
        std::optional<bool> ativo{};
        QString authToken{};
        std::optional<QString> baseurl{};
    };
    using ApiGroupCall::ApiGroupCall;
    [[nodiscard]] QCoro::Task<ApiCallResponse> call(Args args) const;
};

/// The terminal user calls, through the back office interceptors.
class UsuarioPdvGroup {
public:
    explicit UsuarioPdvGroup(ApiCallChainPtr chain);
    [[nodiscard]] static UsuarioPdvGroup &instance();
    [[nodiscard]] static QString baseUrl(const std::optional<QString> &baseurl);

    CreateUsuarioPdvCall createUsuarioPdvCall;
    UpdateUsuarioPdvCall updateUsuarioPdvCall;
};

// ---- ComplementoProdutoGroup: base + "/cardapio" ----

/// "Create Complemento": POST /complementos-produto.
class CreateComplementoCall : public ApiGroupCall {
public:
    struct Args {
        QString nome{}, descricao{}, tipoImpacatoPreco{};
        std::optional<double> valor{};
        std::optional<bool> ativo = true;
        QString authToken{};
        std::optional<QString> baseurl{};
    };
    using ApiGroupCall::ApiGroupCall;
    [[nodiscard]] QCoro::Task<ApiCallResponse> call(Args args) const;
};

/// "Update Complemento": PATCH /complementos-produto/<id>.
class UpdateComplementoCall : public ApiGroupCall {
public:
    struct Args {
        QString id{};
        QString nome{}, descricao{}, tipoImpacatoPreco{};
        std::optional<double> valor{};
        std::optional<bool> ativo = true;
        QString authToken{};
        std::optional<QString> baseurl{};
    };
    using ApiGroupCall::ApiGroupCall;
    [[nodiscard]] QCoro::Task<ApiCallResponse> call(Args args) const;
};

/// The complement calls, through the back office interceptors.
class ComplementoProdutoGroup {
public:
    explicit ComplementoProdutoGroup(ApiCallChainPtr chain);
    [[nodiscard]] static ComplementoProdutoGroup &instance();
    [[nodiscard]] static QString baseUrl(const std::optional<QString> &baseurl);

    CreateComplementoCall createComplementoCall;
    UpdateComplementoCall updateComplementoCall;
};

// ---- GrupoDeComplementosGroup: base + "/cardapio" ----

/// "Create Grupo de Complementos": POST /grupos-complementos.
class CreateGrupoDeComplementosCall : public ApiGroupCall {
public:
    struct Args {
        QString nome{};
        std::optional<bool> obrigatorio{};
        std::optional<int> qtdMinima{}, qtdMaxima{}, ordem{};
        std::optional<bool> ativo = true;
        std::optional<QStringList> complementosIdsList{};
        QString authToken{};
        std::optional<QString> baseurl{};
    };
    using ApiGroupCall::ApiGroupCall;
    [[nodiscard]] QCoro::Task<ApiCallResponse> call(Args args) const;
};

/// "Update Grupo de Complementos ": PATCH /grupos-complementos/<id>.
class UpdateGrupoDeComplementosCall : public ApiGroupCall {
public:
    struct Args {
        QString id{};
        QString nome{};
        std::optional<bool> obrigatorio{};
        std::optional<int> qtdMinima{}, qtdMaxima{}, ordem{};
        std::optional<bool> ativo = true;
        std::optional<QStringList> complementosIdsList{};
        QString authToken{};
        std::optional<QString> baseurl{};
    };
    using ApiGroupCall::ApiGroupCall;
    [[nodiscard]] QCoro::Task<ApiCallResponse> call(Args args) const;
};

/// The complement group calls, through the back office interceptors.
class GrupoDeComplementosGroup {
public:
    explicit GrupoDeComplementosGroup(ApiCallChainPtr chain);
    [[nodiscard]] static GrupoDeComplementosGroup &instance();
    [[nodiscard]] static QString baseUrl(const std::optional<QString> &baseurl);

    CreateGrupoDeComplementosCall createGrupoDeComplementosCall;
    UpdateGrupoDeComplementosCall updateGrupoDeComplementosCall;
};

// ---- GrupoDeProdutosGroup: base + "/cardapio/" ----

/// "Create Grupo Produtos": POST grupos-produtos.
class CreateGrupoProdutosCall : public ApiGroupCall {
public:
    struct Args {
        QString nome{}, imagemUrl{}, corHex{}, iconName{};
        std::optional<bool> ativo{}, ativoDelivery{}, ativoLocal{};
        QString authToken{};
        std::optional<QString> baseurl{};
    };
    using ApiGroupCall::ApiGroupCall;
    [[nodiscard]] QCoro::Task<ApiCallResponse> call(Args args) const;
};

/// "Update Grupo ": PATCH grupos-produtos/<id>.
class UpdateGrupoCall : public ApiGroupCall {
public:
    struct Args {
        QString id{};
        QString nome{}, imagemUrl{}, corHex{}, iconName{};
        std::optional<bool> ativo{}, ativoDelivery{}, ativoLocal{};
        std::optional<int> ordem{};
        QString authToken{};
        std::optional<QString> baseurl{};
    };
    using ApiGroupCall::ApiGroupCall;
    [[nodiscard]] QCoro::Task<ApiCallResponse> call(Args args) const;
};

/// The product group calls, through the back office interceptors.
class GrupoDeProdutosGroup {
public:
    explicit GrupoDeProdutosGroup(ApiCallChainPtr chain);
    [[nodiscard]] static GrupoDeProdutosGroup &instance();
    [[nodiscard]] static QString baseUrl(const std::optional<QString> &baseurl);

    CreateGrupoProdutosCall createGrupoProdutosCall;
    UpdateGrupoCall updateGrupoCall;
};

// ---- ProdutosGroup: base + "/cardapio/" ----

/// What a product's create and edit send, one record for both: a key of the body is its member here and its
/// line in `keys`, which gives them in the order the body writes them.
struct ProdutoBody {
    QString nome{};
    std::optional<QStringList> impressorasIdsList{};
    /// Unset: off for a new product, on for an edit.
    std::optional<bool> ativo{};
    QString descricao{};
    /// Sent as a JSON text, or null when absent.
    std::optional<QString> codigoEan{};
    QString imageUrl{};
    std::optional<double> valor{};
    QString grupoId{}, unidadeDeMedida{};
    std::optional<bool> favorito = false, abreComplementos = false, incideTaxa = false, permiteAcrescimo = false,
                        permiteDesconto = false;
    /// Unset: on for a new product, and left out of an edit, so that an edit never switches delivery off
    /// by itself.
    std::optional<bool> ativoDelivery{};
    std::optional<bool> ativoLocal = false;
    std::optional<QStringList> gruposComplementosIdsList{};

    template <class Write>
    void keys(Write &&write) const {
        write("nome", nome);
        write("impressorasIds", impressorasIdsList);
        write("ativo", ativo);
        write("descricao", descricao);
        write("codigoEan", codigoEan);
        write("imagemUrl", imageUrl);
        write("valor", valor);
        write("grupoId", grupoId);
        write("unidadeMedida", unidadeDeMedida);
        write("favorito", favorito);
        write("abreComplementos", abreComplementos);
        write("incideTaxa", incideTaxa);
        write("permiteAcrescimo", permiteAcrescimo);
        write("permiteDesconto", permiteDesconto);
        write("ativoDelivery", ativoDelivery);
        write("ativoLocal", ativoLocal);
        write("gruposComplementosIds", gruposComplementosIdsList);
    }
};

/// "Post Produto": POST produtos.
class PostProdutoCall : public ApiGroupCall {
public:
    struct Args {
        ProdutoBody produto{};
        QString authToken{};
        std::optional<QString> baseurl{};
    };
    using ApiGroupCall::ApiGroupCall;
    [[nodiscard]] QCoro::Task<ApiCallResponse> call(Args args) const;
};

/// "Patch  Produto ": PATCH produtos/<id>.
class PatchProdutoCall : public ApiGroupCall {
public:
    struct Args {
        QString id{};
        ProdutoBody produto{};
        QString authToken{};
        std::optional<QString> baseurl{};
    };
    using ApiGroupCall::ApiGroupCall;
    [[nodiscard]] QCoro::Task<ApiCallResponse> call(Args args) const;
};

/// The product calls, through the back office interceptors.
class ProdutosGroup {
public:
    explicit ProdutosGroup(ApiCallChainPtr chain);
    [[nodiscard]] static ProdutosGroup &instance();
    [[nodiscard]] static QString baseUrl(const std::optional<QString> &baseurl);

    PostProdutoCall postProdutoCall;
    PatchProdutoCall patchProdutoCall;
};

// ---- ImpressorasGroup: base + "/preferencias", no interceptors ----

/// "Toggle": PATCH /impressoras/<id>, switching the printer on or off for one terminal. The body goes
/// out as built, a null "ativo" included.
class ToggleCall : public ApiGroupCall {
public:
    struct Args {
        QString id{}, terminalId{};
        std::optional<bool> ativo{};
        QString authToken{};
        std::optional<QString> baseurl{};
    };
    using ApiGroupCall::ApiGroupCall;
    [[nodiscard]] QCoro::Task<ApiCallResponse> call(Args args) const;
};

/// The printer calls, straight to the request maker.
class ImpressorasGroup {
public:
    explicit ImpressorasGroup(ApiCallChainPtr chain);
    /// Built on first use over ApiManager::instance(), without interceptors.
    [[nodiscard]] static ImpressorasGroup &instance();
    [[nodiscard]] static QString baseUrl(const std::optional<QString> &baseurl);

    ToggleCall toggleCall;
};

// ---- PreferenciaisGroup: base + "/preferencias", no interceptors ----

/// "Get Colors": GET /cores-disponiveis.
class GetColorsCall : public ApiGroupCall {
public:
    struct Args {
        QString authToken{};
        std::optional<QString> baseurl{};
    };
    using ApiGroupCall::ApiGroupCall;
    [[nodiscard]] QCoro::Task<ApiCallResponse> call(Args args) const;
};

/// "Get Icon Names": GET /icones.
class GetIconNamesCall : public ApiGroupCall {
public:
    struct Args {
        QString authToken{};
        std::optional<QString> baseurl{};
    };
    using ApiGroupCall::ApiGroupCall;
    [[nodiscard]] QCoro::Task<ApiCallResponse> call(Args args) const;
};

/// The group form's lookups, straight to the request maker.
class PreferenciaisGroup {
public:
    explicit PreferenciaisGroup(ApiCallChainPtr chain);
    [[nodiscard]] static PreferenciaisGroup &instance();
    [[nodiscard]] static QString baseUrl(const std::optional<QString> &baseurl);

    GetColorsCall getColorsCall;
    GetIconNamesCall getIconNamesCall;
};

// ---- The public locality service: no headers, no token ----

/// The environment key holding the locality service's address.
inline constexpr const char *kLocalidadesBaseUrlKey = "LOCALIDADES_BASE_URL";

/// "Lista Estados BR": GET /api/v1/localidades/estados.
class ListaEstadosBRCall {
public:
    struct Args {
        /// The service's address; by default the value of kLocalidadesBaseUrlKey.
        std::optional<QString> baseurl{};
    };
    explicit ListaEstadosBRCall(ApiManager &manager = ApiManager::instance()) : m_manager(manager) {}
    [[nodiscard]] QCoro::Task<ApiCallResponse> call(Args args) const;
    [[nodiscard]] QCoro::Task<ApiCallResponse> call() const;

private:
    ApiManager &m_manager;
};

/// "ListaCidadesPorEstado": GET /api/v1/localidades/estados/<sigla>/municipios?sigla=<sigla>.
class ListaCidadesPorEstadoCall {
public:
    struct Args {
        QString sigla{};
        std::optional<QString> baseurl{};
    };
    explicit ListaCidadesPorEstadoCall(ApiManager &manager = ApiManager::instance()) : m_manager(manager) {}
    [[nodiscard]] QCoro::Task<ApiCallResponse> call(Args args) const;

private:
    ApiManager &m_manager;
};

} // namespace pdv
