#pragma once

#include "core/print/domain/print_style.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace pdv {

/// One column of a ticket row: its text, its share of the line in twelfths, its style and the most lines
/// it may take (below 1 counts as 1).
struct FlexCol {
    QString text;
    int flex = 12;
    PrintStyle styles{};
    int maxLines = 1;
};

/// One column on one printed line: its text already cut to fit, its width in characters and its style.
struct PhysicalColumn {
    QString text;
    int width = 1;
    PrintStyle styles{};

    bool operator==(const PhysicalColumn &) const = default;
};

/// One printed line of a row: a column per FlexCol, in order.
struct PhysicalLine {
    std::vector<PhysicalColumn> columns;

    bool operator==(const PhysicalLine &) const = default;
};

/// Lays a row of columns out as monospaced lines: each column wrapped by words within its width and cut to
/// its line limit. Knows nothing of the printer's commands.
class BaseFlexTable {
public:
    /// `characterWidth` is the magnification the row prints at: a double-width character takes two of
    /// the paper's columns, so the line holds half as many.
    explicit BaseFlexTable(PaperWidth paper, int characterWidth = 1)
        : m_paper(paper), m_characterWidth(characterWidth < 1 ? 1 : characterWidth) {}

    [[nodiscard]] PaperWidth paper() const { return m_paper; }
    /// Characters on one line at the row's magnification: 48 on 80 mm at width 1, 24 at width 2.
    [[nodiscard]] int charactersOnLine() const;
    /// A column's width in characters: its twelfths of the line, rounded down, at least 1.
    [[nodiscard]] int columnWidth(int flex) const;
    /// The printed lines of one row: as many as its tallest column, shorter columns filled with empty text.
    [[nodiscard]] std::vector<PhysicalLine> buildPhysicalTable(const std::vector<FlexCol> &columns) const;

    /// The text broken at white space into lines of at most `width` characters; a word longer than the
    /// width is cut into pieces of its own. Always at least one line (empty for an empty text).
    [[nodiscard]] static QStringList wrapByWords(const QString &text, int width);
    /// True when wrapByWords gives the text back whole as its one line: it fits, doesn't start with a space
    /// and has only single spaces as white space. Most ticket texts do, and need no wrapping at all.
    [[nodiscard]] static bool fitsAsItIs(const QString &text, int width);
    /// At most `maxLines` lines (below 1 counts as 1); when lines are dropped the last kept one ends in
    /// "..." and keeps its length ("..." alone when it is shorter than 3).
    [[nodiscard]] static QStringList enforceMaxLines(const QStringList &lines, int maxLines, int width);

private:
    PaperWidth m_paper;
    int m_characterWidth = 1;
};

} // namespace pdv
