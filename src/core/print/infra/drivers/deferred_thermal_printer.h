#pragma once

#include "core/print/domain/entities/impressora_entity.h"
#include "core/print/domain/ports/thermal_printer.h"

#include <memory>
#include <optional>

namespace pdv {

/// A ticket built before its printer is reached: the blocks come from a driver of the printer's kind that
/// is never connected, and only sendPrint takes a connected driver from the provider to deliver them. The
/// bytes handed to sendPrint stay known whether the printer took them or not, so that a refused ticket can
/// be kept and sent again as it was.
class DeferredThermalPrinter final : public ThermalPrinter {
public:
    /// How sendPrint reaches the printer: refusing a printer that looks off, trying it all the same, or
    /// not at all (the ticket is only kept).
    enum class Reach { readyOrThrow, evenIfOff, never };

    /// A printer the provider can't drive (ValueNotSupported) fails here, before anything is built.
    explicit DeferredThermalPrinter(ImpressoraEntity impressora, Reach reach = Reach::readyOrThrow);

    /// Nothing to open before the ticket is built.
    [[nodiscard]] QCoro::Task<> connect() override;
    [[nodiscard]] QByteArray createNewPrinting() override { return m_builder->createNewPrinting(); }
    [[nodiscard]] QByteArray createBuffer() override { return m_builder->createBuffer(); }
    [[nodiscard]] QByteArray addText(const PrintStyle &style, const QString &text) override {
        return m_builder->addText(style, text);
    }
    [[nodiscard]] QByteArray addRow(const std::vector<FlexCol> &columns) override { return m_builder->addRow(columns); }
    [[nodiscard]] QByteArray addDivider() override { return m_builder->addDivider(); }
    void appendText(QByteArray &out, const PrintStyle &style, const QString &text) override {
        m_builder->appendText(out, style, text);
    }
    void appendRow(QByteArray &out, std::initializer_list<FlexCol> columns) override { m_builder->appendRow(out, columns); }
    void appendDivider(QByteArray &out) override { m_builder->appendDivider(out); }
    [[nodiscard]] QByteArray addSkipLines(int count) override { return m_builder->addSkipLines(count); }
    [[nodiscard]] QByteArray addQrCode(const QString &data) override { return m_builder->addQrCode(data); }
    [[nodiscard]] QByteArray addImage(const QByteArray &imageBytes) override { return m_builder->addImage(imageBytes); }
    [[nodiscard]] QCoro::Task<QByteArray> addBrandingFooterLine() override;
    [[nodiscard]] QByteArray addCutPaper() override { return m_builder->addCutPaper(); }
    /// Keeps the ticket, then reaches the printer through the provider (which holds the driver until its
    /// release) and delivers it. The printer's failure reaches the caller.
    [[nodiscard]] QCoro::Task<> sendPrint(QByteArray bytes) override;
    [[nodiscard]] bool isLocalConnection() const override { return m_builder->isLocalConnection(); }
    [[nodiscard]] QCoro::Task<> dispose() override;

    /// The ticket handed to sendPrint, delivered or not; none while nothing was.
    [[nodiscard]] const std::optional<QByteArray> &ticket() const { return m_ticket; }

private:
    ImpressoraEntity m_impressora;
    Reach m_reach;
    std::shared_ptr<ThermalPrinter> m_builder;
    std::optional<QByteArray> m_ticket;
};

} // namespace pdv
