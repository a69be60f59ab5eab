/*
 * Turns SQLite result codes and unreadable data into errors that carry a Portuguese message for
 * the operator and, apart from it, technical detail. SqlError composes its message through
 * operatorText, which takes the reason from describeSqliteCode, and then sets the detail from
 * SQLite's text and the statement. The wording and the disk-full and corruption tests depend on
 * the primary code, while the message shows the code as it was received.
 */
#include "shared/sql/sql_error.h"

#include "shared/errors/disk_space.h"

#include <sqlite3.h>

#include <cerrno>

namespace pdv::sql {

QString describeSqliteCode(int code) {
    // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_PRIMARYKEY is 1555,
    // and 1555 & 0xff is 19, SQLITE_CONSTRAINT.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("sem espaço em disco");
    case SQLITE_IOERR:
        return QStringLiteral("erro de leitura ou gravação no disco");
    case SQLITE_CORRUPT:
        return QStringLiteral("o arquivo do banco de dados está danificado");
    case SQLITE_NOTADB:
        return QStringLiteral("o arquivo não é um banco de dados válido");
    case SQLITE_CANTOPEN:
        return QStringLiteral("não foi possível abrir o arquivo");
    case SQLITE_READONLY:
        return QStringLiteral("o banco de dados não permite gravação");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("acesso negado");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("o banco de dados está ocupado");
    case SQLITE_NOMEM:
        return QStringLiteral("memória insuficiente");
    case SQLITE_INTERRUPT:
        return QStringLiteral("operação interrompida");
    case SQLITE_PROTOCOL:
        return QStringLiteral("falha ao bloquear o arquivo");
    case SQLITE_SCHEMA:
        return QStringLiteral("a estrutura do banco de dados mudou");
    case SQLITE_TOOBIG:
        return QStringLiteral("dado grande demais");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("os dados violam uma regra do banco de dados");
    case SQLITE_MISMATCH:
        return QStringLiteral("tipo de dado incompatível");
    case SQLITE_MISUSE:
    case SQLITE_RANGE:
        return QStringLiteral("uso incorreto do banco de dados");
    default:
        return QStringLiteral("erro no banco de dados");
    }
}

namespace {

QString operatorText(int code, const QString &sqliteText, const QString &context, bool ownText) {
    // The program's own text already states the reason, so no description or code is added.
    if (ownText) return context + QStringLiteral(": ") + sqliteText;
    // Said first, whatever the statement was: it is the one failure the operator can mend.
    if ((code & 0xff) == SQLITE_FULL) {
        return diskFullMessage(QStringLiteral("os dados não foram gravados (código %1)").arg(code));
    }
    return QStringLiteral("%1: %2 (código %3)").arg(context, describeSqliteCode(code)).arg(code);
}

} // namespace

// The base class is built before the members, so operatorText reads sqliteText before it is moved
// into m_sqliteText.
SqlError::SqlError(int code, QString sqliteText, QString context, QString statement, bool ownText)
    : PdvError(operatorText(code, sqliteText, context, ownText)), m_code(code), m_sqliteText(std::move(sqliteText)) {
    // SQLite's English text and the statement go to the log only.
    QString detail = ownText ? QString() : m_sqliteText;
    // With both parts present they are joined by a dash; with the program's own text only the
    // statement is left, as that text is already in the message.
    if (!statement.isEmpty()) detail += (detail.isEmpty() ? QString() : QStringLiteral(" — ")) + statement;
    if (!detail.isEmpty()) setDetail(std::move(detail));
}

bool SqlError::isDiskFull() const noexcept {
    if (primaryCode() == SQLITE_FULL) return true;
    // A full disk can also surface as a general I/O error, and then only the system's number
    // tells. That number is 0 until setSystemError is called, so the answer for such an error is
    // false before that.
    if (primaryCode() != SQLITE_IOERR) return false;
#ifdef _WIN32
    // ERROR_HANDLE_DISK_FULL and ERROR_DISK_FULL.
    return m_systemError == 39 || m_systemError == 112;
#else
    return m_systemError == ENOSPC;
#endif
}

bool SqlError::isCorrupt() const noexcept { return primaryCode() == SQLITE_CORRUPT || primaryCode() == SQLITE_NOTADB; }

InvalidDataException::InvalidDataException(QString message)
    : PdvError(message, QStringLiteral("InvalidDataException: ") + message) {}

// The constructors inherited from PdvError leave these three fields empty; reason() then gives the
// message, and RowOmissions logs the row under its own table.
RowMappingError::RowMappingError(QString message, QString table, QString column, QString reason)
    : PdvError(std::move(message)), m_table(std::move(table)), m_column(std::move(column)),
      m_reason(std::move(reason)) {}

// readRecord passes the last omission's text as detail, which keeps table and column names out of
// the operator's message.
UnreadableRecordError::UnreadableRecordError(QString message, QString detail) : PdvError(std::move(message)) {
    setDetail(std::move(detail));
}

} // namespace pdv::sql
