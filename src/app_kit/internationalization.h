#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pdv {

/// The app's one language and the locale texts that date and relative-time formatting use.
class FFLocalizations {
public:
    /// language "pt", no country: the only locale the app runs in.
    explicit FFLocalizations(QString languageCode = QStringLiteral("pt"), QString countryCode = {});

    [[nodiscard]] static QStringList languages() { return {QStringLiteral("pt")}; }
    /// Whether a locale (language, and the country when there is one) is one of the languages; "pt_BR" is not.
    [[nodiscard]] static bool isSupportedLocale(const QString &languageCode, const QString &countryCode = {});

    /// The locale as text ("pt").
    [[nodiscard]] QString languageCode() const;
    /// The locale text with "_short" when the language has a short relative-time form; none otherwise.
    [[nodiscard]] std::optional<QString> languageShortCode() const;

private:
    QString m_language;
    QString m_country;
};

} // namespace pdv
