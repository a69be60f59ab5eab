#pragma once

#include "backend/schema/structs/pessoa_structs.h"

#include <QString>
#include <QVariantList>

namespace pdv {

/// 11 digits as ddd.ddd.ddd-dd; any other count of digits gives the text as stored.
[[nodiscard]] QString clienteCardFormatCpf(const QString &cpf);
/// 14 digits as dd.ddd.ddd/dddd-dd; any other count (an alphanumeric CNPJ among them) as stored.
[[nodiscard]] QString clienteCardFormatCnpj(const QString &cnpj);
/// 8 digits as ddddd-ddd; any other count as stored.
[[nodiscard]] QString clienteCardFormatCep(const QString &cep);

/// The card's blocks under its header, each {titulo, icone, linhas: [{label, valor}]}: "Documentos",
/// "Contato" and "Endereço", each only when it has something to show.
[[nodiscard]] QVariantList clienteCardBlocos(const ClienteEntityStruct &cliente);

} // namespace pdv
