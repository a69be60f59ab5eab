/*
 * Keeps registry data in records whose members are all optional, so that a value never set stays
 * distinct from one set to empty text or false. Each class wraps a nested Fields aggregate: the
 * has methods report presence, most getters put a fallback in place of an absent value, and the
 * setters take an optional so that std::nullopt clears the member. Data enters whole through a
 * Fields object or a JSON map, or member by member through the setters. Setters store what they
 * get without checking it or touching other members.
 */
#pragma once

// Records of the people registry: clients with their addresses, terminal users with their profiles.

#include "backend/schema/structs/base_struct.h"
#include "backend/schema/structs/meio_pagamento_structs.h"
#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace pdv {

/// The address of a client.
class EnderecoEntityStruct final : public BaseStruct {
public:
    // An aggregate, so a caller can fill just the members it knows and hand them over in one go.
    // Members that are left out start as std::nullopt and their has methods answer false.
    struct Fields {
        std::optional<QString> rua{};
        std::optional<QString> numero{};
        std::optional<QString> bairro{};
        std::optional<QString> cidade{};
        std::optional<QString> estado{};
        std::optional<QString> cep{};
        std::optional<QString> complemento{};
    };

    // Gives a record with nothing set, the starting point fromSerializableMap fills. Declared
    // explicitly because the constructor below would otherwise suppress the implicit default one.
    EnderecoEntityStruct() = default;
    // Takes the aggregate by value and moves it in, so a temporary costs no string copies. Being
    // explicit, it keeps a bare Fields from turning silently into a record.
    explicit EnderecoEntityStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static EnderecoEntityStruct fromSerializableMap(const Json &map);

    // Absent text reads as a null QString, for which isEmpty() is true, just as for text set to
    // "". Where the difference matters, ask hasRua() first; the same holds for the other text
    // getters of these records.
    [[nodiscard]] QString rua() const { return m_f.rua.value_or(QString()); }
    // Passing a QString, even an empty one, makes the member present; passing std::nullopt removes
    // it. For example, after setRua(QString()) hasRua() is true, and after setRua(std::nullopt) it
    // is false, while rua() is empty in both cases.
    void setRua(std::optional<QString> value) { m_f.rua = std::move(value); }
    [[nodiscard]] bool hasRua() const { return m_f.rua.has_value(); }
    [[nodiscard]] QString numero() const { return m_f.numero.value_or(QString()); }
    void setNumero(std::optional<QString> value) { m_f.numero = std::move(value); }
    [[nodiscard]] bool hasNumero() const { return m_f.numero.has_value(); }
    [[nodiscard]] QString bairro() const { return m_f.bairro.value_or(QString()); }
    void setBairro(std::optional<QString> value) { m_f.bairro = std::move(value); }
    [[nodiscard]] bool hasBairro() const { return m_f.bairro.has_value(); }
    [[nodiscard]] QString cidade() const { return m_f.cidade.value_or(QString()); }
    void setCidade(std::optional<QString> value) { m_f.cidade = std::move(value); }
    [[nodiscard]] bool hasCidade() const { return m_f.cidade.has_value(); }
    [[nodiscard]] QString estado() const { return m_f.estado.value_or(QString()); }
    void setEstado(std::optional<QString> value) { m_f.estado = std::move(value); }
    [[nodiscard]] bool hasEstado() const { return m_f.estado.has_value(); }
    // Returned as stored, with no check of length, digits or punctuation, so callers that need a
    // fixed format must normalize it themselves.
    [[nodiscard]] QString cep() const { return m_f.cep.value_or(QString()); }
    void setCep(std::optional<QString> value) { m_f.cep = std::move(value); }
    [[nodiscard]] bool hasCep() const { return m_f.cep.has_value(); }
    [[nodiscard]] QString complemento() const { return m_f.complemento.value_or(QString()); }
    void setComplemento(std::optional<QString> value) { m_f.complemento = std::move(value); }
    [[nodiscard]] bool hasComplemento() const { return m_f.complemento.has_value(); }

    // Returns a string literal, which lives as long as the program, so the caller must not free
    // it. The name is spelled by hand and does not follow a renaming of the class.
    [[nodiscard]] const char *structName() const noexcept override { return "EnderecoEntityStruct"; }

protected:
    // Not const, because the table is given the members themselves and reading a map has to write
    // into them. A new member of Fields needs an entry there as well as its accessors here.
    void describe(FieldTable &table) override;

private:
    // The sole state of the record. Since the accessors, the constructor and describe all work on
    // it, there is no cached or derived value to keep in step after a change.
    Fields m_f;
};

/// A client of the registry, with its address.
class ClienteEntityStruct final : public BaseStruct {
public:
    // No member is mandatory at this level: a client without id or name is a valid object, and
    // code that needs them must test for them.
    struct Fields {
        std::optional<QString> id{};
        std::optional<QString> nome{};
        std::optional<bool> ativo{};
        std::optional<QString> razaoSocial{};
        std::optional<QString> telefone{};
        std::optional<QString> email{};
        std::optional<QString> cpf{};
        std::optional<QString> cnpj{};
        // Stored by value inside the optional, which requires the complete type, so
        // EnderecoEntityStruct must stay defined above this class.
        std::optional<EnderecoEntityStruct> endereco{};
        // The dates are plain data here: no setter in this class refreshes them when another
        // member changes, so whoever edits the client must set them.
        std::optional<QDateTime> dataCriacao{};
        std::optional<QDateTime> dataAtualizacao{};
    };

    ClienteEntityStruct() = default;
    explicit ClienteEntityStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static ClienteEntityStruct fromSerializableMap(const Json &map);

    [[nodiscard]] QString id() const { return m_f.id.value_or(QString()); }
    void setId(std::optional<QString> value) { m_f.id = std::move(value); }
    [[nodiscard]] bool hasId() const { return m_f.id.has_value(); }
    [[nodiscard]] QString nome() const { return m_f.nome.value_or(QString()); }
    void setNome(std::optional<QString> value) { m_f.nome = std::move(value); }
    [[nodiscard]] bool hasNome() const { return m_f.nome.has_value(); }
    // An absent flag reads as false, so a default-constructed client counts as inactive. To tell
    // "not stated" from "switched off", check hasAtivo(): it is false in the first case and true
    // in the second.
    [[nodiscard]] bool ativo() const { return m_f.ativo.value_or(false); }
    void setAtivo(std::optional<bool> value) { m_f.ativo = std::move(value); }
    [[nodiscard]] bool hasAtivo() const { return m_f.ativo.has_value(); }
    [[nodiscard]] QString razaoSocial() const { return m_f.razaoSocial.value_or(QString()); }
    void setRazaoSocial(std::optional<QString> value) { m_f.razaoSocial = std::move(value); }
    [[nodiscard]] bool hasRazaoSocial() const { return m_f.razaoSocial.has_value(); }
    [[nodiscard]] QString telefone() const { return m_f.telefone.value_or(QString()); }
    void setTelefone(std::optional<QString> value) { m_f.telefone = std::move(value); }
    [[nodiscard]] bool hasTelefone() const { return m_f.telefone.has_value(); }
    [[nodiscard]] QString email() const { return m_f.email.value_or(QString()); }
    void setEmail(std::optional<QString> value) { m_f.email = std::move(value); }
    [[nodiscard]] bool hasEmail() const { return m_f.email.has_value(); }
    // This and cnpj() are independent members. The class neither demands one of them nor rules out
    // both being set, so code choosing between them should use the has methods.
    [[nodiscard]] QString cpf() const { return m_f.cpf.value_or(QString()); }
    void setCpf(std::optional<QString> value) { m_f.cpf = std::move(value); }
    [[nodiscard]] bool hasCpf() const { return m_f.cpf.has_value(); }
    [[nodiscard]] QString cnpj() const { return m_f.cnpj.value_or(QString()); }
    void setCnpj(std::optional<QString> value) { m_f.cnpj = std::move(value); }
    [[nodiscard]] bool hasCnpj() const { return m_f.cnpj.has_value(); }
    // Hands out a reference, never a null, so chained reads such as endereco().cidade() work for a
    // client without an address and give empty text. The reference points into this record when an
    // address is set; do not keep it beyond the record's life or across setEndereco().
    [[nodiscard]] const EnderecoEntityStruct &endereco() const {
        // Both branches must be lvalues of the same const type. If one yielded a value, the
        // conditional would produce a temporary and the returned reference would dangle.
        return m_f.endereco ? *m_f.endereco : emptyStruct<EnderecoEntityStruct>();
    }
    // Replaces the whole address. To change one part, copy endereco(), alter the copy and pass it
    // back, since the getter gives only const access.
    void setEndereco(std::optional<EnderecoEntityStruct> value) { m_f.endereco = std::move(value); }
    [[nodiscard]] bool hasEndereco() const { return m_f.endereco.has_value(); }
    // Unlike the text getters, this returns the optional itself, as no date could serve as a
    // neutral fallback. Callers must test it before dereferencing; reading through an empty
    // optional with * is undefined behavior.
    [[nodiscard]] const std::optional<QDateTime> &dataCriacao() const { return m_f.dataCriacao; }
    void setDataCriacao(std::optional<QDateTime> value) { m_f.dataCriacao = std::move(value); }
    [[nodiscard]] bool hasDataCriacao() const { return m_f.dataCriacao.has_value(); }
    // Follows the same contract as dataCriacao(): the caller sees absence directly and gets a
    // reference into the record, not a copy.
    [[nodiscard]] const std::optional<QDateTime> &dataAtualizacao() const { return m_f.dataAtualizacao; }
    void setDataAtualizacao(std::optional<QDateTime> value) { m_f.dataAtualizacao = std::move(value); }
    [[nodiscard]] bool hasDataAtualizacao() const { return m_f.dataAtualizacao.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "ClienteEntityStruct"; }

protected:
    // The entry for the address hands over a nested record, so the keys of the address are
    // maintained in its own describe and not here.
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

/// A terminal user's profile: the permissions it grants and the payment means it may use.
class PerfilPdvEntityStruct final : public BaseStruct {
public:
    // Flags are optional so that a profile can leave a permission unstated. The getters settle
    // such gaps: exigirMotivoCancelamento falls back to true, every other flag to false.
    struct Fields {
        std::optional<QString> id{};
        std::optional<QString> role{};
        // Distinguishes a list never given (std::nullopt) from one given with no entries. The
        // getter shows both as an empty list; the has method tells them apart.
        std::optional<std::vector<MeioPagamentoEntityStruct>> acessoMeiosPagamento{};
        std::optional<bool> cancelarVenda{};
        std::optional<bool> cancelarProduto{};
        std::optional<bool> exigirMotivoCancelamento{};
        std::optional<bool> aplicarDescontoProduto{};
        std::optional<bool> aplicarDescontoVenda{};
        std::optional<bool> aplicarAcrescimoProduto{};
        std::optional<bool> aplicarAcrescimoVenda{};
        std::optional<bool> removerProdutoLancado{};
        std::optional<bool> removerPagamento{};
        std::optional<bool> reimprimir{};
        std::optional<bool> acessoVisaoGeral{};
        std::optional<bool> acessoHistorico{};
        std::optional<bool> acessoMesa{};
        std::optional<bool> acessoBalcao{};
        std::optional<bool> acessoConfiguracoes{};
        std::optional<bool> crudCardapio{};
        std::optional<bool> crudUsuario{};
        std::optional<bool> crudCliente{};
        std::optional<bool> encerrarCaixa{};
        std::optional<bool> lancarTaxa{};
        std::optional<bool> removerTaxa{};
    };

    PerfilPdvEntityStruct() = default;
    explicit PerfilPdvEntityStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static PerfilPdvEntityStruct fromSerializableMap(const Json &map);

    [[nodiscard]] QString id() const { return m_f.id.value_or(QString()); }
    void setId(std::optional<QString> value) { m_f.id = std::move(value); }
    [[nodiscard]] bool hasId() const { return m_f.id.has_value(); }
    // Free text as far as this class goes: the role neither sets nor overrides any of the flags,
    // which are stored and read separately.
    [[nodiscard]] QString role() const { return m_f.role.value_or(QString()); }
    void setRole(std::optional<QString> value) { m_f.role = std::move(value); }
    [[nodiscard]] bool hasRole() const { return m_f.role.has_value(); }
    // Safe to iterate without a presence check, because an absent list is replaced by an empty
    // one. Iterators and references obtained from it end with the next setAcessoMeiosPagamento()
    // or with the record.
    [[nodiscard]] const std::vector<MeioPagamentoEntityStruct> &acessoMeiosPagamento() const {
        return m_f.acessoMeiosPagamento ? *m_f.acessoMeiosPagamento : emptyStructList<MeioPagamentoEntityStruct>();
    }
    // Swaps the whole list; entries cannot be added through the getter, which is const. Passing an
    // empty vector leaves the list present with no entries, whereas std::nullopt makes it absent.
    void setAcessoMeiosPagamento(std::optional<std::vector<MeioPagamentoEntityStruct>> value) { m_f.acessoMeiosPagamento = std::move(value); }
    [[nodiscard]] bool hasAcessoMeiosPagamento() const { return m_f.acessoMeiosPagamento.has_value(); }
    // A permission that is not set is refused, so an empty profile grants nothing. The permission
    // getters below follow the same rule, which means a newly added permission stays off for
    // profiles that lack it.
    [[nodiscard]] bool cancelarVenda() const { return m_f.cancelarVenda.value_or(false); }
    void setCancelarVenda(std::optional<bool> value) { m_f.cancelarVenda = std::move(value); }
    [[nodiscard]] bool hasCancelarVenda() const { return m_f.cancelarVenda.has_value(); }
    [[nodiscard]] bool cancelarProduto() const { return m_f.cancelarProduto.value_or(false); }
    void setCancelarProduto(std::optional<bool> value) { m_f.cancelarProduto = std::move(value); }
    [[nodiscard]] bool hasCancelarProduto() const { return m_f.cancelarProduto.has_value(); }
    // Falls back to true because this flag is a restriction, not a permission: without a stated
    // value the stricter behavior applies. The default is repeated in describe, and the two must
    // agree.
    [[nodiscard]] bool exigirMotivoCancelamento() const { return m_f.exigirMotivoCancelamento.value_or(true); }
    // Passing std::nullopt does not lift the requirement, since the getter then returns true
    // again; only an explicit false does.
    void setExigirMotivoCancelamento(std::optional<bool> value) { m_f.exigirMotivoCancelamento = std::move(value); }
    [[nodiscard]] bool hasExigirMotivoCancelamento() const { return m_f.exigirMotivoCancelamento.has_value(); }
    [[nodiscard]] bool aplicarDescontoProduto() const { return m_f.aplicarDescontoProduto.value_or(false); }
    void setAplicarDescontoProduto(std::optional<bool> value) { m_f.aplicarDescontoProduto = std::move(value); }
    [[nodiscard]] bool hasAplicarDescontoProduto() const { return m_f.aplicarDescontoProduto.has_value(); }
    [[nodiscard]] bool aplicarDescontoVenda() const { return m_f.aplicarDescontoVenda.value_or(false); }
    void setAplicarDescontoVenda(std::optional<bool> value) { m_f.aplicarDescontoVenda = std::move(value); }
    [[nodiscard]] bool hasAplicarDescontoVenda() const { return m_f.aplicarDescontoVenda.has_value(); }
    [[nodiscard]] bool aplicarAcrescimoProduto() const { return m_f.aplicarAcrescimoProduto.value_or(false); }
    void setAplicarAcrescimoProduto(std::optional<bool> value) { m_f.aplicarAcrescimoProduto = std::move(value); }
    [[nodiscard]] bool hasAplicarAcrescimoProduto() const { return m_f.aplicarAcrescimoProduto.has_value(); }
    [[nodiscard]] bool aplicarAcrescimoVenda() const { return m_f.aplicarAcrescimoVenda.value_or(false); }
    void setAplicarAcrescimoVenda(std::optional<bool> value) { m_f.aplicarAcrescimoVenda = std::move(value); }
    [[nodiscard]] bool hasAplicarAcrescimoVenda() const { return m_f.aplicarAcrescimoVenda.has_value(); }
    [[nodiscard]] bool removerProdutoLancado() const { return m_f.removerProdutoLancado.value_or(false); }
    void setRemoverProdutoLancado(std::optional<bool> value) { m_f.removerProdutoLancado = std::move(value); }
    [[nodiscard]] bool hasRemoverProdutoLancado() const { return m_f.removerProdutoLancado.has_value(); }
    [[nodiscard]] bool removerPagamento() const { return m_f.removerPagamento.value_or(false); }
    void setRemoverPagamento(std::optional<bool> value) { m_f.removerPagamento = std::move(value); }
    [[nodiscard]] bool hasRemoverPagamento() const { return m_f.removerPagamento.has_value(); }
    [[nodiscard]] bool reimprimir() const { return m_f.reimprimir.value_or(false); }
    void setReimprimir(std::optional<bool> value) { m_f.reimprimir = std::move(value); }
    [[nodiscard]] bool hasReimprimir() const { return m_f.reimprimir.has_value(); }
    [[nodiscard]] bool acessoVisaoGeral() const { return m_f.acessoVisaoGeral.value_or(false); }
    void setAcessoVisaoGeral(std::optional<bool> value) { m_f.acessoVisaoGeral = std::move(value); }
    [[nodiscard]] bool hasAcessoVisaoGeral() const { return m_f.acessoVisaoGeral.has_value(); }
    [[nodiscard]] bool acessoHistorico() const { return m_f.acessoHistorico.value_or(false); }
    void setAcessoHistorico(std::optional<bool> value) { m_f.acessoHistorico = std::move(value); }
    [[nodiscard]] bool hasAcessoHistorico() const { return m_f.acessoHistorico.has_value(); }
    [[nodiscard]] bool acessoMesa() const { return m_f.acessoMesa.value_or(false); }
    void setAcessoMesa(std::optional<bool> value) { m_f.acessoMesa = std::move(value); }
    [[nodiscard]] bool hasAcessoMesa() const { return m_f.acessoMesa.has_value(); }
    [[nodiscard]] bool acessoBalcao() const { return m_f.acessoBalcao.value_or(false); }
    void setAcessoBalcao(std::optional<bool> value) { m_f.acessoBalcao = std::move(value); }
    [[nodiscard]] bool hasAcessoBalcao() const { return m_f.acessoBalcao.has_value(); }
    [[nodiscard]] bool acessoConfiguracoes() const { return m_f.acessoConfiguracoes.value_or(false); }
    void setAcessoConfiguracoes(std::optional<bool> value) { m_f.acessoConfiguracoes = std::move(value); }
    [[nodiscard]] bool hasAcessoConfiguracoes() const { return m_f.acessoConfiguracoes.has_value(); }
    [[nodiscard]] bool crudCardapio() const { return m_f.crudCardapio.value_or(false); }
    void setCrudCardapio(std::optional<bool> value) { m_f.crudCardapio = std::move(value); }
    [[nodiscard]] bool hasCrudCardapio() const { return m_f.crudCardapio.has_value(); }
    // One flag stands for the whole group of user operations; there is no finer split between
    // creating, editing and deleting at this level.
    [[nodiscard]] bool crudUsuario() const { return m_f.crudUsuario.value_or(false); }
    void setCrudUsuario(std::optional<bool> value) { m_f.crudUsuario = std::move(value); }
    [[nodiscard]] bool hasCrudUsuario() const { return m_f.crudUsuario.has_value(); }
    [[nodiscard]] bool crudCliente() const { return m_f.crudCliente.value_or(false); }
    void setCrudCliente(std::optional<bool> value) { m_f.crudCliente = std::move(value); }
    [[nodiscard]] bool hasCrudCliente() const { return m_f.crudCliente.has_value(); }
    [[nodiscard]] bool encerrarCaixa() const { return m_f.encerrarCaixa.value_or(false); }
    void setEncerrarCaixa(std::optional<bool> value) { m_f.encerrarCaixa = std::move(value); }
    [[nodiscard]] bool hasEncerrarCaixa() const { return m_f.encerrarCaixa.has_value(); }
    [[nodiscard]] bool lancarTaxa() const { return m_f.lancarTaxa.value_or(false); }
    void setLancarTaxa(std::optional<bool> value) { m_f.lancarTaxa = std::move(value); }
    [[nodiscard]] bool hasLancarTaxa() const { return m_f.lancarTaxa.has_value(); }
    [[nodiscard]] bool removerTaxa() const { return m_f.removerTaxa.value_or(false); }
    void setRemoverTaxa(std::optional<bool> value) { m_f.removerTaxa = std::move(value); }
    [[nodiscard]] bool hasRemoverTaxa() const { return m_f.removerTaxa.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "PerfilPdvEntityStruct"; }

protected:
    // Each flag needs its own entry there. A flag with a fallback other than false must also give
    // that default in its entry, as exigirMotivoCancelamento does.
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

/// A terminal user with its profile; the password stays out of every generic form.
class UsuarioPdvEntityStruct final : public BaseStruct {
public:
    // Holds the password next to the ordinary members, with no distinction in the type; what keeps
    // it apart is the credential option on its entry in describe.
    struct Fields {
        std::optional<QString> id{};
        std::optional<QString> nome{};
        std::optional<QString> telefone{};
        std::optional<QString> password{};
        // Needs the complete type, so the profile class has to stay above this one. The user owns
        // its own copy: editing another PerfilPdvEntityStruct with the same id does not change it.
        std::optional<PerfilPdvEntityStruct> perfilPdv{};
        std::optional<bool> ativo{};
    };

    UsuarioPdvEntityStruct() = default;
    explicit UsuarioPdvEntityStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static UsuarioPdvEntityStruct fromSerializableMap(const Json &map);

    [[nodiscard]] QString id() const { return m_f.id.value_or(QString()); }
    void setId(std::optional<QString> value) { m_f.id = std::move(value); }
    [[nodiscard]] bool hasId() const { return m_f.id.has_value(); }
    [[nodiscard]] QString nome() const { return m_f.nome.value_or(QString()); }
    void setNome(std::optional<QString> value) { m_f.nome = std::move(value); }
    [[nodiscard]] bool hasNome() const { return m_f.nome.has_value(); }
    [[nodiscard]] QString telefone() const { return m_f.telefone.value_or(QString()); }
    void setTelefone(std::optional<QString> value) { m_f.telefone = std::move(value); }
    [[nodiscard]] bool hasTelefone() const { return m_f.telefone.has_value(); }
    // Returns the stored text as it is, empty when none was set. A record built from a map without
    // the password therefore cannot be told from one with an empty password except through
    // hasPassword().
    [[nodiscard]] QString password() const { return m_f.password.value_or(QString()); }
    void setPassword(std::optional<QString> value) { m_f.password = std::move(value); }
    [[nodiscard]] bool hasPassword() const { return m_f.password.has_value(); }
    // For a user without a profile this yields an empty one, so permission checks such as
    // perfilPdv().cancelarVenda() come out false while exigirMotivoCancelamento() comes out true.
    // The reference is subject to the same lifetime limits as ClienteEntityStruct::endereco().
    [[nodiscard]] const PerfilPdvEntityStruct &perfilPdv() const {
        return m_f.perfilPdv ? *m_f.perfilPdv : emptyStruct<PerfilPdvEntityStruct>();
    }
    void setPerfilPdv(std::optional<PerfilPdvEntityStruct> value) { m_f.perfilPdv = std::move(value); }
    [[nodiscard]] bool hasPerfilPdv() const { return m_f.perfilPdv.has_value(); }
    // Independent of the profile: an inactive user may still carry granted permissions, so a
    // caller deciding on access has to look at both.
    [[nodiscard]] bool ativo() const { return m_f.ativo.value_or(false); }
    void setAtivo(std::optional<bool> value) { m_f.ativo = std::move(value); }
    [[nodiscard]] bool hasAtivo() const { return m_f.ativo.has_value(); }

    /// The serializable map with the password, for the user form alone, which edits it.
    [[nodiscard]] Json toSerializableMapWithPassword() const;
    /// The JSON text of toSerializableMapWithPassword.
    [[nodiscard]] QString serializeWithPassword() const;

    [[nodiscard]] const char *structName() const noexcept override { return "UsuarioPdvEntityStruct"; }

protected:
    // Dropping the credential option from the password entry there would undo the separation that
    // the class promises, without any compile error.
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

} // namespace pdv
