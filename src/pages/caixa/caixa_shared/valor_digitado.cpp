/*
 * Turns a typed cash amount into a double, or none when its shape is not accepted.
 * lerValorDigitado trims the text and splits it at the comma, or at a lone decimal point;
 * parteInteira checks and strips the thousands marks, and valorDasPartes joins both halves for the
 * conversion. A refusal at one step ends the reading, so no partial amount comes out.
 */
#include "pages/caixa/caixa_shared/valor_digitado.h"

#include <QStringList>

#include <cmath>

namespace pdv {

namespace {

bool soDigitos(const QString &texto) {
    // Holds for an empty text too, so callers check emptiness themselves where it matters. Signs,
    // spaces and non-ASCII digits fail.
    for (const QChar c : texto) {
        if (c.unicode() < u'0' || c.unicode() > u'9') return false;
    }
    return true;
}

// The whole part with its thousands marks: a first group of one to three digits, then groups of three.
std::optional<QString> parteInteira(const QString &texto) {
    if (!texto.contains(u'.')) {
        if (!soDigitos(texto)) return std::nullopt;
        return texto;
    }
    const QStringList grupos = texto.split(u'.');
    const QString &primeiro = grupos.front();
    // split keeps empty groups, so "1." and ".500" are refused here or in the loop, while
    // "1.234.567" becomes "1234567".
    if (primeiro.isEmpty() || primeiro.size() > 3 || !soDigitos(primeiro)) return std::nullopt;
    for (qsizetype i = 1; i < grupos.size(); ++i) {
        if (grupos[i].size() != 3 || !soDigitos(grupos[i])) return std::nullopt;
    }
    return grupos.join(QString());
}

std::optional<double> valorDasPartes(const QString &inteira, const QString &decimais) {
    // One side may be missing: ",50" reads as 0.50 and "12," as 12.0, but "," alone is none.
    if (inteira.isEmpty() && decimais.isEmpty()) return std::nullopt;
    const QString texto = (inteira.isEmpty() ? QStringLiteral("0") : inteira) + u'.' +
                          (decimais.isEmpty() ? QStringLiteral("0") : decimais);
    bool ok = false;
    const double valor = texto.toDouble(&ok);
    if (!ok || !std::isfinite(valor)) return std::nullopt;
    return valor;
}

} // namespace

QString valorDigitadoInvalido() { return QStringLiteral("Informe um valor válido."); }

std::optional<double> lerValorDigitado(const QString &texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const qsizetype virgulas = t.count(u',');
    if (virgulas > 1) return std::nullopt;
    if (virgulas == 1) {
        const qsizetype at = t.indexOf(u',');
        const QString decimais = t.mid(at + 1);
        if (!soDigitos(decimais)) return std::nullopt;
        const std::optional<QString> inteira = parteInteira(t.left(at));
        if (!inteira) return std::nullopt;
        return valorDasPartes(*inteira, decimais);
    }
    // No comma: one "." before one or two digits is a decimal point; every other "." marks thousands.
    if (t.count(u'.') == 1) {
        const qsizetype at = t.indexOf(u'.');
        const QString depois = t.mid(at + 1);
        // "12.5" is split here into 12 and 5; "1.234" has three digits after the point and goes on
        // to parteInteira, giving 1234.
        if (!depois.isEmpty() && depois.size() <= 2) {
            const QString antes = t.left(at);
            if (!soDigitos(antes) || !soDigitos(depois)) return std::nullopt;
            return valorDasPartes(antes, depois);
        }
    }
    const std::optional<QString> inteira = parteInteira(t);
    if (!inteira) return std::nullopt;
    return valorDasPartes(*inteira, QString());
}

} // namespace pdv
