#pragma once

// The terminal context that TovraAppState loads, fixed: company "e1", a terminal of the given id with the
// default preferences, on Windows.

#include "core/configuracoes/domain/ports/configuracoes_repository_contract.h"
#include "core/empresa/ports/empresa_repository.h"

#include <QString>

namespace pdv::test {

class EmpresaFixa final : public EmpresaRepository {
public:
    QCoro::Task<EmpresaEntity> getEmpresa() override {
        EmpresaEntity empresa;
        empresa.id = QStringLiteral("e1");
        co_return empresa;
    }
    QCoro::Task<std::optional<ParametroEmpresaEntity>> getParametroEmpresa() override { co_return std::nullopt; }
};

class TerminalFixo final : public ConfiguracoesRepositoryContract {
public:
    explicit TerminalFixo(QString id = QStringLiteral("t1")) : m_id(std::move(id)) {}
    QCoro::Task<TerminalEntity> getTerminal() override {
        TerminalEntity terminal;
        terminal.id = m_id;
        co_return terminal;
    }
    /// The defaults, as soon as the caller listens.
    Stream<PreferenciasTerminalEntity> watchPreferenciasTerminal() override {
        return Stream<PreferenciasTerminalEntity>([](Stream<PreferenciasTerminalEntity>::Listener listener) {
            listener(PreferenciasTerminalEntity{});
            return Subscription();
        });
    }

private:
    QString m_id;
};

inline QCoro::Task<PlataformOptions> windows() { co_return PlataformOptions::Windows; }

} // namespace pdv::test
