// A typed read of a synced row holding whatever another writer left: each column gets a null, an integer,
// a real (any bit pattern: NaN, infinities, huge values) or a text. The read returns or fails with
// RowMappingError; nothing else.
#include "database/local_db/schema/cardapio.h"
#include "shared/sql/sql_error.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    static const pdv::ProdutoTable table(nullptr);
    const auto &columns = table.info().columns();
    auto names = std::make_shared<QStringList>();
    std::vector<pdv::sql::SqlValue> values;
    for (const auto &column : columns) {
        names->append(column.sqlName);
        switch (input.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: values.emplace_back(); break;
        case 1: values.emplace_back(qint64(input.ConsumeIntegral<std::int64_t>())); break;
        case 2: values.emplace_back(std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>())); break;
        default: values.emplace_back(QString::fromStdString(input.ConsumeRandomLengthString(64))); break;
        }
    }
    const pdv::sql::SqlRow row(std::move(names), std::move(values));
    try {
        (void)table.map(row);
    } catch (const pdv::sql::RowMappingError &) {
    }
    return 0;
}
