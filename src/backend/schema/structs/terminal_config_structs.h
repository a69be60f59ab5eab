/*
 * Keeps a terminal's printer records, its preferences and a set of registry counts. The
 * preferences hold an optional printer reference, which in turn holds an id and, optionally, the
 * whole printer record, so a read can pass down two levels where either may be missing. Getters
 * bridge such gaps with fallbacks, and the has-methods show what is really set. The counts are
 * plain integers, required at construction and without an absent state. No setter validates a
 * value or adjusts another field.
 */
#pragma once

// Records of the terminal's configuration: printers, preferences and registry counts.

#include "backend/schema/structs/base_struct.h"
#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace pdv {

/// A printer with this terminal's settings of it; times and port kept as text.
class ImpressoraEntityStruct final : public BaseStruct {
public:
    // Optional members let a partly filled printer be told from one with empty or false settings.
    // The order matters to positional initialization, so append new members at the end.
    struct Fields {
        std::optional<QString> id{};
        std::optional<QString> codigoInterno{};
        std::optional<QString> nome{};
        std::optional<QString> modelo{};
        std::optional<bool> ativo{};
        std::optional<bool> modoFicha{};
        std::optional<bool> imprimirSenha{};
        // Free text as far as this record goes: it does not restrict the connection kind or
        // require ip, porta or windowsPrinterName to match it. Code that opens the printer has to
        // check the combination.
        std::optional<QString> tipoConexao{};
        std::optional<QString> ip{};
        // Being text, it may be empty or not a number at all. A caller that needs a port must
        // convert it and handle a failed conversion or a value above 65535.
        std::optional<QString> porta{};
        // Not a QDateTime, so the record neither parses it nor knows its time zone. Text order
        // matches time order only if the format used sorts that way.
        std::optional<QString> dataCriacao{};
        std::optional<QString> dataAtualizacao{};
        std::optional<QString> windowsPrinterName{};
    };

    ImpressoraEntityStruct() = default;
    // Moves the strings in; passing an lvalue Fields copies it first and leaves the caller's
    // object unchanged.
    explicit ImpressoraEntityStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static ImpressoraEntityStruct fromSerializableMap(const Json &map);

    [[nodiscard]] QString id() const { return m_f.id.value_or(QString()); }
    void setId(std::optional<QString> value) { m_f.id = std::move(value); }
    [[nodiscard]] bool hasId() const { return m_f.id.has_value(); }
    [[nodiscard]] QString codigoInterno() const { return m_f.codigoInterno.value_or(QString()); }
    void setCodigoInterno(std::optional<QString> value) { m_f.codigoInterno = std::move(value); }
    [[nodiscard]] bool hasCodigoInterno() const { return m_f.codigoInterno.has_value(); }
    [[nodiscard]] QString nome() const { return m_f.nome.value_or(QString()); }
    void setNome(std::optional<QString> value) { m_f.nome = std::move(value); }
    [[nodiscard]] bool hasNome() const { return m_f.nome.has_value(); }
    [[nodiscard]] QString modelo() const { return m_f.modelo.value_or(QString()); }
    void setModelo(std::optional<QString> value) { m_f.modelo = std::move(value); }
    [[nodiscard]] bool hasModelo() const { return m_f.modelo.has_value(); }
    // A printer whose flag was never set reads as inactive. Use hasAtivo where "unknown" must not
    // be treated as switched off.
    [[nodiscard]] bool ativo() const { return m_f.ativo.value_or(false); }
    void setAtivo(std::optional<bool> value) { m_f.ativo = std::move(value); }
    [[nodiscard]] bool hasAtivo() const { return m_f.ativo.has_value(); }
    [[nodiscard]] bool modoFicha() const { return m_f.modoFicha.value_or(false); }
    void setModoFicha(std::optional<bool> value) { m_f.modoFicha = std::move(value); }
    [[nodiscard]] bool hasModoFicha() const { return m_f.modoFicha.has_value(); }
    [[nodiscard]] bool imprimirSenha() const { return m_f.imprimirSenha.value_or(false); }
    void setImprimirSenha(std::optional<bool> value) { m_f.imprimirSenha = std::move(value); }
    [[nodiscard]] bool hasImprimirSenha() const { return m_f.imprimirSenha.has_value(); }
    [[nodiscard]] QString tipoConexao() const { return m_f.tipoConexao.value_or(QString()); }
    // Changes the connection kind only; the ip, port and Windows printer name of the previous kind
    // stay stored.
    void setTipoConexao(std::optional<QString> value) { m_f.tipoConexao = std::move(value); }
    [[nodiscard]] bool hasTipoConexao() const { return m_f.tipoConexao.has_value(); }
    [[nodiscard]] QString ip() const { return m_f.ip.value_or(QString()); }
    void setIp(std::optional<QString> value) { m_f.ip = std::move(value); }
    [[nodiscard]] bool hasIp() const { return m_f.ip.has_value(); }
    // Returns empty text when no port is set, which QString::toInt turns into 0 with its ok flag
    // false. Check that flag rather than using the 0.
    [[nodiscard]] QString porta() const { return m_f.porta.value_or(QString()); }
    void setPorta(std::optional<QString> value) { m_f.porta = std::move(value); }
    [[nodiscard]] bool hasPorta() const { return m_f.porta.has_value(); }
    [[nodiscard]] QString dataCriacao() const { return m_f.dataCriacao.value_or(QString()); }
    void setDataCriacao(std::optional<QString> value) { m_f.dataCriacao = std::move(value); }
    [[nodiscard]] bool hasDataCriacao() const { return m_f.dataCriacao.has_value(); }
    [[nodiscard]] QString dataAtualizacao() const { return m_f.dataAtualizacao.value_or(QString()); }
    void setDataAtualizacao(std::optional<QString> value) { m_f.dataAtualizacao = std::move(value); }
    [[nodiscard]] bool hasDataAtualizacao() const { return m_f.dataAtualizacao.has_value(); }
    [[nodiscard]] QString windowsPrinterName() const { return m_f.windowsPrinterName.value_or(QString()); }
    void setWindowsPrinterName(std::optional<QString> value) { m_f.windowsPrinterName = std::move(value); }
    [[nodiscard]] bool hasWindowsPrinterName() const { return m_f.windowsPrinterName.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "ImpressoraEntityStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

/// A reference to a printer, with the printer's record when it was loaded.
class ImpressoraRefStruct final : public BaseStruct {
public:
    struct Fields {
        // Held separately from the id inside entity, and the two are not kept in step. After
        // setId("b") on a reference whose record has the id "a", entity().id() still gives "a".
        std::optional<QString> id{};
        std::optional<ImpressoraEntityStruct> entity{};
    };

    ImpressoraRefStruct() = default;
    explicit ImpressoraRefStruct(Fields fields) : m_f(std::move(fields)) {}

    [[nodiscard]] QString id() const { return m_f.id.value_or(QString()); }
    void setId(std::optional<QString> value) { m_f.id = std::move(value); }
    [[nodiscard]] bool hasId() const { return m_f.id.has_value(); }
    [[nodiscard]] const ImpressoraEntityStruct &entity() const {
        // An id without a record is a normal state of a reference, so this path must not
        // dereference the empty optional. hasEntity shows whether the details are real.
        return m_f.entity ? *m_f.entity : emptyStruct<ImpressoraEntityStruct>();
    }
    // Passing std::nullopt drops the record and keeps the id, so the reference still says which
    // printer is meant.
    void setEntity(std::optional<ImpressoraEntityStruct> value) { m_f.entity = std::move(value); }
    [[nodiscard]] bool hasEntity() const { return m_f.entity.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "ImpressoraRefStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

/// The terminal preferences as the preferences screen shows and edits them.
class PreferenciasTerminalStruct final : public BaseStruct {
public:
    // None of these defaults to a value here: a fresh record has them all absent, and the numbers
    // 1 and 999 appear only when a getter or the table stands in for absence.
    struct Fields {
        std::optional<ImpressoraRefStruct> impressoraFinalizacao{};
        std::optional<bool> compartilharMesas{};
        std::optional<bool> fiscalAtivo{};
        std::optional<bool> leitorHabilitado{};
        std::optional<int> senhaNumeroMin{};
        std::optional<int> senhaNumeroMax{};
        std::optional<int> senhaProximoNumero{};
    };

    PreferenciasTerminalStruct() = default;
    explicit PreferenciasTerminalStruct(Fields fields) : m_f(std::move(fields)) {}

    [[nodiscard]] const ImpressoraRefStruct &impressoraFinalizacao() const {
        // Lets a chained read such as impressoraFinalizacao().entity() go on when no printer is
        // chosen. The result is const; changes go through the setter or
        // updateImpressoraFinalizacao.
        return m_f.impressoraFinalizacao ? *m_f.impressoraFinalizacao : emptyStruct<ImpressoraRefStruct>();
    }
    // Replaces the whole reference, id and record together. To alter one of them and keep the
    // other, use updateImpressoraFinalizacao.
    void setImpressoraFinalizacao(std::optional<ImpressoraRefStruct> value) { m_f.impressoraFinalizacao = std::move(value); }
    [[nodiscard]] bool hasImpressoraFinalizacao() const { return m_f.impressoraFinalizacao.has_value(); }
    [[nodiscard]] bool compartilharMesas() const { return m_f.compartilharMesas.value_or(false); }
    void setCompartilharMesas(std::optional<bool> value) { m_f.compartilharMesas = std::move(value); }
    [[nodiscard]] bool hasCompartilharMesas() const { return m_f.compartilharMesas.has_value(); }
    [[nodiscard]] bool fiscalAtivo() const { return m_f.fiscalAtivo.value_or(false); }
    void setFiscalAtivo(std::optional<bool> value) { m_f.fiscalAtivo = std::move(value); }
    [[nodiscard]] bool hasFiscalAtivo() const { return m_f.fiscalAtivo.has_value(); }
    [[nodiscard]] bool leitorHabilitado() const { return m_f.leitorHabilitado.value_or(false); }
    void setLeitorHabilitado(std::optional<bool> value) { m_f.leitorHabilitado = std::move(value); }
    [[nodiscard]] bool hasLeitorHabilitado() const { return m_f.leitorHabilitado.has_value(); }
    // Gives 1 when unset, unlike the zero fallback of other numeric getters, so hasSenhaNumeroMin
    // is needed to tell a stored 1 from the fallback.
    [[nodiscard]] int senhaNumeroMin() const { return m_f.senhaNumeroMin.value_or(1); }
    // Stores the number without comparing it to the maximum or to the next number. With a next
    // number of 5, setting the minimum to 10 leaves it at 5, so the caller must bring it into
    // range.
    void setSenhaNumeroMin(std::optional<int> value) { m_f.senhaNumeroMin = std::move(value); }
    [[nodiscard]] bool hasSenhaNumeroMin() const { return m_f.senhaNumeroMin.has_value(); }
    // The fallback makes the range 1 to 999 when neither limit is set. If only the minimum is
    // stored, say 1000, the fallback maximum of 999 lies below it.
    [[nodiscard]] int senhaNumeroMax() const { return m_f.senhaNumeroMax.value_or(999); }
    void setSenhaNumeroMax(std::optional<int> value) { m_f.senhaNumeroMax = std::move(value); }
    [[nodiscard]] bool hasSenhaNumeroMax() const { return m_f.senhaNumeroMax.has_value(); }
    // A pure read: it does not advance the number. The fallback is the fixed 1, not the stored
    // minimum, so with a minimum of 100 and no next number it still gives 1.
    [[nodiscard]] int senhaProximoNumero() const { return m_f.senhaProximoNumero.value_or(1); }
    void setSenhaProximoNumero(std::optional<int> value) { m_f.senhaProximoNumero = std::move(value); }
    [[nodiscard]] bool hasSenhaProximoNumero() const { return m_f.senhaProximoNumero.has_value(); }

    /// Changes the closing printer's reference in place, creating an empty one first when there is none.
    template <class Update>
    void updateImpressoraFinalizacao(Update &&update) {
        // The callback receives a reference, so an object must exist before the call. It stays
        // afterwards even if the callback changes nothing, which makes hasImpressoraFinalizacao
        // true from then on.
        if (!m_f.impressoraFinalizacao) m_f.impressoraFinalizacao.emplace();
        // Runs at once on the stored object, so an edit such as setId keeps the entity already
        // there. The callback should not keep the reference, since a later
        // setImpressoraFinalizacao can invalidate it.
        update(*m_f.impressoraFinalizacao);
    }

    [[nodiscard]] const char *structName() const noexcept override { return "PreferenciasTerminalStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

/// The counts of registered items that the registration menu shows.
class ItemsCadastradosCountStruct final : public BaseStruct {
public:
    // All six arguments are ints, so a swapped pair compiles and shows up only as wrong counts.
    // The order is that of the members below.
    ItemsCadastradosCountStruct(int countProduto,
                                int countGrupoProduto,
                                int countCliente,
                                int countGrupoComplemento,
                                int countComplemento,
                                int countUsuarios)
        : m_countProduto(countProduto),
          m_countGrupoProduto(countGrupoProduto),
          m_countCliente(countCliente),
          m_countGrupoComplemento(countGrupoComplemento),
          m_countComplemento(countComplemento),
          m_countUsuarios(countUsuarios) {}

    // A plain value with no has-method beside it: 0 means a count of zero, and a count not yet
    // known cannot be expressed.
    [[nodiscard]] int countProduto() const { return m_countProduto; }
    void setCountProduto(int value) { m_countProduto = value; }
    [[nodiscard]] int countGrupoProduto() const { return m_countGrupoProduto; }
    void setCountGrupoProduto(int value) { m_countGrupoProduto = value; }
    [[nodiscard]] int countCliente() const { return m_countCliente; }
    void setCountCliente(int value) { m_countCliente = value; }
    [[nodiscard]] int countGrupoComplemento() const { return m_countGrupoComplemento; }
    void setCountGrupoComplemento(int value) { m_countGrupoComplemento = value; }
    [[nodiscard]] int countComplemento() const { return m_countComplemento; }
    void setCountComplemento(int value) { m_countComplemento = value; }
    [[nodiscard]] int countUsuarios() const { return m_countUsuarios; }
    void setCountUsuarios(int value) { m_countUsuarios = value; }

    [[nodiscard]] const char *structName() const noexcept override { return "ItemsCadastradosCountStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    // These members have no initializers and rely on the constructor to set them. A new count
    // needs an argument and an entry in its initializer list, besides its line in describe.
    int m_countProduto;
    int m_countGrupoProduto;
    int m_countCliente;
    int m_countGrupoComplemento;
    int m_countComplemento;
    int m_countUsuarios;
};

} // namespace pdv
