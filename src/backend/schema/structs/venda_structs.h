/*
 * Holds the data of a sale, of its table and of a shared table's lock as records whose fields can
 * each be absent. A record is filled through its Fields constructor, its setters or
 * fromSerializableMap, and the values end up in one private Fields member. Plain getters replace
 * an absent value with an empty or zero one, so the matching has method is what tells absent from
 * empty; dates, the sale discount and the sale increase are returned as optionals instead. The
 * setters only store: no total, date or flag is recalculated when another field changes.
 */
#pragma once

// Records of a sale: the sale itself, its table part and a shared table's lock.

#include "backend/schema/structs/base_struct.h"
#include "backend/schema/structs/fee_structs.h"
#include "backend/schema/structs/fiscal_feedback_struct.h"
#include "backend/schema/structs/pagamento_structs.h"
#include "backend/schema/structs/pessoa_structs.h"
#include "backend/schema/structs/produto_lancado_structs.h"
#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace pdv {

/// The table part of a table sale: its number and status.
class MesaInfoStruct final : public BaseStruct {
public:
    // An aggregate, so a caller can name just the members it has and pass the result to the
    // constructor. Members left out start as nullopt, which is different from holding an empty
    // string.
    struct Fields {
        // Kept as text, not as a number, so a value such as "07" keeps its leading zero.
        std::optional<QString> numeroMesa{};
        std::optional<QString> status{};
    };

    MesaInfoStruct() = default;
    // Takes Fields by value and moves it in, so a temporary costs no copy of its strings. Being
    // explicit, it stops a bare Fields from turning into a record unnoticed.
    explicit MesaInfoStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static MesaInfoStruct fromSerializableMap(const Json &map);

    // Gives a null QString when the field is absent. isEmpty() is then true, just as it is for a
    // stored empty string, so use hasNumeroMesa() where the difference matters.
    [[nodiscard]] QString numeroMesa() const { return m_f.numeroMesa.value_or(QString()); }
    // Accepts a plain QString or std::nullopt, and nullopt clears the field. Passing QString()
    // does not clear it: hasNumeroMesa() stays true afterwards.
    void setNumeroMesa(std::optional<QString> value) { m_f.numeroMesa = std::move(value); }
    [[nodiscard]] bool hasNumeroMesa() const { return m_f.numeroMesa.has_value(); }
    [[nodiscard]] QString status() const { return m_f.status.value_or(QString()); }
    void setStatus(std::optional<QString> value) { m_f.status = std::move(value); }
    [[nodiscard]] bool hasStatus() const { return m_f.status.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "MesaInfoStruct"; }

protected:
    // Not const, unlike the getters: it hands the fields of this very object to the table. An
    // override must therefore name members of m_f, not local copies.
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

/// The lock record of a shared table: who holds the lock and at which terminal.
class LockRegisterStruct final : public BaseStruct {
public:
    // Has no link to VendaEntityStruct, which carries only the vendaCompartilhada flag. Code that
    // needs both the sale and its lock has to pass the two records side by side.
    struct Fields {
        std::optional<QString> usuarioId{};
        std::optional<QString> usuarioNome{};
        std::optional<QString> terminalId{};
        std::optional<QString> codigoTerminal{};
        std::optional<QString> nomeTerminal{};
        // The one member here that is not text, which is why its getter differs from the others.
        std::optional<QDateTime> dataBloqueio{};
    };

    LockRegisterStruct() = default;
    // Nothing checks that the user, terminal and date belong together or are all given. A record
    // with only usuarioId set is accepted, so readers must allow for partly filled locks.
    explicit LockRegisterStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static LockRegisterStruct fromSerializableMap(const Json &map);

    // This and the four text getters after it return by value, so the result stays valid after the
    // record changes or is destroyed.
    [[nodiscard]] QString usuarioId() const { return m_f.usuarioId.value_or(QString()); }
    void setUsuarioId(std::optional<QString> value) { m_f.usuarioId = std::move(value); }
    [[nodiscard]] bool hasUsuarioId() const { return m_f.usuarioId.has_value(); }
    [[nodiscard]] QString usuarioNome() const { return m_f.usuarioNome.value_or(QString()); }
    void setUsuarioNome(std::optional<QString> value) { m_f.usuarioNome = std::move(value); }
    [[nodiscard]] bool hasUsuarioNome() const { return m_f.usuarioNome.has_value(); }
    [[nodiscard]] QString terminalId() const { return m_f.terminalId.value_or(QString()); }
    void setTerminalId(std::optional<QString> value) { m_f.terminalId = std::move(value); }
    [[nodiscard]] bool hasTerminalId() const { return m_f.terminalId.has_value(); }
    [[nodiscard]] QString codigoTerminal() const { return m_f.codigoTerminal.value_or(QString()); }
    void setCodigoTerminal(std::optional<QString> value) { m_f.codigoTerminal = std::move(value); }
    [[nodiscard]] bool hasCodigoTerminal() const { return m_f.codigoTerminal.has_value(); }
    [[nodiscard]] QString nomeTerminal() const { return m_f.nomeTerminal.value_or(QString()); }
    void setNomeTerminal(std::optional<QString> value) { m_f.nomeTerminal = std::move(value); }
    [[nodiscard]] bool hasNomeTerminal() const { return m_f.nomeTerminal.has_value(); }
    // Returns the optional itself, since no date could serve as a neutral default. Test it before
    // dereferencing, and do not keep the reference longer than the record, because it points into
    // m_f.
    [[nodiscard]] const std::optional<QDateTime> &dataBloqueio() const { return m_f.dataBloqueio; }
    // Only stores the date; neither this nor any other setter here acquires or releases a lock. A
    // null QDateTime still counts as present, so a reader that needs a real date must check
    // isValid() as well as hasDataBloqueio().
    void setDataBloqueio(std::optional<QDateTime> value) { m_f.dataBloqueio = std::move(value); }
    [[nodiscard]] bool hasDataBloqueio() const { return m_f.dataBloqueio.has_value(); }

    // Points to a string literal, so the pointer stays valid for the whole run and the caller must
    // not free it.
    [[nodiscard]] const char *structName() const noexcept override { return "LockRegisterStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

/// The screens' copy of one sale, a table sale or a counter sale, with its totals for display.
class VendaEntityStruct final : public BaseStruct {
public:
    // Adding a member takes three steps: declare it here, add its key in describe, and write its
    // get, set and has methods. Designated initializers must follow this declaration order, so
    // moving a member can break callers that use them.
    struct Fields {
        std::optional<QString> id{};
        std::optional<QString> tipoVenda{};
        std::optional<int> numeroVenda{};
        // Has three states: absent, present but empty, and filled. The first two look the same
        // through produtosLancados(), and only hasProdutosLancados() separates them.
        std::optional<std::vector<ProdutoLancadoEntityStruct>> produtosLancados{};
        std::optional<std::vector<TaxaLancadaEntityStruct>> taxasLancadas{};
        // Stored text, independent of the numeric totals below. Changing valorFinal leaves it as
        // it was, so whoever updates one has to update the other.
        std::optional<QString> valorTotalString{};
        std::optional<UsuarioPdvEntityStruct> ultimoResponsavel{};
        std::optional<ClienteEntityStruct> cliente{};
        std::optional<QString> documentoCpfCnpj{};
        std::optional<ResumoFiscalEntityStruct> resumoFiscal{};
        std::optional<FeedbackEmissaoFiscalStruct> feedbackEmissaoFiscal{};
        std::optional<UsuarioPdvEntityStruct> abertoPor{};
        std::optional<QString> identificacao{};
        // Amounts are binary doubles, so sums can miss by a tiny fraction: 0.1 + 0.2 does not
        // compare equal to 0.3. Compare amounts with a tolerance or after rounding.
        std::optional<double> valorFinal{};
        std::optional<double> totalNaoPago{};
        std::optional<UsuarioPdvEntityStruct> canceladoPor{};
        std::optional<QString> motivoCancelamento{};
        std::optional<double> totalDesconto{};
        std::optional<double> totalDescontoVenda{};
        std::optional<QString> codigoVenda{};
        std::optional<QString> senha{};
        std::optional<double> totalAcrescimo{};
        std::optional<double> totalAcrescimoVenda{};
        std::optional<double> totalTaxas{};
        std::optional<double> totalTaxasPercentuais{};
        std::optional<double> totalTaxasFixas{};
        // Held apart from pagamentos. Replacing the payment list while this is 50.0 leaves
        // totalPago() at 50.0 until setTotalPago is called.
        std::optional<double> totalPago{};
        std::optional<double> somaProdutosRemovidos{};
        std::optional<double> somaProdutosLancados{};
        std::optional<std::vector<PagamentoEntityStruct>> pagamentos{};
        std::optional<double> troco{};
        std::optional<QDateTime> dataCriacao{};
        std::optional<QDateTime> dataUltimaModificacao{};
        std::optional<QDateTime> dataUltimoProdutoLancado{};
        std::optional<QDateTime> dataFinalizacao{};
        std::optional<QDateTime> dataCancelamento{};
        std::optional<QDateTime> firstSyncedAt{};
        std::optional<QDateTime> finalizacaoSyncedAt{};
        // Stored by value, so MesaInfoStruct has to be fully defined before this class; a forward
        // declaration would not compile.
        std::optional<MesaInfoStruct> mesaInfo{};
        std::optional<bool> vendaCompartilhada{};
        // Absent here means that no discount is recorded on the sale, and the getter passes that
        // absence on to the caller instead of hiding it behind an empty record.
        std::optional<DiscountStruct> descontoVenda{};
        std::optional<IncreaseStruct> acrescimoVenda{};
    };

    VendaEntityStruct() = default;
    // Takes the values as given and does not compare them. Lists, totals and dates that disagree
    // with each other are stored unchanged, so the caller answers for their consistency.
    explicit VendaEntityStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static VendaEntityStruct fromSerializableMap(const Json &map);

    [[nodiscard]] QString id() const { return m_f.id.value_or(QString()); }
    void setId(std::optional<QString> value) { m_f.id = std::move(value); }
    [[nodiscard]] bool hasId() const { return m_f.id.has_value(); }
    [[nodiscard]] QString tipoVenda() const { return m_f.tipoVenda.value_or(QString()); }
    void setTipoVenda(std::optional<QString> value) { m_f.tipoVenda = std::move(value); }
    [[nodiscard]] bool hasTipoVenda() const { return m_f.tipoVenda.has_value(); }
    // Returns 0 both for an absent number and for a stored 0. After setNumeroVenda(0)
    // hasNumeroVenda() is true, while on a new record it is false, though both return 0 here.
    [[nodiscard]] int numeroVenda() const { return m_f.numeroVenda.value_or(0); }
    void setNumeroVenda(std::optional<int> value) { m_f.numeroVenda = std::move(value); }
    [[nodiscard]] bool hasNumeroVenda() const { return m_f.numeroVenda.has_value(); }
    // Returns a reference, so reading the list copies no items. When the list is present the
    // reference points into this record: setProdutosLancados or the end of the sale invalidates
    // iterators and element references taken from it. Copy the vector if it has to last longer.
    // taxasLancadas() and pagamentos() work the same way.
    [[nodiscard]] const std::vector<ProdutoLancadoEntityStruct> &produtosLancados() const {
        return m_f.produtosLancados ? *m_f.produtosLancados : emptyStructList<ProdutoLancadoEntityStruct>();
    }
    // Replaces the whole list; there is no way to append in place, because the getter is const. To
    // add one item, copy the list, change the copy and set it back. std::nullopt makes the list
    // absent, while an empty vector keeps it present.
    void setProdutosLancados(std::optional<std::vector<ProdutoLancadoEntityStruct>> value) { m_f.produtosLancados = std::move(value); }
    [[nodiscard]] bool hasProdutosLancados() const { return m_f.produtosLancados.has_value(); }
    [[nodiscard]] const std::vector<TaxaLancadaEntityStruct> &taxasLancadas() const {
        return m_f.taxasLancadas ? *m_f.taxasLancadas : emptyStructList<TaxaLancadaEntityStruct>();
    }
    // Leaves totalTaxas, totalTaxasPercentuais and totalTaxasFixas untouched, so set them too when
    // the fees change.
    void setTaxasLancadas(std::optional<std::vector<TaxaLancadaEntityStruct>> value) { m_f.taxasLancadas = std::move(value); }
    [[nodiscard]] bool hasTaxasLancadas() const { return m_f.taxasLancadas.has_value(); }
    [[nodiscard]] QString valorTotalString() const { return m_f.valorTotalString.value_or(QString()); }
    void setValorTotalString(std::optional<QString> value) { m_f.valorTotalString = std::move(value); }
    [[nodiscard]] bool hasValorTotalString() const { return m_f.valorTotalString.has_value(); }
    // Falls back to an empty user record, so calls can be chained without a test. An empty result
    // does not prove that a user was stored; ask hasUltimoResponsavel() for that.
    [[nodiscard]] const UsuarioPdvEntityStruct &ultimoResponsavel() const {
        return m_f.ultimoResponsavel ? *m_f.ultimoResponsavel : emptyStruct<UsuarioPdvEntityStruct>();
    }
    void setUltimoResponsavel(std::optional<UsuarioPdvEntityStruct> value) { m_f.ultimoResponsavel = std::move(value); }
    [[nodiscard]] bool hasUltimoResponsavel() const { return m_f.ultimoResponsavel.has_value(); }
    // The reference is into this record when a customer is present. Calling
    // setCliente(std::nullopt) destroys that customer, so a reference taken earlier must not be
    // used afterwards.
    [[nodiscard]] const ClienteEntityStruct &cliente() const {
        return m_f.cliente ? *m_f.cliente : emptyStruct<ClienteEntityStruct>();
    }
    void setCliente(std::optional<ClienteEntityStruct> value) { m_f.cliente = std::move(value); }
    [[nodiscard]] bool hasCliente() const { return m_f.cliente.has_value(); }
    [[nodiscard]] QString documentoCpfCnpj() const { return m_f.documentoCpfCnpj.value_or(QString()); }
    void setDocumentoCpfCnpj(std::optional<QString> value) { m_f.documentoCpfCnpj = std::move(value); }
    [[nodiscard]] bool hasDocumentoCpfCnpj() const { return m_f.documentoCpfCnpj.has_value(); }
    [[nodiscard]] const ResumoFiscalEntityStruct &resumoFiscal() const {
        return m_f.resumoFiscal ? *m_f.resumoFiscal : emptyStruct<ResumoFiscalEntityStruct>();
    }
    void setResumoFiscal(std::optional<ResumoFiscalEntityStruct> value) { m_f.resumoFiscal = std::move(value); }
    [[nodiscard]] bool hasResumoFiscal() const { return m_f.resumoFiscal.has_value(); }
    [[nodiscard]] const FeedbackEmissaoFiscalStruct &feedbackEmissaoFiscal() const {
        return m_f.feedbackEmissaoFiscal ? *m_f.feedbackEmissaoFiscal : emptyStruct<FeedbackEmissaoFiscalStruct>();
    }
    void setFeedbackEmissaoFiscal(std::optional<FeedbackEmissaoFiscalStruct> value) { m_f.feedbackEmissaoFiscal = std::move(value); }
    [[nodiscard]] bool hasFeedbackEmissaoFiscal() const { return m_f.feedbackEmissaoFiscal.has_value(); }
    // Shares its type and its empty fallback with ultimoResponsavel() and canceladoPor(). Only the
    // matching has method tells whether that particular role was filled in.
    [[nodiscard]] const UsuarioPdvEntityStruct &abertoPor() const {
        return m_f.abertoPor ? *m_f.abertoPor : emptyStruct<UsuarioPdvEntityStruct>();
    }
    void setAbertoPor(std::optional<UsuarioPdvEntityStruct> value) { m_f.abertoPor = std::move(value); }
    [[nodiscard]] bool hasAbertoPor() const { return m_f.abertoPor.has_value(); }
    [[nodiscard]] QString identificacao() const { return m_f.identificacao.value_or(QString()); }
    void setIdentificacao(std::optional<QString> value) { m_f.identificacao = std::move(value); }
    [[nodiscard]] bool hasIdentificacao() const { return m_f.identificacao.has_value(); }
    // This getter and the other amount getters return 0.0 when the value is absent, so a sale
    // whose totals were never set reads as one worth zero.
    [[nodiscard]] double valorFinal() const { return m_f.valorFinal.value_or(0.0); }
    void setValorFinal(std::optional<double> value) { m_f.valorFinal = std::move(value); }
    [[nodiscard]] bool hasValorFinal() const { return m_f.valorFinal.has_value(); }
    // A result of 0.0 alone does not show that the sale is settled. It is also what a new record
    // returns, so check hasTotalNaoPago() before treating the sale as paid.
    [[nodiscard]] double totalNaoPago() const { return m_f.totalNaoPago.value_or(0.0); }
    void setTotalNaoPago(std::optional<double> value) { m_f.totalNaoPago = std::move(value); }
    [[nodiscard]] bool hasTotalNaoPago() const { return m_f.totalNaoPago.has_value(); }
    [[nodiscard]] const UsuarioPdvEntityStruct &canceladoPor() const {
        return m_f.canceladoPor ? *m_f.canceladoPor : emptyStruct<UsuarioPdvEntityStruct>();
    }
    // Touches only the user. The reason and the cancellation date have setters of their own, and
    // nothing here forces the three to be set together.
    void setCanceladoPor(std::optional<UsuarioPdvEntityStruct> value) { m_f.canceladoPor = std::move(value); }
    [[nodiscard]] bool hasCanceladoPor() const { return m_f.canceladoPor.has_value(); }
    [[nodiscard]] QString motivoCancelamento() const { return m_f.motivoCancelamento.value_or(QString()); }
    void setMotivoCancelamento(std::optional<QString> value) { m_f.motivoCancelamento = std::move(value); }
    [[nodiscard]] bool hasMotivoCancelamento() const { return m_f.motivoCancelamento.has_value(); }
    [[nodiscard]] double totalDesconto() const { return m_f.totalDesconto.value_or(0.0); }
    void setTotalDesconto(std::optional<double> value) { m_f.totalDesconto = std::move(value); }
    [[nodiscard]] bool hasTotalDesconto() const { return m_f.totalDesconto.has_value(); }
    // Separate from both totalDesconto and the descontoVenda record. Setting any one of them
    // leaves the other two as they were.
    [[nodiscard]] double totalDescontoVenda() const { return m_f.totalDescontoVenda.value_or(0.0); }
    void setTotalDescontoVenda(std::optional<double> value) { m_f.totalDescontoVenda = std::move(value); }
    [[nodiscard]] bool hasTotalDescontoVenda() const { return m_f.totalDescontoVenda.has_value(); }
    [[nodiscard]] QString codigoVenda() const { return m_f.codigoVenda.value_or(QString()); }
    void setCodigoVenda(std::optional<QString> value) { m_f.codigoVenda = std::move(value); }
    [[nodiscard]] bool hasCodigoVenda() const { return m_f.codigoVenda.has_value(); }
    [[nodiscard]] QString senha() const { return m_f.senha.value_or(QString()); }
    void setSenha(std::optional<QString> value) { m_f.senha = std::move(value); }
    [[nodiscard]] bool hasSenha() const { return m_f.senha.has_value(); }
    [[nodiscard]] double totalAcrescimo() const { return m_f.totalAcrescimo.value_or(0.0); }
    void setTotalAcrescimo(std::optional<double> value) { m_f.totalAcrescimo = std::move(value); }
    [[nodiscard]] bool hasTotalAcrescimo() const { return m_f.totalAcrescimo.has_value(); }
    [[nodiscard]] double totalAcrescimoVenda() const { return m_f.totalAcrescimoVenda.value_or(0.0); }
    void setTotalAcrescimoVenda(std::optional<double> value) { m_f.totalAcrescimoVenda = std::move(value); }
    [[nodiscard]] bool hasTotalAcrescimoVenda() const { return m_f.totalAcrescimoVenda.has_value(); }
    // Read from its own field, not added up from the percentage and fixed parts. With those at 3.0
    // and 2.0 and this one absent, it returns 0.0 and not 5.0.
    [[nodiscard]] double totalTaxas() const { return m_f.totalTaxas.value_or(0.0); }
    void setTotalTaxas(std::optional<double> value) { m_f.totalTaxas = std::move(value); }
    [[nodiscard]] bool hasTotalTaxas() const { return m_f.totalTaxas.has_value(); }
    [[nodiscard]] double totalTaxasPercentuais() const { return m_f.totalTaxasPercentuais.value_or(0.0); }
    void setTotalTaxasPercentuais(std::optional<double> value) { m_f.totalTaxasPercentuais = std::move(value); }
    [[nodiscard]] bool hasTotalTaxasPercentuais() const { return m_f.totalTaxasPercentuais.has_value(); }
    [[nodiscard]] double totalTaxasFixas() const { return m_f.totalTaxasFixas.value_or(0.0); }
    void setTotalTaxasFixas(std::optional<double> value) { m_f.totalTaxasFixas = std::move(value); }
    [[nodiscard]] bool hasTotalTaxasFixas() const { return m_f.totalTaxasFixas.has_value(); }
    [[nodiscard]] double totalPago() const { return m_f.totalPago.value_or(0.0); }
    void setTotalPago(std::optional<double> value) { m_f.totalPago = std::move(value); }
    [[nodiscard]] bool hasTotalPago() const { return m_f.totalPago.has_value(); }
    [[nodiscard]] double somaProdutosRemovidos() const { return m_f.somaProdutosRemovidos.value_or(0.0); }
    void setSomaProdutosRemovidos(std::optional<double> value) { m_f.somaProdutosRemovidos = std::move(value); }
    [[nodiscard]] bool hasSomaProdutosRemovidos() const { return m_f.somaProdutosRemovidos.has_value(); }
    // Returns the stored sum and does not walk produtosLancados(), so it can lag behind the list
    // if only the list was replaced.
    [[nodiscard]] double somaProdutosLancados() const { return m_f.somaProdutosLancados.value_or(0.0); }
    void setSomaProdutosLancados(std::optional<double> value) { m_f.somaProdutosLancados = std::move(value); }
    [[nodiscard]] bool hasSomaProdutosLancados() const { return m_f.somaProdutosLancados.has_value(); }
    // Includes whatever payments were stored, without any filter. Use pagamentosValidos() where
    // only payments that count are wanted.
    [[nodiscard]] const std::vector<PagamentoEntityStruct> &pagamentos() const {
        return m_f.pagamentos ? *m_f.pagamentos : emptyStructList<PagamentoEntityStruct>();
    }
    void setPagamentos(std::optional<std::vector<PagamentoEntityStruct>> value) { m_f.pagamentos = std::move(value); }
    [[nodiscard]] bool hasPagamentos() const { return m_f.pagamentos.has_value(); }
    [[nodiscard]] double troco() const { return m_f.troco.value_or(0.0); }
    void setTroco(std::optional<double> value) { m_f.troco = std::move(value); }
    [[nodiscard]] bool hasTroco() const { return m_f.troco.has_value(); }
    // Like the other date getters here, returns the optional, so the caller has to handle a
    // missing date. The reference points into the record and shows later changes made through
    // setDataCriacao.
    [[nodiscard]] const std::optional<QDateTime> &dataCriacao() const { return m_f.dataCriacao; }
    void setDataCriacao(std::optional<QDateTime> value) { m_f.dataCriacao = std::move(value); }
    [[nodiscard]] bool hasDataCriacao() const { return m_f.dataCriacao.has_value(); }
    // Moves only when its own setter is called; the other setters in this class do not update it.
    [[nodiscard]] const std::optional<QDateTime> &dataUltimaModificacao() const { return m_f.dataUltimaModificacao; }
    void setDataUltimaModificacao(std::optional<QDateTime> value) { m_f.dataUltimaModificacao = std::move(value); }
    [[nodiscard]] bool hasDataUltimaModificacao() const { return m_f.dataUltimaModificacao.has_value(); }
    [[nodiscard]] const std::optional<QDateTime> &dataUltimoProdutoLancado() const { return m_f.dataUltimoProdutoLancado; }
    void setDataUltimoProdutoLancado(std::optional<QDateTime> value) { m_f.dataUltimoProdutoLancado = std::move(value); }
    [[nodiscard]] bool hasDataUltimoProdutoLancado() const { return m_f.dataUltimoProdutoLancado.has_value(); }
    [[nodiscard]] const std::optional<QDateTime> &dataFinalizacao() const { return m_f.dataFinalizacao; }
    void setDataFinalizacao(std::optional<QDateTime> value) { m_f.dataFinalizacao = std::move(value); }
    [[nodiscard]] bool hasDataFinalizacao() const { return m_f.dataFinalizacao.has_value(); }
    [[nodiscard]] const std::optional<QDateTime> &dataCancelamento() const { return m_f.dataCancelamento; }
    void setDataCancelamento(std::optional<QDateTime> value) { m_f.dataCancelamento = std::move(value); }
    [[nodiscard]] bool hasDataCancelamento() const { return m_f.dataCancelamento.has_value(); }
    [[nodiscard]] const std::optional<QDateTime> &firstSyncedAt() const { return m_f.firstSyncedAt; }
    void setFirstSyncedAt(std::optional<QDateTime> value) { m_f.firstSyncedAt = std::move(value); }
    [[nodiscard]] bool hasFirstSyncedAt() const { return m_f.firstSyncedAt.has_value(); }
    // Independent of firstSyncedAt and dataFinalizacao: no code here orders the three dates or
    // derives one from another.
    [[nodiscard]] const std::optional<QDateTime> &finalizacaoSyncedAt() const { return m_f.finalizacaoSyncedAt; }
    void setFinalizacaoSyncedAt(std::optional<QDateTime> value) { m_f.finalizacaoSyncedAt = std::move(value); }
    [[nodiscard]] bool hasFinalizacaoSyncedAt() const { return m_f.finalizacaoSyncedAt.has_value(); }
    // On a sale without a table, mesaInfo().numeroMesa() goes through an empty record and yields a
    // null string instead of failing. Use hasMesaInfo() to learn whether a table part exists.
    [[nodiscard]] const MesaInfoStruct &mesaInfo() const {
        return m_f.mesaInfo ? *m_f.mesaInfo : emptyStruct<MesaInfoStruct>();
    }
    void setMesaInfo(std::optional<MesaInfoStruct> value) { m_f.mesaInfo = std::move(value); }
    [[nodiscard]] bool hasMesaInfo() const { return m_f.mesaInfo.has_value(); }
    // Absent and false both read as false. Where an unknown flag must be told from a sale known
    // not to be shared, ask hasVendaCompartilhada() first.
    [[nodiscard]] bool vendaCompartilhada() const { return m_f.vendaCompartilhada.value_or(false); }
    void setVendaCompartilhada(std::optional<bool> value) { m_f.vendaCompartilhada = std::move(value); }
    [[nodiscard]] bool hasVendaCompartilhada() const { return m_f.vendaCompartilhada.has_value(); }
    // Unlike cliente() or mesaInfo(), gives no empty record for an absent value. Dereferencing the
    // result without a test is undefined behaviour when no discount is set. acrescimoVenda()
    // follows the same rule.
    [[nodiscard]] const std::optional<DiscountStruct> &descontoVenda() const { return m_f.descontoVenda; }
    void setDescontoVenda(std::optional<DiscountStruct> value) { m_f.descontoVenda = std::move(value); }
    [[nodiscard]] bool hasDescontoVenda() const { return m_f.descontoVenda.has_value(); }
    [[nodiscard]] const std::optional<IncreaseStruct> &acrescimoVenda() const { return m_f.acrescimoVenda; }
    void setAcrescimoVenda(std::optional<IncreaseStruct> value) { m_f.acrescimoVenda = std::move(value); }
    [[nodiscard]] bool hasAcrescimoVenda() const { return m_f.acrescimoVenda.has_value(); }

    /// The items not removed, in their order.
    [[nodiscard]] std::vector<ProdutoLancadoEntityStruct> produtosLancadosValidos() const;
    /// The fees without a removal time, in their order.
    [[nodiscard]] std::vector<TaxaLancadaEntityStruct> taxasLancadasValidas() const;
    /// The payments not cancelled and, when made on the terminal, confirmed by it, in their order.
    [[nodiscard]] std::vector<PagamentoEntityStruct> pagamentosValidos() const;

    [[nodiscard]] const char *structName() const noexcept override { return "VendaEntityStruct"; }
    // Of the three records here only this one overrides strictNumbers, and it is also the only one
    // with numeric fields. The other two keep the base class's answer.
    [[nodiscard]] bool strictNumbers() const noexcept override { return true; }

protected:
    void describe(FieldTable &table) override;

private:
    // Reached from outside only through the accessors, the constructor and describe. Copying the
    // sale copies this member with its lists, so pass the record by const reference where no
    // separate copy is needed.
    Fields m_f;
};

} // namespace pdv
