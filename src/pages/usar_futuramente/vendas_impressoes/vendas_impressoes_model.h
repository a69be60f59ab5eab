/*
 * Exposes the printing form to QML as three independent groups. Each switch is a plain property
 * with a setter and its own signal. Each printer choice is a read-only text property that follows
 * a controller, so QML changes it through the controller and not through the property. The header
 * and footer texts stay in their controllers. The same two option lists serve all three choices,
 * so a printer added there appears in each of them.
 */
#pragma once

#include "app_kit/text_field_controller.h"
#include "pages/usar_futuramente/reserved_model.h"

#include <QString>
#include <QStringList>

namespace pdv {

/// The sales printing settings: header and footer texts, three automatic-print switches and a printer for
/// three kinds of print. Every visit starts from the same values; nothing is read or kept.
class VendasImpressoesModel : public pdv::ReservedPageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(pdv::TextFieldController *textController1 READ textController1 CONSTANT)
    Q_PROPERTY(pdv::TextFieldController *textController2 READ textController2 CONSTANT)
    Q_PROPERTY(bool switchListTileValue1 READ switchListTileValue1 WRITE setSwitchListTileValue1 NOTIFY
                   switchListTileValue1Changed)
    Q_PROPERTY(bool switchListTileValue2 READ switchListTileValue2 WRITE setSwitchListTileValue2 NOTIFY
                   switchListTileValue2Changed)
    Q_PROPERTY(bool switchListTileValue3 READ switchListTileValue3 WRITE setSwitchListTileValue3 NOTIFY
                   switchListTileValue3Changed)
    Q_PROPERTY(QString dropDownValue1 READ dropDownValue1 NOTIFY dropDownValue1Changed)
    Q_PROPERTY(QString dropDownValue2 READ dropDownValue2 NOTIFY dropDownValue2Changed)
    Q_PROPERTY(QString dropDownValue3 READ dropDownValue3 NOTIFY dropDownValue3Changed)
    Q_PROPERTY(pdv::FormFieldController *dropDownValueController1 READ dropDownValueController1 CONSTANT)
    Q_PROPERTY(pdv::FormFieldController *dropDownValueController2 READ dropDownValueController2 CONSTANT)
    Q_PROPERTY(pdv::FormFieldController *dropDownValueController3 READ dropDownValueController3 CONSTANT)
    Q_PROPERTY(QList<QString> impressoraOptions READ impressoraOptions CONSTANT)
    Q_PROPERTY(QList<QString> impressoraOptionLabels READ impressoraOptionLabels CONSTANT)
public:
    // The router goes to the reserved base, whose close() uses it for "Fechar"; this class keeps
    // no reference of its own.
    explicit VendasImpressoesModel(Router &router, QObject *parent = nullptr);

    // The controllers are created once, so QML can hold on to them while the page lives.
    [[nodiscard]] TextFieldController *textController1() const { return m_textController1; }
    [[nodiscard]] TextFieldController *textController2() const { return m_textController2; }
    [[nodiscard]] bool switchListTileValue1() const { return m_switchListTileValue1; }
    [[nodiscard]] bool switchListTileValue2() const { return m_switchListTileValue2; }
    [[nodiscard]] bool switchListTileValue3() const { return m_switchListTileValue3; }
    // Setting the value already held does nothing, so a QML binding that writes back the same
    // value starts no loop of signals.
    void setSwitchListTileValue1(bool value);
    void setSwitchListTileValue2(bool value);
    void setSwitchListTileValue3(bool value);
    // Holds the value from impressoraOptions(), not the label on screen: choosing "Cozinha" gives
    // "Option 2". It is empty until a printer is chosen.
    [[nodiscard]] QString dropDownValue1() const { return m_dropDownValue1; }
    [[nodiscard]] QString dropDownValue2() const { return m_dropDownValue2; }
    [[nodiscard]] QString dropDownValue3() const { return m_dropDownValue3; }
    // Choices go in through these controllers; dropDownValue1 to dropDownValue3 have no setters.
    [[nodiscard]] FormFieldController *dropDownValueController1() const { return m_dropDownValueController1; }
    [[nodiscard]] FormFieldController *dropDownValueController2() const { return m_dropDownValueController2; }
    [[nodiscard]] FormFieldController *dropDownValueController3() const { return m_dropDownValueController3; }
    /// The printers every choice offers: the values kept, and the labels shown, by position.
    [[nodiscard]] static QStringList impressoraOptions();
    [[nodiscard]] static QStringList impressoraOptionLabels();

signals:
    // Each switch has its own signal, so changing one doesn't make QML read the other two again.
    void switchListTileValue1Changed();
    void switchListTileValue2Changed();
    void switchListTileValue3Changed();
    // Emitted after the field is updated, and not when the controller reports the text already
    // held.
    void dropDownValue1Changed();
    void dropDownValue2Changed();
    void dropDownValue3Changed();

private:
    // Owned by the model as QObject children, like the drop-down controllers below.
    TextFieldController *m_textController1;
    TextFieldController *m_textController2;
    // Only the first switch starts on; with nothing loaded, these initialisers decide what each
    // visit shows.
    bool m_switchListTileValue1 = true;
    bool m_switchListTileValue2 = false;
    bool m_switchListTileValue3 = false;
    // The three choices must stay declared before their controllers, since the constructor reads
    // each one while it builds the matching controller.
    QString m_dropDownValue1;
    QString m_dropDownValue2;
    QString m_dropDownValue3;
    // Each controller's handler writes to the field with the same number, so the pairs in the
    // constructor must match.
    FormFieldController *m_dropDownValueController1;
    FormFieldController *m_dropDownValueController2;
    FormFieldController *m_dropDownValueController3;
};

} // namespace pdv
