/*
 * Checks the page of sales and the date period in both map forms, and how pages compare. The
 * shared sale fixture supplies a realistic entry, so the nested sale is tested through the list
 * text as well.
 */
#include "backend/schema/structs/sales_list_structs.h"

#include "../schema_test_support.h"
#include "backend/schema/util/schema_util.h"
#include "sale_fixture.h"

#include <gtest/gtest.h>

namespace pdv {
namespace {

using test::keysOf;

// The order counts as well as the names, since the lists are compared element by element.
const QStringList kListKeys{"finalizedCount", "cancelledCount", "vendas", "count", "page", "limit",
                            "totalPages", "hasNext", "hasPrevious"};

TEST(ListVendasOutputStruct, anEmptyPageStillHoldsItsNineKeys) {
    const ListVendasOutputStruct vazia(0, 0, {}, 0, 1, 10, 0, false, false);
    EXPECT_EQ(keysOf(vazia.toMap()), kListKeys);
    const Json map = vazia.toSerializableMap();
    EXPECT_EQ(keysOf(map), kListKeys);
    // The serializable form holds text throughout, so an empty list is the two characters "[]" and
    // not a JSON array, and the numbers and flags are quoted too.
    EXPECT_EQ(map["vendas"], "[]");
    EXPECT_EQ(map["page"], "1");
    EXPECT_EQ(map["totalPages"], "0");
    EXPECT_EQ(map["hasNext"], "false");
}

TEST(ListVendasOutputStruct, comparesItsSalesElementByElement) {
    const VendaEntityStruct a({.id = QStringLiteral("a")});
    const VendaEntityStruct b({.id = QStringLiteral("b")});
    const ListVendasOutputStruct ab(1, 0, {a, b}, 2, 1, 10, 1, false, false);
    EXPECT_EQ(ab, ListVendasOutputStruct(1, 0, {a, b}, 2, 1, 10, 1, false, false));
    EXPECT_EQ(ab.hashCode(), ListVendasOutputStruct(1, 0, {a, b}, 2, 1, 10, 1, false, false).hashCode());
    // The same two sales in the other order make a different page. The next check changes only one
    // paging flag.
    EXPECT_FALSE(ab == ListVendasOutputStruct(1, 0, {b, a}, 2, 1, 10, 1, false, false));
    EXPECT_FALSE(ab == ListVendasOutputStruct(1, 0, {a, b}, 2, 1, 10, 1, true, false));
    // Each sale travels as its own text in the list form, without its users' passwords.
    const ListVendasOutputStruct pagina(0, 0, {test::vendaCompleta()}, 1, 1, 10, 1, false, false);
    const auto vendas = deserializeStructListParam<VendaEntityStruct>(pagina.toSerializableMap()["vendas"]);
    ASSERT_TRUE(vendas.has_value());
    // Equality holds although the passwords were dropped on the way, because users compare equal
    // without them.
    EXPECT_EQ(*vendas, std::vector{test::vendaCompleta()});
    EXPECT_FALSE(pagina.serialize().contains(QStringLiteral("password")));
}

TEST(PeriodDateOutputStruct, leavesAnUnsetDateOutOfBothMaps) {
    const PeriodDateOutputStruct p({.initialDate = test::instante(0)});
    EXPECT_EQ(keysOf(p.toMap()), QStringList{"initialDate"});
    // A date is written as its milliseconds since the epoch, in decimal text.
    EXPECT_EQ(p.toSerializableMap()["initialDate"], std::to_string(test::instante(0).toMSecsSinceEpoch()));
    EXPECT_FALSE(p.toSerializableMap().contains("finalDate"));
    EXPECT_FALSE(p == PeriodDateOutputStruct({.initialDate = test::instante(0), .finalDate = test::instante(1)}));
}

} // namespace
} // namespace pdv
