#pragma once

#include "app_kit/nav/route_pages.h"
#include "app_kit/page_model.h"
#include "core/caixa/domain/vos/operacao_caixa/operacao_caixa.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace pdv {

class Clock;
class DialogHost;
class Notifier;
class PasswordPrompter;
class ProtectedGate;
class Router;
class TotalOfSalesGraphPageModel;
class UsuarioPdvReader;

/// One payment means of the chart with the colour of its rank.
struct PaymentMethodsSumAndColors {
    SomaVendaMeioPagamento meio;
    QColor color;
};

/// The chart's colours, highest amount first.
[[nodiscard]] const std::array<QColor, 4> &visaoGeralChartColors();
/// The four payment means with the highest amounts, highest first (equal amounts keep the back office's
/// order), each with its rank's colour; none without an operation.
[[nodiscard]] std::vector<PaymentMethodsSumAndColors> initChartInfo(const std::optional<OperacaoCaixa> &operacao);

/// State and actions of VisaoGeralWidget.qml: the figures of the terminal's open cash operation, behind the
/// overview permission and the internet.
class VisaoGeralModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(pdv::ProtectedGate *gate READ gate CONSTANT)
    Q_PROPERTY(bool acessoLiberado READ acessoLiberado NOTIFY acessoLiberadoChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString periodo READ periodo NOTIFY dadosChanged)
    Q_PROPERTY(bool mostraFaturamento READ mostraFaturamento NOTIFY dadosChanged)
    /// The pie's sections: the entries above zero, with their colours.
    Q_PROPERTY(QVariantList chartValues READ chartValues NOTIFY dadosChanged)
    Q_PROPERTY(QVariantList chartColors READ chartColors NOTIFY dadosChanged)
    /// One map per chart entry: nome, valor (money without symbol), cor.
    Q_PROPERTY(QVariantList legenda READ legenda NOTIFY dadosChanged)
    /// One map per figure card: titulo, valor, cor, iconMode, valueSize (NaN: the card's default).
    Q_PROPERTY(QVariantList cards READ cards NOTIFY dadosChanged)
public:
    struct Services {
        Router &router;
        Notifier &notifier;
        DialogHost *dialogs;   // null where no window is wired: the offline notice is then only logged
        PasswordPrompter &prompter;
        UsuarioPdvReader &usuarios;
        const Clock &clock;
        std::function<bool()> checkInternet;
        /// The open operation; NotFoundDomainError when there is none.
        std::function<QCoro::Task<OperacaoCaixa>()> getCurrentOperacao;
        std::function<bool(const UsuarioPdvEntity &)> hasPermission;
        AuthorizeByPassword authorizeByPassword;
    };

    VisaoGeralModel(Services services, UsuarioPdvParams params, QObject *parent = nullptr);
    ~VisaoGeralModel() override;

    [[nodiscard]] ProtectedGate *gate() const { return m_gate; }
    [[nodiscard]] bool acessoLiberado() const { return m_acessoLiberado; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QString periodo() const;
    [[nodiscard]] bool mostraFaturamento() const;
    [[nodiscard]] QVariantList chartValues() const;
    [[nodiscard]] QVariantList chartColors() const;
    [[nodiscard]] QVariantList legenda() const;
    [[nodiscard]] QVariantList cards() const;
    [[nodiscard]] const std::optional<OperacaoCaixa> &operacao() const { return m_operacao; }
    [[nodiscard]] const std::vector<PaymentMethodsSumAndColors> &chartEntries() const { return m_chart; }
    [[nodiscard]] std::optional<bool> online() const { return m_online; }
    /// The model of figure card 0 to 3, kept as long as the overview.
    Q_INVOKABLE pdv::TotalOfSalesGraphPageModel *cardModel(int card) const;

    /// The side margins by window width: 20 below 767, 30 below 991, 150 from 991.
    Q_INVOKABLE static double sideMargin(double width);
    /// Two card columns below 991, four from 991.
    Q_INVOKABLE static int cardColumns(double width);

    /// After the first frame: the access check, then the figures.
    Q_INVOKABLE void start();
    /// The back arrow: the home page.
    Q_INVOKABLE void voltar();

    /// Access granted: the internet check, then the figures once.
    [[nodiscard]] QCoro::Task<> carregar();

signals:
    void acessoLiberadoChanged();
    void loadingChanged();
    void dadosChanged();

private:
    void onGateStatusChanged();
    void setLoading(bool loading);
    [[nodiscard]] bool temProdutosVendidos() const;

    Services m_services;
    UsuarioPdvParams m_params;
    ProtectedGate *m_gate;
    std::array<TotalOfSalesGraphPageModel *, 4> m_cardModels{};
    std::optional<OperacaoCaixa> m_operacao;
    std::vector<PaymentMethodsSumAndColors> m_chart;
    std::optional<bool> m_online;
    QString m_falha;   // a failed read other than "no open operation"
    bool m_acessoLiberado = false;
    bool m_loading = false;
    bool m_carregou = false;
};

} // namespace pdv
