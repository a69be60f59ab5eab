// The CPF/CNPJ field as its dialogs drive it: what it shows while the operator types and when the input
// loses the focus, and the busy state and error handling around storing the document.
#include "components/documento_cpf_cnpj_interaction/documento_cpf_cnpj_interaction_controller.h"
#include "shared/errors/errors.h"
#include "support/run_task.h"

#include <QPromise>
#include <gtest/gtest.h>

#include <QCoro/QCoroFuture>

namespace pdv::test::documento_field {
namespace {

// One text with what the field must show at two moments, while it is typed and after the focus is
// lost. An incomplete text differs between them: it is silent at first and reported on leaving.
struct Digitado {
    const char *texto;        // as the mask leaves it in the input
    const char *aoDigitar;    // the message once typed; "" for none
    bool validoAoDigitar;
    const char *aoSair;       // the message after the input loses the focus
};

// Drives one controller that starts with an empty document. Its change callback only counts, so
// the tests can tell whether the view would have been asked to draw again.
class DocumentoField : public ::testing::Test {
protected:
    DocumentoField() { controller.initialize({}, [this] { ++redraws; }); }

    DocumentoCpfCnpjFieldModel &field() { return *controller.fieldModel(); }

    DocumentoCpfCnpjInteractionController controller;
    int redraws = 0;
};

TEST_F(DocumentoField, showsAMessageOnlyAtACompleteLengthAndValidatesWhatIsLeftOnBlur) {
    // The documents include a CNPJ with letters. Its last two places must still be digits:
    // "12.ABC.345/01DE-35" is valid, while the same text ending in "3A" gets the message about
    // characters and not the one about an invalid CNPJ.
    const Digitado casos[] = {
        {"529.982.247-25", "CPF válido.", true, "CPF válido."},
        {"529.982.247-24", "CPF inválido", false, "CPF inválido"},
        {"12.ABC.345/01DE-35", "CNPJ válido.", true, "CNPJ válido."},
        {"11.222.333/0001-81", "CNPJ válido.", true, "CNPJ válido."},
        {"11.222.333/0001-80", "CNPJ inválido", false, "CNPJ inválido"},
        {"12.ABC.345/01DE-3A", "CNPJ deve conter 14 caracteres válidos", false, "CNPJ deve conter 14 caracteres válidos"},
        {"123", "", false, "CPF incompleto para validar"},
        {"529.982.247-2", "", false, "CPF incompleto para validar"},
        {"12.345.678/9012", "", false, "CNPJ incompleto para validar"},
        // A letter makes it a CNPJ at once, and nothing shows before the 14th character.
        {"12.A", "", false, "CNPJ incompleto para validar"},
        {"", "", false, ""},
        {"   ", "", false, ""},
    };
    for (const Digitado &caso : casos) {
        SCOPED_TRACE(caso.texto);
        // The controller is shared by the rows, so the text and message of the row before are
        // removed first.
        field().clear();
        field().handleChanged(QString::fromUtf8(caso.texto));
        EXPECT_EQ(field().mensagem(), QString::fromUtf8(caso.aoDigitar));
        EXPECT_EQ(field().isValid(), caso.validoAoDigitar);
        // The clear button follows validity, so a wrong or half-typed document does not offer it.
        EXPECT_EQ(field().showClearButton(), caso.validoAoDigitar);
        // This stands for the input losing the focus. An incomplete text gets its message at this
        // point, and a text of blanks stays without one, as it counts as no document.
        field().setFocused(false);
        EXPECT_EQ(field().mensagem(), QString::fromUtf8(caso.aoSair));
        // Only a failure is an error text: the green line is not one.
        EXPECT_EQ(field().errorText().isEmpty(), QString::fromUtf8(caso.aoSair).endsWith(QStringLiteral("válido.")) ||
                                                     QString::fromUtf8(caso.aoSair).isEmpty());
    }
}

TEST_F(DocumentoField, leavingTheCompleteLengthDropsTheMessageAndTheTypeFollowsTheText) {
    field().handleChanged(QStringLiteral("529.982.247-24"));
    ASSERT_EQ(field().errorText(), QStringLiteral("CPF inválido"));
    const int antes = redraws;
    // One digit less leaves ten, so the text is no longer complete and the message about the
    // eleven digits before must go. The redraw count has to grow as well, or the view would keep
    // showing the old message.
    field().handleChanged(QStringLiteral("529.982.247-2"));
    EXPECT_EQ(field().errorText(), QString());
    EXPECT_FALSE(field().isValid());
    EXPECT_GT(redraws, antes);
    EXPECT_EQ(field().tipoLabel(), QStringLiteral("CPF"));
    // The extra digit makes twelve, one more than a CPF holds, so the text is now taken for a
    // CNPJ. Below, "1a" becomes one with just two characters, because a letter decides it, in
    // lower case too.
    field().handleChanged(QStringLiteral("529.982.247-255"));
    EXPECT_EQ(field().tipoLabel(), QStringLiteral("CNPJ"));
    field().handleChanged(QStringLiteral("1a"));
    EXPECT_EQ(field().tipoLabel(), QStringLiteral("CNPJ"));
}

TEST_F(DocumentoField, aDirectWriteOfTheTextIsHandledAsAnEdit) {
    // The fiscal-options view writes the controller's text instead of calling handleChanged.
    controller.field()->setText(QStringLiteral("529.982.247-25"));
    // Validity is already up to date after the plain write, without a handleChanged call or a
    // blur.
    EXPECT_TRUE(field().isValid());
    EXPECT_EQ(controller.errorText(), QString());
}

TEST(DocumentoFieldInitialize, opensValidWithoutARedrawAndOnlyTheFirstCallFillsTheText) {
    DocumentoCpfCnpjInteractionController controller;
    int redraws = 0;
    // The document given at the start is validated at once, message and clear button included, but
    // the callback stays silent, as the view is only being set up.
    controller.initialize(QStringLiteral("529.982.247-25"), [&] { ++redraws; });
    EXPECT_TRUE(controller.fieldModel()->isValid());
    EXPECT_TRUE(controller.fieldModel()->showClearButton());
    EXPECT_EQ(controller.fieldModel()->mensagem(), QStringLiteral("CPF válido."));
    EXPECT_EQ(redraws, 0);

    int laterRedraws = 0;
    // A repeated call must not overwrite what the operator may have typed since, so its document
    // is ignored. Its callback does replace the first one, and the clear below raises laterRedraws
    // alone.
    controller.initialize(QStringLiteral("11.222.333/0001-81"), [&] { ++laterRedraws; });
    EXPECT_EQ(controller.fieldModel()->text(), QStringLiteral("529.982.247-25"));
    // The later call's callback is the one kept.
    controller.fieldModel()->clear();
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(laterRedraws, 1);

    // An invalid document is reported on opening too, without waiting for an edit or a blur.
    DocumentoCpfCnpjInteractionController invalido;
    invalido.initialize(QStringLiteral("529.982.247-24"), [] {});
    EXPECT_EQ(invalido.errorText(), QStringLiteral("CPF inválido"));
}

// The emptied field is the operator's "no document": it is stored as none, and an invalid document shown
// before (one that came from another terminal) no longer holds the sale back.
TEST_F(DocumentoField, validateAndPersistStoresAValidDocumentOrNoneWithTheBusyFlagAround) {
    QStringList stored;
    std::vector<bool> busyWhileStoring;
    std::vector<bool> valores;
    // Records each call and reads the busy flag from inside, the one moment at which it must be
    // on. The lambda is a coroutine whose captures live in the closure, so it is kept in a named
    // variable that outlives the tasks.
    auto persist = [&](QString documento, bool valor) -> QCoro::Task<bool> {
        stored << documento;
        valores.push_back(valor);
        busyWhileStoring.push_back(controller.busy());
        co_return true;
    };

    field().handleChanged(QStringLiteral("529.982.247-24"));
    // An invalid document gives false before persist is reached, which the empty list confirms.
    EXPECT_FALSE(runTask(controller.validateAndPersistIfNeeded(true, persist)));
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_EQ(controller.errorText(), QStringLiteral("CPF inválido"));

    field().handleChanged(QStringLiteral("   "));
    EXPECT_TRUE(runTask(controller.validateAndPersistIfNeeded(true, persist)));
    // The blanks reach the store as one empty text. An empty list would mean that the store was
    // not called, and the old document would stay on the sale.
    EXPECT_EQ(stored, QStringList{QString()});
    EXPECT_EQ(controller.errorText(), QString());

    field().handleChanged(QStringLiteral("123"));
    EXPECT_FALSE(runTask(controller.validateAndPersistIfNeeded(true, persist)));
    EXPECT_EQ(controller.errorText(), QStringLiteral("CPF incompleto para validar"));

    // The outer blanks are cut off before storing, while the dots and the dash are kept. The false
    // passed below must reach persist unchanged as its second argument.
    field().handleChanged(QStringLiteral(" 529.982.247-25 "));
    EXPECT_TRUE(runTask(controller.validateAndPersistIfNeeded(false, persist)));
    EXPECT_EQ(stored, (QStringList{QString(), QStringLiteral("529.982.247-25")}));
    // Two entries for four calls: the invalid and the incomplete document added none.
    EXPECT_EQ(valores, (std::vector<bool>{true, false}));
    EXPECT_EQ(busyWhileStoring, (std::vector<bool>{true, true}));
    EXPECT_FALSE(controller.busy());
}

TEST_F(DocumentoField, aFailingStoreLeavesTheBusyFlagClearedAndGoesOnToTheCaller) {
    field().handleChanged(QStringLiteral("529.982.247-25"));
    auto persist = [](QString, bool) -> QCoro::Task<bool> {
        // The co_return after the throw is not reached, but it makes the lambda a coroutine. The
        // exception is then held in the task and raised when it is awaited, as with a real store
        // that fails.
        throw ConnectionError(QStringLiteral("sem conexão"));
        co_return true;
    };
    EXPECT_THROW((void)runTask(controller.validateAndPersistIfNeeded(true, persist)), ConnectionError);
    EXPECT_FALSE(controller.busy());
}

// Takes the exception by value, so the coroutine's frame keeps it until the task is awaited. The
// co_return after the rethrow only makes this function a coroutine.
QCoro::Task<VendaEntityStruct> falhaCom(std::exception_ptr falha) {
    std::rethrow_exception(falha);
    co_return VendaEntityStruct();
}

QCoro::Task<VendaEntityStruct> vendaCom(QString id) {
    VendaEntityStruct::Fields f;
    f.id = id;
    co_return VendaEntityStruct(f);
}

TEST_F(DocumentoField, runWithErrorHandlingTurnsEveryFailureIntoTheMessageAndNothing) {
    struct Caso {
        const char *nome;
        std::exception_ptr falha;
        const char *mensagem;
        bool viaValidacao;
    };
    // A validation error carries a text meant for the operator, which is shown as it is. Any other
    // failure is replaced by the caller's general message, so "disco cheio" does not reach the
    // screen.
    const Caso casos[] = {
        {"validação", std::make_exception_ptr(ValidationDomainError(QStringLiteral("CPF inválido"))), "CPF inválido", true},
        {"outra", std::make_exception_ptr(std::runtime_error("disco cheio")), "Não foi possível salvar o CPF/CNPJ.",
         false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        field().handleChanged(QStringLiteral("529.982.247-25"));
        ASSERT_TRUE(field().isValid());
        QStringList validacao;
        QStringList desconhecido;
        std::vector<bool> ocupado;
        auto onValidation = [&](QString m) -> QCoro::Task<> {
            validacao << m;
            // The flag is read inside the callback, because a handler that opens a dialog or
            // starts another action must find the controller free again. Checking it only after
            // the run would not show this.
            ocupado.push_back(controller.busy());
            co_return;
        };
        auto onUnknown = [&](QString m) -> QCoro::Task<> {
            desconhecido << m;
            co_return;
        };
        const std::exception_ptr falha = caso.falha;
        // This lambda is not a coroutine: it only calls falhaCom and returns its task. The
        // exception is passed on by value, so the task does not depend on the lambda's captures.
        const auto acao = [falha] { return falhaCom(falha); };
        const std::optional<VendaEntityStruct> out = runTask(controller.runWithErrorHandling(
            acao, QStringLiteral("Não foi possível salvar o CPF/CNPJ."), onValidation, onUnknown));
        EXPECT_FALSE(out.has_value());
        EXPECT_EQ(controller.errorText(), QString::fromUtf8(caso.mensagem));
        // The clear button stays beside the red message.
        EXPECT_TRUE(field().isValid());
        // Exactly one of the two callbacks gets the message, chosen by the type of the exception.
        EXPECT_EQ(validacao, caso.viaValidacao ? QStringList{QString::fromUtf8(caso.mensagem)} : QStringList());
        EXPECT_EQ(desconhecido, caso.viaValidacao ? QStringList() : QStringList{QString::fromUtf8(caso.mensagem)});
        EXPECT_FALSE(controller.busy());
        // Only the validation callback adds to this list, so in the second case it is empty and
        // the loop checks nothing.
        for (bool b : ocupado) EXPECT_FALSE(b);
    }

    // The callbacks can be left out. On success the sale returned by the action comes back as it
    // is.
    const std::optional<VendaEntityStruct> ok =
        runTask(controller.runWithErrorHandling([] { return vendaCom(QStringLiteral("v1")); }, QStringLiteral("x")));
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->id(), QStringLiteral("v1"));
}

} // namespace
} // namespace pdv::test::documento_field
