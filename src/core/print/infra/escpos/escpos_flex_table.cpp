#include "core/print/infra/escpos/escpos_flex_table.h"

#include "core/print/infra/escpos/escpos_builder.h"
#include "core/print/infra/escpos/escpos_text.h"

#include <algorithm>

namespace pdv {

EscPosFlexTable::EscPosFlexTable(EscPosBuilder &builder) : m_builder(builder), m_table(builder.paper()) {}

namespace {

void appendPadded(QString &out, const QString &text, int width, PrintAlign align) {
    const qsizetype missing = width - text.size();
    if (missing <= 0) {
        out += text;
        return;
    }
    qsizetype before = 0;
    if (align == PrintAlign::right) before = missing;
    if (align == PrintAlign::center) before = missing / 2;
    out.resize(out.size() + before, QLatin1Char(' '));
    out += text;
    out.resize(out.size() + missing - before, QLatin1Char(' '));
}

}   // namespace

QString EscPosFlexTable::pad(const QString &text, int width, PrintAlign align) {
    QString out;
    appendPadded(out, text, width, align);
    return out;
}

QByteArray EscPosFlexTable::addRow(std::vector<FlexCol> columns) {
    QByteArray out;
    appendRow(out, std::move(columns));
    return out;
}

void EscPosFlexTable::appendRow(QByteArray &out, std::vector<FlexCol> columns) {
    // Laid out in the form the printer shows, one character per printed byte, so that a character the
    // encoder replaces (an emoji, a decomposed accent) can't shift the columns.
    for (FlexCol &col : columns)
        col.text = toPrintableText(col.text);

    QString text;
    const auto fits = [this](const FlexCol &col) { return BaseFlexTable::fitsAsItIs(col.text, m_table.columnWidth(col.flex)); };
    if (!columns.empty() && std::all_of(columns.cbegin(), columns.cend(), fits)) {
        // One line with every column as it is, as most rows are: the same line the table would lay out.
        for (const FlexCol &col : columns)
            appendPadded(text, col.text, m_table.columnWidth(col.flex), col.styles.align);
        const PrintStyle &first = columns.front().styles;
        m_builder.appendText(out, text,
                             PrintStyle{first.bold, first.reverse, PrintAlign::left, first.height, first.width});
        return;
    }
    for (const PhysicalLine &line : m_table.buildPhysicalTable(columns)) {
        if (line.columns.empty()) continue;
        text.resize(0);   // keeps the room of the line before
        for (const PhysicalColumn &col : line.columns)
            appendPadded(text, col.text, col.width, col.styles.align);
        const PrintStyle &first = line.columns.front().styles;
        m_builder.appendText(out, text,
                             PrintStyle{first.bold, first.reverse, PrintAlign::left, first.height, first.width});
    }
}

}   // namespace pdv
