/*
 * Turns a sale's fiscal state into something drawable in two steps. The status is resolved from
 * the fiscal summary or, without one, from the emission feedback; a fixed table then gives that
 * status its glyph, colours, labels and Sefaz flag. The variant decides how much of the row
 * reaches the identity. QML enters at the second step through the singleton, with the status given
 * by name. Whatever cannot be recognised becomes UNKOWN, which has a row of its own, so drawing
 * needs no special case.
 */
#include "nota_fiscal_visual_identity.h"

#include "app_kit/theme/app_theme.h"
#include "backend/schema/structs/pagamento_structs.h"
#include "backend/schema/structs/venda_structs.h"
#include "ui/theme/mdi_font.h"

namespace pdv {

namespace {

/// One row of the table of statuses; colours as opaque RGB.
struct NotaFiscalVisualRow {
    // The texts point at string literals, which live as long as the program, so a row can be
    // returned by value without owning anything.
    const char *icon;
    QRgb color;
    const char *longLabel;
    const char *shortLabel;
    QRgb background;
    QRgb border;
    // True for CANCELADA, REJEITADA, INUTILIZADA and FAILED; it reaches showSefazDetails in both
    // variants.
    bool sefaz;
};

NotaFiscalVisualRow notaFiscalVisualRow(StatusNotaFiscal status) {
    using namespace LightModeTheme;
    // Without a default label, compilers can warn about a status that was given no case here.
    switch (status) {
    case StatusNotaFiscal::PENDENTE:
        return {"clipboard-clock-outline", warning, "Nota fiscal pendente", "Nota pendente", 0xFFFFF8EA, 0xFFF6D9A3, false};
    case StatusNotaFiscal::EMITIDA:
        return {"receipt-text-outline", success, "Nota fiscal emitida", "Nota emitida", 0xFFEFF9F1, 0xFFB8E2C2, false};
    case StatusNotaFiscal::CANCELADA:
        return {"receipt-text-outline", 0xFF57636C, "Nota fiscal cancelada", "Nota cancelada", 0xFFF5F6F7, 0xFFD7DCE0, true};
    case StatusNotaFiscal::REJEITADA:
        return {"receipt-text-outline", error, "Nota fiscal rejeitada", "Nota rejeitada", 0xFFFFF3F2, 0xFFF2C2BE, true};
    case StatusNotaFiscal::INUTILIZADA:
        return {"receipt-text-outline", 0xFFF9A825, "Nota fiscal inutilizada", "Nota inutilizada", 0xFFFFF8E1,
                0xFFFFE082, true};
    case StatusNotaFiscal::UNKOWN: break;
    case StatusNotaFiscal::EM_FILA:
        return {"clock-outline", 0xFFF57C00, "Nota fiscal na fila de processamento", "Nota em fila", 0xFFFFF4E5,
                0xFFFFCC80, false};
    case StatusNotaFiscal::ENVIADA_PARA_NFE:
        return {"file-upload-outline", 0xFF1565C0, "Venda marcada para emissão posterior de NFe", "Enviado para NFe",
                0xFFE8F1FD, 0xFFB3D3F7, false};
    case StatusNotaFiscal::FAILED:
        return {"alert-circle-outline", error, "Falha na emissão da nota fiscal", "Falha na emissão", 0xFFFFF3F2,
                0xFFF2C2BE, true};
    }
    // Reached by UNKOWN and by a value outside the enum; long and short labels are the same.
    return {"help-circle-outline", secondaryText, "Status da nota indisponível", "Status da nota indisponível",
            0xFFF5F6F7, 0xFFD7DCE0, false};
}

/// Trimmed, upper-cased and without "_", so "in_queue" and " InQueue " read alike.
QString feedbackWord(const QString &text) { return text.trimmed().toUpper().remove(u'_'); }

} // namespace

QString NotaFiscalVisualIdentity::iconText() const { return MdiFont::glyph(iconName); }

StatusNotaFiscal NotaFiscalVisualIdentity::resolveStatus(const VendaEntityStruct &venda) {
    if (venda.hasResumoFiscal()) {
        // The underscore stays, since status names carry it: " em_fila " becomes "EM_FILA", where
        // feedbackWord would give "EMFILA".
        const QString status = venda.resumoFiscal().status().trimmed().toUpper();
        return statusNotaFiscalFromName(status).value_or(StatusNotaFiscal::UNKOWN);
    }
    const bool hasFeedback = venda.hasFeedbackEmissaoFiscal();
    const QString status = hasFeedback ? feedbackWord(venda.feedbackEmissaoFiscal().status()) : QString();
    const QString reason = hasFeedback ? feedbackWord(venda.feedbackEmissaoFiscal().reason()) : QString();
    // The reason is tested before the status because it is the more specific: status "PENDING"
    // with reason "IN_QUEUE" gives EM_FILA, not PENDENTE.
    if (reason == QLatin1String("ENVIOUPARANFE")) return StatusNotaFiscal::ENVIADA_PARA_NFE;
    if (reason == QLatin1String("INQUEUE")) return StatusNotaFiscal::EM_FILA;
    if (status == QLatin1String("PENDING")) return StatusNotaFiscal::PENDENTE;
    if (status == QLatin1String("FAILED")) return StatusNotaFiscal::FAILED;
    return StatusNotaFiscal::UNKOWN;
}

NotaFiscalVisualIdentity NotaFiscalVisualIdentity::fromStatus(StatusNotaFiscal status, NotaFiscalVisualVariant variant) {
    const NotaFiscalVisualRow row = notaFiscalVisualRow(status);
    const bool extrato = variant == NotaFiscalVisualVariant::extrato;
    NotaFiscalVisualIdentity identity;
    identity.iconName = QString::fromLatin1(row.icon);
    identity.color = QColor::fromRgb(row.color);
    // The labels hold accented letters in UTF-8, which fromLatin1 would break into two characters
    // each; the icon names are plain ASCII.
    identity.label = QString::fromUtf8(extrato ? row.longLabel : row.shortLabel);
    // For historico both colours stay unset, which is what makes hasBox() false and the colour
    // getters transparent.
    if (extrato) {
        identity.backgroundColor = QColor::fromRgb(row.background);
        identity.borderColor = QColor::fromRgb(row.border);
    }
    identity.showSefazDetails = row.sefaz;
    return identity;
}

NotaFiscalVisualIdentity NotaFiscalVisual::of(const QString &status, bool extrato) {
    return NotaFiscalVisualIdentity::fromStatus(
        statusNotaFiscalFromName(status).value_or(StatusNotaFiscal::UNKOWN),
        extrato ? NotaFiscalVisualVariant::extrato : NotaFiscalVisualVariant::historico);
}

} // namespace pdv
