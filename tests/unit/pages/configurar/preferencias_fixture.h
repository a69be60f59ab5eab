/*
 * Supplies the preferences model with printers, stored preferences and a save call, all backed by
 * public fields a test can change between calls. Reads return copies of those fields, while each
 * save is packed into one comparable value and appended to salvos. The action lambdas capture the
 * fake's address, so it must outlive the model that uses them.
 */
#pragma once

// The preferences screen's calls stood in for: answers set by the test, every save recorded.

#include "core/configuracoes/domain/entities/preferencias_terminal_entity.h"
#include "pages/configurar/preferencias/preferencias_model.h"

#include <functional>
#include <optional>
#include <vector>

namespace pdv::test {

struct Salvo {
    std::optional<QString> impressora;
    std::optional<qint64> min;
    std::optional<qint64> max;
    std::optional<qint64> proximo;
    bool operator==(const Salvo &) const = default;
};

class FakePreferencias {
public:
    std::vector<ImpressoraEntityStruct> impressoras;
    PreferenciasTerminalStruct preferencias = PreferenciasTerminalEntity{}.toStruct();
    std::function<void()> falhaAoLer;
    std::function<void()> falhaAoSalvar;
    std::vector<Salvo> salvos;

    PreferenciasActions actions() {
        return PreferenciasActions{
            .impressoras = [this] { return listar(); },
            .preferencias = [this] { return ler(); },
            .salvar = [this](std::optional<QString> i, std::optional<qint64> a, std::optional<qint64> b,
                             std::optional<qint64> c) { return salvar(Salvo{std::move(i), a, b, c}); },
        };
    }

private:
    QCoro::Task<std::vector<ImpressoraEntityStruct>> listar() {
        std::vector<ImpressoraEntityStruct> copia = impressoras;
        co_return copia;
    }
    QCoro::Task<PreferenciasTerminalStruct> ler() {
        // An empty hook means success; a hook that throws makes the awaited read fail.
        if (falhaAoLer) falhaAoLer();
        PreferenciasTerminalStruct copia = preferencias;
        co_return copia;
    }
    QCoro::Task<> salvar(Salvo salvo) {
        // Recorded before the failure hook runs, so a failed save is still listed.
        salvos.push_back(std::move(salvo));
        if (falhaAoSalvar) falhaAoSalvar();
        co_return;
    }
};

} // namespace pdv::test
