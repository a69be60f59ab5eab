/*
 * Builds the HTTP requests for the back office and for the locality service. A back office call
 * turns its arguments into a JSON body where one is needed, joins the URL from its group's base,
 * adds the bearer token and passes the options to the chain its group was built with. Each group
 * is a single instance created on first use, and its calls share one chain, either with the back
 * office interceptors or with none. The two locality calls carry no token and go straight to the
 * ApiManager.
 */
#include "backend/api_requests/api_calls.h"

#include "backend/api_requests/api_interceptor.h"
#include "shared/helpers/environment.h"
#include "shared/helpers/json.h"

#include <QUrl>

namespace pdv {

namespace {

// A record id or code as one path segment: everything but unreserved characters percent-encoded.
QString segment(const QString &id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); }

// Only an unset baseurl falls back to the configured backend; one that is set but empty is used as
// it stands. The group paths are appended without a check, and they begin with "/", so the base
// should not end in one.
QString backendBase(const std::optional<QString> &baseurl) {
    return baseurl ? *baseurl : FFAppConstants::backendUrl();
}

// These helpers write an unset value as JSON null, so the key still appears in the body. For an
// update that means an unset field is sent as null, not left out.
Json flag(const std::optional<bool> &value) { return value ? Json(*value) : Json(nullptr); }
Json number(const std::optional<double> &value) { return value ? Json(*value) : Json(nullptr); }
Json integer(const std::optional<int> &value) { return value ? Json(*value) : Json(nullptr); }
Json optionalText(const std::optional<QString> &value) { return value ? Json(*value) : Json(nullptr); }
// Unlike the helpers above, an unset list becomes [] and not null, so the receiver gets an array
// in both cases, and cannot tell unset from empty.
Json textList(const std::optional<QStringList> &values) {
    Json list = Json::array();
    if (values) {
        for (const QString &value : *values) list.push_back(value);
    }
    return list;
}

// A back office call: the bearer header and a JSON body (ApiManager adds the content type).
ApiCallOptions backOfficeCall(QString callName, ApiCallType type, QString url, const QString &authToken,
                              const Json *body = nullptr) {
    // The token is not checked here: an empty one still yields a header that holds just the
    // scheme.
    ApiCallOptions options(std::move(callName), type, std::move(url),
                           HttpHeaders{{QByteArrayLiteral("Authorization"), "Bearer " + authToken.toUtf8()}});
    // The body is turned into text before this returns, so callers may pass the address of a
    // local. Without a body, as in the GET calls, bodyType and body keep their defaults.
    if (body) {
        options.bodyType = BodyType::Json;
        options.body = QString::fromStdString(body->dump());
    }
    return options;
}

// Called once by each group that uses it, from the initialiser of its static instance, so those
// groups do not share interceptor objects through the chain itself.
ApiCallChainPtr backOfficeChain() {
    return std::make_shared<const ApiCallChain>(ApiManager::instance(), makeBackOfficeInterceptors());
}

// For groups whose requests go to the ApiManager without any interceptor in between.
ApiCallChainPtr directChain() { return std::make_shared<const ApiCallChain>(ApiManager::instance()); }

// Holds the fields that creating and updating a client have in common. A key added here goes out
// in both requests; one meant for a single request belongs in that call, as the two dates of the
// create call do.
Json clienteBody(const QString &nome, const QString &razaoSocial, const QString &cpf, const QString &cnpj,
                 const QString &telefone, const QString &email, Json endereco, const std::optional<bool> &ativo) {
    Json body = Json::object();
    body["nome"] = nome;
    body["razaoSocial"] = razaoSocial;
    body["cpf"] = cpf;
    body["cnpj"] = cnpj;
    body["telefone"] = telefone;
    body["email"] = email;
    body["endereco"] = std::move(endereco);
    body["ativo"] = flag(ativo);
    return body;
}

// Works on any argument struct with these seven members, so the create and update arguments need
// no common base class. The result is nested under "endereco" and is not merged into the client's
// own fields.
template <class A>
Json enderecoOf(const A &args) {
    Json endereco = Json::object();
    endereco["rua"] = args.rua;
    endereco["cep"] = args.cep;
    endereco["numero"] = args.numero;
    endereco["bairro"] = args.bairro;
    endereco["complemento"] = args.complemento;
    endereco["cidade"] = args.cidade;
    endereco["estado"] = args.estado;
    return endereco;
}

// Create and update send the same body; the id of an existing user travels in the URL alone. The
// password is written on an update as well, with whatever the arguments hold.
template <class A>
Json usuarioPdvBody(const A &args) {
    Json body = Json::object();
    body["nome"] = args.nome;
    body["ativo"] = flag(args.ativo);
    body["password"] = args.password;
    body["perfilPdvId"] = args.perfilPdvId;
    body["telefone"] = args.telefone;
    return body;
}

// Shared by create and update, so a change to a key affects both requests. An unset valor is sent
// as null, which differs from a price of 0.
template <class A>
Json complementoBody(const A &args) {
    Json body = Json::object();
    body["nome"] = args.nome;
    body["descricao"] = args.descricao;
    body["valor"] = number(args.valor);
    body["ativo"] = flag(args.ativo);
    // The member and the JSON key are spelled differently; the key is what the backend receives,
    // so renaming the member must leave the key alone.
    body["tipoImpactoPreco"] = args.tipoImpacatoPreco;
    return body;
}

// Limits, order and flags that are unset go out as null, while unset ids go out as an empty list.
// Nothing compares qtdMinima with qtdMaxima here, so callers have to pass a sensible pair.
template <class A>
Json grupoDeComplementosBody(const A &args) {
    Json body = Json::object();
    body["nome"] = args.nome;
    body["obrigatorio"] = flag(args.obrigatorio);
    body["qtdMinima"] = integer(args.qtdMinima);
    body["qtdMaxima"] = integer(args.qtdMaxima);
    body["ordem"] = integer(args.ordem);
    body["ativo"] = flag(args.ativo);
    body["complementosIds"] = textList(args.complementosIdsList);
    return body;
}

// The overloads let the visitor in produtoBody pick the JSON form from the type of each member.
// They must stay declared above produtoBody: its generic lambda finds them by ordinary lookup at
// that point, and the Qt and std argument types would not lead the compiler to this namespace
// later.
Json bodyValue(const QString &value) { return value; }
Json bodyValue(const std::optional<QString> &value) { return optionalText(value); }
Json bodyValue(const std::optional<double> &value) { return number(value); }
Json bodyValue(const std::optional<bool> &value) { return flag(value); }
Json bodyValue(const std::optional<QStringList> &value) { return textList(value); }

Json produtoBody(const ProdutoBody &produto) {
    Json body = Json::object();
    // ProdutoBody itself supplies the key names and members, so a field added to its keys()
    // reaches both product calls without a change here, provided its type has a bodyValue
    // overload.
    produto.keys([&body](const char *key, const auto &member) { body[key] = bodyValue(member); });
    return body;
}

// Follows the same rule as backendBase, but the fallback is read from the environment settings
// each time a locality call is made without a baseurl.
QString localidadesBase(const std::optional<QString> &baseurl) {
    return baseurl ? *baseurl : Environment::get(QString::fromLatin1(kLocalidadesBaseUrlKey));
}

} // namespace

// The last step of every group call. The options are handed over by value, so the request does not
// depend on the arguments or the JSON body of the call that built it, which are gone once call()
// returns.
QCoro::Task<ApiCallResponse> ApiGroupCall::send(ApiCallOptions options) const {
    return m_chain->send(std::move(options));
}

// ---- ClientesGroup ----

QCoro::Task<ApiCallResponse> CreateClienteCall::call(Args args) const {
    // Not const, because the creation and update dates are added to the shared client fields; the
    // update call sends neither.
    Json body = clienteBody(args.nome, args.razaoSocial, args.cpf, args.cnpj, args.telefone, args.email,
                            enderecoOf(args), args.ativo);
    body["dataCriacao"] = args.dataCriacao;
    body["dataAtualizacao"] = args.dataAtualizacao;
    return send(backOfficeCall(QStringLiteral("Create Cliente"), ApiCallType::Post,
                               ClientesGroup::baseUrl(args.baseurl) + QStringLiteral("/clientes"), args.authToken,
                               &body));
}

QCoro::Task<ApiCallResponse> UpdateClienteCall::call(Args args) const {
    const Json body = clienteBody(args.nome, args.razaoSocial, args.cpf, args.cnpj, args.telefone, args.email,
                                  enderecoOf(args), args.ativo);
    // The id is encoded as one path segment, so "a/b" becomes "a%2Fb" and cannot add a level to
    // the path.
    return send(backOfficeCall(QStringLiteral("Update Cliente"), ApiCallType::Patch,
                               ClientesGroup::baseUrl(args.baseurl) + QStringLiteral("/clientes/") + segment(args.id),
                               args.authToken, &body));
}

// Both calls keep a pointer to the same chain, so an interceptor in it sees creates and updates
// alike.
ClientesGroup::ClientesGroup(ApiCallChainPtr chain) : createClienteCall(chain), updateClienteCall(chain) {}

// The static local is built on the first call, and the language guarantees that this happens once
// even if several threads arrive together. Code that needs another chain can construct a group
// directly.
ClientesGroup &ClientesGroup::instance() {
    static ClientesGroup group(backOfficeChain());
    return group;
}

// Ends without a slash, so the paths added to it start with one: the base, then "/pessoas", then
// "/clientes".
QString ClientesGroup::baseUrl(const std::optional<QString> &baseurl) {
    return backendBase(baseurl) + QStringLiteral("/pessoas");
}

// ---- UsuarioPdvGroup ----

QCoro::Task<ApiCallResponse> CreateUsuarioPdvCall::call(Args args) const {
    const Json body = usuarioPdvBody(args);
    return send(backOfficeCall(QStringLiteral("Create Usuario Pdv"), ApiCallType::Post,
                               UsuarioPdvGroup::baseUrl(args.baseurl) + QStringLiteral("/usuarios-pdv"),
                               args.authToken, &body));
}

// Differs from the create call in the PATCH method and the id at the end of the path; the body
// comes from the same builder.
QCoro::Task<ApiCallResponse> UpdateUsuarioPdvCall::call(Args args) const {
    const Json body = usuarioPdvBody(args);
    return send(backOfficeCall(QStringLiteral("Update Usuario Pdv"), ApiCallType::Patch,
                               UsuarioPdvGroup::baseUrl(args.baseurl) + QStringLiteral("/usuarios-pdv/") +
                                   segment(args.id),
                               args.authToken, &body));
}

UsuarioPdvGroup::UsuarioPdvGroup(ApiCallChainPtr chain) : createUsuarioPdvCall(chain), updateUsuarioPdvCall(chain) {}

UsuarioPdvGroup &UsuarioPdvGroup::instance() {
    static UsuarioPdvGroup group(backOfficeChain());
    return group;
}

// Clients and PDV users sit under the same "/pessoas" prefix, but each group has its own copy of
// it, so a change of path has to be made in both.
QString UsuarioPdvGroup::baseUrl(const std::optional<QString> &baseurl) {
    return backendBase(baseurl) + QStringLiteral("/pessoas");
}

// ---- ComplementoProdutoGroup ----

QCoro::Task<ApiCallResponse> CreateComplementoCall::call(Args args) const {
    const Json body = complementoBody(args);
    return send(backOfficeCall(QStringLiteral("Create Complemento"), ApiCallType::Post,
                               ComplementoProdutoGroup::baseUrl(args.baseurl) + QStringLiteral("/complementos-produto"),
                               args.authToken, &body));
}

// The body holds the full set of fields and not just the changed ones, so callers should fill in
// the current values too; an unset valor or ativo is sent as null.
QCoro::Task<ApiCallResponse> UpdateComplementoCall::call(Args args) const {
    const Json body = complementoBody(args);
    return send(backOfficeCall(QStringLiteral("Update Complemento"), ApiCallType::Patch,
                               ComplementoProdutoGroup::baseUrl(args.baseurl) +
                                   QStringLiteral("/complementos-produto/") + segment(args.id),
                               args.authToken, &body));
}

ComplementoProdutoGroup::ComplementoProdutoGroup(ApiCallChainPtr chain)
    : createComplementoCall(chain), updateComplementoCall(chain) {}

ComplementoProdutoGroup &ComplementoProdutoGroup::instance() {
    static ComplementoProdutoGroup group(backOfficeChain());
    return group;
}

// No slash at the end here, unlike the product groups further down that use the same prefix with
// one.
QString ComplementoProdutoGroup::baseUrl(const std::optional<QString> &baseurl) {
    return backendBase(baseurl) + QStringLiteral("/cardapio");
}

// ---- GrupoDeComplementosGroup ----

QCoro::Task<ApiCallResponse> CreateGrupoDeComplementosCall::call(Args args) const {
    const Json body = grupoDeComplementosBody(args);
    return send(backOfficeCall(QStringLiteral("Create Grupo de Complementos"), ApiCallType::Post,
                               GrupoDeComplementosGroup::baseUrl(args.baseurl) + QStringLiteral("/grupos-complementos"),
                               args.authToken, &body));
}

// The ids in the body are the whole list the arguments hold, and leaving them unset sends [] just
// as an empty list does. Callers that change only the name should therefore still pass the current
// ids.
QCoro::Task<ApiCallResponse> UpdateGrupoDeComplementosCall::call(Args args) const {
    const Json body = grupoDeComplementosBody(args);
    return send(backOfficeCall(QStringLiteral("Update Grupo de Complementos "), ApiCallType::Patch,
                               GrupoDeComplementosGroup::baseUrl(args.baseurl) +
                                   QStringLiteral("/grupos-complementos/") + segment(args.id),
                               args.authToken, &body));
}

GrupoDeComplementosGroup::GrupoDeComplementosGroup(ApiCallChainPtr chain)
    : createGrupoDeComplementosCall(chain), updateGrupoDeComplementosCall(chain) {}

GrupoDeComplementosGroup &GrupoDeComplementosGroup::instance() {
    static GrupoDeComplementosGroup group(backOfficeChain());
    return group;
}

QString GrupoDeComplementosGroup::baseUrl(const std::optional<QString> &baseurl) {
    return backendBase(baseurl) + QStringLiteral("/cardapio");
}

// ---- GrupoDeProdutosGroup ----

QCoro::Task<ApiCallResponse> CreateGrupoProdutosCall::call(Args args) const {
    // Written out here and not shared with the update call, because the update also sends "ordem".
    // A field common to both has to be added in both places.
    Json body = Json::object();
    body["nome"] = args.nome;
    body["ativo"] = flag(args.ativo);
    body["imagemUrl"] = args.imagemUrl;
    body["corHex"] = args.corHex;
    body["iconName"] = args.iconName;
    body["ativoDelivery"] = flag(args.ativoDelivery);
    body["ativoLocal"] = flag(args.ativoLocal);
    return send(backOfficeCall(QStringLiteral("Create Grupo Produtos"), ApiCallType::Post,
                               GrupoDeProdutosGroup::baseUrl(args.baseurl) + QStringLiteral("grupos-produtos"),
                               args.authToken, &body));
}

QCoro::Task<ApiCallResponse> UpdateGrupoCall::call(Args args) const {
    Json body = Json::object();
    body["nome"] = args.nome;
    body["ativo"] = flag(args.ativo);
    body["imagemUrl"] = args.imagemUrl;
    // An unset position is sent as null, so pass the current one when it is not meant to change.
    body["ordem"] = integer(args.ordem);
    body["corHex"] = args.corHex;
    body["iconName"] = args.iconName;
    body["ativoDelivery"] = flag(args.ativoDelivery);
    body["ativoLocal"] = flag(args.ativoLocal);
    return send(backOfficeCall(QStringLiteral("Update Grupo "), ApiCallType::Patch,
                               GrupoDeProdutosGroup::baseUrl(args.baseurl) + QStringLiteral("grupos-produtos/") +
                                   segment(args.id),
                               args.authToken, &body));
}

GrupoDeProdutosGroup::GrupoDeProdutosGroup(ApiCallChainPtr chain)
    : createGrupoProdutosCall(chain), updateGrupoCall(chain) {}

GrupoDeProdutosGroup &GrupoDeProdutosGroup::instance() {
    static GrupoDeProdutosGroup group(backOfficeChain());
    return group;
}

// This base ends in a slash, so the paths of the group are added without one: "/cardapio/" and
// "grupos-produtos" give "/cardapio/grupos-produtos". Moving a path between groups means checking
// which side brings the slash.
QString GrupoDeProdutosGroup::baseUrl(const std::optional<QString> &baseurl) {
    return backendBase(baseurl) + QStringLiteral("/cardapio/");
}

// ---- ProdutosGroup ----

QCoro::Task<ApiCallResponse> PostProdutoCall::call(Args args) const {
    // The tests ask whether a value was given, not whether it is true: an explicit false for
    // ativoDelivery stays false, and only an unset one becomes true. The arguments were taken by
    // value, so the caller's product is not changed.
    if (!args.produto.ativo) args.produto.ativo = false;
    if (!args.produto.ativoDelivery) args.produto.ativoDelivery = true;
    const Json body = produtoBody(args.produto);
    return send(backOfficeCall(QStringLiteral("Post Produto"), ApiCallType::Post,
                               ProdutosGroup::baseUrl(args.baseurl) + QStringLiteral("produtos"), args.authToken,
                               &body));
}

QCoro::Task<ApiCallResponse> PatchProdutoCall::call(Args args) const {
    // The default is the opposite of the create call: a new product with no ativo given is sent as
    // inactive, an updated one as active. ativoDelivery gets no default here and stays unset if
    // the caller left it so.
    if (!args.produto.ativo) args.produto.ativo = true;
    const Json body = produtoBody(args.produto);
    return send(backOfficeCall(QStringLiteral("Patch  Produto "), ApiCallType::Patch,
                               ProdutosGroup::baseUrl(args.baseurl) + QStringLiteral("produtos/") + segment(args.id),
                               args.authToken, &body));
}

ProdutosGroup::ProdutosGroup(ApiCallChainPtr chain) : postProdutoCall(chain), patchProdutoCall(chain) {}

ProdutosGroup &ProdutosGroup::instance() {
    static ProdutosGroup group(backOfficeChain());
    return group;
}

// Ends in a slash like the base of the product groups, so "produtos" is added without one.
QString ProdutosGroup::baseUrl(const std::optional<QString> &baseurl) {
    return backendBase(baseurl) + QStringLiteral("/cardapio/");
}

// ---- ImpressorasGroup ----

QCoro::Task<ApiCallResponse> ToggleCall::call(Args args) const {
    // The body is built from the inside out, each part being moved into the next. For terminal
    // "T1" switched on it reads {"terminais": [{"terminalId": "T1", "config": {"ativo": true}}]}.
    Json config = Json::object();
    config["ativo"] = flag(args.ativo);
    Json terminal = Json::object();
    terminal["terminalId"] = args.terminalId;
    terminal["config"] = std::move(config);
    Json body = Json::object();
    // The list form is required even for one terminal; Json::array states it outright, so the
    // single object is wrapped and not taken as the value itself.
    body["terminais"] = Json::array({std::move(terminal)});
    return send(backOfficeCall(QStringLiteral("Toggle"), ApiCallType::Patch,
                               ImpressorasGroup::baseUrl(args.baseurl) + QStringLiteral("/impressoras/") +
                                   segment(args.id),
                               args.authToken, &body));
}

// With a single call in the group the chain can be moved; the groups with two calls copy the
// pointer.
ImpressorasGroup::ImpressorasGroup(ApiCallChainPtr chain) : toggleCall(std::move(chain)) {}

ImpressorasGroup &ImpressorasGroup::instance() {
    // Uses the chain without interceptors, so whatever the back office interceptors do for the
    // other groups does not happen for this one.
    static ImpressorasGroup group(directChain());
    return group;
}

QString ImpressorasGroup::baseUrl(const std::optional<QString> &baseurl) {
    return backendBase(baseurl) + QStringLiteral("/preferencias");
}

// ---- PreferenciaisGroup ----

QCoro::Task<ApiCallResponse> GetColorsCall::call(Args args) const {
    // No body is passed, so the request carries just the URL and the bearer header. The answer is
    // in the form availableColors reads.
    return send(backOfficeCall(QStringLiteral("Get Colors"), ApiCallType::Get,
                               PreferenciaisGroup::baseUrl(args.baseurl) + QStringLiteral("/cores-disponiveis"),
                               args.authToken));
}

// iconNames reads the answer, taking the "name" of each element.
QCoro::Task<ApiCallResponse> GetIconNamesCall::call(Args args) const {
    return send(backOfficeCall(QStringLiteral("Get Icon Names"), ApiCallType::Get,
                               PreferenciaisGroup::baseUrl(args.baseurl) + QStringLiteral("/icones"), args.authToken));
}

PreferenciaisGroup::PreferenciaisGroup(ApiCallChainPtr chain) : getColorsCall(chain), getIconNamesCall(chain) {}

PreferenciaisGroup &PreferenciaisGroup::instance() {
    // Like the printer group, this one goes without interceptors, although its calls still send
    // the bearer token.
    static PreferenciaisGroup group(directChain());
    return group;
}

QString PreferenciaisGroup::baseUrl(const std::optional<QString> &baseurl) {
    return backendBase(baseurl) + QStringLiteral("/preferencias");
}

// ---- the locality service ----

QCoro::Task<ApiCallResponse> ListaEstadosBRCall::call(Args args) const {
    // Built without backOfficeCall, so no Authorization header is added and the user's token does
    // not reach the locality service.
    ApiCallOptions options(QStringLiteral("Lista Estados BR"), ApiCallType::Get,
                           localidadesBase(args.baseurl) + QStringLiteral("/api/v1/localidades/estados"));
    return m_manager.call(std::move(options));
}

// With default arguments baseurl is unset, so the address comes from the environment settings.
QCoro::Task<ApiCallResponse> ListaEstadosBRCall::call() const { return call(Args{}); }

QCoro::Task<ApiCallResponse> ListaCidadesPorEstadoCall::call(Args args) const {
    ApiCallOptions options(QStringLiteral("ListaCidadesPorEstado"), ApiCallType::Get,
                           localidadesBase(args.baseurl) + QStringLiteral("/api/v1/localidades/estados/") +
                               segment(args.sigla) + QStringLiteral("/municipios"));
    // The state code is given twice: percent-encoded inside the path, and as it stands among the
    // parameters.
    options.params()["sigla"] = args.sigla;
    return m_manager.call(std::move(options));
}

} // namespace pdv
