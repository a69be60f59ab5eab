#pragma once

#include "core/print/domain/flex_table/base_flex_table.h"

#include <QByteArray>

#include <span>
#include <vector>

namespace pdv {

class EscPosBuilder;

/// Prints a flex-table row: each column padded to its width by its alignment, the columns joined, one
/// text line per physical line in the first column's style (left-aligned).
class EscPosFlexTable {
public:
    /// The builder must outlive the table.
    explicit EscPosFlexTable(EscPosBuilder &builder);

    [[nodiscard]] QByteArray addRow(const std::vector<FlexCol> &columns);
    /// addRow()'s bytes added to the end of `out`.
    void appendRow(QByteArray &out, std::span<const FlexCol> columns);
    /// The same with `lineStyle` in place of the first column's style (a printer that can't print its
    /// sizes gets them cut).
    void appendRow(QByteArray &out, std::span<const FlexCol> columns, const PrintStyle &lineStyle);

    /// The text filled with spaces to `width` by the alignment; a text as wide or wider is left alone.
    [[nodiscard]] static QString pad(const QString &text, int width, PrintAlign align);

private:
    EscPosBuilder &m_builder;
    BaseFlexTable m_table;
};

} // namespace pdv
