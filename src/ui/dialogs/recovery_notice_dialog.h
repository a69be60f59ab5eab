#pragma once

#include <memory>

namespace pdv {

class DbServices;
class DialogHost;

/// The account of a rebuilt database, shown as a dialog whenever it is complete and not yet confirmed:
/// now, and again when the first sync completes it. Only the manager's confirmation closes it, and only
/// then is it dropped from the database; a terminal closed before that shows it at the next start. The
/// notice of a lost database is shown the same way, once the first download of the new file is applied.
/// The dialog host must outlive the database service's listener (the process, in practice).
void showRecoveryNoticeWhenReady(DialogHost &dialogs, const std::shared_ptr<DbServices> &databases);

} // namespace pdv
