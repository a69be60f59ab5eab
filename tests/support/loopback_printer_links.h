#pragma once

// Real TCP printer links that refuse to dial anything but loopback, so that no test reaches a real
// printer, not even one at a form's default address.

#include "core/print/infra/drivers/printer_link.h"

#include <gtest/gtest.h>

#include <memory>

namespace pdv::test {

inline PrinterLinkFactory loopbackOnlyLinks() {
    class Guarded final : public PrinterLink {
    public:
        void open(const QString &host, quint16 port, Done done) override {
            if (host != QStringLiteral("127.0.0.1")) {
                ADD_FAILURE() << "a test dialled " << host.toStdString();
                done(QStringLiteral("endereço fora do loopback"));
                return;
            }
            m_inner->open(host, port, std::move(done));
        }
        void write(const QByteArray &bytes, Done done) override { m_inner->write(bytes, std::move(done)); }
        void queue(const QByteArray &bytes) override { m_inner->queue(bytes); }
        void close() override { m_inner->close(); }

    private:
        std::unique_ptr<PrinterLink> m_inner = makeTcpPrinterLink();
    };
    return [] { return std::make_unique<Guarded>(); };
}

} // namespace pdv::test
