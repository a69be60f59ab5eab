#pragma once

#include "app_kit/page_model.h"

#include <QObject>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <functional>

namespace pdv {

/// State of VendasFilterWidget.qml, the period sheet of the sales history. It decides nothing: each choice
/// runs its opener's callback, which sets the period, reloads and closes the sheet.
class VendasFilterModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sheet's opener")
    /// The choice whose callback runs now; Nenhuma while none does.
    Q_PROPERTY(Opcao emExecucao READ emExecucao NOTIFY emExecucaoChanged)
public:
    enum class Opcao { Nenhuma, Hoje, MesAtual, Ultimos7Dias };
    Q_ENUM(Opcao)
    using Callback = std::function<QCoro::Task<>()>;

    VendasFilterModel(Callback onToday, Callback onCurrentMonth, Callback onLast7Days, QObject *parent = nullptr);

    [[nodiscard]] Opcao emExecucao() const { return m_emExecucao; }

    /// A press of a choice: ignored while any callback runs, so a double tap runs it once.
    Q_INVOKABLE void escolher(pdv::VendasFilterModel::Opcao opcao);
    [[nodiscard]] QCoro::Task<> escolherAsync(Opcao opcao);
    /// The red cross: the sheet closes without a period.
    Q_INVOKABLE void fechar();

signals:
    void emExecucaoChanged();
    void closeRequested();

private:
    void setEmExecucao(Opcao opcao);

    Callback m_onToday;
    Callback m_onCurrentMonth;
    Callback m_onLast7Days;
    Opcao m_emExecucao = Opcao::Nenhuma;
};

} // namespace pdv
