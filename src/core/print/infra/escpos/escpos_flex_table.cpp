#include "core/print/infra/escpos/escpos_flex_table.h"

#include "core/print/infra/escpos/escpos_builder.h"
#include "core/print/infra/escpos/escpos_text.h"

namespace pdv {

EscPosFlexTable::EscPosFlexTable(EscPosBuilder &builder) : m_builder(builder), m_table(builder.paper()) {}

QString EscPosFlexTable::pad(const QString &text, int width, PrintAlign align) {
    const qsizetype missing = width - text.size();
    if (missing <= 0) return text;
    switch (align) {
    case PrintAlign::right: return QString(missing, QLatin1Char(' ')) + text;
    case PrintAlign::center:
        return QString(missing / 2, QLatin1Char(' ')) + text + QString(missing - missing / 2, QLatin1Char(' '));
    case PrintAlign::left: break;
    }
    return text + QString(missing, QLatin1Char(' '));
}

QByteArray EscPosFlexTable::addRow(const std::vector<FlexCol> &columns) {
    // Laid out in the form the printer shows, one character per printed byte, so that a character the
    // encoder replaces (an emoji, a decomposed accent) can't shift the columns.
    std::vector<FlexCol> printable = columns;
    for (FlexCol &col : printable)
        col.text = toPrintableText(col.text);

    QByteArray out;
    for (const PhysicalLine &line : m_table.buildPhysicalTable(printable)) {
        if (line.columns.empty()) continue;
        QString text;
        for (const PhysicalColumn &col : line.columns)
            text += pad(col.text, col.width, col.styles.align);
        const PrintStyle &first = line.columns.front().styles;
        out.append(
            m_builder.text(text, PrintStyle{first.bold, first.reverse, PrintAlign::left, first.height, first.width}));
    }
    return out;
}

}   // namespace pdv
