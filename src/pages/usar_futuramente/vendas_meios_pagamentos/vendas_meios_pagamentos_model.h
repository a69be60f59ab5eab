#pragma once

#include "pages/usar_futuramente/vendas/vendas_modulos_sheet_model.h"

#include <QString>
#include <QStringList>

namespace pdv {

/// The payment-means settings sheet: the payment company, and the sale modules that take payment means
/// ("Balcão" ticked at opening).
class VendasMeiosPagamentosModel : public pdv::VendasModulosSheetModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sales settings hub")
    Q_PROPERTY(QString dropDownValue READ dropDownValue NOTIFY dropDownValueChanged)
    Q_PROPERTY(pdv::FormFieldController *dropDownValueController READ dropDownValueController CONSTANT)
    Q_PROPERTY(QList<QString> empresaOptions READ empresaOptions CONSTANT)
    Q_PROPERTY(QList<QString> empresaOptionLabels READ empresaOptionLabels CONSTANT)
public:
    explicit VendasMeiosPagamentosModel(QObject *parent = nullptr);

    /// The chosen company's value (not its label); empty until one is chosen.
    [[nodiscard]] QString dropDownValue() const { return m_dropDownValue; }
    [[nodiscard]] FormFieldController *dropDownValueController() const { return m_dropDownValueController; }
    /// The payment companies: the values kept, and the labels shown, by position.
    [[nodiscard]] static QStringList empresaOptions();
    [[nodiscard]] static QStringList empresaOptionLabels();

signals:
    void dropDownValueChanged();

private:
    QString m_dropDownValue;
    FormFieldController *m_dropDownValueController;
};

} // namespace pdv
