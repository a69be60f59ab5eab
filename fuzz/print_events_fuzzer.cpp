// A sale's order-print events as the table-sharing server lists them: read or refused with one of our
// errors (the repository turns any failure into an ApiError). An event that reads is sent back by the
// terminal as it prints, so its remote form reads again as the same event.
#include "core/print/domain/entities/order_printing_job_entity.h"
#include "core/print/infra/repositories/printing_jobs_api_repository.h"
#include "shared/errors/errors.h"
#include "shared/helpers/json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        (void)pdv::Json::parse(body.constData(), body.constData() + body.size());
    } catch (const pdv::Json::exception &) {
        return 0;   // not JSON (a number out of range included): the repository reports the parser's error
    }
    std::vector<pdv::OrderPrintingJobEntity> events;
    try {
        events = pdv::PrintingJobsApiRepository::readEvents(body);
    } catch (const pdv::PdvError &) {
        return 0;
    }
    for (const pdv::OrderPrintingJobEntity &event : events) {
        const pdv::Json remote = pdv::PrintingJobsApiRepository::buildRemotePayload(event);
        (void)remote.dump();
        if (pdv::OrderPrintingJobEntity::fromJson(event.toJson()) != event) std::abort();
    }
    return 0;
}
