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
};

/// "1 produto não pôde ser lido e foi omitido.", "2 impressoras não puderam ser lidas e foram omitidas.";
/// empty when none was left out.
[[nodiscard]] QString omittedRowsLine(int count, OmittedRows kind);

/// A list read from the local tables: the rows that could be read, and how many were left out because
/// they couldn't. The screen shows the rows and, when some were left out, one line saying how many.
template <class T>
class ReadList : public std::vector<T> {
public:
    ReadList() = default;
    // Implicit: a list with nothing left out reads as a plain list.
    ReadList(std::vector<T> rows, int omitted = 0) : std::vector<T>(std::move(rows)), omitted(omitted) {}

    /// The line the screen shows under the rows; empty when nothing was left out.
    [[nodiscard]] QString omittedLine() const { return omittedRowsLine(omitted, kind); }

    /// Rows left out of the list.
    int omitted = 0;
    /// What the rows are, for the line.
    OmittedRows kind = OmittedRows::Produto;
};

/// The rows of a read whose caller has no place to show the line (the count is logged by the read itself).
template <class T>
[[nodiscard]] QCoro::Task<std::vector<T>> plainList(QCoro::Task<ReadList<T>> reading) {
    ReadList<T> lista = co_await std::move(reading);
    std::vector<T> rows(std::move(lista));
    co_return rows;
}

} // namespace pdv
