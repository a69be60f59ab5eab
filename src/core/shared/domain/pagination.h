#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace pdv {

/// What a page query asks for: rows to skip, page size and search text.
struct PaginationParams {
    int offset = 0;
    int limit = 10;
    QString search;

    friend bool operator==(const PaginationParams &, const PaginationParams &) = default;
};

/// The page a screen asked for: the offset never negative, pages of 10, no search as the empty text.
class PaginationValidator {
public:
    [[nodiscard]] static PaginationParams parse(int offset, const std::optional<QString> &search = std::nullopt);
};

/// Where a page sits among all matching rows; currentPage counts from 1.
struct PaginationMetadata {
    int total = 0;
    int limit = 0;
    int totalPages = 0;
    int currentPage = 1;
    bool hasNext = false;
    bool hasPrevious = false;

    friend bool operator==(const PaginationMetadata &, const PaginationMetadata &) = default;
};

[[nodiscard]] PaginationMetadata getPaginationMetadata(int total, int limit, int offset);

/// One page of rows with where it sits.
template <class T>
struct PaginationResult {
    int total = 0;
    int currentPage = 1;
    int limit = 0;
    int totalPages = 0;
    bool hasNext = false;
    bool hasPrevious = false;
    std::vector<T> items;

    [[nodiscard]] static PaginationResult fromMetadata(std::vector<T> items, const PaginationMetadata &meta) {
        return PaginationResult{meta.total,   meta.currentPage, meta.limit,      meta.totalPages,
                                meta.hasNext, meta.hasPrevious, std::move(items)};
    }
};

} // namespace pdv
