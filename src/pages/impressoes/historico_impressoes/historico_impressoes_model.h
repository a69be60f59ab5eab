#pragma once

#include "app_kit/nav/route_pages.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/page_model.h"
#include "core/print/domain/entities/printer_job_group.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <vector>

namespace pdv {

class ImpressaoReprinter;
class Router;

/// One print card as drawn: the texts are formatted once, when the history loads.
struct ImpressaoCardRow {
    QString impressoraNome;
    QString vendaTexto;   // "Venda #" and the sale code
    QString usuario;
    QString statusTexto;
    QColor statusCor;
    QString horaTexto;
    QString produtosTexto;
    QString tipoVenda;    // "mesa" or "balcao"
    QString numeroMesa;
    QString reimpressoesTitulo;   // "Reimpressões (N)"; empty without reprints
    QStringList reimpressoes;
};

/// The row of one group; `agora` decides whether its time shows a date.
[[nodiscard]] ImpressaoCardRow impressaoCardRow(const PrinterJobGroup &group, const QDateTime &agora);

/// The cards of the print history.
class ImpressaoCardListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by HistoricoImpressoesModel")
public:
    enum Role {
        ImpressoraNomeRole = Qt::UserRole + 1,
        VendaTextoRole,
        UsuarioRole,
        StatusTextoRole,
        StatusCorRole,
        HoraTextoRole,
        ProdutosTextoRole,
        TipoVendaRole,
        NumeroMesaRole,
        ReimpressoesTituloRole,
        ReimpressoesRole,
    };

    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void reset(std::vector<ImpressaoCardRow> rows);
    [[nodiscard]] const std::vector<ImpressaoCardRow> &rows() const { return m_rows; }

private:
    std::vector<ImpressaoCardRow> m_rows;
};

/// State and actions of HistoricoImpressoesWidget.qml: the order tickets this terminal sent, one card per
/// event and printer, of one sale or of every sale of a kind, and their reprints. Read once after the first
/// frame and again after each of the operator's actions; the stored events are not watched.
class HistoricoImpressoesModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("pushed by the router")
    Q_PROPERTY(pdv::ImpressaoCardListModel *cards READ cards CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString contagemTexto READ contagemTexto NOTIFY stateChanged)
    Q_PROPERTY(QString omitidosTexto READ omitidosTexto NOTIFY stateChanged)
    Q_PROPERTY(int groupCount READ groupCount NOTIFY stateChanged)
public:
    static const QString routeName;   // "HistoricoImpressoes"

    /// Fails with RouteBuildError without the sale kind.
    HistoricoImpressoesModel(Router &router, const ScreenServices &services, HistoricoImpressoesParams params,
                             QObject *parent = nullptr);
    ~HistoricoImpressoesModel() override;

    [[nodiscard]] ImpressaoCardListModel *cards() const { return m_cards; }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] QString contagemTexto() const;
    /// How many prints and reprints the last read left out because they couldn't be read; empty when none.
    [[nodiscard]] const QString &omitidosTexto() const { return m_omitidosTexto; }
    [[nodiscard]] int groupCount() const { return int(m_groups.size()); }
    [[nodiscard]] const std::vector<PrinterJobGroup> &groups() const { return m_groups; }

    /// After the first frame.
    Q_INVOKABLE void start();
    Q_INVOKABLE void tentarNovamente();
    Q_INVOKABLE void abrirDetalhe(int row);
    /// The card's print button; presses while a reprint runs are ignored.
    Q_INVOKABLE void reimprimir(int row);
    Q_INVOKABLE void voltar();

    /// Reads the events, groups them and gives each group its reprints; events and reprints that can't be
    /// read are left out and counted. A failure keeps the groups shown and sets the error text; a load
    /// overtaken by a newer one changes nothing.
    [[nodiscard]] QCoro::Task<> loadPrintingJobs();
    [[nodiscard]] QCoro::Task<> reimprimirAsync(int row);

signals:
    void stateChanged();

private:
    void setLoading(bool loading);

    Router &m_router;
    ScreenServices m_services;
    HistoricoImpressoesParams m_params;
    ImpressaoCardListModel *m_cards;
    ImpressaoReprinter *m_reprinter;
    std::vector<PrinterJobGroup> m_groups;
    bool m_isLoading = false;
    QString m_errorText;
    QString m_omitidosTexto;
    bool m_reimprimindo = false;
    quint64 m_loads = 0;   // a load that ends after a newer one started is dropped
};

} // namespace pdv
