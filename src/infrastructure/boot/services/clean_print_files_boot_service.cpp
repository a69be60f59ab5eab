/*
 * Clears old files from the print folder at start-up. The step resolves the folder and reads the
 * clock once, then passes both by value to a background job that walks the entries and deletes by
 * age, so every file is measured against the same moment.
 */
#include "infrastructure/boot/services/clean_print_files_boot_service.h"

#include "shared/async/background.h"
#include "shared/async/clock.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace pdv {

namespace {

// A failure of the listing itself is thrown; a failure on one entry only skips that entry.
void deleteFilesOlderThan(const QString &directory, qint64 nowMs, qint64 maxAgeMs) {
    namespace fs = std::filesystem;
    std::error_code entryError;
    fs::directory_iterator it(fs::path(directory.toStdU16String()));
    for (; it != fs::directory_iterator(); it.increment(entryError)) {
        if (entryError) throw fs::filesystem_error("listagem da pasta de impressão", entryError);
        // is_regular_file follows links; folders and broken links are passed over.
        if (!it->is_regular_file(entryError) || entryError) {
            entryError.clear();
            continue;
        }
        const QString path = QString::fromStdU16String(it->path().u16string());
        const QDateTime modified = QFileInfo(path).lastModified();
        if (!modified.isValid()) continue;
        // The comparison is strict: a file aged exactly 300000 ms stays, one aged 300001 ms goes.
        // A modification time in the future gives a negative age, so that file stays too.
        if (nowMs - modified.toMSecsSinceEpoch() > maxAgeMs) QFile::remove(path);
    }
    // A failed increment turns the iterator into the end iterator, which ends the loop, so the
    // error has to be checked again here.
    if (entryError) throw fs::filesystem_error("listagem da pasta de impressão", entryError);
}

} // namespace

CleanPrintFilesBootService::CleanPrintFilesBootService(FilePrintStoragePolicy storage, const Clock &clock)
    : m_storage(std::move(storage)), m_clock(clock) {}

QCoro::Task<> CleanPrintFilesBootService::execute() {
    const QString directory = co_await m_storage.directory();
    const qint64 nowMs = m_clock.nowMs();
    const auto clean = [directory, nowMs] { deleteFilesOlderThan(directory, nowMs, maxAge.count()); };
    co_await runInBackground(clean);
}

} // namespace pdv
