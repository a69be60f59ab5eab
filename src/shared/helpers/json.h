#pragma once

// The one bridge between QString and nlohmann's JSON. Include this in .cpp files only: headers that need
// to name the type include <nlohmann/json_fwd.hpp> and use pdv::Json.
#include <QString>
#include <nlohmann/json.hpp>

namespace nlohmann {

template <>
struct adl_serializer<QString> {
    template <class BasicJson>
    static void to_json(BasicJson &j, const QString &text) {
        j = text.toStdString();
    }
    template <class BasicJson>
    static void from_json(const BasicJson &j, QString &text) {
        text = QString::fromStdString(j.template get_ref<const std::string &>());
    }
};

} // namespace nlohmann

namespace pdv {
/// Keeps key order, tells 7 from 7.0 and writes 10.0 as a real.
using Json = nlohmann::ordered_json;
} // namespace pdv
