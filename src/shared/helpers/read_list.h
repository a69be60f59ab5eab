#pragma once

#include <QString>
#include <qcorotask.h>

#include <utility>
#include <vector>

namespace pdv {

/// What a list holds, for the line about its left-out rows.
enum class OmittedRows {
    Produto,
    GrupoProdutos,
    Complemento,
    GrupoComplementos,
    Impressora,
    Cliente,
    UsuarioPdv,
    MeioPagamento,
    Venda,
    Impressao,
    Reimpressao,
};

/// "1 produto não pôde ser lido e foi omitido.", "2 impressoras não puderam ser lidas e foram omitidas.";
/// empty when none was left out.
[[nodiscard]] QString omittedRowsLine(int count, OmittedRows kind);
/// "O produto com o código 789 não pôde ser lido: há um dado inválido no seu registro.", for one record
/// read on its own; `which` ("com o código 789") tells it apart when given.
[[nodiscard]] QString unreadableRecordText(OmittedRows kind, const QString &which = {});

/// A list read from the local tables: the rows that could be read, and how many were left out because
/// they couldn't. The screen shows the rows and, when some were left out, one line saying how many.
template <class T>
class ReadList : public std::vector<T> {
public:
    ReadList() = default;
    // Implicit: a list with nothing left out reads as a plain list.
    ReadList(std::vector<T> rows, int omitted = 0) : std::vector<T>(std::move(rows)), omitted(omitted) {}

    /// The line the screen shows under the rows; empty when nothing was left out.
    [[nodiscard]] QString omittedLine() const {
        const QString proprias = omittedRowsLine(omitted, kind);
        const QString dentro = omittedRowsLine(omittedWithin, withinKind);
        if (proprias.isEmpty() || dentro.isEmpty()) return proprias + dentro;
        return proprias + u' ' + dentro;
    }

    /// Rows left out of the list.
    int omitted = 0;
    /// What the rows are, for the line.
    OmittedRows kind = OmittedRows::Produto;
    /// Rows of another kind left out of the rows listed (a complement left out of its group, which stays):
    /// the line names them as what they are.
    int omittedWithin = 0;
    OmittedRows withinKind = OmittedRows::Complemento;
};

/// The rows of a read whose caller has no place to show the line (the count is logged by the read itself).
template <class T>
[[nodiscard]] QCoro::Task<std::vector<T>> plainList(QCoro::Task<ReadList<T>> reading) {
    ReadList<T> lista = co_await std::move(reading);
    std::vector<T> rows(std::move(lista));
    co_return rows;
}

} // namespace pdv
