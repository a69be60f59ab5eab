/*
 * Joins a language and a country into one locale text and looks that text up in fixed lists, both
 * for the supported languages and for the short relative-time forms.
 */
#include "app_kit/internationalization.h"

namespace pdv {

namespace {

// "pt" with "BR" gives "pt_BR"; an empty country adds no underscore, so "pt" stays as it is.
QString localeText(const QString &language, const QString &country) {
    return country.isEmpty() ? language : language + QLatin1Char('_') + country;
}

} // namespace

FFLocalizations::FFLocalizations(QString languageCode, QString countryCode)
    : m_language(std::move(languageCode)), m_country(std::move(countryCode)) {}

bool FFLocalizations::isSupportedLocale(const QString &languageCode, const QString &countryCode) {
    return languages().contains(localeText(languageCode, countryCode));
}

QString FFLocalizations::languageCode() const {
    return localeText(m_language, m_country);
}

std::optional<QString> FFLocalizations::languageShortCode() const {
    static const QStringList kShortForms{
        QStringLiteral("ar"), QStringLiteral("az"), QStringLiteral("ca"), QStringLiteral("cs"), QStringLiteral("da"),
        QStringLiteral("de"), QStringLiteral("dv"), QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("et"),
        QStringLiteral("fi"), QStringLiteral("fr"), QStringLiteral("gr"), QStringLiteral("he"), QStringLiteral("hi"),
        QStringLiteral("hu"), QStringLiteral("it"), QStringLiteral("km"), QStringLiteral("ku"), QStringLiteral("mn"),
        QStringLiteral("ms"), QStringLiteral("no"), QStringLiteral("pt"), QStringLiteral("ro"), QStringLiteral("ru"),
        QStringLiteral("rw"), QStringLiteral("sv"), QStringLiteral("th"), QStringLiteral("uk"), QStringLiteral("vi")};
    const QString code = languageCode();
    // The whole locale text is looked up, not the language alone: "pt" gives "pt_short", while
    // "pt_BR" is not in the list and gives none.
    if (!kShortForms.contains(code)) return std::nullopt;
    return code + QStringLiteral("_short");
}

} // namespace pdv
