#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace pdv {

class Clock;

/// Side margins, in px, of the narrow sale-screen arrangement for one window width.
struct NarrowVendaMargins {
    int lancados = 0;
    int grupoGridLeft = 0;
    int grupoGridRight = 0;
    int painelAberto = 0;
};

/// The sale screens' sizes and texts that follow the window or the data, kept out of QML so that each
/// boundary can be checked without a window.
namespace venda_layout {

/// The colour of a group that has none of its own.
inline constexpr QRgb kGrupoSemCor = 0xFF530CA3;

[[nodiscard]] NarrowVendaMargins narrowMargins(qreal width);
/// Product tiles across the scroll direction when the caller gives no count.
[[nodiscard]] int produtosCrossCount(qreal height);
/// Group tiles across the scroll direction when the caller gives no count.
[[nodiscard]] int gruposCrossCount(qreal height);
/// Product tiles' extent across the scroll direction over their extent along it.
[[nodiscard]] qreal produtosAspect(qreal width, qreal height);
/// A tile's name: "Produto" when empty, cut after 34 characters with "..".
[[nodiscard]] QString produtoTileNome(const QString &nome);
/// A tile's price: a blank, then the amount with comma decimals and point thousands.
[[nodiscard]] QString produtoTilePreco(std::optional<double> valor);
/// "#,##0.00" in pt_BR: 1234.5 reads 1.234,50.
[[nodiscard]] QString valorPtBr(double valor);
/// A whole quantity without decimals, any other with a comma: 3 and 2,5.
[[nodiscard]] QString quantidadeWide(double quantidade);
/// Plain decimal text with a point and at least one decimal: 3.0, 2.5, 1234.5.
[[nodiscard]] QString decimalPlain(double value);
/// The values summary's box: taller when a discount line is shown.
[[nodiscard]] int summaryHeight(double totalDesconto);
/// The camera panel: 92 % of the window, kept within 280–560 px.
[[nodiscard]] qreal cameraPanelWidth(qreal windowWidth);
[[nodiscard]] QColor grupoCor(std::optional<QRgb> argb);

} // namespace venda_layout

/// Tells a double tap (two taps on one row at most 850 ms apart) from single taps. A double tap is
/// forgotten once told, so a third tap starts a new pair.
class DoubleTapDetector {
public:
    explicit DoubleTapDetector(const Clock &clock) : m_clock(clock) {}
    /// True when this tap completes a double tap on the row; otherwise the tap is recorded.
    bool tap(int row);

private:
    const Clock &m_clock;
    std::optional<qint64> m_lastMs;
    int m_lastRow = -1;
};

} // namespace pdv
