#pragma once

#include <QString>

namespace pdv {

/// The card brands of the NFC-e brand table, in the table's order.
enum class BandeirasDisponiveis {
    visa,
    mastercard,
    americanExpress,
    sorocred,
    dinersClub,
    elo,
    hipercard,
    aura,
    cabal,
    alelo,
    banesCard,
    calcard,
    credz,
    discover,
    goodcard,
    greencard,
    hiper,
    jcb,
    mais,
    maxvan,
    policard,
    redeCompras,
    sodexo,
    valeCard,
    verocheque,
    vr,
    ticket,
    outros,
};

/// The brand's two-character code in the NFC-e brand table: "01" to "27", "99" for outros.
[[nodiscard]] QString codigo(BandeirasDisponiveis bandeira);

/// The card brand of a payment. Never unknown: whatever can't be resolved is outros.
class BandeiraCartao {
public:
    BandeiraCartao() = default;
    explicit BandeiraCartao(BandeirasDisponiveis bandeira) : m_bandeira(bandeira) {}

    /// The brand of a table code, spaces around it ignored; any other code is outros.
    [[nodiscard]] static BandeiraCartao fromCodigo(const QString &codigo);
    /// The brand of the text an acquirer's terminal reports ("Visa Electron", "MASTERCARD_CREDIT"…): the
    /// text is upper-cased and stripped of separators and of the words CREDIT, DEBIT, CARD and NETWORK,
    /// then matched against the known spellings and a few patterns; the rest is outros.
    [[nodiscard]] static BandeiraCartao fromSdk(const QString &texto);

    [[nodiscard]] BandeirasDisponiveis bandeira() const noexcept { return m_bandeira; }
    [[nodiscard]] QString codigo() const { return pdv::codigo(m_bandeira); }

    friend bool operator==(const BandeiraCartao &, const BandeiraCartao &) = default;

private:
    BandeirasDisponiveis m_bandeira = BandeirasDisponiveis::outros;
};

} // namespace pdv
