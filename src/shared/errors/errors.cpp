/*
 * Builds the texts of the error types and turns any thrown object into text. Each PdvError holds a
 * message, a text that may add a prefix or sentence around it, and a detail for the log; errorText
 * leaves the detail out and errorLogText appends it.
 */
#include "shared/errors/errors.h"

namespace pdv {

PdvError::PdvError(QString message) : PdvError(message, message) {}

// m_what is encoded from the m_text member, which is declared earlier and so already filled.
PdvError::PdvError(QString message, QString text)
    : m_message(std::move(message)), m_text(std::move(text)), m_what(m_text.toUtf8()) {}

void PdvError::setDetail(QString detail) {
    m_detail = std::move(detail);
    // Replaces the buffer behind what(), so a pointer taken from what() earlier must not be used
    // afterwards.
    m_what = (m_text + QStringLiteral(" | ") + m_detail).toUtf8();
}

NotFoundDomainError::NotFoundDomainError(QString message)
    : PdvError(message, QStringLiteral("ValidationError: ") + message) {}

ApiError::ApiError(QString message, std::optional<int> status)
    : PdvError(std::move(message)), m_status(status) {}

NotFoundApiError::NotFoundApiError(QString message) : ApiError(std::move(message), 404) {}

// The message stays the bare name because printerName() returns it; only the text holds the full
// sentence.
PrinterOff::PrinterOff(QString printerName)
    : PdvError(printerName, QStringLiteral("Não foi possível conectar com a impressora ") + printerName) {}

MesaAlreadyLockedError::MesaAlreadyLockedError()
    : PdvError(QStringLiteral("A mesa está sendo utilizada por outro usuário no momento")) {}

namespace {
QString lockedByText(const QString &usuario, const QString &terminal) {
    // The default constructor doesn't call this function, so there is no recursion; its message is
    // copied out before the temporary dies.
    if (usuario.isEmpty() && terminal.isEmpty()) return MesaAlreadyLockedError().message();
    if (terminal.isEmpty()) return QStringLiteral("A mesa está sendo utilizada por %1 no momento").arg(usuario);
    if (usuario.isEmpty()) {
        return QStringLiteral("A mesa está sendo utilizada no terminal %1 no momento").arg(terminal);
    }
    // Both values go in one arg call, so a "%2" inside the user's name is not taken for a
    // placeholder.
    return QStringLiteral("A mesa está sendo utilizada por %1 no terminal %2 no momento").arg(usuario, terminal);
}
} // namespace

// Trimming first makes a blank name count as absent: "Ana" with "  " names only the user.
MesaAlreadyLockedError::MesaAlreadyLockedError(const QString &usuarioNome, const QString &terminalNome)
    : PdvError(lockedByText(usuarioNome.trimmed(), terminalNome.trimmed())) {}

UploadSyncError::UploadSyncError(QString message)
    : PdvError(message, QStringLiteral("PowersyncError: ") + message) {}

UploadSyncError::UploadSyncError(QString message, int status, QString backOfficeMessage)
    : PdvError(message, QStringLiteral("PowersyncError: ") + message), m_status(status),
      m_backOfficeMessage(std::move(backOfficeMessage)) {}

QString errorText(const std::exception &error) {
    // Uses text(), not what(), since what() also carries the detail once setDetail has run.
    if (const auto *own = dynamic_cast<const PdvError *>(&error)) return own->text();
    return QString::fromUtf8(error.what());
}

QString errorText(const std::exception_ptr &error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

QString errorLogText(const std::exception &error) {
    if (const auto *own = dynamic_cast<const PdvError *>(&error); own && !own->detail().isEmpty()) {
        return own->text() + QStringLiteral(" | ") + own->detail();
    }
    return errorText(error);
}

QString errorLogText(const std::exception_ptr &error) {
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
