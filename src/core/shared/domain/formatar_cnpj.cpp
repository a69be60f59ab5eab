/*
 * Punctuates a 14-digit CNPJ for display without verifying its check digits; a CNPJ with letters
 * is not reformatted.
 */
#include "core/shared/domain/formatar_cnpj.h"

#include "shared/helpers/ascii_text.h"

namespace pdv {

QString formatarCNPJ(const QString &text) {
    const QString d = ascii::digitsOnly(text);
    if (d.size() != 14) return text;
    return d.mid(0, 2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12, 2);
}

} // namespace pdv
