#pragma once

// What the ticket and dispatch tests share: a terminal with a fixed code, a company whose logo reads can
// be counted and held back, a small logo, and a link factory that refuses chosen ports.

#include "core/configuracoes/domain/ports/configuracoes_repository_contract.h"
#include "core/empresa/ports/empresa_repository.h"
#include "core/print/infra/drivers/printer_link.h"
#include "shared/errors/errors.h"

#include <QBuffer>
#include <QFuture>
#include <QImage>
#include <QSet>
#include <qcorofuture.h>

namespace pdv::test {

class TerminalComCodigo final : public ConfiguracoesRepositoryContract {
public:
    bool missing = false;
    QCoro::Task<TerminalEntity> getTerminal() override {
        if (missing) throw NotFoundDomainError(QStringLiteral("Terminal não encontrado"));
        TerminalEntity terminal;
        terminal.id = QStringLiteral("t1");
        terminal.codigoInterno = QStringLiteral("TERM01");
        co_return terminal;
    }
    Stream<PreferenciasTerminalEntity> watchPreferenciasTerminal() override {
        return Stream<PreferenciasTerminalEntity>([](Stream<PreferenciasTerminalEntity>::Listener listener) {
            listener(PreferenciasTerminalEntity{});
            return Subscription();
        });
    }
};

/// The company's parameters with the logo text given; counts the reads and, with a gate, holds them
/// until the gate's future finishes.
class EmpresaComLogo final : public EmpresaRepository {
public:
    std::optional<QString> logoBase64;
    bool semParametros = false;
    int reads = 0;
    std::optional<QFuture<void>> gate;

    QCoro::Task<EmpresaEntity> getEmpresa() override { co_return EmpresaEntity{}; }
    QCoro::Task<std::optional<ParametroEmpresaEntity>> getParametroEmpresa() override {
        ++reads;
        if (gate) {
            const QFuture<void> waiting = *gate;
            co_await waiting;
        }
        if (semParametros) co_return std::nullopt;
        ParametroEmpresaEntity parametro;
        parametro.id = 1;
        parametro.logoBase64 = logoBase64;
        co_return parametro;
    }
};

/// A 16x8 PNG, black on its left half.
inline QByteArray logoPng() {
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// Links from `inner` whose open fails for the ports listed, as a switched-off printer does.
inline PrinterLinkFactory refusingPorts(PrinterLinkFactory inner, QSet<quint16> refused) {
    class Refusing final : public PrinterLink {
    public:
        Refusing(std::unique_ptr<PrinterLink> inner, QSet<quint16> refused)
            : m_inner(std::move(inner)), m_refused(std::move(refused)) {}
        void open(const QString &host, quint16 port, Done done) override {
            if (m_refused.contains(port)) {
                done(QStringLiteral("Connection refused"));
                return;
            }
            m_inner->open(host, port, std::move(done));
        }
        void write(const QByteArray &bytes, Done done) override { m_inner->write(bytes, std::move(done)); }
        void close() override { m_inner->close(); }

    private:
        std::unique_ptr<PrinterLink> m_inner;
        QSet<quint16> m_refused;
    };
    return [inner = std::move(inner), refused = std::move(refused)] {
        return std::make_unique<Refusing>(inner(), refused);
    };
}

} // namespace pdv::test
