#include "core/print/domain/flex_table/base_flex_table.h"

#include <algorithm>

namespace pdv {

int BaseFlexTable::columnWidth(int flex) const {
    // In whole numbers: floor(characters / 12 × flex) without the rounding of a fraction.
    return std::max(1, charactersPerLine(m_paper) * flex / 12);
}

QStringList BaseFlexTable::wrapByWords(const QString &text, int width) {
    if (text.isEmpty()) return {QString()};
    width = std::max(width, 1);

    // Split at every run of white space, keeping the empty words that a leading or trailing run makes.
    QStringList words;
    QString word;
    bool inSpace = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            if (!inSpace) words.append(word);
            word.clear();
            inSpace = true;
        } else {
            word.append(c);
            inSpace = false;
        }
    }
    words.append(word);

    QStringList lines;
    QString buffer;
    for (const QString &w : words) {
        if (w.size() > width) {
            if (!buffer.isEmpty()) lines.append(buffer);
            buffer.clear();
            for (qsizetype at = 0; at < w.size(); at += width) lines.append(w.mid(at, width));
        } else if (buffer.isEmpty()) {
            buffer = w;
        } else if (buffer.size() + 1 + w.size() <= width) {
            // An empty word still takes its space: trailing white space leaves a trailing space.
            buffer += QLatin1Char(' ') + w;
        } else {
            lines.append(buffer);
            buffer = w;
        }
    }
    if (!buffer.isEmpty()) lines.append(buffer);
    if (lines.isEmpty()) lines.append(QString());
    return lines;
}

QStringList BaseFlexTable::enforceMaxLines(const QStringList &lines, int maxLines, int width) {
    maxLines = std::max(maxLines, 1);
    if (lines.size() <= maxLines) return lines;
    QStringList kept = lines.mid(0, maxLines);
    QString &last = kept.last();
    if (last.size() < 3) {
        last = QStringLiteral("...");
    } else {
        const qsizetype keep = std::clamp<qsizetype>(last.size() - 3, 0, std::max(width, 0));
        last = last.left(keep) + QStringLiteral("...");
    }
    return kept;
}

std::vector<PhysicalLine> BaseFlexTable::buildPhysicalTable(const std::vector<FlexCol> &columns) const {
    std::vector<int> widths;
    std::vector<QStringList> texts;
    qsizetype rows = 0;
    for (const FlexCol &col : columns) {
        const int width = columnWidth(col.flex);
        widths.push_back(width);
        texts.push_back(enforceMaxLines(wrapByWords(col.text, width), col.maxLines, width));
        rows = std::max(rows, texts.back().size());
    }
    std::vector<PhysicalLine> lines(static_cast<std::size_t>(rows));
    for (qsizetype i = 0; i < rows; ++i) {
        PhysicalLine &line = lines[static_cast<std::size_t>(i)];
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const QStringList &column = texts[c];
            line.columns.push_back(PhysicalColumn{i < column.size() ? column.at(i) : QString(), widths[c],
                                                  columns[c].styles});
        }
    }
    return lines;
}

} // namespace pdv
