#pragma once

namespace pdv {

class VendaDomain;

/// Tells whether a sale being edited holds anything that its stored copy lacks, so that a screen can ask
/// before leaving without saving.
class DeltaVendaCalculator {
public:
    /// True when a line of `editada` (a removed one counting 0) holds more than the stored line of the
    /// same id, or one of its complements more than the stored complement of the same id in that line.
    /// A line or complement that is not stored counts as stored with 0; without a stored copy every line
    /// counts. Lowered quantities, removed lines and removed complements are never new. Quantities within
    /// 1e-9 of each other are equal: they are doubles added up by the screens.
    [[nodiscard]] bool hasNewItems(const VendaDomain &editada, const VendaDomain *armazenada) const;
    /// True when the client (its id or name) or the identification of `editada` differs from the stored
    /// copy's, a missing one counting as empty; without a stored copy, when it names either.
    [[nodiscard]] bool hasChangedIdentification(const VendaDomain &editada, const VendaDomain *armazenada) const;
};

} // namespace pdv
