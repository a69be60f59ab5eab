/*
 * Carries one page of sales together with its counters, and separately a period bounded by two
 * optional dates. The page is built complete: its constructor demands every value except the
 * omitted count, which starts at zero and is set afterwards. The period may lack either end, and
 * its getters expose that absence. Both are passive holders, so page numbers, flags, counts and
 * date order are stored as supplied and not checked against one another.
 */
#pragma once

// Records of the sales history: a page of sales and a date period.

#include "backend/schema/structs/venda_structs.h"
#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace pdv {

/// One page of the sales history with its counts and paging state.
class ListVendasOutputStruct final : public BaseStruct {
public:
    // There is no default constructor, so a page cannot exist with unset counters. Several
    // neighbouring arguments are ints and the last two are bools; swapping two of the same type
    // still compiles, so check the order at each call.
    ListVendasOutputStruct(int finalizedCount,
                           int cancelledCount,
                           std::vector<VendaEntityStruct> vendas,
                           int count,
                           int page,
                           int limit,
                           int totalPages,
                           bool hasNext,
                           bool hasPrevious)
        : m_finalizedCount(finalizedCount),
          m_cancelledCount(cancelledCount),
          m_vendas(std::move(vendas)),
          m_count(count),
          m_page(page),
          m_limit(limit),
          m_totalPages(totalPages),
          m_hasNext(hasNext),
          m_hasPrevious(hasPrevious) {}

    [[nodiscard]] int finalizedCount() const { return m_finalizedCount; }
    void setFinalizedCount(int value) { m_finalizedCount = value; }
    [[nodiscard]] int cancelledCount() const { return m_cancelledCount; }
    void setCancelledCount(int value) { m_cancelledCount = value; }
    // Lends the page's own list. The reference follows setVendas, and the list's size is
    // independent of count(), which is a separately stored number.
    [[nodiscard]] const std::vector<VendaEntityStruct> &vendas() const { return m_vendas; }
    void setVendas(std::vector<VendaEntityStruct> value) { m_vendas = std::move(value); }
    [[nodiscard]] int count() const { return m_count; }
    void setCount(int value) { m_count = value; }
    [[nodiscard]] int page() const { return m_page; }
    // Changes the number alone. On page 1 of 3 with hasNext true, setPage(3) leaves hasNext true
    // and hasPrevious as it was until their own setters are called.
    void setPage(int value) { m_page = value; }
    [[nodiscard]] int limit() const { return m_limit; }
    void setLimit(int value) { m_limit = value; }
    [[nodiscard]] int totalPages() const { return m_totalPages; }
    void setTotalPages(int value) { m_totalPages = value; }
    [[nodiscard]] bool hasNext() const { return m_hasNext; }
    void setHasNext(bool value) { m_hasNext = value; }
    [[nodiscard]] bool hasPrevious() const { return m_hasPrevious; }
    void setHasPrevious(bool value) { m_hasPrevious = value; }
    /// Sales of the page left out because they could not be read; the screen's own count, never sent.
    [[nodiscard]] int omitted() const { return m_omitted; }
    // Must be called after construction, as the constructor has no argument for it. It changes
    // neither count() nor the list.
    void setOmitted(int value) { m_omitted = value; }

    [[nodiscard]] const char *structName() const noexcept override { return "ListVendasOutputStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    int m_finalizedCount;
    int m_cancelledCount;
    std::vector<VendaEntityStruct> m_vendas;
    int m_count;
    int m_page;
    int m_limit;
    int m_totalPages;
    bool m_hasNext;
    bool m_hasPrevious;
    // The initializer matters because the constructor does not set this member; without it the
    // value would be indeterminate.
    int m_omitted = 0;
};

/// A period of days, its first and last instants in local time.
class PeriodDateOutputStruct final : public BaseStruct {
public:
    struct Fields {
        // Either end may be absent on its own. A present but invalid QDateTime still makes
        // hasInitialDate true, so presence does not prove a usable date.
        std::optional<QDateTime> initialDate{};
        std::optional<QDateTime> finalDate{};
    };

    PeriodDateOutputStruct() = default;
    explicit PeriodDateOutputStruct(Fields fields) : m_f(std::move(fields)) {}

    [[nodiscard]] const std::optional<QDateTime> &initialDate() const { return m_f.initialDate; }
    // Stores the instant unchanged: it is neither moved to the start of a day nor compared with
    // finalDate. The caller supplies the right bound.
    void setInitialDate(std::optional<QDateTime> value) { m_f.initialDate = std::move(value); }
    [[nodiscard]] bool hasInitialDate() const { return m_f.initialDate.has_value(); }
    [[nodiscard]] const std::optional<QDateTime> &finalDate() const { return m_f.finalDate; }
    void setFinalDate(std::optional<QDateTime> value) { m_f.finalDate = std::move(value); }
    [[nodiscard]] bool hasFinalDate() const { return m_f.finalDate.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "PeriodDateOutputStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

} // namespace pdv
