#pragma once

// For headers that only name pdv::Json; the .cpp includes shared/helpers/json.h.
#include <nlohmann/json_fwd.hpp>

namespace pdv {
using Json = nlohmann::ordered_json;
} // namespace pdv
