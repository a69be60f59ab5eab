/*
 * Builds the JSON body that confirms a card payment, writing the integration type and the card
 * brand as their codes.
 */
#include "core/shared/domain/confirm_tef_payment.h"

#include "shared/helpers/json.h"

namespace pdv {

Json ConfirmTefPayment::toJson() const {
    Json json = Json::object();
    json["tefIdentifier"] = tefIdentifier;
    json["codigoAutorizacao"] = codigoAutorizacao;
    json["cnpjAdquirente"] = cnpjAdquirente;
    json["tipoIntegracao"] = codigo(TipoIntegracaoPagamento::Integrado);
    json["bandeiraCartao"] = bandeiraCartao.codigo();
    return json;
}

} // namespace pdv
