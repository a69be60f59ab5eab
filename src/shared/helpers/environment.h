#pragma once

#include <QHash>
#include <QString>
#include <qcorotask.h>

namespace pdv {

/// The configuration read from the ".env" files at start, for the life of the process.
class Environment {
public:
    /// Replaces the loaded configuration.
    static void load(QHash<QString, QString> values);
    [[nodiscard]] static bool isLoaded();
    /// The value of key. Throws StateError before loading, and when the key is absent.
    [[nodiscard]] static QString get(const QString &key);
};

/// Checks the asset "environment_values/environment.json" of the assets directory (a text "baseUrl").
/// Never fails: a failure is printed as "Error loading environment values: " + the error.
class FFDevEnvironmentValues {
public:
    [[nodiscard]] static QCoro::Task<> initialize(QString assetsDirectory);
};

/// The configuration values the generated back-office calls need.
class FFAppConstants {
public:
    /// "BACKEND_BASE_URL", read on first use and kept.
    [[nodiscard]] static QString backendUrl();
};

/// Reads a ".env" text: KEY=VALUE lines, "#" comments, optional "export ", values optionally in single or
/// double quotes; nothing is expanded. The first definition of a key wins.
[[nodiscard]] QHash<QString, QString> parseDotEnv(const QString &text);

/// The environment file for an environment name ("DEV", "HOM", "PROD", in any case).
/// Throws std::runtime_error "AMBIENTE NÃO SUPORTADO: " + the upper-cased name for any other.
[[nodiscard]] QString environmentFileFor(const QString &environmentName);

/// Loads ".env" and the environment's file from directory, merges them (".env" wins), checks the required
/// keys and returns the configuration. A missing or empty file, an unsupported name or a missing or empty
/// required key throws with the text the operator sees.
[[nodiscard]] QCoro::Task<QHash<QString, QString>> loadEnviroment(QString directory, QString environmentName);

} // namespace pdv
