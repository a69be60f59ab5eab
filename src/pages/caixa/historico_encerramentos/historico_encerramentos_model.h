#pragma once

#include "app_kit/page_model.h"
#include "backend/schema/structs/terminal_config_structs.h"
#include "core/caixa/domain/vos/operacao_caixa/find_many_operacoes_finalizadas_res.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pdv {

class AppDatabaseSource;
class Clock;
struct EsperaPicker;
class Notifier;
class Router;
class SelectPrinterFromListModel;

/// The closings of the history, one card each, in the back office's order.
class EncerramentoListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by HistoricoEncerramentosModel")
public:
    enum Role { OperacaoIdRole = Qt::UserRole + 1, ResponsavelRole, AberturaRole, EncerramentoRole, ImprimindoRole };

    /// One card as shown: the texts are ready to draw.
    struct Card {
        QString operacaoId;
        QString responsavel;
        QString abertura;
        QString encerramento;
    };

    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void reset(std::vector<Card> cards);
    /// The card whose picker is open shows its button busy; -1 for none.
    void setImprimindo(int row);
    [[nodiscard]] const std::vector<Card> &cards() const { return m_cards; }
    [[nodiscard]] int imprimindo() const { return m_imprimindo; }

private:
    std::vector<Card> m_cards;
    int m_imprimindo = -1;
};

/// State and actions of HistoricoEncerramentosWidget.qml: the terminal's last closings, read once from the
/// back office, and the reprint of one closing's report on a printer the operator picks.
class HistoricoEncerramentosModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(pdv::EncerramentoListModel *encerramentos READ encerramentos CONSTANT)
    Q_PROPERTY(bool carregado READ carregado NOTIFY carregadoChanged)
    /// The failure's text while the list could not be read; empty otherwise.
    Q_PROPERTY(QString falha READ falha NOTIFY carregadoChanged)
    /// Read without failure and nothing in it: false while reading, as nothing is known yet.
    Q_PROPERTY(bool vazia READ vazia NOTIFY carregadoChanged)
    Q_PROPERTY(pdv::SelectPrinterFromListModel *picker READ picker NOTIFY pickerChanged)
public:
    using Listar = std::function<QCoro::Task<std::vector<FindManyOperacoesFinalizadasRes>>()>;
    using Imprimir = std::function<QCoro::Task<>(QString operacaoId, ImpressoraEntityStruct impressora)>;

    struct Services {
        Router &router;
        Notifier &notifier;
        const AppDatabaseSource &databases;   // the picker's printers
        const Clock &clock;
        Listar listar;
        Imprimir imprimir;
    };

    explicit HistoricoEncerramentosModel(Services services, QObject *parent = nullptr);
    ~HistoricoEncerramentosModel() override;

    [[nodiscard]] EncerramentoListModel *encerramentos() const { return m_encerramentos; }
    [[nodiscard]] bool carregado() const { return m_carregado; }
    [[nodiscard]] QString falha() const { return m_falha; }
    [[nodiscard]] bool vazia() const { return m_carregado && m_falha.isEmpty() && m_encerramentos->cards().empty(); }
    [[nodiscard]] SelectPrinterFromListModel *picker() const { return m_picker; }

    /// After the first frame: reads the closings once.
    Q_INVOKABLE void start();
    [[nodiscard]] QCoro::Task<> carregar();
    /// "Imprimir" on a card: the printer picker for that card's operation; the task ends when the picker
    /// has closed, so the card's button stays busy until then.
    Q_INVOKABLE QCoro::QmlTask imprimir(int row);
    /// Opens the picker for a card; nothing while one is open.
    void abrirPicker(int row);
    /// The picker closed, by its own controls, a tap outside it or a print.
    Q_INVOKABLE void fecharPicker();
    /// The back arrow: the home page.
    Q_INVOKABLE void voltar();

    /// The picker's print: the chosen printer and the operation of the card that opened it.
    [[nodiscard]] QCoro::Task<> imprimirEm(QString operacaoId, ImpressoraEntityStruct impressora);

signals:
    void carregadoChanged();
    void pickerChanged();

private:
    Services m_services;
    EncerramentoListModel *m_encerramentos;
    QPointer<SelectPrinterFromListModel> m_picker;
    /// Where the pressed button waits for the picker to close; released at once, never from a later turn of
    /// the event loop, so that the button hears of it while the page and its engine still exist.
    std::shared_ptr<EsperaPicker> m_pickerAberto;
    bool m_started = false;
    bool m_carregado = false;
    QString m_falha;
};

/// A closing's date as its card writes it, in local time: "3/3 9:05"; "—" when there is none.
[[nodiscard]] QString encerramentoDataTexto(const std::optional<QDateTime> &data, const Clock &clock);

} // namespace pdv
