/*
 * Carries the outcome of an action together with the sale or line it concerns. Records with a
 * Fields struct keep every field in it optional and can be built empty; the others demand their
 * basic values in the constructor and leave at most the sale and the line optional. Most getters
 * replace an absent value with a default, so a caller that must tell "absent" from "empty" or
 * "false" asks the matching has method first. Each class gives its name through structName and its
 * keys through describe, the two hooks it overrides from BaseStruct.
 */
#pragma once

// Records with which the sale actions and dialogs answer.

#include "backend/schema/structs/venda_structs.h"
#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace pdv {

/// The answer of an action that stores, finalizes, cancels or prints: success and message.
class TryBaseOutputStruct final : public BaseStruct {
public:
    // Lets a caller name just what it has: Fields{.success = true} leaves message absent.
    struct Fields {
        std::optional<bool> success{};
        std::optional<QString> message{};
    };

    // Both fields start absent, so success() is false until a value is set.
    TryBaseOutputStruct() = default;
    explicit TryBaseOutputStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads raw JSON, values as they are; a value not of its field's kind fails the read.
    [[nodiscard]] static TryBaseOutputStruct fromMap(const Json &map);
    /// fromMap of a JSON object; nothing for any other value.
    [[nodiscard]] static std::optional<TryBaseOutputStruct> maybeFromMap(const Json &value);

    // An absent flag reads as failure; hasSuccess() separates it from an explicit false.
    [[nodiscard]] bool success() const { return m_f.success.value_or(false); }
    // Passing std::nullopt clears the field, after which hasSuccess() is false.
    void setSuccess(std::optional<bool> value) { m_f.success = std::move(value); }
    [[nodiscard]] bool hasSuccess() const { return m_f.success.has_value(); }
    // Returned by value because the fallback is a temporary. Absent and empty messages look alike
    // here.
    [[nodiscard]] QString message() const { return m_f.message.value_or(QString()); }
    void setMessage(std::optional<QString> value) { m_f.message = std::move(value); }
    [[nodiscard]] bool hasMessage() const { return m_f.message.has_value(); }
    /// The error that made the action fail, for a screen that tells failures apart. Kept in memory only:
    /// never serialised nor compared.
    [[nodiscard]] const std::exception_ptr &error() const { return m_error; }
    // Doesn't touch success or message, so a failing action sets those itself. Copies of the
    // record share the same exception object, and a null pointer removes the error.
    void setError(std::exception_ptr value) { m_error = std::move(value); }

    [[nodiscard]] const char *structName() const noexcept override { return "TryBaseOutputStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    Fields m_f;
    // Null until setError is called, and left out of describe.
    std::exception_ptr m_error;
};

/// The answer of an action that changes a sale: success, message and the sale after it.
class TryModifyVendaOutputStruct final : public BaseStruct {
public:
    // Success and message are required, so neither has a has method. With (false, "x") alone,
    // hasVenda() is false and venda() gives an empty record.
    TryModifyVendaOutputStruct(bool success,
                               QString message,
                               std::optional<VendaEntityStruct> venda = std::nullopt)
        : m_success(success),
          m_message(std::move(message)),
          m_venda(std::move(venda)) {}

    [[nodiscard]] bool success() const { return m_success; }
    void setSuccess(bool value) { m_success = value; }
    [[nodiscard]] const QString &message() const { return m_message; }
    void setMessage(QString value) { m_message = std::move(value); }
    // The reference points into this record when a sale is held, so it must not outlive the record
    // or be kept across setVenda. The fallback avoids dereferencing an empty optional, but makes a
    // missing sale look like an empty one.
    [[nodiscard]] const VendaEntityStruct &venda() const {
        return m_venda ? *m_venda : emptyStruct<VendaEntityStruct>();
    }
    void setVenda(std::optional<VendaEntityStruct> value) { m_venda = std::move(value); }
    [[nodiscard]] bool hasVenda() const { return m_venda.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "TryModifyVendaOutputStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    // Has no initializer of its own: the constructor sets it, and there is no default constructor
    // that could leave it unset.
    bool m_success;
    QString m_message;
    std::optional<VendaEntityStruct> m_venda;
};

/// The answer of an action that changes a line: success, message, the sale and the line.
class TryModifyVendaProdutoOutputStruct final : public BaseStruct {
public:
    // The sale and the line are independent of each other. To give a line without a sale, pass
    // std::nullopt in the third place: (true, message, std::nullopt, line).
    TryModifyVendaProdutoOutputStruct(bool success,
                                      QString message,
                                      std::optional<VendaEntityStruct> venda = std::nullopt,
                                      std::optional<ProdutoLancadoEntityStruct> produtoLancado = std::nullopt)
        : m_success(success),
          m_message(std::move(message)),
          m_venda(std::move(venda)),
          m_produtoLancado(std::move(produtoLancado)) {}

    [[nodiscard]] bool success() const { return m_success; }
    void setSuccess(bool value) { m_success = value; }
    [[nodiscard]] const QString &message() const { return m_message; }
    void setMessage(QString value) { m_message = std::move(value); }
    [[nodiscard]] const VendaEntityStruct &venda() const {
        return m_venda ? *m_venda : emptyStruct<VendaEntityStruct>();
    }
    // Changes the sale alone. The separately held line stays as it was, so a caller that replaces
    // the sale after a further change to the line must call setProdutoLancado too.
    void setVenda(std::optional<VendaEntityStruct> value) { m_venda = std::move(value); }
    [[nodiscard]] bool hasVenda() const { return m_venda.has_value(); }
    // Reads the record's own copy of the line, without searching the sale for it. Check
    // hasProdutoLancado() before using the result as a real line.
    [[nodiscard]] const ProdutoLancadoEntityStruct &produtoLancado() const {
        return m_produtoLancado ? *m_produtoLancado : emptyStruct<ProdutoLancadoEntityStruct>();
    }
    void setProdutoLancado(std::optional<ProdutoLancadoEntityStruct> value) { m_produtoLancado = std::move(value); }
    [[nodiscard]] bool hasProdutoLancado() const { return m_produtoLancado.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "TryModifyVendaProdutoOutputStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    bool m_success;
    QString m_message;
    std::optional<VendaEntityStruct> m_venda;
    std::optional<ProdutoLancadoEntityStruct> m_produtoLancado;
};

/// The answer of an action that changes a line's notes or complements.
class TryModifyProdutoLancadoOuputStruct final : public BaseStruct {
public:
    // Carries no sale, so a caller that needs the sale after the change must get it elsewhere.
    TryModifyProdutoLancadoOuputStruct(bool success,
                                       QString message,
                                       std::optional<ProdutoLancadoEntityStruct> produtoLancado = std::nullopt)
        : m_success(success),
          m_message(std::move(message)),
          m_produtoLancado(std::move(produtoLancado)) {}

    [[nodiscard]] bool success() const { return m_success; }
    void setSuccess(bool value) { m_success = value; }
    [[nodiscard]] const QString &message() const { return m_message; }
    void setMessage(QString value) { m_message = std::move(value); }
    // The same rule as for the other optional records: an empty line stands in for a missing one,
    // and a reference to a held line ends with this record or the next setProdutoLancado.
    [[nodiscard]] const ProdutoLancadoEntityStruct &produtoLancado() const {
        return m_produtoLancado ? *m_produtoLancado : emptyStruct<ProdutoLancadoEntityStruct>();
    }
    void setProdutoLancado(std::optional<ProdutoLancadoEntityStruct> value) { m_produtoLancado = std::move(value); }
    [[nodiscard]] bool hasProdutoLancado() const { return m_produtoLancado.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "TryModifyProdutoLancadoOuputStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    bool m_success;
    QString m_message;
    std::optional<ProdutoLancadoEntityStruct> m_produtoLancado;
};

/// The answer of the action that launches a product: the sale and the new line.
class AddProdutoOutputStruct final : public BaseStruct {
public:
    // Both records are required and taken by value, so a caller done with its own can move them in
    // and spare a copy.
    AddProdutoOutputStruct(VendaEntityStruct venda,
                           ProdutoLancadoEntityStruct produtoLancado)
        : m_venda(std::move(venda)),
          m_produtoLancado(std::move(produtoLancado)) {}

    // Needs no fallback or has method, since a sale is held from construction on.
    [[nodiscard]] const VendaEntityStruct &venda() const { return m_venda; }
    void setVenda(VendaEntityStruct value) { m_venda = std::move(value); }
    [[nodiscard]] const ProdutoLancadoEntityStruct &produtoLancado() const { return m_produtoLancado; }
    void setProdutoLancado(ProdutoLancadoEntityStruct value) { m_produtoLancado = std::move(value); }

    [[nodiscard]] const char *structName() const noexcept override { return "AddProdutoOutputStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    VendaEntityStruct m_venda;
    ProdutoLancadoEntityStruct m_produtoLancado;
};

/// What a sale dialog did and the sale after it.
class SalesActionReturnStruct final : public BaseStruct {
public:
    // The two fields are independent: an action type may come without a sale, and a sale without
    // an action type.
    struct Fields {
        std::optional<schema::AvailableActionsInVenda> actionType{};
        std::optional<VendaEntityStruct> updatedVenda{};
    };

    SalesActionReturnStruct() = default;
    explicit SalesActionReturnStruct(Fields fields) : m_f(std::move(fields)) {}

    // Handed out as an optional, unlike the sale below: a default would be SearchClient, the
    // enumerator with value 0, and would pass for a real choice.
    [[nodiscard]] std::optional<schema::AvailableActionsInVenda> actionType() const { return m_f.actionType; }
    void setActionType(std::optional<schema::AvailableActionsInVenda> value) { m_f.actionType = std::move(value); }
    [[nodiscard]] bool hasActionType() const { return m_f.actionType.has_value(); }
    // An empty record here means that no sale was given, so test hasUpdatedVenda() before
    // replacing a current sale with it.
    [[nodiscard]] const VendaEntityStruct &updatedVenda() const {
        return m_f.updatedVenda ? *m_f.updatedVenda : emptyStruct<VendaEntityStruct>();
    }
    void setUpdatedVenda(std::optional<VendaEntityStruct> value) { m_f.updatedVenda = std::move(value); }
    [[nodiscard]] bool hasUpdatedVenda() const { return m_f.updatedVenda.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "SalesActionReturnStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

/// A notification that a page shows when it opens.
class NotificationInfoStruct final : public BaseStruct {
public:
    struct Fields {
        std::optional<schema::TiposDeNotificacao> type{};
        std::optional<QString> tittle{};
        std::optional<QString> message{};
    };

    // A notification built this way has no type and gives empty texts until its setters are
    // called.
    NotificationInfoStruct() = default;
    explicit NotificationInfoStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static NotificationInfoStruct fromSerializableMap(const Json &map);

    // May be empty, and the caller then decides how to show the notification. Falling back to
    // value 0 would turn a missing type into success.
    [[nodiscard]] std::optional<schema::TiposDeNotificacao> type() const { return m_f.type; }
    void setType(std::optional<schema::TiposDeNotificacao> value) { m_f.type = std::move(value); }
    [[nodiscard]] bool hasType() const { return m_f.type.has_value(); }
    // Absent and empty titles both give an empty text; hasTittle() tells them apart.
    [[nodiscard]] QString tittle() const { return m_f.tittle.value_or(QString()); }
    void setTittle(std::optional<QString> value) { m_f.tittle = std::move(value); }
    [[nodiscard]] bool hasTittle() const { return m_f.tittle.has_value(); }
    [[nodiscard]] QString message() const { return m_f.message.value_or(QString()); }
    void setMessage(std::optional<QString> value) { m_f.message = std::move(value); }
    [[nodiscard]] bool hasMessage() const { return m_f.message.has_value(); }

    [[nodiscard]] const char *structName() const noexcept override { return "NotificationInfoStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

} // namespace pdv
