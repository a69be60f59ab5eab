/*
 * Builds the form's controllers once, as children of the model, and answers the two list getters
 * straight from them. The drop-down works differently: its choice is copied into a field of the
 * model, and that field is what its getter returns. Deleting takes the same controlAction path as
 * the base's save and close, and ends in a printed line.
 */
#include "pages/usar_futuramente/impressora_com_configuracoes/impressora_com_configuracoes_model.h"

#include "app_kit/app_util.h"
#include "app_kit/stdout_writer.h"
#include "app_kit/text_field_controller.h"

namespace pdv {

// Members are initialised in the order of their declaration, so m_dropDownValue is already an
// empty string when makeChoiceController reads it as the starting choice.
ImpressoraComConfiguracoesModel::ImpressoraComConfiguracoesModel(
    Router &router, const std::optional<ImpressoraEntityStruct> &editImpressora, QObject *parent)
    : ReservedPageModel(router, parent),
      m_nomeImpressora(valueOrDefault(editImpressora ? editImpressora->nome() : QString(),
                                      QStringLiteral("Indisponível"))),
      m_dropDownValueController(makeChoiceController(*this, &ImpressoraComConfiguracoesModel::m_dropDownValue,
                                                     &ImpressoraComConfiguracoesModel::dropDownValueChanged)),
      m_radioButtonValueController(new FormFieldController(QStringLiteral("Ethernet"), this)),
      m_textController1(new TextFieldController(TextCapitalization::sentences, this)),
      m_textController2(new TextFieldController(TextCapitalization::sentences, this)),
      m_checkboxGroupValueController1(
          makeListController(*this, {}, &ImpressoraComConfiguracoesModel::checkboxGroupValues1Changed)),
      m_checkboxGroupValueController2(
          makeListController(*this, {}, &ImpressoraComConfiguracoesModel::checkboxGroupValues2Changed)) {}

// The switch starts at true, so setting true first emits nothing, while setting false stores it
// and emits once.
void ImpressoraComConfiguracoesModel::setSwitchListTileValue(bool value) {
    storeValue(*this, m_switchListTileValue, value, &ImpressoraComConfiguracoesModel::switchListTileValueChanged);
}

QStringList ImpressoraComConfiguracoesModel::modeloOptions() {
    return {QStringLiteral("Bematech"),   QStringLiteral("CIS"),        QStringLiteral("Daruma"),
            QStringLiteral("Urano Portable"), QStringLiteral("Datecs"), QStringLiteral("Modo Texto"),
            QStringLiteral("Modo Gráfico")};
}

QStringList ImpressoraComConfiguracoesModel::checkboxGroupValues1() const {
    return m_checkboxGroupValueController1->value().toStringList();
}

QStringList ImpressoraComConfiguracoesModel::checkboxGroupValues2() const {
    return m_checkboxGroupValueController2->value().toStringList();
}

QCoro::QmlTask ImpressoraComConfiguracoesModel::excluir() {
    return controlAction(excluirAsync());
}

// The co_return makes this a coroutine although it awaits nothing, which gives controlAction the
// task it needs.
QCoro::Task<> ImpressoraComConfiguracoesModel::excluirAsync() {
    printButtonPressed();
    co_return;
}

} // namespace pdv
