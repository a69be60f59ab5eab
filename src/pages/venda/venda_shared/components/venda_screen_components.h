#pragma once

#include "pages/venda/venda_shared/components/venda_screen_lists.h"
#include "pages/venda/venda_shared/components/venda_screen_model.h"
#include "shared/async/scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <memory>
#include <optional>

namespace pdv {

class DoubleTapDetector;

/// The debounce of the product search field: one report 350 ms after the last change, the clear button's
/// "" at once, Enter's text at once; nothing once the field is gone.
class ProdutosSearchFieldState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pdv::VendaScreenModel *screen READ screen WRITE setScreen NOTIFY screenChanged)
public:
    explicit ProdutosSearchFieldState(QObject *parent = nullptr);
    ~ProdutosSearchFieldState() override;

    [[nodiscard]] VendaScreenModel *screen() const { return m_screen; }
    void setScreen(VendaScreenModel *screen);

    Q_INVOKABLE void textEdited(const QString &text);
    Q_INVOKABLE void clear();
    /// Enter or the keyboard's search key: the pending report is not worth waiting for.
    Q_INVOKABLE void submit(const QString &text);

signals:
    void screenChanged();

private:
    void cancelPending();
    void report(const QString &text);

    QPointer<VendaScreenModel> m_screen;
    Scheduler *m_scheduler = nullptr;
    std::optional<Scheduler::TimerId> m_pending;
};

/// A product grid's pressed tile and its tap sequence: launch, then after-launch, the tile released
/// whichever way it ends.
class ProdutosGridState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pdv::VendaScreenModel *screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(QString pressedId READ pressedId NOTIFY pressedIdChanged)
    Q_PROPERTY(bool hasPressed READ hasPressed NOTIFY pressedIdChanged)
public:
    using QObject::QObject;

    [[nodiscard]] VendaScreenModel *screen() const { return m_screen; }
    void setScreen(VendaScreenModel *screen);
    [[nodiscard]] QString pressedId() const { return m_pressedId.value_or(QString()); }
    [[nodiscard]] bool hasPressed() const { return m_pressedId.has_value(); }

    Q_INVOKABLE void press(pdv::VendaProdutoListModel *lista, int row);
    Q_INVOKABLE void cancelPress() { setPressed(std::nullopt); }
    Q_INVOKABLE void tap(pdv::VendaProdutoListModel *lista, int row);
    /// The tap sequence; an error of either step goes on to the caller once the tile is released.
    [[nodiscard]] QCoro::Task<> tapAsync(VendaProdutoListModel *lista, int row);

signals:
    void screenChanged();
    void pressedIdChanged();

private:
    void setPressed(std::optional<QString> id);

    QPointer<VendaScreenModel> m_screen;
    std::optional<QString> m_pressedId;
};

/// The launched-items list's highlighted row and the gestures it turns into the screen's actions.
class ProdutosLancadosListState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pdv::VendaScreenModel *screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(int highlightedRow READ highlightedRow NOTIFY highlightedRowChanged)
public:
    explicit ProdutosLancadosListState(QObject *parent = nullptr);
    ~ProdutosLancadosListState() override;

    [[nodiscard]] VendaScreenModel *screen() const { return m_screen; }
    void setScreen(VendaScreenModel *screen);
    [[nodiscard]] int highlightedRow() const { return m_highlightedRow; }

    Q_INVOKABLE void press(int row);
    /// The highlight goes 100 ms after the finger lifts.
    Q_INVOKABLE void release();
    Q_INVOKABLE void cancelPress();
    Q_INVOKABLE void tap(int row);
    [[nodiscard]] QCoro::Task<> tapAsync(int row);
    /// What a double tap opens, at once: the keyboard's Enter on the row, a single key press.
    Q_INVOKABLE void open(int row);
    [[nodiscard]] QCoro::Task<> openAsync(int row);
    Q_INVOKABLE void longPress(int row);
    /// The keyboard's Enter on the row: a line the kitchen has can no longer take complements, so its dialog
    /// opens (where it is removed); any other line opens as the double tap opens it.
    Q_INVOKABLE void openByKey(int row);
    /// A stepper: +1 or -1 on the row's quantity.
    Q_INVOKABLE void step(int row, int delta);

signals:
    void screenChanged();
    void highlightedRowChanged();

private:
    void setHighlighted(int row);
    void cancelReleaseTimer();

    QPointer<VendaScreenModel> m_screen;
    Scheduler *m_scheduler = nullptr;
    std::unique_ptr<DoubleTapDetector> m_detector;
    std::optional<Scheduler::TimerId> m_releaseTimer;
    int m_highlightedRow = -1;
};

} // namespace pdv
