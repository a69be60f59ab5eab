#pragma once

// Records of the menu's registry: products, complements and their groups.

#include "backend/schema/structs/base_struct.h"
#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace pdv {

class ProdutoEntityStruct;

/// A menu product as the registry holds it; a launched line keeps the one it was launched with. The one
/// record of a product: the domain reads its members, the screens pass it as ProdutoEntityStruct.
struct ProdutoEntity {
    QString id{};
    QString nome{};
    int codigoProduto = 0;
    std::optional<QString> codigoEan{};
    bool ativo = false;
    std::optional<QString> descricao{};
    double valor = 0.0;   // unit price
    int ordem = 0;
    QString unidadeMedida{};
    bool ativoLocal = false;
    bool incideTaxa = false;   // the sale's fees count it
    bool favorito = false;
    bool abreComplementos = false;
    bool permiteDesconto = false;
    bool permiteAcrescimo = false;
    bool permiteAlterarPreco = false;
    QString nomeGrupo{};
    QString grupoProdutoId{};
    QDateTime dataCriacao{};
    QDateTime dataAtualizacao{};

    /// Takes over the members the product keeps as its menu row stores them, each under its name there: a
    /// column carried as stored is its member above, its key in the screen form and its line here.
    template <class Row>
        requires(!std::is_lvalue_reference_v<Row>)
    void takeStoredMembers(Row &&row) {
        id = std::move(row.id);
        nome = std::move(row.nome);
        codigoEan = std::move(row.codigoEan);
        ativo = row.ativo;
        descricao = std::move(row.descricao);
        valor = row.valor;
        unidadeMedida = std::move(row.unidadeMedida);
        ativoLocal = row.ativoLocal;
        incideTaxa = row.incideTaxa;
        favorito = row.favorito;
        abreComplementos = row.abreComplementos;
        permiteDesconto = row.permiteDesconto;
        permiteAcrescimo = row.permiteAcrescimo;
    }

    /// The same product in its screen form.
    [[nodiscard]] ProdutoEntityStruct toStruct() const;
    /// The product a screen passed back; one without dataCriacao or dataAtualizacao (read from a text that
    /// lacked them) throws MissingFieldError.
    [[nodiscard]] static ProdutoEntity fromStruct(const ProdutoEntityStruct &produto);
};

/// A product of the menu in the screens' form: the product's own members, with a text form (a route's
/// parameter) and value equality; every member is always present.
class ProdutoEntityStruct final : public BaseStruct, public ProdutoEntity {
public:
    ProdutoEntityStruct() = default;
    explicit ProdutoEntityStruct(ProdutoEntity produto) : ProdutoEntity(std::move(produto)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static ProdutoEntityStruct fromSerializableMap(const Json &map);

    [[nodiscard]] const char *structName() const noexcept override { return "ProdutoEntityStruct"; }

protected:
    // Beside the members, so that a member of the product and its key are one change.
    void describe(FieldTable &t) override {
        t.add("id", id);
        t.add("nome", nome);
        t.add("ativo", ativo);
        t.add("codigoProduto", codigoProduto);
        t.add("codigoEan", codigoEan);
        t.add("descricao", descricao);
        t.add("valor", valor);
        t.add("ordem", ordem);
        t.add("unidadeMedida", unidadeMedida);
        t.add("ativoLocal", ativoLocal);
        t.add("incideTaxa", incideTaxa);
        t.add("favorito", favorito);
        t.add("abreComplementos", abreComplementos);
        t.add("permiteDesconto", permiteDesconto);
        t.add("permiteAcrescimo", permiteAcrescimo);
        t.add("permiteAlterarPreco", permiteAlterarPreco);
        t.add("nomeGrupo", nomeGrupo);
        t.add("grupoProdutoId", grupoProdutoId);
        t.add("dataCriacao", dataCriacao);
        t.add("dataAtualizacao", dataAtualizacao);
    }
};

/// A complement: an add-on that can be launched on a sale item.
class ComplementoEntityStruct final : public BaseStruct {
public:
    struct Fields {
        std::optional<QString> id{};
        std::optional<QString> nome{};
        std::optional<QString> descricao{};
        std::optional<double> valor{};
        std::optional<QString> tipoImpactoPreco{};
        std::optional<bool> ativo{};
        std::optional<QDateTime> dataCriacao{};
        std::optional<QDateTime> dataAtualizacao{};
        std::optional<QDateTime> dataExclusao{};
    };

    ComplementoEntityStruct() = default;
    explicit ComplementoEntityStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static ComplementoEntityStruct fromSerializableMap(const Json &map);

    [[nodiscard]] QString id() const { return m_f.id.value_or(QString()); }
    void setId(std::optional<QString> value) { m_f.id = std::move(value); }
    [[nodiscard]] bool hasId() const { return m_f.id.has_value(); }
    [[nodiscard]] QString nome() const { return m_f.nome.value_or(QString()); }
    void setNome(std::optional<QString> value) { m_f.nome = std::move(value); }
    [[nodiscard]] bool hasNome() const { return m_f.nome.has_value(); }
    [[nodiscard]] QString descricao() const { return m_f.descricao.value_or(QString()); }
    void setDescricao(std::optional<QString> value) { m_f.descricao = std::move(value); }
    [[nodiscard]] bool hasDescricao() const { return m_f.descricao.has_value(); }
    [[nodiscard]] double valor() const { return m_f.valor.value_or(0.0); }
    void setValor(std::optional<double> value) { m_f.valor = std::move(value); }
    [[nodiscard]] bool hasValor() const { return m_f.valor.has_value(); }
    [[nodiscard]] QString tipoImpactoPreco() const { return m_f.tipoImpactoPreco.value_or(QString()); }
    void setTipoImpactoPreco(std::optional<QString> value) { m_f.tipoImpactoPreco = std::move(value); }
    [[nodiscard]] bool hasTipoImpactoPreco() const { return m_f.tipoImpactoPreco.has_value(); }
    [[nodiscard]] bool ativo() const { return m_f.ativo.value_or(false); }
    void setAtivo(std::optional<bool> value) { m_f.ativo = std::move(value); }
    [[nodiscard]] bool hasAtivo() const { return m_f.ativo.has_value(); }
    [[nodiscard]] const std::optional<QDateTime> &dataCriacao() const { return m_f.dataCriacao; }
    void setDataCriacao(std::optional<QDateTime> value) { m_f.dataCriacao = std::move(value); }
    [[nodiscard]] bool hasDataCriacao() const { return m_f.dataCriacao.has_value(); }
    [[nodiscard]] const std::optional<QDateTime> &dataAtualizacao() const { return m_f.dataAtualizacao; }
    void setDataAtualizacao(std::optional<QDateTime> value) { m_f.dataAtualizacao = std::move(value); }
    [[nodiscard]] bool hasDataAtualizacao() const { return m_f.dataAtualizacao.has_value(); }
    [[nodiscard]] const std::optional<QDateTime> &dataExclusao() const { return m_f.dataExclusao; }
    void setDataExclusao(std::optional<QDateTime> value) { m_f.dataExclusao = std::move(value); }
    [[nodiscard]] bool hasDataExclusao() const { return m_f.dataExclusao.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "ComplementoEntityStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

/// A product group of the menu.
class GrupoProdutoEntityStruct final : public BaseStruct {
public:
    struct Fields {
        std::optional<QString> id{};
        std::optional<QString> nome{};
        std::optional<bool> ativo{};
        std::optional<int> ordem{};
        std::optional<ArgbColor> cor{};
        std::optional<QString> iconName{};
        std::optional<bool> ativoLocal{};
        std::optional<QDateTime> dataCriacao{};
        std::optional<QDateTime> dataAtualizacao{};
    };

    GrupoProdutoEntityStruct() = default;
    explicit GrupoProdutoEntityStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static GrupoProdutoEntityStruct fromSerializableMap(const Json &map);

    [[nodiscard]] QString id() const { return m_f.id.value_or(QString()); }
    void setId(std::optional<QString> value) { m_f.id = std::move(value); }
    [[nodiscard]] bool hasId() const { return m_f.id.has_value(); }
    [[nodiscard]] QString nome() const { return m_f.nome.value_or(QString()); }
    void setNome(std::optional<QString> value) { m_f.nome = std::move(value); }
    [[nodiscard]] bool hasNome() const { return m_f.nome.has_value(); }
    [[nodiscard]] bool ativo() const { return m_f.ativo.value_or(false); }
    void setAtivo(std::optional<bool> value) { m_f.ativo = std::move(value); }
    [[nodiscard]] bool hasAtivo() const { return m_f.ativo.has_value(); }
    [[nodiscard]] int ordem() const { return m_f.ordem.value_or(0); }
    void setOrdem(std::optional<int> value) { m_f.ordem = std::move(value); }
    [[nodiscard]] bool hasOrdem() const { return m_f.ordem.has_value(); }
    [[nodiscard]] std::optional<ArgbColor> cor() const { return m_f.cor; }
    void setCor(std::optional<ArgbColor> value) { m_f.cor = std::move(value); }
    [[nodiscard]] bool hasCor() const { return m_f.cor.has_value(); }
    [[nodiscard]] QString iconName() const { return m_f.iconName.value_or(QString()); }
    void setIconName(std::optional<QString> value) { m_f.iconName = std::move(value); }
    [[nodiscard]] bool hasIconName() const { return m_f.iconName.has_value(); }
    [[nodiscard]] bool ativoLocal() const { return m_f.ativoLocal.value_or(false); }
    void setAtivoLocal(std::optional<bool> value) { m_f.ativoLocal = std::move(value); }
    [[nodiscard]] bool hasAtivoLocal() const { return m_f.ativoLocal.has_value(); }
    [[nodiscard]] const std::optional<QDateTime> &dataCriacao() const { return m_f.dataCriacao; }
    void setDataCriacao(std::optional<QDateTime> value) { m_f.dataCriacao = std::move(value); }
    [[nodiscard]] bool hasDataCriacao() const { return m_f.dataCriacao.has_value(); }
    [[nodiscard]] const std::optional<QDateTime> &dataAtualizacao() const { return m_f.dataAtualizacao; }
    void setDataAtualizacao(std::optional<QDateTime> value) { m_f.dataAtualizacao = std::move(value); }
    [[nodiscard]] bool hasDataAtualizacao() const { return m_f.dataAtualizacao.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "GrupoProdutoEntityStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

/// A complement group with its complements, in their order.
class GrupoComplementosEntityStruct final : public BaseStruct {
public:
    struct Fields {
        std::optional<QString> id{};
        std::optional<QString> nome{};
        std::optional<bool> obrigatorio{};
        std::optional<int> qtdMinina{};
        std::optional<int> qtdMaxima{};
        std::optional<int> ordem{};
        std::optional<bool> ativo{};
        std::optional<std::vector<ComplementoEntityStruct>> complementos{};
    };

    GrupoComplementosEntityStruct() = default;
    explicit GrupoComplementosEntityStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static GrupoComplementosEntityStruct fromSerializableMap(const Json &map);

    [[nodiscard]] QString id() const { return m_f.id.value_or(QString()); }
    void setId(std::optional<QString> value) { m_f.id = std::move(value); }
    [[nodiscard]] bool hasId() const { return m_f.id.has_value(); }
    [[nodiscard]] QString nome() const { return m_f.nome.value_or(QString()); }
    void setNome(std::optional<QString> value) { m_f.nome = std::move(value); }
    [[nodiscard]] bool hasNome() const { return m_f.nome.has_value(); }
    [[nodiscard]] bool obrigatorio() const { return m_f.obrigatorio.value_or(false); }
    void setObrigatorio(std::optional<bool> value) { m_f.obrigatorio = std::move(value); }
    [[nodiscard]] bool hasObrigatorio() const { return m_f.obrigatorio.has_value(); }
    [[nodiscard]] int qtdMinina() const { return m_f.qtdMinina.value_or(0); }
    void setQtdMinina(std::optional<int> value) { m_f.qtdMinina = std::move(value); }
    [[nodiscard]] bool hasQtdMinina() const { return m_f.qtdMinina.has_value(); }
    [[nodiscard]] int qtdMaxima() const { return m_f.qtdMaxima.value_or(0); }
    void setQtdMaxima(std::optional<int> value) { m_f.qtdMaxima = std::move(value); }
    [[nodiscard]] bool hasQtdMaxima() const { return m_f.qtdMaxima.has_value(); }
    [[nodiscard]] int ordem() const { return m_f.ordem.value_or(0); }
    void setOrdem(std::optional<int> value) { m_f.ordem = std::move(value); }
    [[nodiscard]] bool hasOrdem() const { return m_f.ordem.has_value(); }
    [[nodiscard]] bool ativo() const { return m_f.ativo.value_or(false); }
    void setAtivo(std::optional<bool> value) { m_f.ativo = std::move(value); }
    [[nodiscard]] bool hasAtivo() const { return m_f.ativo.has_value(); }
    [[nodiscard]] const std::vector<ComplementoEntityStruct> &complementos() const {
        return m_f.complementos ? *m_f.complementos : emptyStructList<ComplementoEntityStruct>();
    }
    void setComplementos(std::optional<std::vector<ComplementoEntityStruct>> value) { m_f.complementos = std::move(value); }
    [[nodiscard]] bool hasComplementos() const { return m_f.complementos.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "GrupoComplementosEntityStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

} // namespace pdv
