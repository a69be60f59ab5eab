#pragma once

#include "core/print/domain/enums/printer_enums.h"
#include "core/print/domain/value_objects/ethernet_connection.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>

#include <functional>
#include <optional>

namespace pdv {

class Clock;
class ImpressoraEntityStruct;

/// A printer form's texts as typed, for ImpressoraEntity::create.
struct ImpressoraEntityInput {
    bool ativo = false;
    QString id{};   // empty for a new printer
    bool imprimirSenha = false;
    QString ip{};
    QString modelo{};
    bool modoFicha = false;
    QString nome{};
    QString porta{};
    QString tipoConexao{};
    std::optional<QString> windowsPrinterName{};
};

/// A thermal printer as this terminal is set up to use it. Two entities are the same printer when their
/// internal codes are equal, whatever else differs (the order routing keys its map by it).
struct ImpressoraEntity {
    QString id{};
    QString nome{};
    PrinterModel modelo = PrinterModel::generico;
    QString codigoInterno{};
    bool ativo = false;
    bool modoFicha = false;   // counter sales print one token ticket per unit
    bool imprimirSenha = false;   // its tickets carry the order number
    PrinterConnectionType tipoConexao = PrinterConnectionType::ethernet;
    EthernetConnection ethernetConnection{};   // present for usb printers too
    std::optional<QString> windowsPrinterName{};   // the spooler's name of a usb printer
    QDateTime dataCriacao{};
    QDateTime dataAtualizacao{};

    bool operator==(const ImpressoraEntity &other) const { return codigoInterno == other.codigoInterno; }

    /// Six letters A-Z, each from the system's secure random source.
    using CodigoSource = std::function<QString()>;
    [[nodiscard]] static QString newCodigoInterno();

    /// A printer from the form. Checks, in order: name ("Nome é obrigatório"), model given ("Modelo é
    /// obrigatório"), connection type ("Tipo de conexão a impressora não suportada"), model name ("Modelo
    /// impressora não suportada"), then address and port trimmed, empty ones as 192.168.1.100 and 9100,
    /// for usb printers too. A new internal code every time; an empty id gets a version-4 UUID; both dates
    /// are the clock's time in UTC.
    [[nodiscard]] static ImpressoraEntity create(const ImpressoraEntityInput &input, const Clock &clock,
                                                 const CodigoSource &codigo = newCodigoInterno);
    /// The screens' record as an entity. The dates are read first (dataAtualizacao, then dataCriacao): a
    /// missing, empty or non-ISO one fails with ValidationDomainError before any other check. Missing
    /// flags are false, missing texts empty; address and port as in create; an empty Windows name is none.
    [[nodiscard]] static ImpressoraEntity fromStruct(const ImpressoraEntityStruct &record);
    /// Enumerations by name, the port in decimal, the dates in ISO-8601 ("Z" for UTC).
    [[nodiscard]] ImpressoraEntityStruct toStruct() const;
};

[[nodiscard]] inline size_t qHash(const ImpressoraEntity &impressora, size_t seed = 0) noexcept {
    return qHash(impressora.codigoInterno, seed);
}

}   // namespace pdv

template <> struct std::hash<pdv::ImpressoraEntity> {
    size_t operator()(const pdv::ImpressoraEntity &impressora) const noexcept {
        return qHash(impressora.codigoInterno);
    }
};
