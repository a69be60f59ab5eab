/*
 * Builds log text from an error's operator text plus, in square brackets, the detail that SQL and
 * full-disk errors carry. The exception_ptr form rethrows to reach the object, then uses the same
 * path.
 */
#include "shared/errors/error_detail.h"

#include "shared/errors/disk_space.h"
#include "shared/errors/errors.h"
#include "shared/sql/sql_error.h"

namespace pdv {

namespace {

QString lowLevelDetail(const std::exception &error) {
    if (const auto *sql = dynamic_cast<const sql::SqlError *>(&error)) return sql->detail();
    if (const auto *full = dynamic_cast<const DiskFullError *>(&error)) return full->detail();
    return {};
}

} // namespace

QString errorLogText(const std::exception &error) {
    const QString detail = lowLevelDetail(error);
    // Without a detail the brackets are left out too.
    if (detail.isEmpty()) return errorText(error);
    return errorText(error) + QStringLiteral(" [") + detail + u']';
}

QString errorLogText(const std::exception_ptr &error) {
    // Null gives an empty text, not the unknown-error one.
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorLogText(e);
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

} // namespace pdv
