#pragma once

// What the registry screens read from the answers of the calls.

#include "backend/api_requests/api_manager.h"
#include "backend/schema/structs/screen_input_structs.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace pdv {

/// The text under "message" of a failed call's body; "" without one, or when it is not a text.
[[nodiscard]] QString apiErrorMessage(const ApiCallResponse &response);
/// The created client's id: the body's "id", else its "_id", else "" (which callers take as a failure).
[[nodiscard]] QString createdClienteId(const ApiCallResponse &response);
/// On success, each element of the body's list as text; otherwise nothing.
[[nodiscard]] QStringList availableColors(const ApiCallResponse &response);
/// On success, the "name" of each element of the body's list ("$[*].name"); otherwise nothing.
[[nodiscard]] QStringList iconNames(const ApiCallResponse &response);
/// The states of the body's list; elements that are not objects, or not readable as a state, are dropped.
[[nodiscard]] std::vector<EstadosApiIbgeStruct> estadosFromResponse(const ApiCallResponse &response);
/// The cities of the body's list; elements that are not objects, or not readable as a city, are dropped.
[[nodiscard]] std::vector<CidadesApiIbgeStruct> cidadesFromResponse(const ApiCallResponse &response);

} // namespace pdv
