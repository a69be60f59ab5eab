#pragma once

#include "app_kit/page_model.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <functional>
#include <map>
#include <optional>

class QQmlEngine;
class QQuickItem;

namespace pdv {

class ActionFailureReporter;
class AppRouter;

/// Closes the dialog that handed it over; harmless once the dialog is gone.
using DialogCloser = std::function<void()>;
/// A dialog button's action that leaves closing to the caller (error "Ok", success cancel, "Sair").
using DialogAction = std::function<QCoro::Task<>(DialogCloser close)>;

/// The trimmed reason, or none when only blanks were typed.
[[nodiscard]] std::optional<QString> acceptedReason(const QString &typed);
/// Whether the typed text is the confirm word, both trimmed and lower-cased.
[[nodiscard]] bool confirmWordMatches(const QString &typed, const QString &confirmWord);
/// Digite "CANCELAR" para confirmar
[[nodiscard]] QString confirmWordLabel(const QString &confirmWord);
/// A labelled line split at its colons: the label with ": " and the piece after the first colon; pieces
/// after a second colon are dropped ("Hora: 12:30" gives "Hora: " and " 12"). A line without a colon is
/// all value.
struct LabeledLine {
    QString label;
    QString value;
};
[[nodiscard]] LabeledLine splitLabeledLine(const QString &line);
/// The refused field's horizontal offset at eased time t in [0, 1]: ten swings fading from 8 px to 0.
[[nodiscard]] double shakeOffset(double t);

/// The rules the dialogs' QML binds to.
class DialogRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int shakeMs READ shakeMs CONSTANT)
public:
    using QObject::QObject;
    static int shakeMs() { return 400; }
    Q_INVOKABLE static bool isValidReason(const QString &typed) { return acceptedReason(typed).has_value(); }
    Q_INVOKABLE static QString trimmedReason(const QString &typed) { return typed.trimmed(); }
    Q_INVOKABLE static bool confirmWordMatches(const QString &typed, const QString &word) {
        return pdv::confirmWordMatches(typed, word);
    }
    Q_INVOKABLE static QString confirmWordLabel(const QString &word) { return pdv::confirmWordLabel(word); }
    Q_INVOKABLE static QString lineLabel(const QString &line) { return splitLabeledLine(line).label; }
    Q_INVOKABLE static QString lineValue(const QString &line) { return splitLabeledLine(line).value; }
    Q_INVOKABLE static double shakeOffset(double t) { return pdv::shakeOffset(t); }
    Q_INVOKABLE static QString escaped(const QString &text) { return text.toHtmlEscaped(); }
};

/// One open dialog: the value it closes with and the actions of its buttons.
class DialogSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by DialogHost")
public:
    DialogSession(ActionFailureReporter &reporter, QString tag);
    ~DialogSession() override;

    /// Records the value (the first one wins) and asks the dialog to close.
    Q_INVOKABLE void finish(const QVariant &value);
    /// The dialog is closed: resolves the opener with the value finished with, none for a barrier tap.
    Q_INVOKABLE void closed();
    /// Runs the named button action; a failure is logged and shown in the error sheet.
    Q_INVOKABLE QCoro::QmlTask run(const QString &name);
    Q_INVOKABLE bool hasAction(const QString &name) const { return m_actions.count(name) > 0; }

    void setAction(const QString &name, DialogAction action);
    [[nodiscard]] QFuture<QVariant> result() { return m_promise.future(); }

signals:
    void closeRequested();

private:
    void resolve();

    ActionFailureReporter &m_reporter;
    QString m_tag;
    QVariant m_value;
    bool m_done = false;
    QPromise<QVariant> m_promise;
    std::map<QString, DialogAction> m_actions;
};

/// The state of the offline and can't-proceed notice: a retry at a time, and the exit.
class CantProceedMesaOpDialogModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by DialogHost or the overlay service")
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY isCheckingChanged)
    Q_PROPERTY(bool hasRetry READ hasRetry CONSTANT)
public:
    /// Without onDismiss, "Sair" replaces the page with "HomePage" (fromLogin "false") and closes.
    CantProceedMesaOpDialogModel(std::function<QCoro::Task<>()> onRetry, DialogAction onDismiss, AppRouter &router,
                                 ActionFailureReporter &reporter, DialogCloser close, QObject *parent = nullptr);

    [[nodiscard]] bool isChecking() const { return m_isChecking; }
    [[nodiscard]] bool hasRetry() const { return bool(m_onRetry); }

    Q_INVOKABLE void retry();
    Q_INVOKABLE void sair();
    [[nodiscard]] QCoro::Task<> retryAsync();
    [[nodiscard]] QCoro::Task<> sairAsync();

signals:
    void isCheckingChanged();

private:
    void setChecking(bool checking);
    void report(const QString &what, const std::exception_ptr &failure);

    std::function<QCoro::Task<>()> m_onRetry;
    DialogAction m_onDismiss;
    AppRouter &m_router;
    ActionFailureReporter &m_reporter;
    DialogCloser m_close;
    bool m_isChecking = false;
};

/// Opens the shared dialogs modally over the root window and hands their results to the awaiting code.
/// Each result is none when the dialog was closed without a button (a tap outside it).
class DialogHost {
public:
    DialogHost(QQmlEngine &engine, AppRouter &router, ActionFailureReporter &reporter);
    virtual ~DialogHost() = default;
    DialogHost(const DialogHost &) = delete;
    DialogHost &operator=(const DialogHost &) = delete;

    /// Which of a yes-or-no dialog's buttons has the focus and takes Enter: cancel where confirming does what
    /// can't be taken back, so that only a press the person sees on the confirm label confirms.
    enum class EnterPresses { confirm, cancel };
    /// true for confirm, false for cancel.
    [[nodiscard]] virtual QCoro::Task<std::optional<bool>> confirm(QString title, QString confirmText = {},
                                                           QString cancelText = QStringLiteral("Cancelar"),
                                                           QString description = {},
                                                           EnterPresses enterPresses = EnterPresses::confirm);
    /// "Ok" only runs onConfirm, which closes the dialog when it wants to.
    [[nodiscard]] virtual QCoro::Task<> error(QString message = {}, QString title = {}, DialogAction onConfirm = {});
    /// The same notice, which a tap outside it does not close: only "Ok" (its onConfirm) does.
    [[nodiscard]] virtual QCoro::Task<> blockingError(QString message, QString title, DialogAction onConfirm);
    [[nodiscard]] virtual QCoro::Task<> informational(QString title, QStringList lines, bool labeledLines = false,
                                              bool showCancel = false, QString confirmText = QStringLiteral("Ok"),
                                              QString cancelText = QStringLiteral("Cancelar"));
    /// true for confirm; the cancel button (shown with showCancel) only runs onCancel.
    [[nodiscard]] virtual QCoro::Task<std::optional<bool>> success(QString title = {}, bool showCancel = false,
                                                           QString confirmText = {},
                                                           QString cancelText = QStringLiteral("Cancelar"),
                                                           DialogAction onCancel = {}, QString richTitle = {});
    /// The trimmed reason, or none (cancel).
    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> cancelReason(QString title, QString subtitle = {},
                                                                   QString confirmText = QStringLiteral("Confirmar"),
                                                                   QString cancelText = QStringLiteral("Cancelar"));
    /// true once the confirm word was typed and confirmed, false for back.
    [[nodiscard]] virtual QCoro::Task<std::optional<bool>> confirmWithText(QString title, QString message, QString confirmText,
                                                                   QString backText, QString confirmWord);
    /// Completes when the dialog closes; its buttons only run actions.
    [[nodiscard]] virtual QCoro::Task<> cantProceedMesaOp(QString title = {}, std::function<QCoro::Task<>()> onRetry = {},
                                                  DialogAction onDismiss = {});

    /// A dialog of its own: the QML file is a DialogFrame (it gets `session`, which it finishes with its
    /// value) that takes the properties. The value it finished with; none after a tap outside it, and none
    /// at once without a window.
    [[nodiscard]] virtual QCoro::Task<QVariant> custom(QUrl file, QVariantMap properties);

private:
    /// Opens the dialog of the file with the properties; null (logged) without a window.
    QObject *open(const QUrl &file, QVariantMap properties, DialogSession *session);
    [[nodiscard]] QCoro::Task<QVariant> show(QString file, QVariantMap properties, DialogSession *session);
    [[nodiscard]] QCoro::Task<QVariant> showUrl(QUrl file, QVariantMap properties, DialogSession *session);
    [[nodiscard]] DialogSession *newSession();
    [[nodiscard]] QCoro::Task<> showError(QString message, QString title, DialogAction onConfirm, bool dismissible);

    QQmlEngine &m_engine;
    AppRouter &m_router;
    ActionFailureReporter &m_reporter;
};

} // namespace pdv
