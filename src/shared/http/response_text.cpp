/*
 * Turns a response body into text by the charset its Content-Type names, with UTF-8 as the
 * fallback.
 */
#include "shared/http/response_text.h"

#include <QStringDecoder>

namespace pdv {

QByteArray declaredCharset(const QByteArray &contentType) {
    for (const QByteArray &part : contentType.split(';')) {
        const QByteArray parameter = part.trimmed();
        if (parameter.toLower().startsWith("charset=")) {
            // The 8 is the length of "charset=". The prefix is matched in lower case but the value
            // is cut from the original: Charset="Latin1" gives Latin1.
            QByteArray value = parameter.mid(8).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

std::optional<QString> responseText(const HttpResponse &response) {
    const QByteArray charset = declaredCharset(response.headers.value("content-type"));
    QStringDecoder decoder = charset.isEmpty() ? QStringDecoder(QStringDecoder::Utf8) : QStringDecoder(charset.constData());
    if (!decoder.isValid()) return std::nullopt;
    // The conversion to QString is what runs the decoder, so hasError() means something only after
    // this line.
    QString text = decoder.decode(response.body);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

} // namespace pdv
