// The consumer-document dialog as its model sees it: save, removal and closing over real sales and the
// real use cases, with the error sheet faked.
#include "components/cpf_cnpj_modal/cpf_cnpj_modal_model.h"
#include "fakes/fake_dialogs.h"
#include "support/run_task.h"
#include "unit/app_kit/actions/venda_actions_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace pdv::test::cpf_cnpj_modal {
namespace {

// The dialog's model is opened on a sale, given text through its field and then told to save,
// clear or close. A successful save or removal leaves the changed sale in the model, while a
// refused one leaves it unset and shows the reason. Closing is just a signal that a spy counts, so
// the model lives on and its result can be read afterwards, or a second save made. The
// asynchronous steps are run to their end before anything is checked.
VendaEntityStruct vendaComDocumento(std::optional<QString> documento) {
    VendaEntityStruct venda = vendaBalcaoCom({});
    venda.setDocumentoCpfCnpj(std::move(documento));
    return venda;
}

class CpfCnpjModal : public ::testing::Test {
protected:
    std::unique_ptr<CpfCnpjModalModel> open(std::optional<QString> documento) {
        auto model = std::make_unique<CpfCnpjModalModel>(CpfCnpjModalServices{clock, dialogs, notifier},
                                                         vendaComDocumento(std::move(documento)));
        // Each opening replaces the spy, so the count starts from zero and belongs to the latest
        // model.
        closes = std::make_unique<QSignalSpy>(model.get(), &CpfCnpjModalModel::closeRequested);
        return model;
    }
    static void type(CpfCnpjModalModel &model, const QString &texto) {
        // Enters where the field receives its edits, so layout and validation run as they would on
        // typing.
        model.documentoController()->fieldModel()->handleChanged(texto);
    }

    VirtualTime clock;
    FakeDialogHost dialogs;
    FakeNotifier notifier;
    std::unique_ptr<QSignalSpy> closes;
};

TEST_F(CpfCnpjModal, aSaleWithADocumentOpensWithItFilledAndValid) {
    const auto model = open(QStringLiteral("529.982.247-25"));
    const DocumentoCpfCnpjFieldModel &field = *model->documentoController()->fieldModel();
    EXPECT_EQ(field.text(), QStringLiteral("529.982.247-25"));
    EXPECT_TRUE(field.isValid());
    EXPECT_TRUE(field.showClearButton());
}

TEST_F(CpfCnpjModal, saveClosesWithTheFormattedDocumentOrStaysOpenWithTheReason) {
    struct Caso {
        const char *digitado;
        std::optional<QString> documentoSalvo;   // none: the dialog stays open
        const char *mensagemNoCampo;
        const char *folha;                        // the error sheet, "" for none
    };
    // The refused CPF has its eleven digits but ends in 24 where the check digits call for 25.
    // Twelve digits are too many for a CPF, so they are judged as a CNPJ, two short of fourteen.
    // The CNPJ with letters is accepted as written.
    const Caso casos[] = {
        {"52998224725", QStringLiteral("529.982.247-25"), "", ""},
        {"12.ABC.345/01DE-35", QStringLiteral("12.ABC.345/01DE-35"), "", ""},
        {"529.982.247-24", std::nullopt, "CPF inválido", "Atenção | CPF inválido"},
        {"123456789012", std::nullopt, "CNPJ incompleto para validar", "Atenção | CNPJ incompleto para validar"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.digitado);
        notifier.sheets.clear();
        // Opened with another valid document, so the one saved can come from the typed text alone.
        const auto model = open(QStringLiteral("111.444.777-35"));
        type(*model, QString::fromUtf8(caso.digitado));
        runTask(model->salvarAsync());
        EXPECT_EQ(closes->count(), caso.documentoSalvo ? 1 : 0);
        EXPECT_EQ(notifier.sheets, QString::fromUtf8(caso.folha).isEmpty() ? QStringList()
                                                                           : QStringList{QString::fromUtf8(caso.folha)});
        // The reason appears both under the field and in the sheet; after a good save the field
        // has none.
        EXPECT_EQ(model->documentoController()->errorText(), QString::fromUtf8(caso.mensagemNoCampo));
        // Released after a refusal too, otherwise the operator could not correct the document and
        // try again.
        EXPECT_FALSE(model->busy());
        if (caso.documentoSalvo) {
            ASSERT_TRUE(model->vendaAtualizada().has_value());
            EXPECT_EQ(model->vendaAtualizada()->documentoCpfCnpj(), *caso.documentoSalvo);
            // The result is the same sale with a new document, not a new sale.
            EXPECT_EQ(model->vendaAtualizada()->id(), QStringLiteral("venda-b1"));
        } else {
            EXPECT_FALSE(model->vendaAtualizada().has_value());
        }
    }
}

// The field emptied and "Salvar": the document leaves the sale, for a counter sale, a table and a shared
// table alike; a sale that had none is asked for one.
TEST_F(CpfCnpjModal, savingTheEmptiedFieldTakesTheDocumentOffTheSale) {
    struct Caso {
        const char *venda;
        VendaEntityStruct aberta;
    };
    VendaEntityStruct mesa = vendaMesaCom({}, false);
    mesa.setDocumentoCpfCnpj(QStringLiteral("529.982.247-25"));
    VendaEntityStruct compartilhada = vendaMesaCom({}, true);
    compartilhada.setDocumentoCpfCnpj(QStringLiteral("111.444.777-35"));
    const Caso casos[] = {
        {"balcão", vendaComDocumento(QStringLiteral("529.982.247-25"))},
        {"mesa", mesa},
        {"mesa compartilhada", compartilhada},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.venda);
        notifier.sheets.clear();
        // Built directly because these sales are not all counter sales, which is what the helper
        // makes; hence a spy of its own.
        CpfCnpjModalModel model(CpfCnpjModalServices{clock, dialogs, notifier}, caso.aberta);
        QSignalSpy fechou(&model, &CpfCnpjModalModel::closeRequested);
        // Spaces alone count as empty. Both saves run on one model: the second works from the sale
        // as opened, which still has its document, so it removes it again and asks for a second
        // close instead of asking for a document.
        for (const char *vazio : {"", "   "}) {
            type(model, QString::fromLatin1(vazio));
            runTask(model.salvarAsync());
        }
        EXPECT_EQ(fechou.count(), 2);
        EXPECT_TRUE(notifier.sheets.isEmpty()) << notifier.sheets.join(u'\n').toStdString();
        ASSERT_TRUE(model.vendaAtualizada().has_value());
        EXPECT_TRUE(model.vendaAtualizada()->documentoCpfCnpj().isEmpty());
        EXPECT_EQ(model.vendaAtualizada()->id(), caso.aberta.id());
    }

    // With nothing stored there is nothing to remove, so the same empty save is refused and the
    // dialog stays open.
    const auto semDocumento = open(std::nullopt);
    runTask(semDocumento->salvarAsync());
    EXPECT_EQ(closes->count(), 0);
    EXPECT_EQ(notifier.sheets, QStringList{QStringLiteral("Atenção | Informe um CPF ou CNPJ.")});
    EXPECT_FALSE(semDocumento->vendaAtualizada().has_value());
}

TEST_F(CpfCnpjModal, theClearControlRemovesAStoredDocumentAndKeepsTheDialogOpen) {
    const auto model = open(QStringLiteral("529.982.247-25"));
    runTask(model->limparAsync());
    EXPECT_EQ(closes->count(), 0);
    EXPECT_EQ(model->documentoController()->fieldModel()->text(), QString());
    ASSERT_TRUE(model->vendaAtualizada().has_value());
    // Either form of removal passes: the field unset, or set to empty text.
    EXPECT_FALSE(model->vendaAtualizada()->hasDocumentoCpfCnpj() &&
                 !model->vendaAtualizada()->documentoCpfCnpj().isEmpty());

    // A new save after the removal starts from the sale as opened and carries the new document.
    type(*model, QStringLiteral("11.222.333/0001-81"));
    runTask(model->salvarAsync());
    EXPECT_EQ(closes->count(), 1);
    ASSERT_TRUE(model->vendaAtualizada().has_value());
    EXPECT_EQ(model->vendaAtualizada()->documentoCpfCnpj(), QStringLiteral("11.222.333/0001-81"));
}

TEST_F(CpfCnpjModal, withoutAStoredDocumentTheClearControlOnlyEmptiesTheField) {
    const auto model = open(std::nullopt);
    type(*model, QStringLiteral("529.982.247-25"));
    ASSERT_TRUE(model->documentoController()->fieldModel()->showClearButton());
    // With no stored document the sale has nothing to change, so no updated sale is produced and
    // the typed text is simply dropped.
    runTask(model->limparAsync());
    EXPECT_EQ(model->documentoController()->fieldModel()->text(), QString());
    EXPECT_FALSE(model->documentoController()->fieldModel()->isValid());
    EXPECT_FALSE(model->vendaAtualizada().has_value());
    // Closing without a save sends the same signal as a save, so the missing updated sale is what
    // tells the two apart.
    model->fechar();
    EXPECT_EQ(closes->count(), 1);
    EXPECT_TRUE(notifier.sheets.isEmpty());
}

} // namespace
} // namespace pdv::test::cpf_cnpj_modal
