#pragma once

#include "app_kit/actions/printer_actions.h"
#include "app_kit/page_model.h"
#include "backend/schema/structs/terminal_config_structs.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <functional>
#include <optional>

namespace pdv {

class Notifier;

/// What a printer row reaches beyond its record: the calls, the session's token, the back office's
/// address and the sheet that tells a refused change.
struct PrinterItemServices {
    const PrinterActions &actions;
    Notifier &notifier;
    std::function<QString()> authToken;
    std::optional<QString> backOfficeUrl;
};

/// One printer row's switch: whether the printer is active for this terminal. It moves as soon as the
/// operator flips it and goes back when the back office doesn't take the change, since the switch
/// must not claim a state the other terminals and the print jobs don't see.
class PrinterItemModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("kept per printer by ImpressorasModel")
    Q_PROPERTY(bool ativo READ ativo NOTIFY ativoChanged)
public:
    static const QString falhaAoAlternar;

    explicit PrinterItemModel(PrinterItemServices services, QObject *parent = nullptr);

    /// The row's printer. The switch starts from the first record given (off when `ativo` is missing);
    /// later records leave it where the operator put it.
    void setImpressora(const ImpressoraEntityStruct &impressora);
    [[nodiscard]] const ImpressoraEntityStruct &impressora() const { return m_impressora; }
    [[nodiscard]] bool ativo() const { return m_ativo; }
    /// The terminal id read for the last request; empty before one.
    [[nodiscard]] QString terminalId() const { return m_terminalId; }

    Q_INVOKABLE void alternar(bool ativo);
    [[nodiscard]] QCoro::Task<> alternarAsync(bool ativo);

signals:
    void ativoChanged();

private:
    void setAtivo(bool ativo);

    PrinterItemServices m_services;
    ImpressoraEntityStruct m_impressora;
    bool m_bound = false;
    bool m_ativo = false;
    QString m_terminalId;
};

} // namespace pdv
