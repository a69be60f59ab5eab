/*
 * Runs the home and onboarding models against scripted answers while passwords are still checked
 * through the real user provider over a local database. A test fills the queues and flags, builds
 * a model with homePage() or onboarding(), and reads back what the dialogs, the prompter, the
 * router and the session calls recorded. session() and context() return callbacks that read the
 * fixture's fields when called, so a test may change most answers after the model exists. Time is
 * virtual: a first access with a duration set waits until the test advances it.
 */
#pragma once

// The onboarding and home pages over stood-in session calls, a recording dialog host and password prompt,
// and users in a real local database: "1111" may do everything, "2222" nothing, "3333" is an inactive user
// who would have every right.
#include "core/pessoa/factories/make_usuario_pdv_data_provider.h"
#include "fakes/fake_dialogs.h"
#include "fakes/fake_router.h"
#include "fakes/fixed_database_source.h"
#include "pages/home/home_page/home_page_model.h"
#include "pages/onboarding/onboarding_model.h"
#include "shared/async/virtual_time.h"
#include "support/run_task.h"
#include "unit/core/pessoa/pessoa_test_support.h"

#include <deque>
#include <stdexcept>
#include <variant>

namespace pdv::test {

/// The shared dialogs as the two pages use them, answered from queues; an empty queue is a tap outside.
class HomeDialogHost final : private UnusedUiParts, public DialogHost {
public:
    // Bases are built in the order listed, so UnusedUiParts is complete before DialogHost receives
    // its engine, router and reporter.
    HomeDialogHost() : DialogHost(UnusedUiParts::engine, UnusedUiParts::router, UnusedUiParts::reporter) {}

    QCoro::Task<std::optional<bool>> confirm(QString title, QString confirmText, QString cancelText,
                                             QString description, EnterPresses) override {
        confirms << title + QStringLiteral(" | ") + confirmText + QStringLiteral("/") + cancelText;
        descriptions << description;
        std::optional<bool> answer;
        if (!confirmAnswers.empty()) {
            answer = confirmAnswers.front();
            confirmAnswers.pop_front();
        }
        co_return answer;
    }
    /// The operator presses "Ok", which closes the dialog only through the caller's action.
    QCoro::Task<> error(QString message, QString title, DialogAction onConfirm) override {
        errors << title + QStringLiteral(" | ") + message;
        // With no action there is nothing to close the dialog, so the error is listed but
        // errorsClosedByOk stays as it was.
        if (!onConfirm) co_return;
        bool closed = false;
        // Refers to a local of this coroutine, which stays alive while the action is awaited. An
        // action must not keep the closer for use after it finishes.
        const DialogCloser close = [&closed] { closed = true; };
        QCoro::Task<> pressing = onConfirm(close);
        co_await std::move(pressing);
        if (closed) ++errorsClosedByOk;
    }
    QCoro::Task<> informational(QString title, QStringList lines, bool, bool, QString, QString) override {
        informationals << title + QStringLiteral(" | ") + lines.join(u'|');
        co_return;
    }
    QCoro::Task<std::optional<bool>> success(QString, bool showCancel, QString confirmText, QString,
                                             DialogAction, QString richTitle) override {
        successes << richTitle + QStringLiteral(" | ") + confirmText + (showCancel ? QStringLiteral(" +cancel") : QString());
        // Always confirmed at once; unlike confirm(), this dialog has no answer queue.
        co_return true;
    }
    QCoro::Task<QVariant> custom(QUrl file, QVariantMap properties) override {
        customs << file.fileName() + QStringLiteral(" | ") + properties.value(QStringLiteral("mensagem")).toString();
        // Stays an invalid QVariant when no answer is queued.
        QVariant answer;
        if (!customAnswers.empty()) {
            answer = customAnswers.front();
            customAnswers.pop_front();
        }
        co_return answer;
    }

    QStringList confirms;   // "title | confirm/cancel"
    QStringList descriptions;
    std::deque<std::optional<bool>> confirmAnswers;
    QStringList errors;   // "title | message"
    int errorsClosedByOk = 0;
    QStringList informationals;
    QStringList successes;   // "rich title | confirm"
    QStringList customs;     // "file | mensagem"
    std::deque<QVariant> customAnswers;
};

/// The password page records what it was given; the modal types the queued passwords into the real check.
class HomePrompter final : public PasswordPrompter {
public:
    QCoro::Task<std::optional<UsuarioPdvEntity>> renderModal(PasswordInputRenderer renderer) override {
        ++modals;
        // Types the queued passwords until one is accepted. With two queued and the first refused,
        // refusals gains one text and the second password's user is returned. When the queue runs
        // out the modal ends without a user, as if it had been dismissed.
        while (!passwords.empty()) {
            const QString typed = passwords.front();
            passwords.pop_front();
            QString refusal;
            try {
                QCoro::Task<UsuarioPdvEntity> checking = renderer.authorizeByPassword(typed);
                const UsuarioPdvEntity user = co_await std::move(checking);
                co_return user;
            } catch (const PdvError &e) {
                refusal = e.message();
            }
            refusals << refusal;
        }
        co_return std::nullopt;
    }
    void renderPage(PasswordInputRenderer renderer, PinPassOnSuccess onSuccess) override {
        ++pages;
        // Only the latest page is kept. onSuccess is stored and not run, so a test that wants the
        // page's follow-up must call pageSuccess itself.
        pageRenderer = std::move(renderer);
        pageSuccess = std::move(onSuccess);
    }

    /// What the password page would show for the typed password: the user's id, or the refusal.
    QString typeOnPage(const QString &password) {
        try {
            // Needs an earlier renderPage(), which supplies the renderer. It only performs the
            // check: pageSuccess is not called and refusals is not extended.
            return runTask(pageRenderer.authorizeByPassword(password)).id;
        } catch (const PdvError &e) {
            return e.message();
        }
    }

    int modals = 0;
    int pages = 0;
    std::deque<QString> passwords;
    QStringList refusals;
    PasswordInputRenderer pageRenderer;
    PinPassOnSuccess pageSuccess;
};

/// What a logout did, step by step.
struct HomeLogoutRecord {
    bool unsynced = false;
    QStringList steps;
};

// A free coroutine keeps its own copies of its arguments, so the task stays valid even if the
// lambda that started it is gone. A capturing lambda that was itself a coroutine would still
// depend on that lambda object.
inline QCoro::Task<bool> homeHasUnsynced(HomeLogoutRecord *record) {
    record->steps << QStringLiteral("verificou");
    co_return record->unsynced;
}

inline QCoro::Task<> homeLogoutStep(HomeLogoutRecord *record, QString step) {
    record->steps << step;
    co_return;
}

// The models built here refer to the fixture's members, so they must be destroyed before it;
// holding the returned unique_ptr as a local of the test body ensures that.
class HomeFixture : public PessoaDbFixture {
protected:
    using Validation = std::variant<EnsureValidSessionResult, QString>;   // a text: that failure escapes

    HomeFixture() {
        putPerfil(QStringLiteral("p-tudo"), {QStringLiteral("acesso_balcao"), QStringLiteral("acesso_mesa"),
                                             QStringLiteral("acesso_configuracoes")});
        putPerfil(QStringLiteral("p-nada"));
        putUsuario(QStringLiteral("u-tudo"), QStringLiteral("Gerente"), QStringLiteral("1111"), QStringLiteral("p-tudo"));
        putUsuario(QStringLiteral("u-nada"), QStringLiteral("Caixa"), QStringLiteral("2222"), QStringLiteral("p-nada"));
        // Shares the profile that has every right, so a refusal can only come from the inactive
        // flag and not from missing permissions.
        putUsuario(QStringLiteral("u-inativo"), QStringLiteral("Antigo"), QStringLiteral("3333"),
                   QStringLiteral("p-tudo"), false);
    }

    QCoro::Task<EnsureValidSessionResult> nextValidation() {
        ++validations;
        // An empty queue means a valid session. With one failure text queued, the first validation
        // throws and the following ones succeed, and each of them is counted.
        Validation next = validationQueue.empty() ? Validation{EnsureValidSessionResult::ok()} : validationQueue.front();
        if (!validationQueue.empty()) validationQueue.pop_front();
        if (const QString *failure = std::get_if<QString>(&next)) throw ConnectionError(*failure);
        co_return std::get<EnsureValidSessionResult>(next);
    }
    QCoro::Task<FirstAccessResult> nextFirstAccess(QString username, QString password, std::optional<QString> codigo) {
        // An absent code is written as a marker, which keeps it distinct from an empty one:
        // "u|p|<nenhum>" against "u|p|".
        firstAccesses << username + QStringLiteral("|") + password + QStringLiteral("|")
                             + codigo.value_or(QStringLiteral("<nenhum>"));
        // Sampled while the access is still running, so a test can tell that the page showed its
        // loading state during the call. Without onboarding() there is no callback and the value
        // is false.
        loadingDuringAccess = onboardingLoading ? onboardingLoading() : false;
        // The sync's wait: the access holds here until virtual time moves on.
        if (accessTakes.count() > 0) co_await time.sleep(accessTakes);
        // Checked after the wait, so the failure also arrives only once accessTakes has elapsed.
        if (firstAccessEscapes) throw ConnectionError(QStringLiteral("Sem conexão com a internet"));
        co_return firstAccessResult;
    }
    QCoro::Task<> exit() {
        ++exits;
        co_return;
    }
    static QCoro::Task<AppInfo> appInfo() { co_return AppInfo{QStringLiteral("2.3.4"), QStringLiteral("77")}; }

    SessionServices session() {
        SessionServices s;
        s.ensureValidSession = [this] { return nextValidation(); };
        s.firstAccess = [this](QString u, QString p, std::optional<QString> c) {
            return nextFirstAccess(std::move(u), std::move(p), std::move(c));
        };
        // Builds the real provider over the fixture's database, so the rows added in the
        // constructor decide which passwords pass.
        s.usuarios = [this] { return makeUsuarioPdvDataProvider(source); };
        s.logoutSteps = [this] {
            AppLogoutSteps steps;
            // Each step copies this pointer and appends to the same list, so logout.steps shows
            // the order in which the logout ran them. The steps may be used for as long as the
            // fixture lives.
            HomeLogoutRecord *r = &logout;
            steps.hasUnsyncedData = [r] { return homeHasUnsynced(r); };
            steps.disconnectPowerSync = [r] { return homeLogoutStep(r, QStringLiteral("sync")); };
            steps.resetAppData = [r] { return homeLogoutStep(r, QStringLiteral("dados")); };
            steps.disposeSockets = [r] { r->steps << QStringLiteral("sockets"); };
            steps.forgetSession = [r] { r->steps << QStringLiteral("sessão"); };
            return steps;
        };
        s.exitApp = [this] { return exit(); };
        s.appInfo = &HomeFixture::appInfo;
        s.storedUsername = [this] { return storedUsername; };
        s.syncProgress = [this] { return syncProgress; };
        s.warn = [this](const QString &line) { warnings << line; };
        return s;
    }

    HomeTerminalContext context() {
        // The getters are given by position, so their order must match the fields of
        // HomeTerminalContext.
        return {[this] { return contextLoaded; }, [this] { return nomeEmpresa; },
                [] { return QStringLiteral("PDV-07"); }, [this] { return terminalId; },
                [this] {
                    // Like the app state's getters, the preference cannot be read before the context loads.
                    if (!contextLoaded) throw std::logic_error("contexto do terminal não carregado");
                    return compartilharMesas;
                }};
    }

    std::unique_ptr<HomePageModel> homePage(bool fromLogin) {
        return std::make_unique<HomePageModel>(
            HomePageModel::Services{router, dialogs, prompter, time, session(), context()}, fromLogin);
    }
    std::unique_ptr<OnboardingModel> onboarding() {
        auto model = std::make_unique<OnboardingModel>(OnboardingModel::Services{router, dialogs, session()});
        // The callback keeps a plain pointer to the model. Moving the returned unique_ptr does not
        // change that address, but the model must stay alive while a first access can still start.
        // A second onboarding() call redirects the callback to the newer model.
        OnboardingModel *raw = model.get();
        onboardingLoading = [raw] { return raw->loading(); };
        return model;
    }

    // db comes from the base class, which is fully built before this member is initialised.
    FixedDatabaseSource source{db};
    FakeRouter router;
    HomeDialogHost dialogs;
    HomePrompter prompter;
    VirtualTime time;
    std::deque<Validation> validationQueue;
    int validations = 0;
    QStringList warnings;
    int exits = 0;
    HomeLogoutRecord logout;
    bool contextLoaded = true;
    bool compartilharMesas = false;
    QString nomeEmpresa = QStringLiteral("Bar do Zé");
    QString terminalId = QStringLiteral("0f8e2d4c-1111-2222-3333-444455556666");
    QString storedUsername;
    QStringList firstAccesses;
    FirstAccessResult firstAccessResult = FirstAccessResult::ok();
    bool firstAccessEscapes = false;
    std::chrono::milliseconds accessTakes{0};
    SyncProgress syncProgress;
    bool loadingDuringAccess = false;
    std::function<bool()> onboardingLoading;
};

} // namespace pdv::test
