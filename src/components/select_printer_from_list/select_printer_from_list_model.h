#pragma once

#include "app_kit/page_model.h"
#include "backend/schema/structs/terminal_config_structs.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>
#include <qcorotask.h>

#include <QCoro/QCoroQmlTask>

#include <functional>
#include <optional>
#include <vector>

namespace pdv {

class AppDatabaseSource;
class Notifier;

/// The printers a picker lists, with the chosen one marked.
class PrinterPickListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by SelectPrinterFromListModel")
public:
    enum Role { NomeRole = Qt::UserRole + 1, IpRole, ModeloRole, SelecionadaRole };

    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void reset(std::vector<ImpressoraEntityStruct> impressoras);
    /// Marks the printer with that id; a missing id counts as the empty text on both sides.
    void setSelecionadaId(std::optional<QString> id);
    [[nodiscard]] const std::vector<ImpressoraEntityStruct> &impressoras() const { return m_impressoras; }

private:
    [[nodiscard]] bool selecionada(const ImpressoraEntityStruct &impressora) const;

    std::vector<ImpressoraEntityStruct> m_impressoras;
    std::optional<QString> m_selecionadaId;   // none while nothing is chosen
};

/// State of SelectPrinterFromListWidget.qml: the terminal's printers, active or not, one of them chosen,
/// and the receipt layout when the caller asks for it. It prints nothing and never closes itself: the
/// choice goes to the caller's action, which prints and closes the dialog.
class SelectPrinterFromListModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the dialog's opener")
    Q_PROPERTY(pdv::PrinterPickListModel *impressoras READ impressorasModel CONSTANT)
    Q_PROPERTY(bool hasImpressoras READ hasImpressoras NOTIFY impressorasChanged)
    Q_PROPERTY(QString omitidosTexto READ omitidosTexto NOTIFY impressorasChanged)
    Q_PROPERTY(bool showPrintMode READ showPrintMode CONSTANT)
    Q_PROPERTY(bool isResumida READ isResumida NOTIFY isResumidaChanged)
    Q_PROPERTY(bool isImprimindo READ isImprimindo NOTIFY isImprimindoChanged)
public:
    using OnPrinterSelected = std::function<QCoro::Task<>(ImpressoraEntityStruct)>;
    using OnPrintWithMode = std::function<QCoro::Task<>(ImpressoraEntityStruct, bool isDetalhada)>;

    struct Options {
        OnPrinterSelected onPrinterSelected{};
        bool showPrintMode = false;
        OnPrintWithMode onPrintWithMode{};
    };

    /// The database source and the notifier must outlive the model.
    SelectPrinterFromListModel(const AppDatabaseSource &databases, Notifier &notifier, Options options,
                               QObject *parent = nullptr);

    [[nodiscard]] PrinterPickListModel *impressorasModel() const { return m_impressoras; }
    [[nodiscard]] bool hasImpressoras() const { return !m_impressoras->impressoras().empty(); }
    /// How many printers could not be read and were left out; empty when none was.
    [[nodiscard]] const QString &omitidosTexto() const { return m_omitidosTexto; }
    [[nodiscard]] bool showPrintMode() const { return m_options.showPrintMode; }
    [[nodiscard]] bool isResumida() const { return m_isResumida; }
    [[nodiscard]] bool isImprimindo() const { return m_imprimindo; }
    [[nodiscard]] const std::optional<ImpressoraEntityStruct> &selecionada() const { return m_selecionada; }

    /// After the first frame.
    Q_INVOKABLE void start();
    Q_INVOKABLE void selecionar(int row);
    Q_INVOKABLE void escolherDetalhada();
    Q_INVOKABLE void escolherResumida();
    /// "Imprimir": the button shows its ring until the caller's action ends, and ignores presses meanwhile.
    Q_INVOKABLE QCoro::QmlTask imprimir();
    /// The close control and "Cancelar".
    Q_INVOKABLE void fechar();

    /// Reads the printers; a failure leaves the list empty and says why.
    [[nodiscard]] QCoro::Task<> load();
    [[nodiscard]] QCoro::Task<> imprimirAsync();

signals:
    void impressorasChanged();
    void isResumidaChanged();
    void isImprimindoChanged();
    /// The dialog should close with no result.
    void closeRequested();

private:
    void setResumida(bool resumida);
    void setImprimindo(bool imprimindo);

    const AppDatabaseSource &m_databases;
    Notifier &m_notifier;
    Options m_options;
    PrinterPickListModel *m_impressoras;
    std::optional<ImpressoraEntityStruct> m_selecionada;
    QString m_omitidosTexto;
    bool m_isResumida = true;
    bool m_imprimindo = false;
};

} // namespace pdv
