/*
 * Finds out whether the internet is reachable by sending HEAD requests to several addresses at
 * once and letting the first success, or the last failure, decide. For listeners it runs a loop:
 * checkNow() starts a check, checkAndReport() publishes a changed result, and scheduleNextCheck()
 * sets the timer that leads back to checkNow(). The listener count switches the loop on and off.
 * Timers, checks and subscriptions hold the checker weakly, so they don't keep it alive between
 * checks.
 */
#include "infrastructure/services/reachability_checker.h"

#include "shared/async/detach.h"
#include "shared/helpers/environment.h"
#include "shared/http/network_http_client.h"
#include "shared/log/log_service.h"

#include <QFuture>
#include <QNetworkInformation>
#if defined(Q_OS_LINUX)
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#endif
#include <QPromise>
#include <qcorofuture.h>

namespace pdv {

namespace {

// The first probe that succeeds settles the race online; the last one to fail settles it offline.
struct ProbeRace {
    QPromise<bool> promise;
    qsizetype remaining = 0;
    bool settled = false;

    // With three probes, fail, fail, success counts remaining from 3 to 1 and then settles online;
    // three failures bring it to 0 and settle offline. Reports after that are dropped, since the
    // promise may be finished only once.
    void report(bool ok) {
        if (settled) return;
        if (ok || --remaining == 0) {
            settled = true;
            promise.addResult(ok);
            promise.finish();
        }
    }
};

// Client, target and race are held by value because a slow probe runs on after the race is settled
// and its caller has gone.
QCoro::Task<> probe(std::shared_ptr<HttpClient> client, ReachabilityProbe target, std::shared_ptr<ProbeRace> race) {
    bool ok = false;
    try {
        HttpRequest head;
        head.method = QByteArrayLiteral("HEAD");
        head.url = target.url;
        // The origin's redirect already answers; where it leads is no part of the question.
        head.followRedirects = !target.anyHttpAnswer;
        QCoro::Task<HttpResponse> asking = client->send(std::move(head));
        const HttpResponse response = co_await std::move(asking);
        // A 404 counts as online for a probe that takes any answer and as a failure for the
        // others.
        ok = target.anyHttpAnswer || response.statusCode == 200;
    } catch (...) {
        // No answer (refused, no route, unknown name, TLS failure, time-out): the probe failed.
    }
    race->report(ok);
}

} // namespace

InternetReachabilityChecker::InternetReachabilityChecker(std::shared_ptr<HttpClient> client,
                                                         std::shared_ptr<Scheduler> scheduler,
                                                         QList<ReachabilityProbe> probes)
    : m_client(std::move(client)), m_scheduler(std::move(scheduler)), m_probes(std::move(probes)) {}

std::shared_ptr<InternetReachabilityChecker> InternetReachabilityChecker::create(std::shared_ptr<HttpClient> client,
                                                                                 std::shared_ptr<Scheduler> scheduler,
                                                                                 QList<ReachabilityProbe> probes) {
    // The constructor is private, which rules out make_shared; shared ownership is required
    // because weak_from_this() is used throughout.
    return std::shared_ptr<InternetReachabilityChecker>(
        new InternetReachabilityChecker(std::move(client), std::move(scheduler), std::move(probes)));
}

InternetReachabilityChecker::~InternetReachabilityChecker() {
    if (m_timer != 0) m_scheduler->cancel(m_timer);
}

QCoro::Task<bool> InternetReachabilityChecker::hasInternetAccess() {
    // Without probes nobody would report, and the await below would never end.
    if (m_probes.isEmpty()) co_return false;
    auto race = std::make_shared<ProbeRace>();
    race->promise.start();
    // Set in full before the first probe starts: a probe that fails at once would otherwise bring
    // the count to 0 and settle the race too early.
    race->remaining = m_probes.size();
    const QFuture<bool> answer = race->promise.future();
    for (const ReachabilityProbe &target : m_probes) detach(probe(m_client, target, race), QStringLiteral("CONNECTIVITY"));
    co_return co_await answer;
}

Stream<bool> InternetReachabilityChecker::onStatusChange() {
    std::weak_ptr<InternetReachabilityChecker> weak = weak_from_this();
    return Stream<bool>([weak](Stream<bool>::Listener listener) -> Subscription {
        auto self = weak.lock();
        if (!self) return {};
        // Listening comes before listenerAdded(), so the check it may start can't report before
        // this listener is in place.
        auto inner = std::make_shared<Subscription>(self->m_status.stream().listen(std::move(listener)));
        self->listenerAdded();
        return Subscription([weak, inner] {
            inner->cancel();
            // The subscription may outlive the checker; then there is no count left to lower.
            if (auto alive = weak.lock()) alive->listenerRemoved();
        });
    });
}

void InternetReachabilityChecker::listenerAdded() {
    // Only the first listener starts the loop; later ones join the checks already running.
    if (++m_listeners == 1) checkNow();
}

void InternetReachabilityChecker::listenerRemoved() {
    if (--m_listeners > 0) return;
    if (m_timer != 0) m_scheduler->cancel(m_timer);
    m_timer = 0;
    // Forgotten so that the next first listener gets a report even if the state is still the same.
    m_lastReported.reset();
}

void InternetReachabilityChecker::checkNow() {
    if (m_listeners == 0) return;
    // A check asked for early replaces the waiting one, so the interval starts again after it.
    if (m_timer != 0) m_scheduler->cancel(m_timer);
    m_timer = 0;
    detach(checkAndReport(weak_from_this()), QStringLiteral("CONNECTIVITY"));
}

void InternetReachabilityChecker::scheduleNextCheck() {
    // Checks can overlap when the network changes during one. Both end here, and the timer test
    // keeps them from starting two loops.
    if (m_listeners == 0 || m_timer != 0) return;
    std::weak_ptr<InternetReachabilityChecker> weak = weak_from_this();
    m_timer = m_scheduler->schedule(checkInterval, [weak] {
        if (auto self = weak.lock()) {
            // This timer has fired, so its id is cleared before checkNow() would try to cancel it.
            self->m_timer = 0;
            self->checkNow();
        }
    });
}

QCoro::Task<> InternetReachabilityChecker::checkAndReport(std::weak_ptr<InternetReachabilityChecker> self) {
    // Held for the one check (at most the probe time-out).
    const auto alive = self.lock();
    if (!alive) co_return;
    const bool online = co_await alive->hasInternetAccess();
    // The last listener may have left during the await: nothing is reported and no timer is set.
    if (alive->m_listeners == 0) co_return;
    // An empty last report differs from both true and false, so the first check always reports.
    if (alive->m_lastReported != online) {
        // Stored before add(): if a listener leaves during the report, the reset in
        // listenerRemoved() is not overwritten.
        alive->m_lastReported = online;
        alive->m_status.add(online);
    }
    // The interval runs from the end of a check: one that takes 3 s is followed by the next 13 s
    // after it began.
    alive->scheduleNextCheck();
}

namespace {

bool isProbeAddress(const QUrl &url) {
    // An address typed without a scheme parses as a bare path with no host, so it is refused.
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QString configurationValue(const QString &key) {
    // An unloaded configuration or a missing key reads as empty, which the caller treats as no
    // address given.
    if (!Environment::isLoaded()) return {};
    try {
        return Environment::get(key);
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

QList<ReachabilityProbe> reachabilityProbes(const QString &checkUrls, const QString &backendBaseUrl) {
    QList<ReachabilityProbe> probes;
    for (const QString &entry : checkUrls.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString text = entry.trimmed();
        if (text.isEmpty()) continue;
        const QUrl url(text, QUrl::StrictMode);
        if (isProbeAddress(url)) {
            // The implicit conversion leaves anyHttpAnswer false, so this address must answer 200.
            probes.push_back(url);
        } else {
            LogService::w(QStringLiteral("(CONNECTIVITY) Endereço de verificação ignorado: ") + text);
        }
    }
    // One usable entry is enough to leave the back office out of the probes.
    if (!probes.isEmpty()) return probes;
    const QUrl backend(backendBaseUrl.trimmed(), QUrl::StrictMode);
    if (!isProbeAddress(backend)) {
        LogService::w(QStringLiteral("(CONNECTIVITY) Nenhum endereço para verificar a conexão: o terminal fica offline"));
        // An empty list makes hasInternetAccess() answer false every time.
        return {};
    }
    QUrl origin;
    origin.setScheme(backend.scheme());
    origin.setHost(backend.host());
    // port() is -1 when the address names none, and setting -1 keeps the scheme's default port.
    // Path, query and user info are left behind.
    origin.setPort(backend.port());
    origin.setPath(QStringLiteral("/"));
    return {ReachabilityProbe(origin, true)};
}

QList<ReachabilityProbe> configuredReachabilityProbes() {
    return reachabilityProbes(configurationValue(QStringLiteral("CONNECTIVITY_CHECK_URLS")),
                              configurationValue(QStringLiteral("BACKEND_BASE_URL")));
}

// On Linux the default backend hears NetworkManager; without it there is nothing to hear, and asking Qt for the
// backend would only load every network information plugin there is, the GLib one with the whole GIO stack.
bool platformReportsNetworkChanges() {
#if defined(Q_OS_LINUX)
    const QDBusConnection bus = QDBusConnection::systemBus();
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.NetworkManager")).value();
#else
    return true;
#endif
}

std::shared_ptr<ReachabilityChecker> makeInternetReachabilityChecker(std::shared_ptr<Scheduler> scheduler) {
    // The scheduler is copied here because the next statement moves it away.
    auto client = std::make_shared<NetworkHttpClient>(sharedNetworkAccessManager(), scheduler,
                                                      InternetReachabilityChecker::probeTimeout);
    auto checker = InternetReachabilityChecker::create(std::move(client), std::move(scheduler),
                                                       configuredReachabilityProbes());
    // A change of network interfaces checks at once, where the platform reports them.
    if (platformReportsNetworkChanges() && QNetworkInformation::loadDefaultBackend()) {
        std::weak_ptr<InternetReachabilityChecker> weak = checker;
        QObject::connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged,
                         QNetworkInformation::instance(), [weak] {
                             // The connection lasts as long as Qt's instance, hence the weak
                             // pointer. Without listeners checkNow() returns at once.
                             if (auto alive = weak.lock()) alive->checkNow();
                         });
    }
    return checker;
}

} // namespace pdv
