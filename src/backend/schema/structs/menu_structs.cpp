/*
 * Converts menu records between their typed form and a keyed text map. Each describe pairs the
 * keys with the members, and each fromSerializableMap starts from a default record and lets
 * readSerializableMap fill it. A product also crosses between its plain domain form and its screen
 * form, and only the way back checks its dates.
 */
#include "backend/schema/structs/menu_structs.h"

#include "shared/errors/errors.h"

namespace pdv {

// Copies the product into the constructor's by-value parameter, which is then moved into the new
// object's base part, so this product stays as it was.
ProdutoEntityStruct ProdutoEntity::toStruct() const { return ProdutoEntityStruct(*this); }

// dataCriacao is tested first, so when both dates are missing the error names that one.
ProdutoEntity ProdutoEntity::fromStruct(const ProdutoEntityStruct &produto) {
    if (!produto.dataCriacao.isValid()) throw MissingFieldError(QStringLiteral("ProdutoEntityStruct sem dataCriacao"));
    if (!produto.dataAtualizacao.isValid()) {
        throw MissingFieldError(QStringLiteral("ProdutoEntityStruct sem dataAtualizacao"));
    }
    // The cast picks the base part and the by-value return copies it, leaving the BaseStruct side
    // behind.
    return static_cast<const ProdutoEntity &>(produto);
}

ProdutoEntityStruct ProdutoEntityStruct::fromSerializableMap(const Json &map) {
    ProdutoEntityStruct out;
    out.readSerializableMap(map);
    return out;
}

void ComplementoEntityStruct::describe(FieldTable &t) {
    t.add("id", m_f.id);
    t.add("nome", m_f.nome);
    t.add("descricao", m_f.descricao);
    t.add("valor", m_f.valor);
    t.add("tipoImpactoPreco", m_f.tipoImpactoPreco);
    t.add("ativo", m_f.ativo);
    t.add("dataCriacao", m_f.dataCriacao);
    t.add("dataAtualizacao", m_f.dataAtualizacao);
    t.add("dataExclusao", m_f.dataExclusao);
}

ComplementoEntityStruct ComplementoEntityStruct::fromSerializableMap(const Json &map) {
    ComplementoEntityStruct out;
    out.readSerializableMap(map);
    return out;
}

void GrupoProdutoEntityStruct::describe(FieldTable &t) {
    t.add("id", m_f.id);
    t.add("nome", m_f.nome);
    t.add("ativo", m_f.ativo);
    t.add("ordem", m_f.ordem);
    t.add("cor", m_f.cor);
    t.add("iconName", m_f.iconName);
    t.add("ativoLocal", m_f.ativoLocal);
    t.add("dataCriacao", m_f.dataCriacao);
    t.add("dataAtualizacao", m_f.dataAtualizacao);
}

GrupoProdutoEntityStruct GrupoProdutoEntityStruct::fromSerializableMap(const Json &map) {
    GrupoProdutoEntityStruct out;
    out.readSerializableMap(map);
    return out;
}

void GrupoComplementosEntityStruct::describe(FieldTable &t) {
    t.add("id", m_f.id);
    t.add("nome", m_f.nome);
    t.add("obrigatorio", m_f.obrigatorio);
    t.add("qtdMinina", m_f.qtdMinina);
    t.add("qtdMaxima", m_f.qtdMaxima);
    t.add("ordem", m_f.ordem);
    t.add("ativo", m_f.ativo);
    // An optional list: absent and present but empty are different states here.
    t.add("complementos", m_f.complementos);
}

GrupoComplementosEntityStruct GrupoComplementosEntityStruct::fromSerializableMap(const Json &map) {
    GrupoComplementosEntityStruct out;
    out.readSerializableMap(map);
    return out;
}

} // namespace pdv
