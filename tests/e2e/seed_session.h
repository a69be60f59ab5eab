#pragma once

// The session the terminal keeps after a login into the seed's company (tests/peers/backoffice/seed.json).

#include "shared/helpers/persisted_app_state.h"

#include <QString>

namespace pdv::test {

inline const QString kSeedEmpresa = QStringLiteral("01615272-8762-52e3-9468-0882fb55941d");

/// The app state's session: the seed's company by default and whatever token the test hands it.
class SeedSession final : public PersistedAppState {
public:
    QString token;
    QString empresa = kSeedEmpresa;
    [[nodiscard]] QString authToken() const override { return token; }
    [[nodiscard]] QString empresaId() const override { return empresa; }
    [[nodiscard]] QString physicalIdentifier() const override { return {}; }
    void setPhysicalIdentifier(const QString &) override {}
};

} // namespace pdv::test
