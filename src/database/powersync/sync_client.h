#pragma once

#include <QString>
#include <qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace pdv {

class PowerSyncBackendConnector;
class Scheduler;
class SyncDatabase;

/// The network half of the sync client: streams the back office's rows from the sync service into the
/// local tables and sends the queued local changes through the connector. Everything runs on the UI
/// thread; nothing blocks it.
class SyncClient {
public:
    struct Options {
        /// Wait before another attempt after a failed upload or a lost stream; an attempt that got no answer
        /// (the link or the back office away) always waits just this.
        std::chrono::milliseconds retryDelay{5'000};
        /// The longest wait: the delay doubles with each failure or fruitless stream in a row up to this.
        std::chrono::milliseconds maxRetryDelay{300'000};
        /// The longest wait after uploads the back office refused: from retryDelay it doubles with each
        /// refusal in a row up to this, since offering the same refused changes every few seconds changes
        /// nothing. An upload that never got an answer is tried again after retryDelay.
        std::chrono::milliseconds maxRefusedUploadDelay{60'000};
        /// Called on the UI thread once a first download's own threads (those that read its lines) have
        /// ended, even if the client stopped meanwhile: what they freed may go back to the system then.
        std::function<void()> afterFirstDownload{};
    };

    SyncClient(std::shared_ptr<SyncDatabase> database, QNetworkAccessManager &network,
               std::shared_ptr<Scheduler> scheduler, Options options);
    ~SyncClient();
    SyncClient(const SyncClient &) = delete;
    SyncClient &operator=(const SyncClient &) = delete;

    /// Returns at once; from then on the client fetches credentials at each (re)connect, keeps the
    /// download stream open and uploads local changes, until disconnect. A second connect replaces the first.
    void connect(std::shared_ptr<PowerSyncBackendConnector> connector);
    /// Stops the stream, the uploads and every retry timer; a request in flight ends unheard.
    void disconnect();
    [[nodiscard]] bool isConnected() const;
    /// The terminal reaches the back office again after an outage: a stream or an upload that got no answer
    /// tries again now instead of at the end of its pause. One the back office refused keeps its pause. A
    /// stream still open that heard nothing since networkLost is asked for again.
    void networkRestored();
    /// The terminal no longer reaches the back office: what the open stream hears from now on tells, at the
    /// return, whether its connection lived through the outage.
    void networkLost();

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

} // namespace pdv
