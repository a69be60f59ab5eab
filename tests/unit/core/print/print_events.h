/*
 * Builds entities with fixed default values, so a test names just what it is about. Lines start in
 * linhaPendente, may pass through naImpressora to get a printer's answer, and go as a list into
 * eventoMesa or eventoBalcao. Several tests spell out these defaults in expected JSON or ticket
 * text, so changing one here breaks them.
 */
#pragma once

// Order-print events as the generator and the dispatcher make them, for the printing tests.

#include "core/print/domain/entities/order_printing_job_entity.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace pdv::test {

/// A pending line: no printer yet.
inline ProdutoPrintingEntity linhaPendente(const char *produtoLancadoId, double quantidade,
                                           std::vector<ComplementoPrintingEntity> complementos = {},
                                           std::vector<ObservacaoProdutoPrintingEntity> observacoes = {}) {
    // The other texts follow from the id: pl-1 gives prod-pl-1 and "Produto pl-1". The printer
    // fields, success and isFicha stay empty, which the JSON writes as null.
    ProdutoPrintingEntity linha;
    linha.produtoLancadoId = QString::fromLatin1(produtoLancadoId);
    linha.produtoId = QStringLiteral("prod-") + linha.produtoLancadoId;
    linha.nome = QStringLiteral("Produto ") + linha.produtoLancadoId;
    linha.valorUnitario = 12.5;
    linha.quantidade = quantidade;
    linha.complementosPrinting = std::move(complementos);
    linha.observacoesProdutoPrinting = std::move(observacoes);
    return linha;
}

/// The line as the printer answered it.
inline ProdutoPrintingEntity naImpressora(ProdutoPrintingEntity linha, const char *impressoraId, bool success,
                                          bool isFicha = false) {
    // Works on its own copy, so the same pending line can be answered by several printers. Here
    // isFicha always gets a value, so false is distinct from the empty one of a pending line.
    linha.success = success;
    linha.isFicha = isFicha;
    linha.impressoraId = QString::fromLatin1(impressoraId);
    linha.impressoraNome = QStringLiteral("Impressora ") + *linha.impressoraId;
    return linha;
}

inline ComplementoPrintingEntity complementoImpresso(const char *nome, double quantidade) {
    // Names are read as UTF-8 and may have accents, unlike the ids in this header, which are read
    // as Latin-1.
    return {QStringLiteral("c-") + QString::fromUtf8(nome), QString::fromUtf8(nome), quantidade,
            QStringLiteral("aumenta")};
}

inline OrderPrintingJobEntity eventoMesa(const char *id, const char *vendaId, std::vector<ProdutoPrintingEntity> linhas,
                                         std::optional<QDateTime> dataImpressao = std::nullopt) {
    // A table sale has a table number and an identification but no senha.
    OrderPrintingJobEntity event;
    event.id = QString::fromLatin1(id);
    event.vendaId = QString::fromLatin1(vendaId);
    event.produtosPrinting = std::move(linhas);
    event.tipoVenda = TipoVenda::mesa;
    event.codigoVenda = QStringLiteral("MESAABCD");
    event.numeroMesa = QStringLiteral("12");
    event.nomeUsuarioPdvResponsavel = QStringLiteral("Ana Garçom");
    event.identificacao = QStringLiteral("janela");
    event.dataImpressao = dataImpressao;
    return event;
}

inline OrderPrintingJobEntity eventoBalcao(const char *id, const char *vendaId,
                                           std::vector<ProdutoPrintingEntity> linhas,
                                           std::optional<QString> senha = std::nullopt) {
    // The counterpart for the counter: senha is optional, and table number, identification and
    // print time stay empty.
    OrderPrintingJobEntity event;
    event.id = QString::fromLatin1(id);
    event.vendaId = QString::fromLatin1(vendaId);
    event.produtosPrinting = std::move(linhas);
    event.tipoVenda = TipoVenda::balcao;
    event.codigoVenda = QStringLiteral("BALCAO01");
    event.senha = std::move(senha);
    event.nomeUsuarioPdvResponsavel = QStringLiteral("Caixa 1");
    return event;
}

/// A local time with milliseconds, as the stores keep it.
inline QDateTime horaLocal(const char *text) {
    // The text needs all three decimals; without them the format does not match and the result is
    // an invalid QDateTime.
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace pdv::test
