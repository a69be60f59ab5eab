/*
 * Asks the platform channels which terminal this is and runs the matching bridge installer if one
 * was supplied; on other platforms the step ends with nothing installed.
 */
#include "infrastructure/boot/initializers/init_adquirente_service.h"

#include "infrastructure/platform/platform_channels.h"

namespace pdv {

InitAdquirenteService::InitAdquirenteService(PlatformChannels &channels, AcquirerBridges bridges)
    : m_channels(channels), m_bridges(std::move(bridges)) {}

QCoro::Task<> InitAdquirenteService::init() {
    const PlataformOptions plataform = co_await discoverPlataform(m_channels);
    // A PagSeguro terminal gets no bridge at boot.
    if (plataform == PlataformOptions::Stone && m_bridges.stone) m_bridges.stone();
    if (plataform == PlataformOptions::Cielo && m_bridges.cielo) m_bridges.cielo();
}

} // namespace pdv
