/*
 * Gives each fiscal payment form a stored name and a display text, and finds a form from its
 * stored name. The reading goes through storedName itself, so there is no second list of names to
 * keep in step. The two texts aren't interchangeable: only the stored name can be read back.
 */
#include "core/pagamento/domain/formas_pagamento_aceitas.h"

#include "shared/errors/errors.h"

#include <array>

namespace pdv::pagamento {

// Changing one of these texts makes records that hold the old one fail in
// getFormaPagamentoFromString.
QString storedName(FormasPagamentoAceitas forma) {
    switch (forma) {
    case FormasPagamentoAceitas::CREDIT: return QStringLiteral("cartao_credito");
    case FormasPagamentoAceitas::DEBIT: return QStringLiteral("cartao_debito");
    case FormasPagamentoAceitas::PIX: return QStringLiteral("pix");
    case FormasPagamentoAceitas::MONEY: return QStringLiteral("dinheiro");
    case FormasPagamentoAceitas::VALE_ALIMENTACAO: return QStringLiteral("vale_alimentacao");
    case FormasPagamentoAceitas::VALE_REFEICAO: return QStringLiteral("vale_refeicao");
    case FormasPagamentoAceitas::VALE_PRESENTE: return QStringLiteral("vale_presente");
    case FormasPagamentoAceitas::VALE_COMBUSTIVEL: return QStringLiteral("vale_combustivel");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; it gives
    // an empty name, which can't be read back.
    return {};
}

QString displayText(FormasPagamentoAceitas forma) {
    switch (forma) {
    case FormasPagamentoAceitas::CREDIT: return QStringLiteral("Cartão de Crédito");
    case FormasPagamentoAceitas::DEBIT: return QStringLiteral("Cartão de Débito");
    case FormasPagamentoAceitas::PIX: return QStringLiteral("PIX");
    case FormasPagamentoAceitas::MONEY: return QStringLiteral("Dinheiro");
    case FormasPagamentoAceitas::VALE_ALIMENTACAO: return QStringLiteral("Vale Alimentação");
    case FormasPagamentoAceitas::VALE_REFEICAO: return QStringLiteral("Vale Refeição");
    case FormasPagamentoAceitas::VALE_PRESENTE: return QStringLiteral("Vale Presente");
    case FormasPagamentoAceitas::VALE_COMBUSTIVEL: return QStringLiteral("Vale Combustível");
    }
    return storedName(forma);
}

// Tries the eight forms in turn and compares whole texts, case included: "pix" matches on the
// third try, while the display text "PIX" matches none and throws.
FormasPagamentoAceitas getFormaPagamentoFromString(const QString &nome) {
    // A new form must be added to this list as well as to both switches, or its stored name is
    // written but refused on reading.
    static constexpr std::array all{FormasPagamentoAceitas::CREDIT,           FormasPagamentoAceitas::DEBIT,
                                    FormasPagamentoAceitas::PIX,              FormasPagamentoAceitas::MONEY,
                                    FormasPagamentoAceitas::VALE_ALIMENTACAO, FormasPagamentoAceitas::VALE_REFEICAO,
                                    FormasPagamentoAceitas::VALE_PRESENTE,    FormasPagamentoAceitas::VALE_COMBUSTIVEL};
    for (const FormasPagamentoAceitas forma : all) {
        if (storedName(forma) == nome) return forma;
    }
    // The rejected name goes into the message as received, so an empty one leaves two spaces in a
    // row there.
    throw ValueNotSupported(QStringLiteral("Forma de pagamento fiscal %1 não suportada").arg(nome));
}

} // namespace pdv::pagamento
