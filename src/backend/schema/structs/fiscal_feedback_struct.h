#pragma once

// The record of a sale's fiscal emission feedback.

#include "backend/schema/structs/base_struct.h"
#include "shared/helpers/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace pdv {

/// What the fiscal processor recorded about a sale's emission request.
class FeedbackEmissaoFiscalStruct final : public BaseStruct {
public:
    struct Fields {
        std::optional<QString> status{};
        std::optional<QString> reason{};
        std::optional<QString> message{};
        std::optional<QDateTime> timestamp{};
        JsonPtr metadata{};
    };

    FeedbackEmissaoFiscalStruct() = default;
    explicit FeedbackEmissaoFiscalStruct(Fields fields) : m_f(std::move(fields)) {}
    /// Reads the serializable map; a plain key holding something other than text fails the read.
    [[nodiscard]] static FeedbackEmissaoFiscalStruct fromSerializableMap(const Json &map);

    [[nodiscard]] QString status() const { return m_f.status.value_or(QString()); }
    void setStatus(std::optional<QString> value) { m_f.status = std::move(value); }
    [[nodiscard]] bool hasStatus() const { return m_f.status.has_value(); }
    [[nodiscard]] QString reason() const { return m_f.reason.value_or(QString()); }
    void setReason(std::optional<QString> value) { m_f.reason = std::move(value); }
    [[nodiscard]] bool hasReason() const { return m_f.reason.has_value(); }
    [[nodiscard]] QString message() const { return m_f.message.value_or(QString()); }
    void setMessage(std::optional<QString> value) { m_f.message = std::move(value); }
    [[nodiscard]] bool hasMessage() const { return m_f.message.has_value(); }
    [[nodiscard]] const std::optional<QDateTime> &timestamp() const { return m_f.timestamp; }
    void setTimestamp(std::optional<QDateTime> value) { m_f.timestamp = std::move(value); }
    [[nodiscard]] bool hasTimestamp() const { return m_f.timestamp.has_value(); }
    /// The map held, or an empty map when unset.
    [[nodiscard]] const Json &metadata() const;
    void setMetadata(JsonPtr value) { m_f.metadata = std::move(value); }
    [[nodiscard]] bool hasMetadata() const { return m_f.metadata != nullptr; }

    [[nodiscard]] const char *structName() const noexcept override { return "FeedbackEmissaoFiscalStruct"; }

protected:
    void describe(FieldTable &table) override;

private:
    Fields m_f;
};

} // namespace pdv
