/*
 * Checks the plain records behind the job code without a database or an engine: entities and their
 * defaults, the payloads the factories fill, retry delays, enum texts and the handler registry.
 * Every test builds its own values and shares no state with the others. Times come from a constant
 * VirtualTime, so due and expiry times can be compared for exact equality.
 */
#include "core/job/application/job_handler_registry.h"
#include "core/job/domain/entities/job_entity.h"
#include "core/job/domain/entities/retry_policy.h"
#include "core/mesa/application/jobs/delete_remote_lock_register_factory.h"
#include "core/print/application/jobs/print_checkout_job_factory.h"
#include "core/print/application/jobs/print_order_job_factory.h"
#include "core/fiscal/application/jobs/emitir_nota_from_venda_job.h"
#include "shared/async/virtual_time.h"
#include "shared/helpers/json.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace pdv {
namespace {

using namespace std::chrono_literals;

TEST(JobEntity, defaultsMakeAPendingJobDueNow) {
    const VirtualTime time;
    const JobEntity job = JobEntity::defaults(JobKey::print_order, sql::JsonMap(), time);
    EXPECT_EQ(job.priority, JobPriority::normal);
    EXPECT_EQ(job.status, JobStatus::pending);
    EXPECT_EQ(job.attempts, 0);
    EXPECT_FALSE(job.expiresAt.has_value());
    EXPECT_EQ(job.scheduledAt, time.now());
    // Malformed text would parse to a null QUuid, whose version is not Random, so this checks the
    // form of the id as well.
    EXPECT_EQ(QUuid::fromString(job.id).version(), QUuid::Random);
    EXPECT_NE(job.id, JobEntity::defaults(JobKey::print_order, sql::JsonMap(), time).id);

    const JobEntity lock = DeleteRemoteLockRegisterFactory::createNow(QStringLiteral("v1"), time);
    // 15 * 60 is 900 seconds. A missing expiry fails too, because an empty optional differs from
    // any value.
    EXPECT_EQ(lock.expiresAt, time.now().addSecs(15 * 60));
    EXPECT_EQ(lock.payload.json().at("vendaId"), "v1");
}

TEST(JobFactories, fillThePayloadTheirHandlersRead) {
    const VirtualTime time;
    const JobEntity order = PrintOrderJobFactory::createNow(QStringLiteral("v1"), QStringLiteral("local"), true, time,
                                                            std::nullopt, QStringLiteral("p1"));
    EXPECT_EQ(order.priority, JobPriority::high);
    // Comparing the text pins the order of the keys and shows that removeRemoteRegistry stays a
    // JSON boolean.
    EXPECT_EQ(order.payload.toText(),
              QStringLiteral(R"({"vendaId":"v1","persistenceLocation":"local","removeRemoteRegistry":true,)"
                             R"("printingJobId":"p1"})"));
    const JobEntity checkout =
        PrintCheckoutJobFactory::createNow(QStringLiteral("v2"), QStringLiteral("remote"), false, time);
    // Unlike the boolean above, this flag travels as text, so a handler has to compare it with
    // "false".
    EXPECT_EQ(checkout.payload.json().at("imprimirContingencia"), "false");
    EXPECT_EQ(EmitirNotaFromVendaJob::createNow(QStringLiteral("v3"), time).payload.json().at("modelo"), 65);
}

TEST(RetryPolicy, standardBackoffDoublesFromTwoSecondsAndNoBackoffWaitsNothing) {
    const RetryPolicy standard{8, &RetryPolicy::standardBackoff};
    const std::vector<std::chrono::milliseconds> expected{2s, 4s, 8s, 16s, 32s, 64s, 128s, 256s};
    // Attempt n waits 2^n seconds, so 1 gives 2 s and 8 gives 256 s. Attempts count from 1 and the
    // vector from 0, hence n - 1.
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(standard.delayForNextAttempt(n), expected[size_t(n - 1)]) << n;
    const RetryPolicy none{3, {}};
    EXPECT_EQ(none.delayForNextAttempt(1), 0ms);
    EXPECT_EQ(none.delayForNextAttempt(3), 0ms);
}

TEST(JobEnums, storedNamesWeightsAndTextForms) {
    EXPECT_EQ(jobKeyName(JobKey::solicita_emissao_fiscal_venda), QStringLiteral("solicita_emissao_fiscal_venda"));
    // The text form puts the type in front of the bare name.
    EXPECT_EQ(jobKeyText(JobKey::print_order), QStringLiteral("JobKey.print_order"));
    EXPECT_EQ(jobKeyFromName(QStringLiteral("terminal_login")), JobKey::terminal_login);
    EXPECT_EQ(jobStatusName(JobStatus::waiting_dependency), QStringLiteral("waiting_dependency"));
    EXPECT_EQ(jobStatusFromName(QStringLiteral("waiting_network")), JobStatus::waiting_network);
    // A more urgent priority has the greater weight.
    EXPECT_EQ(jobPriorityWeight(JobPriority::high), 3);
    EXPECT_EQ(jobPriorityWeight(JobPriority::normal), 2);
    EXPECT_EQ(jobPriorityWeight(JobPriority::low), 1);
    EXPECT_EQ(jobPriorityText(JobPriority::high), QStringLiteral("JobPriority.high"));
}

TEST(JobHandlerRegistry, givesNoneForAKeyNeverRegisteredAndReplacesOnRegister) {
    JobHandlerRegistry registry;
    EXPECT_FALSE(registry.get(JobKey::print_order).has_value());
    // The two registrations differ in maxRetries and requiresInternet, so the checks below can
    // tell which survived. The null handlers are stored but not called.
    registry.registerJob(JobKey::print_order, RegisteredJob{nullptr, RetryPolicy{1, {}}, std::nullopt, false});
    registry.registerJob(JobKey::print_order, RegisteredJob{nullptr, RetryPolicy{4, {}}, std::nullopt, true});
    ASSERT_TRUE(registry.get(JobKey::print_order).has_value());
    EXPECT_EQ(registry.get(JobKey::print_order)->retryPolicy.maxRetries, 4);
    EXPECT_TRUE(registry.get(JobKey::print_order)->requiresInternet);
}

} // namespace
} // namespace pdv
