// Which fiscal status a sale shows, and how each status is drawn in the history and the statement.
#include "backend/schema/structs/pagamento_structs.h"
#include "backend/schema/structs/venda_structs.h"
#include "components/nota_fiscal/nota_fiscal_visual_identity.h"
#include "ui/qml_test_host.h"
#include "ui/theme/app_fonts.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace pdv {
namespace {

/// A sale record with a summary of that status (none for nullptr) and a feedback of that status and
/// reason (none when both are nullptr).
VendaEntityStruct vendaCom(const char *resumo, const char *status, const char *reason) {
    // A null pointer and an empty string mean different things here: null leaves the record out,
    // while "" builds a record whose status is empty. The case with an empty summary depends on
    // that difference.
    VendaEntityStruct::Fields f;
    if (resumo) {
        ResumoFiscalEntityStruct::Fields r;
        r.status = QString::fromUtf8(resumo);
        f.resumoFiscal = ResumoFiscalEntityStruct(std::move(r));
    }
    // Either pointer is enough to create the feedback; the field whose pointer is null keeps its
    // default.
    if (status || reason) {
        FeedbackEmissaoFiscalStruct::Fields fb;
        if (status) fb.status = QString::fromUtf8(status);
        if (reason) fb.reason = QString::fromUtf8(reason);
        f.feedbackEmissaoFiscal = FeedbackEmissaoFiscalStruct(std::move(fb));
    }
    return VendaEntityStruct(std::move(f));
}

// The first row has a summary of " emitida " against a failed feedback and still gives EMITIDA, so
// spaces and case are ignored and the summary decides. An empty or unrecognised summary gives
// UNKOWN, even where the feedback PENDING with INQUEUE would give EM_FILA by itself.
TEST(NotaFiscalVisualIdentity, theSummaryWinsOverTheFeedbackWhichIsReadLoosely) {
    // Without a summary the reason refines the status: PENDING with INQUEUE is EM_FILA, and
    // "in_queue" counts as the same reason, while PENDING with OUTRA falls back to PENDENTE.
    // IGNORED has no look of its own, so it gives UNKOWN unless the reason is recognised, as
    // "envioupara_nfe" is.
    const struct {
        const char *resumo;
        const char *status;
        const char *reason;
        StatusNotaFiscal esperado;
    } casos[] = {
        {" emitida ", "FAILED", "FAILED", StatusNotaFiscal::EMITIDA},
        {"Cancelada", nullptr, nullptr, StatusNotaFiscal::CANCELADA},
        {"inutilizada", nullptr, nullptr, StatusNotaFiscal::INUTILIZADA},
        {"", "PENDING", "INQUEUE", StatusNotaFiscal::UNKOWN},
        {"AUTORIZADA", nullptr, nullptr, StatusNotaFiscal::UNKOWN},
        {"EM_FILA", nullptr, nullptr, StatusNotaFiscal::EM_FILA},
        {nullptr, "PENDING", "INQUEUE", StatusNotaFiscal::EM_FILA},
        {nullptr, "pending", "in_queue", StatusNotaFiscal::EM_FILA},
        {nullptr, "IGNORED", " Envio_Para_Nfe ", StatusNotaFiscal::UNKOWN},
        {nullptr, "IGNORED", "envioupara_nfe", StatusNotaFiscal::ENVIADA_PARA_NFE},
        {nullptr, "PENDING", "OUTRA", StatusNotaFiscal::PENDENTE},
        {nullptr, "FAILED", "FAILED", StatusNotaFiscal::FAILED},
        {nullptr, "IGNORED", "TERMINALFISCALDISABLED", StatusNotaFiscal::UNKOWN},
        {nullptr, nullptr, nullptr, StatusNotaFiscal::UNKOWN},
    };
    for (const auto &caso : casos) {
        // Comparing the enum names makes a failure print readable statuses, and the streamed text
        // tells which row it was, with a dash for a null pointer.
        EXPECT_EQ(enumName(NotaFiscalVisualIdentity::resolveStatus(vendaCom(caso.resumo, caso.status, caso.reason))),
                  enumName(caso.esperado))
            << (caso.resumo ? caso.resumo : "-") << " / " << (caso.status ? caso.status : "-") << " / "
            << (caso.reason ? caso.reason : "-");
    }
}

// Each row holds what both variants share (glyph, colour, SEFAZ flag) beside what differs between
// them: the long label and the two box colours for the statement, the short label for the history.
TEST(NotaFiscalVisualIdentity, eachStatusHasItsGlyphColoursLabelsAndSefazFlag) {
    const struct {
        StatusNotaFiscal status;
        const char *icon;
        const char *cor;
        const char *longo;
        const char *curto;
        const char *fundo;
        const char *borda;
        bool sefaz;
    } linhas[] = {
        {StatusNotaFiscal::PENDENTE, "clipboard-clock-outline", "#dba02f", "Nota fiscal pendente", "Nota pendente",
         "#fff8ea", "#f6d9a3", false},
        {StatusNotaFiscal::EMITIDA, "receipt-text-outline", "#14ae5c", "Nota fiscal emitida", "Nota emitida", "#eff9f1",
         "#b8e2c2", false},
        {StatusNotaFiscal::CANCELADA, "receipt-text-outline", "#57636c", "Nota fiscal cancelada", "Nota cancelada",
         "#f5f6f7", "#d7dce0", true},
        {StatusNotaFiscal::REJEITADA, "receipt-text-outline", "#c34848", "Nota fiscal rejeitada", "Nota rejeitada",
         "#fff3f2", "#f2c2be", true},
        {StatusNotaFiscal::INUTILIZADA, "receipt-text-outline", "#f9a825", "Nota fiscal inutilizada", "Nota inutilizada",
         "#fff8e1", "#ffe082", true},
        {StatusNotaFiscal::UNKOWN, "help-circle-outline", "#57636c", "Status da nota indisponível",
         "Status da nota indisponível", "#f5f6f7", "#d7dce0", false},
        {StatusNotaFiscal::EM_FILA, "clock-outline", "#f57c00", "Nota fiscal na fila de processamento", "Nota em fila",
         "#fff4e5", "#ffcc80", false},
        {StatusNotaFiscal::ENVIADA_PARA_NFE, "file-upload-outline", "#1565c0",
         "Venda marcada para emissão posterior de NFe", "Enviado para NFe", "#e8f1fd", "#b3d3f7", false},
        {StatusNotaFiscal::FAILED, "alert-circle-outline", "#c34848", "Falha na emissão da nota fiscal",
         "Falha na emissão", "#fff3f2", "#f2c2be", true},
    };
    for (const auto &l : linhas) {
        // The trace adds the status name to every failure in this pass, since the expectations
        // themselves do not say which row they belong to.
        SCOPED_TRACE(enumName(l.status).toStdString());
        const auto extrato = NotaFiscalVisualIdentity::fromStatus(l.status, NotaFiscalVisualVariant::extrato);
        const auto historico = NotaFiscalVisualIdentity::fromStatus(l.status, NotaFiscalVisualVariant::historico);
        EXPECT_EQ(extrato.iconName, QString::fromLatin1(l.icon));
        EXPECT_FALSE(extrato.iconText().isEmpty());   // the glyph is bundled
        // QColor::name() leaves the alpha out, so a transparent colour would pass this comparison;
        // the next expectation checks the opacity separately.
        EXPECT_EQ(extrato.color.name(), QString::fromLatin1(l.cor));
        EXPECT_EQ(extrato.color.alpha(), 255);
        // Labels are decoded as UTF-8 because they hold accented letters; icon names and colour
        // codes are plain ASCII, for which Latin-1 gives the same text.
        EXPECT_EQ(extrato.label, QString::fromUtf8(l.longo));
        // Background and border are optional, and the statement variant must fill both for each
        // status, as they are dereferenced here without a check.
        EXPECT_EQ(extrato.backgroundColor->name(), QString::fromLatin1(l.fundo));
        EXPECT_EQ(extrato.borderColor->name(), QString::fromLatin1(l.borda));
        EXPECT_EQ(extrato.showSefazDetails, l.sefaz);

        EXPECT_EQ(historico.label, QString::fromUtf8(l.curto));
        EXPECT_EQ(historico.iconName, extrato.iconName);
        EXPECT_EQ(historico.color, extrato.color);
        // The history draws no box, so both optionals must be empty; one of them being set is
        // enough to fail.
        EXPECT_FALSE(historico.backgroundColor || historico.borderColor);
        EXPECT_EQ(historico.showSefazDetails, l.sefaz);
    }
}

TEST(NotaFiscalStatusBadge, drawsTheStatusByNameInBothVariantsWithoutWarnings) {
    // Style and fonts are set up before the first badge is created, because its glyph and text are
    // measured with them.
    test::useMaterialStyle();
    loadBundledFonts();
    // The first case leaves extrato unset and expects the short label, the second sets it and
    // expects the long one. The third passes a name that is no status and must get the UNKOWN look
    // instead of an error.
    const struct {
        const char *qml;
        const char *label;
    } casos[] = {
        {R"(NotaFiscalStatusBadge { status: "EM_FILA" })", "Nota em fila"},
        {R"(NotaFiscalStatusBadge { status: "FAILED"; extrato: true })", "Falha na emissão da nota fiscal"},
        {R"(NotaFiscalStatusBadge { status: "qualquer" })", "Status da nota indisponível"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.qml);
        // A new host for each case keeps the warnings apart. It is declared before the badge, so
        // the badge is destroyed first.
        test::QmlTestHost host;
        const auto badge = host.create(QByteArrayLiteral("import QtQuick\nimport Pdv\n") + QByteArray(caso.qml));
        // A badge that failed to load ends the whole test here, since the lines below dereference
        // it.
        ASSERT_NE(badge, nullptr);
        const auto identity = badge->property("identity").value<NotaFiscalVisualIdentity>();
        EXPECT_EQ(identity.label, QString::fromUtf8(caso.label));
        // A width above zero shows that the badge takes up room and that its properties did not
        // merely resolve.
        EXPECT_GT(qobject_cast<QQuickItem *>(badge.get())->implicitWidth(), 0.0);
        // Each QML warning becomes a failure of its own, so a broken binding is caught even when
        // the label is right.
        for (const QString &w : host.warnings()) ADD_FAILURE() << w.toStdString();
    }
}

} // namespace
} // namespace pdv
