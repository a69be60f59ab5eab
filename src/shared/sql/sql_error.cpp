#include "shared/sql/sql_error.h"

namespace pdv::sql {

SqlError::SqlError(int code, QString sqliteText, QString context)
    : PdvError(QStringLiteral("%1 (código %2): %3").arg(context).arg(code).arg(sqliteText)), m_code(code),
      m_sqliteText(std::move(sqliteText)) {}

InvalidDataException::InvalidDataException(QString message)
    : PdvError(message, QStringLiteral("InvalidDataException: ") + message) {}

} // namespace pdv::sql
