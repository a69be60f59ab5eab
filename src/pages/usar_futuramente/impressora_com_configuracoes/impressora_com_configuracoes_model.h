/*
 * Exposes the printer form to QML in two ways. The switch is a plain property written through its
 * setter, while the drop-down, the radio button, the texts and the checkbox groups are edited
 * through controllers that stay the same objects for the model's whole life. The drop-down's text
 * and the two ticked lists are read-only properties with their own signals, fed by those
 * controllers. The radio button's choice has no such property and is read from its controller.
 */
#pragma once

#include "app_kit/text_field_controller.h"
#include "backend/schema/structs/terminal_config_structs.h"
#include "pages/usar_futuramente/reserved_model.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace pdv {

/// A printer's settings. Only the printer's name comes from the record given: every control starts from
/// the same values whatever the printer, and nothing is kept, sent or deleted.
class ImpressoraComConfiguracoesModel : public pdv::ReservedPageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(QString nomeImpressora READ nomeImpressora CONSTANT)
    Q_PROPERTY(bool switchListTileValue READ switchListTileValue WRITE setSwitchListTileValue NOTIFY
                   switchListTileValueChanged)
    Q_PROPERTY(QString dropDownValue READ dropDownValue NOTIFY dropDownValueChanged)
    Q_PROPERTY(pdv::FormFieldController *dropDownValueController READ dropDownValueController CONSTANT)
    Q_PROPERTY(QList<QString> modeloOptions READ modeloOptions CONSTANT)
    Q_PROPERTY(pdv::FormFieldController *radioButtonValueController READ radioButtonValueController CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *textController1 READ textController1 CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *textController2 READ textController2 CONSTANT)
    Q_PROPERTY(pdv::FormFieldController *checkboxGroupValueController1 READ checkboxGroupValueController1 CONSTANT)
    Q_PROPERTY(pdv::FormFieldController *checkboxGroupValueController2 READ checkboxGroupValueController2 CONSTANT)
    Q_PROPERTY(QList<QString> checkboxGroupValues1 READ checkboxGroupValues1 NOTIFY checkboxGroupValues1Changed)
    Q_PROPERTY(QList<QString> checkboxGroupValues2 READ checkboxGroupValues2 NOTIFY checkboxGroupValues2Changed)
public:
    // The record is read during construction only and isn't kept, so later changes to it don't
    // reach the page.
    ImpressoraComConfiguracoesModel(Router &router, const std::optional<ImpressoraEntityStruct> &editImpressora,
                                    QObject *parent = nullptr);

    /// The printer's `nome`, or "Indisponível" without a printer or with an empty name.
    [[nodiscard]] QString nomeImpressora() const { return m_nomeImpressora; }
    [[nodiscard]] bool switchListTileValue() const { return m_switchListTileValue; }
    void setSwitchListTileValue(bool value);
    // A copy of the drop-down controller's choice, empty until an option is chosen.
    [[nodiscard]] QString dropDownValue() const { return m_dropDownValue; }
    [[nodiscard]] FormFieldController *dropDownValueController() const { return m_dropDownValueController; }
    [[nodiscard]] static QStringList modeloOptions();
    /// The connection kind: "Ethernet" or "USB".
    [[nodiscard]] FormFieldController *radioButtonValueController() const { return m_radioButtonValueController; }
    // Neither text controller is connected to a signal of this class, so typing changes no
    // property here.
    [[nodiscard]] TextFieldController *textController1() const { return m_textController1; }
    [[nodiscard]] TextFieldController *textController2() const { return m_textController2; }
    [[nodiscard]] FormFieldController *checkboxGroupValueController1() const { return m_checkboxGroupValueController1; }
    [[nodiscard]] FormFieldController *checkboxGroupValueController2() const { return m_checkboxGroupValueController2; }
    /// The ticked options of "Características" and of "Margens", in the order they were ticked.
    [[nodiscard]] QStringList checkboxGroupValues1() const;
    [[nodiscard]] QStringList checkboxGroupValues2() const;

    // The form QML calls; it wraps excluirAsync, which C++ code can await directly.
    Q_INVOKABLE QCoro::QmlTask excluir();
    [[nodiscard]] QCoro::Task<> excluirAsync();

signals:
    // Emitted by the setter after the new value is stored, so a handler reads the new one.
    void switchListTileValueChanged();
    void dropDownValueChanged();
    // Passes on the controller's valueChanged without comparing the lists.
    void checkboxGroupValues1Changed();
    void checkboxGroupValues2Changed();

private:
    // Set once in the constructor, which lets its property be CONSTANT.
    QString m_nomeImpressora;
    bool m_switchListTileValue = true;
    // Must stay declared before m_dropDownValueController, whose construction reads this field.
    QString m_dropDownValue;
    // This controller and the five below are children of the model: Qt deletes them with it, so no
    // destructor is needed.
    FormFieldController *m_dropDownValueController;
    FormFieldController *m_radioButtonValueController;
    TextFieldController *m_textController1;
    TextFieldController *m_textController2;
    FormFieldController *m_checkboxGroupValueController1;
    FormFieldController *m_checkboxGroupValueController2;
};

} // namespace pdv
