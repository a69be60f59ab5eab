/*
 * Brings the application up in a fixed order, each stage awaited before the next, so Environment
 * is filled before the callbacks and boot steps that may read it.
 */
#include "infrastructure/boot/start_up_sequence.h"

#include "shared/helpers/environment.h"

namespace pdv {

// sequence and the lists it refers to must outlive the returned task, which keeps only a
// reference.
QCoro::Task<> runStartUp(const StartUpSequence &sequence) {
    co_await FFDevEnvironmentValues::initialize(sequence.assetsDirectory);
    QHash<QString, QString> configuration = co_await loadEnviroment(sequence.assetsDirectory, sequence.environmentName);
    Environment::load(std::move(configuration));
    if (sequence.restorePersistedState) co_await sequence.restorePersistedState();
    if (sequence.showFirstScreen) co_await sequence.showFirstScreen();
    co_await runBoot(sequence.initializers, sequence.services);
}

} // namespace pdv
