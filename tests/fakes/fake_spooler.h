#pragma once

#include "core/print/domain/ports/spooler_backend.h"
#include "shared/errors/errors.h"

#include <QList>
#include <QSet>

namespace pdv::test {

/// A spooler in memory: the printers it knows, the checks and the RAW jobs it was given, and the
/// failures a test sets.
class FakeSpooler final : public SpoolerBackend {
public:
    struct Job {
        QString printer;
        QByteArray bytes;
        QString jobName;
    };

    QStringList printers;   // what listPrinterNames answers, untouched
    QSet<QString> refusingJobs;   // printers whose jobs fail
    bool listFails = false;
    QStringList checked;
    QList<Job> jobs;

    QCoro::Task<QStringList> listPrinterNames() override {
        if (listFails) throw ConnectionError(QStringLiteral("spooler fora do ar"));
        const QStringList names = printers;
        co_return names;
    }
    QCoro::Task<> checkPrinter(QString name) override {
        checked << name;
        if (!printers.contains(name)) throw PrinterOff(name);
        co_return;
    }
    QCoro::Task<> submitRaw(QString name, QByteArray bytes, QString jobName) override {
        if (refusingJobs.contains(name) || !printers.contains(name)) {
            throw ConnectionError(QStringLiteral("o spooler recusou o trabalho"));
        }
        jobs.push_back({name, bytes, jobName});
        co_return;
    }
};

} // namespace pdv::test
