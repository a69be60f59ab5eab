#pragma once

#include "core/print/domain/ports/thermal_printer.h"
#include "core/print/domain/value_objects/ethernet_connection.h"
#include "core/print/infra/drivers/printer_link.h"
#include "core/print/infra/escpos/escpos_builder.h"

#include <chrono>
#include <memory>
#include <span>

namespace pdv {

class Scheduler;

/// ESC/POS over one TCP connection per driver: the reset when it opens, then FS . and the ticket per
/// sendPrint, then the close. Sizes above 2 are cut to 2, as network printers print nothing larger.
class NetWorkPrinter final : public ThermalPrinter {
public:
    /// The scheduler times the send; both it and the factory must outlive the driver.
    NetWorkPrinter(EthernetConnection address, Scheduler &scheduler, PrinterLinkFactory links);
    ~NetWorkPrinter() override;
    NetWorkPrinter(const NetWorkPrinter &) = delete;
    NetWorkPrinter &operator=(const NetWorkPrinter &) = delete;

    static constexpr std::chrono::milliseconds kSendLimit{3000};

    /// A connection that can't be opened: PrinterOff named "Unkown" (the provider knows the real name).
    [[nodiscard]] QCoro::Task<> connect() override;
    [[nodiscard]] QByteArray createNewPrinting() override;
    [[nodiscard]] QByteArray addText(const PrintStyle &style, const QString &text) override;
    [[nodiscard]] QByteArray addRow(const std::vector<FlexCol> &columns) override;
    [[nodiscard]] QByteArray addDivider() override;
    void appendText(QByteArray &out, const PrintStyle &style, const QString &text) override;
    void appendRow(QByteArray &out, std::initializer_list<FlexCol> columns) override;
    void appendDivider(QByteArray &out) override;
    [[nodiscard]] QByteArray addSkipLines(int count) override;
    [[nodiscard]] QByteArray addQrCode(const QString &data) override;
    /// Bytes that don't decode: ValidationDomainError "Invalid image bytes for thermal printer".
    [[nodiscard]] QByteArray addImage(const QByteArray &imageBytes) override;
    [[nodiscard]] QCoro::Task<QByteArray> addBrandingFooterLine() override;
    [[nodiscard]] QByteArray addCutPaper() override;
    /// Before a connection opened: StateError. Not handed over within 3 s: TimeoutError. A broken
    /// connection: SocketError.
    [[nodiscard]] QCoro::Task<> sendPrint(QByteArray bytes) override;
    [[nodiscard]] bool isLocalConnection() const override;
    [[nodiscard]] QCoro::Task<> dispose() override;

    [[nodiscard]] const EthernetConnection &address() const { return m_address; }

private:
    void close();
    void appendRowOf(QByteArray &out, std::span<const FlexCol> columns);

    EthernetConnection m_address;
    Scheduler &m_scheduler;
    PrinterLinkFactory m_links;
    EscPosBuilder m_builder{PaperWidth::mm80};
    std::unique_ptr<PrinterLink> m_link;
    bool m_open = false;
};

/// The style with height and width above 2 cut to 2.
[[nodiscard]] PrintStyle clampToNetworkSizes(PrintStyle style);

} // namespace pdv
