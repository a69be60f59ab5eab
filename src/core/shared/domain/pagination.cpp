/*
 * Normalizes page requests and works out where a page sits among all rows.
 */
#include "core/shared/domain/pagination.h"

#include <cmath>

namespace pdv {

PaginationParams PaginationValidator::parse(int offset, const std::optional<QString> &search) {
    return PaginationParams{offset < 0 ? 0 : offset, 10, search.value_or(QString())};
}

PaginationMetadata getPaginationMetadata(int total, int limit, int offset) {
    PaginationMetadata meta;
    meta.total = total;
    meta.limit = limit;
    // A limit below 1 skips the division and leaves 0 pages at page 1, so both flags are false.
    // Total 21, limit 10, offset 10 gives page 2 of 3.
    if (limit >= 1) {
        meta.totalPages = int(std::ceil(double(total) / double(limit)));
        meta.currentPage = int(std::floor(double(offset) / double(limit))) + 1;
    }
    meta.hasNext = meta.currentPage < meta.totalPages;
    meta.hasPrevious = meta.currentPage > 1;
    return meta;
}

} // namespace pdv
