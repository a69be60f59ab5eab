#pragma once

// The dialog host, the notification sheet and the password prompt as a page model sees them, with no
// window: they record what was shown and answer from queues the test fills.

#include "app_kit/app_router.h"
#include "app_kit/qml_action.h"
#include "shared/async/virtual_time.h"
#include "shared/errors/errors.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/gate/protected_gate.h"
#include "ui/overlays/notifier.h"

#include <QQmlEngine>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace pdv::test {

class IgnoringReporter final : public ActionFailureReporter {
public:
    void reportActionFailure(const QString &) override {}
};

// What the real host and sheet are built over; none of it is used by the fakes.
struct UnusedUiParts {
    QQmlEngine engine;
    AppRouter router;
    IgnoringReporter reporter;
    VirtualTime time;
};

class FakeDialogHost final : private UnusedUiParts, public DialogHost {
public:
    FakeDialogHost() : DialogHost(UnusedUiParts::engine, UnusedUiParts::router, UnusedUiParts::reporter) {}

    QCoro::Task<std::optional<bool>> confirm(QString title, QString, QString, QString description,
                                             EnterPresses enterPresses) override {
        confirmEnterPresses.push_back(enterPresses);
        confirms << title;
        confirmDescriptions << description;
        std::optional<bool> answer;
        if (!confirmAnswers.empty()) {
            answer = confirmAnswers.front();
            confirmAnswers.pop_front();
        }
        co_return answer;
    }
    QCoro::Task<> error(QString message, QString, DialogAction onConfirm) override {
        errors << message;
        errorActions.push_back(std::move(onConfirm));
        co_return;
    }
    /// Presses "Ok" when pressBlockingOk is set; the action's close is recorded.
    QCoro::Task<> blockingError(QString message, QString title, DialogAction onConfirm) override {
        blockingErrors << title + QStringLiteral(" | ") + message;
        if (!pressBlockingOk || !onConfirm) co_return;
        const DialogCloser close = [this] { ++blockingErrorsClosed; };
        QCoro::Task<> pressing = onConfirm(close);
        co_await std::move(pressing);
    }
    QCoro::Task<std::optional<QString>> cancelReason(QString title, QString subtitle, QString, QString) override {
        reasonTitles << title + QStringLiteral(" | ") + subtitle;
        std::optional<QString> answer;
        if (!reasons.empty()) {
            answer = reasons.front();
            reasons.pop_front();
        }
        co_return answer;
    }

    QCoro::Task<> informational(QString title, QStringList lines, bool, bool, QString, QString) override {
        informationals << title + QStringLiteral(" | ") + lines.join(u'|');
        co_return;
    }
    /// Types the queued texts in turn and confirms each, as the operator does after a refused word; a
    /// none in the queue is "Voltar", an empty queue a tap outside.
    QCoro::Task<std::optional<bool>> confirmWithText(QString title, QString, QString, QString,
                                                     QString confirmWord) override {
        wordConfirms << title + QStringLiteral(" | ") + confirmWord;
        while (!typedWords.empty()) {
            const std::optional<QString> typed = typedWords.front();
            typedWords.pop_front();
            if (!typed) co_return false;
            if (confirmWordMatches(*typed, confirmWord)) co_return true;
            refusedWords << *typed;
        }
        co_return std::nullopt;
    }
    QCoro::Task<> cantProceedMesaOp(QString title, std::function<QCoro::Task<>()> onRetry,
                                    DialogAction onDismiss) override {
        cantProceed << title;
        cantProceedHadActions.push_back(bool(onRetry) || bool(onDismiss));
        co_return;
    }

    QStringList confirms;
    QStringList confirmDescriptions;
    std::vector<DialogHost::EnterPresses> confirmEnterPresses;
    std::deque<std::optional<bool>> confirmAnswers;
    QStringList informationals;   // "title | line|line"
    QStringList wordConfirms;     // "title | word"
    std::deque<std::optional<QString>> typedWords;
    QStringList refusedWords;
    QStringList cantProceed;
    std::vector<bool> cantProceedHadActions;
    QStringList errors;
    std::vector<DialogAction> errorActions;   // each error's "Ok", as handed over
    QStringList blockingErrors;   // "title | message"
    bool pressBlockingOk = false;
    int blockingErrorsClosed = 0;
    QStringList reasonTitles;
    std::deque<std::optional<QString>> reasons;
};

class FakeNotifier final : private UnusedUiParts, public Notifier {
public:
    FakeNotifier() : Notifier(UnusedUiParts::engine, UnusedUiParts::router, UnusedUiParts::time) {}

    QCoro::Task<> notifyUntilClosed(QString message, QString title, std::optional<schema::TiposDeNotificacao> type,
                                    std::optional<std::chrono::milliseconds>, std::optional<double> height) override {
        sheets << title + QStringLiteral(" | ") + message;
        kinds.push_back(type);
        heights.push_back(height);
        co_return;
    }

    /// What escaped an action, as the error sheet would show it.
    void reportActionFailure(const QString &message) override { failures << message; }

    QStringList sheets;   // "title | message"
    QStringList failures;
    std::vector<std::optional<schema::TiposDeNotificacao>> kinds;
    std::vector<std::optional<double>> heights;
};

/// The password modal: types the queued passwords in turn into the real check, as an operator retrying
/// after a refusal would; none in the queue (or a none) cancels it.
class TypingPrompter final : public PasswordPrompter {
public:
    QCoro::Task<std::optional<UsuarioPdvEntity>> renderModal(PasswordInputRenderer renderer) override {
        ++modals;
        while (!passwords.empty()) {
            const std::optional<QString> typed = passwords.front();
            passwords.pop_front();
            if (!typed) break;
            QString refusal;
            try {
                QCoro::Task<UsuarioPdvEntity> checking = renderer.authorizeByPassword(*typed);
                const UsuarioPdvEntity user = co_await std::move(checking);
                co_return user;
            } catch (const PdvError &e) {
                refusal = e.message();
            }
            refusals << refusal;
        }
        // Giving up runs the prompt's cancel action, as the modal's close does.
        if (renderer.onCancel) {
            QCoro::Task<> cancelling = renderer.onCancel(nullptr);
            co_await std::move(cancelling);
        }
        co_return std::nullopt;
    }
    void renderPage(PasswordInputRenderer, PinPassOnSuccess) override { ++pages; }

    int modals = 0;
    int pages = 0;
    std::deque<std::optional<QString>> passwords;
    QStringList refusals;
};

} // namespace pdv::test
