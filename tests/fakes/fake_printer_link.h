#pragma once

#include "core/print/infra/drivers/printer_link.h"

#include <QList>

#include <memory>
#include <vector>

namespace pdv::test {

/// Network printers in memory: every link the factory makes is recorded with what it was asked to do. A
/// test sets how opens and writes end: at once, with a failure, or never (until the link is closed), so
/// time limits are tested on virtual time without dialling anything.
class FakePrinterNetwork {
public:
    enum class Outcome { succeed, fail, hang };

    struct Record {
        QString host;
        quint16 port = 0;
        QByteArray written;   // everything written, in order
        bool closed = false;
        std::vector<PrinterLink::Done> pending;
    };

    Outcome openOutcome = Outcome::succeed;
    Outcome writeOutcome = Outcome::succeed;
    QList<std::shared_ptr<Record>> links;

    [[nodiscard]] PrinterLinkFactory factory() {
        return [this] { return std::make_unique<Link>(*this); };
    }

private:
    class Link final : public PrinterLink {
    public:
        explicit Link(FakePrinterNetwork &network) : m_network(network), m_record(std::make_shared<Record>()) {
            network.links.push_back(m_record);
        }
        ~Link() override { close(); }

        void open(const QString &host, quint16 port, Done done) override {
            m_record->host = host;
            m_record->port = port;
            finish(m_network.openOutcome, std::move(done), QStringLiteral("Connection refused"));
        }
        void write(const QByteArray &bytes, Done done) override {
            m_record->written += bytes;
            finish(m_network.writeOutcome, std::move(done), QStringLiteral("Connection reset by peer"));
        }
        void close() override {
            if (m_record->closed) return;
            m_record->closed = true;
            for (Done &done : std::exchange(m_record->pending, {})) done(QStringLiteral("fechada"));
        }

    private:
        void finish(Outcome outcome, Done done, const QString &failure) {
            switch (outcome) {
            case Outcome::succeed: done({}); break;
            case Outcome::fail: done(failure); break;
            case Outcome::hang: m_record->pending.push_back(std::move(done)); break;
            }
        }

        FakePrinterNetwork &m_network;
        std::shared_ptr<Record> m_record;
    };
};

} // namespace pdv::test
