#include "shared/helpers/remove_diacritics.h"

namespace pdv {

QString removeDiacritics(const QString &text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing) out.append(c);
    }
    return out.normalized(QString::NormalizationForm_C);
}

} // namespace pdv
