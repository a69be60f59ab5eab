#include "core/print/infra/escpos/escpos_flex_table.h"

#include "core/print/infra/escpos/escpos_builder.h"
#include "core/print/infra/escpos/escpos_text.h"

#include <QVarLengthArray>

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

QByteArray EscPosFlexTable::addRow(const std::vector<FlexCol> &columns) {
    QByteArray out;
    appendRow(out, columns);
    return out;
}

void EscPosFlexTable::appendRow(QByteArray &out, std::span<const FlexCol> columns) {
    if (!columns.empty()) appendRow(out, columns, columns.front().styles);
}

namespace {

/// The printable text in code page 850 filled with spaces to `width`: one byte per character, so the
/// padding in bytes is the padding in characters.
void appendPaddedCp850(QByteArray &out, const QString &printable, int width, PrintAlign align) {
    const qsizetype missing = width - printable.size();
    qsizetype before = 0;
    if (missing > 0 && align == PrintAlign::right) before = missing;
    if (missing > 0 && align == PrintAlign::center) before = missing / 2;
    if (before > 0) out.append(before, ' ');
    appendCp850(out, printable);
    if (missing - before > 0) out.append(missing - before, ' ');
}

}   // namespace

void EscPosFlexTable::appendRow(QByteArray &out, std::span<const FlexCol> columns, const PrintStyle &lineStyle) {
    if (columns.empty()) return;
    const PrintStyle style{lineStyle.bold, lineStyle.reverse, PrintAlign::left, lineStyle.height, lineStyle.width};
    // The columns are measured in the characters the row prints: at double width the paper holds half.
    const BaseFlexTable table(m_table.paper(), style.width);
    // Laid out in the form the printer shows, one character per printed byte, so that a character the
    // encoder replaces (an emoji, a decomposed accent) can't shift the columns.
    QVarLengthArray<QString, 4> texts;
    bool fit = true;
    for (const FlexCol &col : columns) {
        texts.append(toPrintableText(col.text));
        fit = fit && BaseFlexTable::fitsAsItIs(texts.back(), table.columnWidth(col.flex));
    }
    if (fit) {
        // One line with every column as it is, as most rows are: the same line the table would lay out,
        // written straight into the ticket.
        m_builder.beginLine(out, style, table.charactersOnLine());
        for (std::size_t i = 0; i < columns.size(); ++i)
            appendPaddedCp850(out, texts[qsizetype(i)], table.columnWidth(columns[i].flex), columns[i].styles.align);
        out.append('\n');
        return;
    }
    std::vector<FlexCol> printable(columns.begin(), columns.end());
    for (std::size_t i = 0; i < printable.size(); ++i) printable[i].text = texts[qsizetype(i)];
    for (const PhysicalLine &line : table.buildPhysicalTable(printable)) {
        if (line.columns.empty()) continue;
        m_builder.beginLine(out, style, table.charactersOnLine());
        for (const PhysicalColumn &col : line.columns) appendPaddedCp850(out, col.text, col.width, col.styles.align);
        out.append('\n');
    }
}

}   // namespace pdv
