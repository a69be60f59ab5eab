/*
 * Computes the clean-up cut-off afresh from the clock on each call.
 */
#include "core/job/domain/policies/job_completed_expiration_policy.h"

#include "shared/async/clock.h"

namespace pdv {

QDateTime JobCompletedExpirationPolicy::deleteOlderThan() const { return m_clock.now().addSecs(-24 * 60 * 60); }

} // namespace pdv
