#pragma once

#include "core/configuracoes/domain/ports/configuracoes_repository_contract.h"
#include "core/configuracoes/domain/ports/impressoras_repository_contract.h"
#include "core/print/domain/entities/impressora_produtos.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace pdv {

/// How many registered items of each kind the registration menu shows.
struct ItemsCadastradosCount {
    qint64 produtos = 0;
    qint64 gruposProduto = 0;
    qint64 clientes = 0;
    qint64 gruposComplemento = 0;
    qint64 complementos = 0;
    qint64 usuarios = 0;

    bool operator==(const ItemsCadastradosCount &) const = default;
};

class AppDatabase;
struct PreferenciasTerminalData;

/// The terminal's configuration over the local database; holds the database and the session's company.
class ConfiguracoesDbRepository final : public ConfiguracoesRepositoryContract, public ImpressorasRepositoryContract {
public:
    using TerminalIdSource = std::function<QString()>;
    /// The order-number counter as stored, handed to the rule that picks the number after it.
    struct SenhaAtual {
        qint64 current = 0;
        qint64 max = 0;
        qint64 min = 0;
    };
    using SenhaResolver = std::function<qint64(const SenhaAtual &)>;

    /// A preferences row created here names the loaded terminal context's terminal.
    ConfiguracoesDbRepository(std::shared_ptr<AppDatabase> database, QString empresaId);
    /// `terminalId` is asked only when a preferences row has to be created.
    ConfiguracoesDbRepository(std::shared_ptr<AppDatabase> database, QString empresaId, TerminalIdSource terminalId);

    [[nodiscard]] QCoro::Task<TerminalEntity> getTerminal() override;
    [[nodiscard]] Stream<PreferenciasTerminalEntity> watchPreferenciasTerminal() override;

    /// A stored row as preferences, the closing printer by id alone; a null reader flag reads as off.
    [[nodiscard]] static PreferenciasTerminalEntity toEntity(const PreferenciasTerminalData &row);

    // The terminal's printers: the synced printer rows joined with their terminal settings. Sync brings
    // only this terminal's settings, so they are read and written by printer id alone.
    [[nodiscard]] QCoro::Task<ReadList<ImpressoraEntity>>
    findManyImpressoras(std::optional<QString> produtoId = std::nullopt) override;
    [[nodiscard]] QCoro::Task<ImpressoraEntity> getImpressoraByIdentifier(QString id) override;
    [[nodiscard]] QCoro::Task<> updateImpressora(ImpressoraEntity impressora) override;
    /// The printers active for this terminal that print at least one of the products, each with those of
    /// the products it prints, oldest printer first. Printers with one internal code are one entry.
    [[nodiscard]] QCoro::Task<std::vector<ImpressoraProdutos>> fetchProdutosByImpressoraEntity(QSet<QString> produtoIds);

    // One-shot read of the stored preferences.

    /// This terminal's stored preferences as they are now, read afresh, with the closing printer loaded;
    /// none while no row is stored. Database errors pass through.
    [[nodiscard]] QCoro::Task<std::optional<PreferenciasTerminalEntity>> getPreferenciasTerminal();

    // Writes of the preferences; the table holds at most one row.

    /// Inserts the row under a new id, the loaded terminal context's terminal and the session's company.
    [[nodiscard]] QCoro::Task<> createPreferenciasTerminal(PreferenciasTerminalEntity preferencias);
    /// Writes the closing printer, the three flags and the order numbers over the stored row, keeping its
    /// id, terminal and company.
    [[nodiscard]] QCoro::Task<> updatePreferenciasTerminal(PreferenciasTerminalEntity preferencias);
    /// Updates the stored row, or creates it when there is none.
    [[nodiscard]] QCoro::Task<> upsertPreferenciasTerminal(PreferenciasTerminalEntity preferencias);

    /// The registered items of each kind, whatever their active flag or deletion date.
    [[nodiscard]] QCoro::Task<ItemsCadastradosCount> countItemsCadastrados();

    // The counter sale's order number.

    /// Whether a product of the list is routed to a printer that some terminal has active with order
    /// numbers on; the terminal rows are not limited to this terminal. False for an empty list.
    [[nodiscard]] QCoro::Task<bool> hasActiveSenhaPrinterForProdutos(QStringList produtoIds);
    /// In one transaction: reads the stored counter (creating the default preferences first when there
    /// are none), stores `resolve`'s answer as the next number and returns the number read. A failure
    /// anywhere leaves the counter where it was.
    [[nodiscard]] QCoro::Task<qint64> reserveNextSenha(SenhaResolver resolve);

private:
    std::shared_ptr<AppDatabase> m_db;
    QString m_empresaId;
    TerminalIdSource m_terminalId;
};

} // namespace pdv
