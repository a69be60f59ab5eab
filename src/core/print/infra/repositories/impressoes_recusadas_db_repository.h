#pragma once

#include "core/print/domain/entities/impressao_recusada.h"
#include "core/print/infra/repositories/order_printing_job_db_repository.h"

#include <QDateTime>
#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace pdv {

class AppDatabase;

/// The refused prints other than order tickets, in this terminal's database (impressao_recusada): kept
/// with their ticket until printed again or dismissed. Times are the database clock's.
class ImpressoesRecusadasDbRepository {
public:
    /// Makes the ids of the rows; a new version-4 UUID each by default.
    using IdSource = std::function<QString()>;

    explicit ImpressoesRecusadasDbRepository(std::shared_ptr<AppDatabase> database, IdSource newId = {});

    /// Keeps the refused print, failed now; gives its id.
    [[nodiscard]] QCoro::Task<QString> registrar(ImpressaoRecusada impressao);
    /// The refused print while it still waits, with its ticket; none once ended or unknown.
    [[nodiscard]] QCoro::Task<std::optional<ImpressaoRecusada>> pendente(QString id);
    /// Ends a refused print. False when it was not waiting (already ended, or unknown).
    [[nodiscard]] QCoro::Task<bool> resolver(QString id, ResolucaoFalha resolucao, std::optional<QString> usuarioId,
                                             std::optional<QString> usuarioNome);
    /// The document printed by another way (its own screen, another printer): every refused print of it
    /// still waiting ends as printed. Gives how many.
    [[nodiscard]] QCoro::Task<int> resolverImpressas(TipoImpressao tipo, QString referencia);
    /// Whether a refused print of the document was ever kept, waiting or ended.
    [[nodiscard]] QCoro::Task<bool> conhecida(TipoImpressao tipo, QString referencia);
    /// The failed prints of every kind waiting on the printer, oldest first.
    [[nodiscard]] QCoro::Task<std::vector<FalhaImpressaoPendente>> pendentesDaImpressora(QString impressoraId);
    /// Deletes the ones that ended more than a week ago; gives how many.
    [[nodiscard]] QCoro::Task<int> apagarResolvidasHaUmaSemana();

private:
    std::shared_ptr<AppDatabase> m_db;
    IdSource m_newId;
};

} // namespace pdv
