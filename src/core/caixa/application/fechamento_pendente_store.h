#pragma once

#include <QDateTime>
#include <QString>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace pdv {

class AppDatabaseSource;
class CacheStore;
class Clock;

/// A closing of the register whose report is still to print.
struct FechamentoPendente {
    QString responsavelId;
    /// Known once the back office has answered the closing; none when the terminal stopped before.
    std::optional<QString> operacaoId;
    QDateTime registradoEm;

    bool operator==(const FechamentoPendente &) const = default;
};

/// Keeps the closing's report print with the closing itself, in the local database, as the other prints
/// are kept: recorded before the back office is asked to close the register and dropped only once the
/// report is printed or the operator declines it. A terminal that stops in between (after the back office
/// closed the operation) finds it at its next start and offers the report.
class FechamentoPendenteStore {
public:
    /// A record older than this is no longer offered.
    static constexpr qint64 kValidadeMs = 7LL * 24 * 60 * 60 * 1000;

    FechamentoPendenteStore(std::shared_ptr<CacheStore> store, const Clock &clock);

    /// Before the back office is asked to close the register.
    [[nodiscard]] QCoro::Task<> registrar(QString responsavelId);
    /// The back office closed it: the operation whose report is to print.
    [[nodiscard]] QCoro::Task<> encerrado(QString operacaoId);
    /// Printed, declined, or the closing did not happen: nothing left to offer.
    [[nodiscard]] QCoro::Task<> concluir();
    [[nodiscard]] QCoro::Task<std::optional<FechamentoPendente>> pendente();

private:
    [[nodiscard]] QCoro::Task<> gravar(FechamentoPendente fechamento);

    std::shared_ptr<CacheStore> m_store;
    const Clock &m_clock;
};

/// The store over the local database's cache table.
[[nodiscard]] std::shared_ptr<FechamentoPendenteStore> makeFechamentoPendenteStore(const AppDatabaseSource &databases,
                                                                                  const Clock &clock);

} // namespace pdv
