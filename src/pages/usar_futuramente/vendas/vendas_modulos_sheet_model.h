#pragma once

#include "pages/usar_futuramente/reserved_model.h"

#include <QStringList>

namespace pdv {

/// A sales settings sheet with a choice of the sale modules ("Balcão", "Mesa", "Delivery") it applies to.
class VendasModulosSheetModel : public pdv::ReservedSheetModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(pdv::FormFieldController *checkboxGroupValueController READ checkboxGroupValueController CONSTANT)
    Q_PROPERTY(QList<QString> checkboxGroupValues READ checkboxGroupValues WRITE setCheckboxGroupValues NOTIFY
                   checkboxGroupValuesChanged)
    Q_PROPERTY(QList<QString> modulos READ modulos CONSTANT)
public:
    /// `ticked`: the modules ticked at opening.
    explicit VendasModulosSheetModel(const QStringList &ticked, QObject *parent = nullptr);

    [[nodiscard]] FormFieldController *checkboxGroupValueController() const { return m_checkboxGroupValueController; }
    /// The ticked modules, in the order they were ticked.
    [[nodiscard]] QStringList checkboxGroupValues() const;
    void setCheckboxGroupValues(const QStringList &values);
    [[nodiscard]] static QStringList modulos();

signals:
    void checkboxGroupValuesChanged();

private:
    FormFieldController *m_checkboxGroupValueController;
};

} // namespace pdv
