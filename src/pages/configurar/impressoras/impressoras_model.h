#pragma once

#include "app_kit/actions/printer_actions.h"
#include "app_kit/nav/screen_services.h"
#include "app_kit/page_model.h"
#include "backend/schema/structs/terminal_config_structs.h"
#include "pages/configurar/impressoras/printer_item_model.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <memory>
#include <vector>

namespace pdv {

class Router;

/// A printer's name or address as its row shows it: "Indisponível" when there is none.
[[nodiscard]] QString textoDaImpressora(const QString &texto);

/// The printers shown, one row each, with the model that keeps the row's switch.
class ImpressoraListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by ImpressorasModel")
public:
    enum Role { NomeRole = Qt::UserRole + 1, IpRole, ItemModelRole };

    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void reset(std::vector<ImpressoraEntityStruct> impressoras, std::vector<PrinterItemModel *> itens);
    [[nodiscard]] const std::vector<ImpressoraEntityStruct> &impressoras() const { return m_impressoras; }

private:
    std::vector<ImpressoraEntityStruct> m_impressoras;
    std::vector<PrinterItemModel *> m_itens;
};

/// State and actions of ImpressorasWidget.qml: this terminal's printers, active or not, each with its
/// switch, and the way to a printer's form. The list is read after the first frame and on each pull;
/// the database is not watched.
class ImpressorasModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(pdv::ImpressoraListModel *impressoras READ impressorasModel CONSTANT)
    Q_PROPERTY(int quantidade READ quantidade NOTIFY impressorasChanged)
    Q_PROPERTY(QString omitidosTexto READ omitidosTexto NOTIFY impressorasChanged)
public:
    ImpressorasModel(Router &router, ScreenServices services, PrinterActions actions, QObject *parent = nullptr);
    ~ImpressorasModel() override;

    [[nodiscard]] ImpressoraListModel *impressorasModel() const { return m_lista; }
    [[nodiscard]] int quantidade() const { return int(m_lista->impressoras().size()); }
    [[nodiscard]] const std::vector<ImpressoraEntityStruct> &impressoras() const { return m_lista->impressoras(); }
    /// How many printers could not be read and were left out; empty when none was.
    [[nodiscard]] const QString &omitidosTexto() const { return m_omitidosTexto; }
    /// The row's switch model, kept by the printer's id (the empty text without one); null out of range.
    [[nodiscard]] PrinterItemModel *itemModel(int row) const;

    /// After the first frame: the first read, once.
    Q_INVOKABLE void start();
    /// Pull to refresh.
    Q_INVOKABLE void atualizar();
    Q_INVOKABLE void abrir(int row);
    Q_INVOKABLE void voltar();

    /// One read: its printers replace those shown unless a newer read started meanwhile. A failed read
    /// leaves the rows as they are and says why; the operator can pull again.
    [[nodiscard]] QCoro::Task<> load();

signals:
    void impressorasChanged();

private:
    Router &m_router;
    ScreenServices m_services;
    PrinterActions m_actions;
    ImpressoraListModel *m_lista;
    // Destroyed before the services and calls its rows use.
    std::unique_ptr<DynamicModels<PrinterItemModel>> m_printerItemModels;
    QString m_omitidosTexto;
    quint64 m_ultimaLeitura = 0;
    bool m_started = false;
};

} // namespace pdv
