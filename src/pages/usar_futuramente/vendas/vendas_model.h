#pragma once

#include "app_kit/page_model.h"
#include "pages/usar_futuramente/reserved_model.h"

#include <QPointer>
#include <QtQmlIntegration>

namespace pdv {

class Router;

/// The sales settings hub: four entries open a settings sheet each, the fifth leads to the sales printing
/// settings. One sheet at most is open, and each opening starts from the sheet's defaults.
class VendasModel : public pdv::PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(Sheet sheet READ sheet NOTIFY sheetChanged)
    Q_PROPERTY(pdv::ReservedSheetModel *sheetModel READ sheetModel NOTIFY sheetChanged)
public:
    enum Sheet { Nenhuma, Geral, Acrescimos, Descontos, MeiosPagamentos };
    Q_ENUM(Sheet)

    explicit VendasModel(Router &router, QObject *parent = nullptr);

    /// The open sheet; Nenhuma when none is.
    [[nodiscard]] Sheet sheet() const { return m_sheet; }
    /// The open sheet's model; null when none is open.
    [[nodiscard]] ReservedSheetModel *sheetModel() const { return m_sheetModel; }

    /// Opens the sheet with a new model, in place of any sheet that is open; Nenhuma closes the open one.
    Q_INVOKABLE void abrir(pdv::VendasModel::Sheet sheet);
    /// Closes the open sheet and lets its model go; nothing happens without one.
    Q_INVOKABLE void fecharSheet();
    /// "Impressões": the sales printing settings take the hub's place, sliding in from the right.
    Q_INVOKABLE void abrirImpressoes();
    /// The back arrow: pops the hub, or leads to "/" when nothing is below it.
    Q_INVOKABLE void voltar();

signals:
    void sheetChanged();

private:
    Router &m_router;
    Sheet m_sheet = Nenhuma;
    QPointer<ReservedSheetModel> m_sheetModel;
};

} // namespace pdv
