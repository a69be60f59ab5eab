#pragma once

#include "core/configuracoes/domain/ports/configuracoes_repository_contract.h"
#include "core/configuracoes/domain/ports/impressoras_repository_contract.h"
#include "core/print/domain/entities/impressora_produtos.h"

#include <QSet>

#include <memory>
#include <optional>

namespace pdv {

class AppDatabase;
struct PreferenciasTerminalData;

/// The terminal's configuration over the local database; holds the database and the session's company.
class ConfiguracoesDbRepository final : public ConfiguracoesRepositoryContract, public ImpressorasRepositoryContract {
public:
    ConfiguracoesDbRepository(std::shared_ptr<AppDatabase> database, QString empresaId);

    [[nodiscard]] QCoro::Task<TerminalEntity> getTerminal() override;
    [[nodiscard]] Stream<PreferenciasTerminalEntity> watchPreferenciasTerminal() override;

    /// A stored row as preferences; a null reader flag reads as off.
    [[nodiscard]] static PreferenciasTerminalEntity toEntity(const PreferenciasTerminalData &row);

    // The terminal's printers: the synced printer rows joined with their terminal settings. Sync brings
    // only this terminal's settings, so they are read and written by printer id alone.
    [[nodiscard]] QCoro::Task<std::vector<ImpressoraEntity>>
    findManyImpressoras(std::optional<QString> produtoId = std::nullopt) override;
    [[nodiscard]] QCoro::Task<ImpressoraEntity> getImpressoraByIdentifier(QString id) override;
    [[nodiscard]] QCoro::Task<> updateImpressora(ImpressoraEntity impressora) override;
    /// The printers active for this terminal that print at least one of the products, each with those of
    /// the products it prints, oldest printer first. Printers with one internal code are one entry.
    [[nodiscard]] QCoro::Task<std::vector<ImpressoraProdutos>> fetchProdutosByImpressoraEntity(QSet<QString> produtoIds);

    // One-shot read of the stored preferences.

    /// This terminal's stored preferences as they are now, read afresh; none while no row is stored.
    /// Database errors pass through.
    [[nodiscard]] QCoro::Task<std::optional<PreferenciasTerminalEntity>> getPreferenciasTerminal();

private:
    std::shared_ptr<AppDatabase> m_db;
    QString m_empresaId;
};

} // namespace pdv
