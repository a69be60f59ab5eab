/*
 * Builds the code letter by letter: bounded(26) gives 0 to 25, so the letters run from A to Z.
 */
#include "shared/helpers/generate_uppercase_code.h"

#include <QRandomGenerator>

namespace pdv {

QString generateUppercaseCode(int length) {
    QString code;
    if (length <= 0) return code;
    code.reserve(length);
    QRandomGenerator *source = QRandomGenerator::system();
    for (int i = 0; i < length; ++i) code.append(QChar(u'A' + source->bounded(26)));
    return code;
}

} // namespace pdv
