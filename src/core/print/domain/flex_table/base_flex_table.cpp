/*
 * Lays one ticket row out in two passes: buildPhysicalTable first wraps and trims each column on
 * its own, then reads the results across to build the printed lines. Widths come from columnWidth,
 * which depends on the paper and magnification set at construction, while wrapByWords and
 * enforceMaxLines are static and work only on their arguments.
 */
#include "core/print/domain/flex_table/base_flex_table.h"

#include <QVarLengthArray>

#include <algorithm>

namespace pdv {


// A leading space is refused because wrapping would drop it, while one trailing space passes
// because wrapping keeps it: "ab " at width 3 comes back as "ab " either way.
bool BaseFlexTable::fitsAsItIs(const QString &text, int width) {
    if (text.size() > width || text.startsWith(QLatin1Char(' '))) return false;
    QChar previous;
    for (const QChar c : text) {
        if (c.isSpace() && (c != QLatin1Char(' ') || previous == QLatin1Char(' '))) return false;
        previous = c;
    }
    return true;
}

int BaseFlexTable::charactersOnLine() const { return std::max(1, charactersPerLine(m_paper) / m_characterWidth); }

// Each column is rounded down by itself, so a row can leave characters unused: on 32 characters,
// flex 5 gets 13 and flex 7 gets 18, 31 in total.
int BaseFlexTable::columnWidth(int flex) const {
    // In whole numbers: floor(characters / 12 × flex) without the rounding of a fraction.
    return std::max(1, charactersOnLine() * flex / 12);
}

QStringList BaseFlexTable::wrapByWords(const QString &text, int width) {
    if (text.isEmpty()) return {QString()};
    width = std::max(width, 1);
    if (fitsAsItIs(text, width)) return {text};

    QStringList lines;
    QString buffer;
    // The buffer is flushed before a long word is cut so that the text stays in order: at width 4,
    // "ab abcdefghi k" gives "ab", "abcd", "efgh", "i" and "k".
    const auto place = [&lines, &buffer, width](QStringView word) {
        if (word.size() > width) {
            if (!buffer.isEmpty()) lines.append(buffer);
            buffer.clear();
            for (qsizetype at = 0; at < word.size(); at += width) lines.append(word.mid(at, width).toString());
        } else if (buffer.isEmpty()) {
            buffer = word.toString();
        } else if (buffer.size() + 1 + word.size() <= width) {
            // An empty word still takes its space: trailing white space leaves a trailing space.
            buffer.append(QLatin1Char(' ')).append(word);
        } else {
            lines.append(buffer);
            buffer = word.toString();
        }
    };
    // Split at every run of white space, keeping the empty words that a leading or trailing run makes.
    const QStringView all(text);
    qsizetype start = 0;
    bool inSpace = false;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).isSpace()) {
            if (!inSpace) place(all.sliced(start, i - start));
            inSpace = true;
        } else {
            if (inSpace) start = i;
            inSpace = false;
        }
    }
    place(inSpace ? QStringView() : all.sliced(start));
    if (!buffer.isEmpty()) lines.append(buffer);
    // Text made only of white space leaves the buffer empty, yet the result must hold at least one
    // line.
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
        // The dots replace the last three characters instead of following them, so a full
        // 12-character line keeps 9 and still fits its column.
        const qsizetype keep = std::clamp<qsizetype>(last.size() - 3, 0, std::max(width, 0));
        last = last.left(keep) + QStringLiteral("...");
    }
    return kept;
}

std::vector<PhysicalLine> BaseFlexTable::buildPhysicalTable(const std::vector<FlexCol> &columns) const {
    QVarLengthArray<int, 4> widths;
    QVarLengthArray<QStringList, 4> texts;
    qsizetype rows = 0;
    for (const FlexCol &col : columns) {
        const int width = columnWidth(col.flex);
        widths.append(width);
        texts.append(enforceMaxLines(wrapByWords(col.text, width), col.maxLines, width));
        rows = std::max(rows, texts.back().size());
    }
    // An empty column list leaves rows at 0 and gives no lines.
    std::vector<PhysicalLine> lines(static_cast<std::size_t>(rows));
    for (qsizetype i = 0; i < rows; ++i) {
        PhysicalLine &line = lines[static_cast<std::size_t>(i)];
        line.columns.reserve(columns.size());
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const QStringList &column = texts[qsizetype(c)];
            // A column that has run out of text still gets a cell with its width, so the cells
            // after it keep their place.
            line.columns.push_back(PhysicalColumn{i < column.size() ? column.at(i) : QString(), widths[qsizetype(c)],
                                                  columns[c].styles});
        }
    }
    return lines;
}

} // namespace pdv
