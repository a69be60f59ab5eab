#include "shared/sql/sql_error.h"

namespace pdv::sql {

SqlError::SqlError(int code, QString sqliteText, QString context)
    // The context may be the statement itself: it goes to the log, never to the operator.
    : PdvError(QStringLiteral("Falha no banco de dados local (código %1)").arg(code)), m_code(code),
      m_sqliteText(std::move(sqliteText)) {
    setDetail(QStringLiteral("%1: %2").arg(context, m_sqliteText));
}

InvalidDataException::InvalidDataException(QString message)
    : PdvError(message, QStringLiteral("InvalidDataException: ") + message) {}

RowMappingError::RowMappingError(QString message, QString table, QString column, QString reason)
    : PdvError(std::move(message)), m_table(std::move(table)), m_column(std::move(column)),
      m_reason(std::move(reason)) {}

} // namespace pdv::sql
