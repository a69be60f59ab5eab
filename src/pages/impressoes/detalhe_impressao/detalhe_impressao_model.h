#pragma once

#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/page_model.h"
#include "core/print/domain/entities/printer_job_group.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <vector>

namespace pdv {

class ImpressaoReprinter;
class Router;

/// State and actions of DetalheImpressaoWidget.qml: one print card in full, its lines with the printer's
/// answer and its reprints, and a reprint of it.
class DetalheImpressaoModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("pushed by the router")
    Q_PROPERTY(QString impressoraNome READ impressoraNome CONSTANT)
    Q_PROPERTY(QString codigoTexto READ codigoTexto CONSTANT)
    Q_PROPERTY(QString horarioTexto READ horarioTexto CONSTANT)
    Q_PROPERTY(bool mostraMesa READ mostraMesa CONSTANT)
    Q_PROPERTY(bool isBalcao READ isBalcao CONSTANT)
    Q_PROPERTY(QString numeroMesa READ numeroMesa CONSTANT)
    Q_PROPERTY(QString itensTexto READ itensTexto CONSTANT)
    /// Per line: nome, status ("pendente", "sucesso" or "falha"), quantidadeTexto, complementosTexto,
    /// observacoesTexto.
    Q_PROPERTY(QVariantList linhas READ linhas CONSTANT)
    /// Per reprint: nome, detalhe ("printer • dd/MM/yyyy HH:mm").
    Q_PROPERTY(QVariantList reimpressoes READ reimpressoes NOTIFY reimpressoesChanged)
    Q_PROPERTY(QString vezesTexto READ vezesTexto NOTIFY reimpressoesChanged)
    Q_PROPERTY(QString omitidosTexto READ omitidosTexto NOTIFY reimpressoesChanged)
public:
    static const QString routeName;   // "DetalheImpressao"

    /// Fails with RouteBuildError without the group.
    DetalheImpressaoModel(Router &router, const ScreenServices &services, DetalheImpressaoParams params,
                          QObject *parent = nullptr);
    /// Runs the opener's onClosed.
    ~DetalheImpressaoModel() override;

    /// Pushes the detail over the current page.
    static void open(Router &router, DetalheImpressaoParams params);

    [[nodiscard]] const PrinterJobGroup &group() const { return m_group; }
    [[nodiscard]] const std::vector<ReprintLogEntity> &reprintLogs() const { return m_logs; }
    [[nodiscard]] QString impressoraNome() const { return m_group.impressoraNome; }
    [[nodiscard]] QString codigoTexto() const { return QStringLiteral("#") + m_group.codigoVenda; }
    [[nodiscard]] QString horarioTexto() const;
    [[nodiscard]] bool mostraMesa() const;
    [[nodiscard]] bool isBalcao() const { return m_group.tipoVenda == QLatin1String("balcao"); }
    [[nodiscard]] QString numeroMesa() const { return m_group.numeroMesa; }
    [[nodiscard]] QString itensTexto() const;
    [[nodiscard]] QVariantList linhas() const;
    [[nodiscard]] QVariantList reimpressoes() const;
    [[nodiscard]] QString vezesTexto() const;
    /// How many of the group's reprints the last read left out because they couldn't be read; empty when none.
    [[nodiscard]] const QString &omitidosTexto() const { return m_omitidosTexto; }

    /// After the first frame.
    Q_INVOKABLE void start();
    /// "Reimprimir": the button shows its ring until the task ends; presses meanwhile are ignored.
    Q_INVOKABLE QCoro::QmlTask reimprimir();
    Q_INVOKABLE void voltar();

    /// The group's reprints, read again: those of its event on its printer or on none.
    [[nodiscard]] QCoro::Task<> loadReprintLogs();
    [[nodiscard]] QCoro::Task<> reimprimirAsync();

signals:
    void reimpressoesChanged();

private:
    Router &m_router;
    ScreenServices m_services;
    PrinterJobGroup m_group;
    std::function<void()> m_onClosed;
    ImpressaoReprinter *m_reprinter;
    std::vector<ReprintLogEntity> m_logs;
    QString m_omitidosTexto;
    bool m_reimprimindo = false;
};

} // namespace pdv
