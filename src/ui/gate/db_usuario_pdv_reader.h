#pragma once

#include "ui/gate/usuario_pdv_reader.h"

namespace pdv {

class AppDatabaseSource;

/// The gate's reader over the local database: the user and the profile as the last sync left them.
class DbUsuarioPdvReader final : public UsuarioPdvReader {
public:
    /// The source must outlive the reader; the database is taken at each read, so a reopened one is seen.
    explicit DbUsuarioPdvReader(const AppDatabaseSource &databases);

    /// None for an unknown id, and none while no database is open: the gate then asks for a password.
    [[nodiscard]] QCoro::Task<std::optional<UsuarioPdvEntity>> findById(QString id) override;

private:
    const AppDatabaseSource &m_databases;
};

} // namespace pdv
