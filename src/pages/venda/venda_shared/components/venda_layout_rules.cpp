/*
 * Turns window sizes and sale values into the numbers and texts that the sale screens draw. The
 * layout functions are threshold ladders without state, so the order of the tests inside each one
 * decides the result. The double-tap detector at the end does keep state: it remembers the last
 * unpaired tap, timed by the clock it was given.
 */
#include "pages/venda/venda_shared/components/venda_layout_rules.h"

#include "app_kit/app_util.h"
#include "shared/async/clock.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace pdv::venda_layout {

namespace {
constexpr int kNomeMaximo = 34;
} // namespace

NarrowVendaMargins narrowMargins(qreal width) {
    if (width < 479) return {.lancados = 5, .grupoGridLeft = 10, .grupoGridRight = 5, .painelAberto = 5};
    if (width < 1040) return {.lancados = 16, .grupoGridLeft = 16, .grupoGridRight = 16, .painelAberto = 16};
    return {.lancados = 300, .grupoGridLeft = 300, .grupoGridRight = 300, .painelAberto = 50};
}

int produtosCrossCount(qreal height) {
    if (height <= 720) return 2;
    if (height <= 800) return 3;
    // Reached only above 800 px: 1079 gives 3 and 1080 gives 4.
    return std::max(1, static_cast<int>(std::floor(height / 270)));
}

int gruposCrossCount(qreal height) {
    if (height <= 720) return 3;
    if (height <= 800) return 4;
    return std::max(1, static_cast<int>(std::floor(height / 226)));
}

qreal produtosAspect(qreal width, qreal height) {
    if (width < 479) return 1;
    if (height > 800 && width >= 767) return 0.7;
    return 1;
}

QString produtoTileNome(const QString &nome) {
    if (nome.isEmpty()) return QStringLiteral("Produto");
    if (nome.size() > kNomeMaximo) return nome.left(kNomeMaximo) + QStringLiteral("..");
    return nome;
}

QString produtoTilePreco(std::optional<double> valor) {
    return formatNumber(valor.value_or(0.0), FormatType::decimal, DecimalType::commaDecimal, QStringLiteral(" "));
}

QString valorPtBr(double valor) {
    return formatNumber(valor, FormatType::custom, std::nullopt, std::nullopt, QStringLiteral("#,##0.00"),
                        QStringLiteral("pt_BR"));
}

QString quantidadeWide(double quantidade) {
    // The 1e15 bound keeps the cast to qint64 in range; infinities and NaN fail the first test and
    // go to decimalPlain.
    if (std::isfinite(quantidade) && quantidade == std::trunc(quantidade) && std::abs(quantidade) < 1e15)
        return QString::number(static_cast<qint64>(quantidade));
    return decimalPlain(quantidade).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString decimalPlain(double value) {
    QString text = QString::number(value, 'g', 15);
    // With 'g' and 15 digits, 3.0 arrives as "3" and still needs its ".0", while 1e15 arrives as
    // "1e+15" and is returned as it is.
    if (!std::isfinite(value) || text.contains(QLatin1Char('e'))) return text;
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

int summaryHeight(double totalDesconto) { return totalDesconto > 0 ? 70 : 56; }

qreal cameraPanelWidth(qreal windowWidth) { return std::clamp(windowWidth * 0.92, 280.0, 560.0); }

QColor grupoCor(std::optional<QRgb> argb) { return QColor::fromRgba(argb.value_or(kGrupoSemCor)); }

} // namespace pdv::venda_layout

namespace pdv {

bool DoubleTapDetector::tap(int row) {
    const qint64 now = m_clock.nowMs();
    // A tap on another row replaces the record, so taps on rows 2, 3 and 2 again make no pair.
    if (m_lastMs && m_lastRow == row && now - *m_lastMs <= 850) {
        m_lastMs.reset();
        m_lastRow = -1;
        return true;
    }
    m_lastMs = now;
    m_lastRow = row;
    return false;
}

} // namespace pdv
