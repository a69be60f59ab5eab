/*
 * Turns what a figure card is handed into what it draws, with a fallback for missing or unusable
 * input.
 */
#include "pages/caixa/visao_geral/components/total_of_sales_graph_page_model.h"

#include <cmath>

namespace pdv {

QString TotalOfSalesGraphPageModel::tituloExibido(const QString &titulo) {
    return titulo.isEmpty() ? QStringLiteral("Title") : titulo;
}

QString TotalOfSalesGraphPageModel::valorExibido(const QString &valor) {
    return valor.isEmpty() ? QStringLiteral("0") : valor;
}

// NaN, an infinity, zero and negative sizes all give 26, so a caller can pass NaN for "no size";
// 18 stays 18.
double TotalOfSalesGraphPageModel::tamanhoValor(double tamanho) {
    return std::isfinite(tamanho) && tamanho > 0 ? tamanho : 26.0;
}

// A number outside the enum, such as 7, matches no case and gets the bars, as Absent does.
QString TotalOfSalesGraphPageModel::iconName(int mode) {
    switch (IconMode(mode)) {
    case IconMode::No: return QStringLiteral("check-circle-outline");
    case IconMode::Yes: return QStringLiteral("cancel");
    case IconMode::Absent: break;
    }
    return QStringLiteral("chart-bar");
}

QColor TotalOfSalesGraphPageModel::iconColor(int mode) {
    return mode != int(IconMode::No) && mode != int(IconMode::Yes) ? QColor(QStringLiteral("#EEEEF5")) : QColor(Qt::white);
}

} // namespace pdv
