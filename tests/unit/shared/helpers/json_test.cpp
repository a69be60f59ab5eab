#include "shared/helpers/json.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

TEST(Json, carriesQStringBothWaysAndKeepsOrderAndNumberKinds) {
    Json j;
    j["nome"] = QStringLiteral("Pão de queijo à mineira");
    j["quantidade"] = 7;
    j["valor"] = 10.0;
    EXPECT_EQ(j.dump(), R"({"nome":"Pão de queijo à mineira","quantidade":7,"valor":10.0})");
    EXPECT_EQ(j.at("nome").get<QString>(), QStringLiteral("Pão de queijo à mineira"));
    EXPECT_TRUE(j.at("quantidade").is_number_integer());
    EXPECT_THROW((void)Json(nullptr).get<QString>(), nlohmann::json::type_error);
}

} // namespace
} // namespace pdv
