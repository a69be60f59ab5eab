#include "shared/helpers/outside_text.h"

namespace pdv {

QString cutText(QString text, qsizetype limit) {
    if (limit <= 0 || text.size() <= limit) return text;
    qsizetype at = limit;
    if (text.at(at - 1).isHighSurrogate()) --at;
    text.truncate(at);
    text.append(QChar(0x2026));
    return text;
}

qsizetype outsideTextLimit(QStringView key) {
    for (const QStringView name : {QStringView(u"nome"), QStringView(u"descricao"), QStringView(u"razao"),
                                   QStringView(u"identificacao")}) {
        if (key.contains(name, Qt::CaseInsensitive)) return kLimiteNome;
    }
    return kLimiteTextoLivre;
}

QString outsideText(QString text, QStringView key) { return cutText(std::move(text), outsideTextLimit(key)); }

qsizetype utf8Size(QStringView text) {
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x80) {
            bytes += 1;
        } else if (unit < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

} // namespace pdv
