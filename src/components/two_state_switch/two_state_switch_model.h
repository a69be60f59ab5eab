#pragma once

#include "app_kit/page_model.h"

#include <QColor>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace pdv {

class Scheduler;

/// The state of a sliding two-state switch: a pill coloured by the state with a glyph at each end and a
/// knob over the start (first state) or the end (second state). A tap asks the owner first; on yes or
/// no answer the knob starts sliding at once and the state follows 80 ms later.
class TwoStateSwitchModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its owner's model")
    Q_PROPERTY(bool second READ second NOTIFY secondChanged)
    Q_PROPERTY(bool knobAtEnd READ knobAtEnd NOTIFY knobAtEndChanged)
    Q_PROPERTY(QColor pillColor READ pillColor NOTIFY secondChanged)
    Q_PROPERTY(QString startGlyph READ startGlyph CONSTANT)
    Q_PROPERTY(QString endGlyph READ endGlyph CONSTANT)
    Q_PROPERTY(bool tappable READ tappable CONSTANT)
    Q_PROPERTY(int slideMs READ slideMs CONSTANT)
public:
    static constexpr std::chrono::milliseconds stateDelay{80};
    /// The owner's answer to a tap: yes, no or nothing.
    using OnTap = std::function<QCoro::Task<std::optional<bool>>()>;

    struct Look {
        QColor firstColor;
        QColor secondColor;
        QString startGlyph;
        QString endGlyph;   // empty for none
    };

    TwoStateSwitchModel(Scheduler &scheduler, Look look, bool second, bool tappable, QObject *parent = nullptr);
    ~TwoStateSwitchModel() override;

    [[nodiscard]] bool second() const { return m_second; }
    [[nodiscard]] bool knobAtEnd() const { return m_knobAtEnd; }
    [[nodiscard]] QColor pillColor() const { return m_second ? m_look.secondColor : m_look.firstColor; }
    [[nodiscard]] QString startGlyph() const { return m_look.startGlyph; }
    [[nodiscard]] QString endGlyph() const { return m_look.endGlyph; }
    [[nodiscard]] bool tappable() const { return m_tappable; }
    static int slideMs() { return 100; }

    void setOnTap(OnTap onTap) { m_onTap = std::move(onTap); }
    /// The initial state, applied once after the first frame: the second state slides the knob to the end.
    void applyInitial(bool second);

    Q_INVOKABLE void tap();
    [[nodiscard]] QCoro::Task<> tapAsync();

signals:
    void secondChanged();
    void knobAtEndChanged();

protected:
    void setSecond(bool second);
    void setKnobAtEnd(bool atEnd);

private:
    Scheduler &m_scheduler;
    Look m_look;
    bool m_second;
    bool m_knobAtEnd;
    bool m_tappable;
    bool m_asking = false;
    bool m_initialApplied = false;
    std::optional<quint64> m_pendingState;
    OnTap m_onTap;
};

} // namespace pdv
