/*
 * Reads the ".env" configuration and holds it for the process. loadEnviroment reads the base file,
 * then the one for the named environment, merges them and returns the result without storing it.
 * Environment::load must be given that result before Environment::get is called, since get throws
 * until then. The stored values sit in one static shared by the Environment methods. File reads
 * run through runInBackground, and the separate asset check only reports its failure.
 */
#include "shared/helpers/environment.h"

#include "shared/async/background.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"
#include "shared/log/log_service.h"

#include <QFile>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <stdexcept>

namespace pdv {

namespace {

// The optional tells "never loaded" from "loaded but empty"; isLoaded and get rely on that.
std::optional<QHash<QString, QString>> &loaded() {
    static std::optional<QHash<QString, QString>> values;
    return values;
}

QString readRequiredFile(const QString &directory, const QString &name) {
    QFile file(directory + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Arquivo de configuração ausente: " + name).toStdString());
    const QString text = QString::fromUtf8(file.readAll());
    // Blank text counts as empty, but a file with only comments passes here and fails later on the
    // required keys.
    if (text.trimmed().isEmpty())
        throw std::runtime_error(("Arquivo de configuração vazio: " + name).toStdString());
    return text;
}

// The value after "=": a quoted one ends at its closing quote (what follows, a comment, is dropped); an
// unquoted one ends where a "#" after a blank starts a comment. A quote left open keeps the text as is.
QString dotEnvValue(const QString &raw) {
    const QString value = raw.trimmed();
    if (!value.isEmpty() && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))) {
        // The search starts after the opening quote and looks for the same kind, so "it's" in
        // double quotes keeps its apostrophe. An empty pair closes at 1 and gives an empty value.
        const qsizetype close = value.indexOf(value.front(), 1);
        if (close > 0) return value.mid(1, close - 1);
        return value;
    }
    for (qsizetype i = 1; i < value.size(); ++i) {
        if (value.at(i) == QLatin1Char('#') && value.at(i - 1).isSpace()) return value.left(i).trimmed();
    }
    return value;
}

} // namespace

void Environment::load(QHash<QString, QString> values) { loaded() = std::move(values); }

bool Environment::isLoaded() { return loaded().has_value(); }

QString Environment::get(const QString &key) {
    if (!loaded()) throw StateError(QStringLiteral("Configuração não carregada: chame loadEnviroment() primeiro."));
    const auto it = loaded()->constFind(key);
    if (it == loaded()->constEnd()) throw StateError(QStringLiteral("Variável de configuração ausente: ") + key);
    return *it;
}

QCoro::Task<> FFDevEnvironmentValues::initialize(QString assetsDirectory) {
    // Returns the failure as text, empty meaning success. A missing "baseUrl" makes at() throw,
    // which the catch turns into text as well.
    const auto check = [assetsDirectory]() -> QString {
        QFile file(assetsDirectory + QStringLiteral("/environment_values/environment.json"));
        if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("asset environment.json não encontrado");
        try {
            const Json json = parseOutsideJson(file.readAll().toStdString());
            if (!json.is_object()) return QStringLiteral("environment.json não é um objeto JSON");
            if (!json.at("baseUrl").is_string()) return QStringLiteral("baseUrl não é um texto");
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    };
    const QString failure = co_await runInBackground(check);
    if (!failure.isEmpty()) std::fprintf(stderr, "Error loading environment values: %s\n", failure.toUtf8().constData());
}

QString FFAppConstants::backendUrl() {
    // A later Environment::load does not change this value. If get throws, the static stays unset
    // and the next call tries again.
    static const QString url = Environment::get(QStringLiteral("BACKEND_BASE_URL"));
    return url;
}

QHash<QString, QString> parseDotEnv(const QString &text) {
    QHash<QString, QString> values;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Also removes the "\r" that Windows line endings leave after the split.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QLatin1String exportWord("export");
        // The blank after the word is required, so a key such as "exportDir" is left whole.
        if (line.startsWith(exportWord) && line.size() > exportWord.size() && line.at(exportWord.size()).isSpace()) {
            line = line.mid(exportWord.size()).trimmed();
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Drops lines without "=" or without a key before it. Only the first "=" splits, so
        // "URL=a?b=c" keeps "a?b=c" as its value.
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        if (!values.contains(key)) values.insert(key, dotEnvValue(line.mid(eq + 1)));
    }
    return values;
}

QString environmentFileFor(const QString &environmentName) {
    const QString name = environmentName.toUpper();
    if (name == QLatin1String("DEV")) return QStringLiteral(".env.dev");
    if (name == QLatin1String("HOM")) return QStringLiteral(".env.hom");
    if (name == QLatin1String("PROD")) return QStringLiteral(".env.prod");
    throw std::runtime_error(("AMBIENTE NÃO SUPORTADO: " + name).toStdString());
}

// The parameters are taken by value because the coroutine uses them after suspending, when a
// caller's temporaries may be gone.
QCoro::Task<QHash<QString, QString>> loadEnviroment(QString directory, QString environmentName) {
    const auto readBase = [directory] { return readRequiredFile(directory, QStringLiteral(".env")); };
    const QString base = co_await runInBackground(readBase);
    // Runs after the base file is read, so a missing ".env" is reported before an unsupported
    // name.
    const QString fileName = environmentFileFor(environmentName);
    LogService::i(QStringLiteral("🌍 Ambiente detectado: ") + environmentName.toUpper() + QStringLiteral(" — carregando ") + fileName);
    const auto readSpecific = [directory, fileName] { return readRequiredFile(directory, fileName); };
    const QString specific = co_await runInBackground(readSpecific);

    QHash<QString, QString> values = parseDotEnv(base);
    const QHash<QString, QString> fromFile = parseDotEnv(specific);
    for (auto it = fromFile.constBegin(); it != fromFile.constEnd(); ++it) {
        // A key that is present but empty in ".env" still wins, so a filled one in the
        // environment's file does not rescue it from the check below.
        if (!values.contains(it.key())) values.insert(it.key(), it.value());
    }

    for (const char *key : {"POWERSYNC_SERVICE", "BACKEND_BASE_URL", "POWERSYNC_AUTH_URL", "COMPARTILHADOR_BASE_URL"}) {
        const QString name = QString::fromLatin1(key);
        // value() gives an empty string for an absent key, so one test covers both absent and
        // empty.
        if (values.value(name).isEmpty()) {
            LogService::f(QStringLiteral("❌ Variável ") + name + QStringLiteral(" não encontrada ou vazia!"));
            throw std::runtime_error(("Variável obrigatória ausente: " + name).toStdString());
        }
    }
    LogService::i(QStringLiteral("Configuração carregada: variáveis obrigatórias presentes"));
    co_return values;
}

} // namespace pdv
