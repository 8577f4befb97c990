#include "framework/core/archive.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"

#include <QFile>

#include <zip.h>

#include <cerrno>
#include <memory>

namespace kivo {
namespace {

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

/// What we read is unpacked into memory; more than this is no document of ours.
constexpr qint64 largestContent = 1'000'000'000;
/// Nor is one file of an archive larger than this: the largest sheet or picture of a real document is far smaller.
constexpr qint64 largestEntry = 256 << 20;

[[noreturn]] void failReading(const QString& path) {
    throw EgxCommonException(Format("Файл %s повреждён или не является ZIP-архивом.", path));
}

[[noreturn]] void failWriting(const QString& path, zip_t* archive) {
    QString reason;
    if (archive) {
        zip_error_t* error = zip_get_error(archive);
        errno = zip_error_code_system(error);
        reason = zip_error_system_type(error) == ZIP_ET_SYS && errno ? GetLastErrorEx() : zip_error_strerror(error);
    }
    throw EgxCommonException(Trim(Format("Не удалось записать архив %s.\n\n%s", path, reason)));
}

bool add(zip_t* archive, const ZipEntry& entry) {
    if (!entry.sourceFile.isEmpty() && !FileExists(entry.sourceFile))
        throw EgxCommonException("Не найден файл: " + entry.sourceFile);
    zip_source_t* source = entry.sourceFile.isEmpty()
                               ? zip_source_buffer(archive, entry.content.constData(), entry.content.size(), 0)
                               : zip_source_file(archive, QFile::encodeName(resolvePath(entry.sourceFile)), 0, 0);
    const zip_int64_t index = source ? zip_file_add(archive, entry.name.toUtf8(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    // libzip's own default is the slowest level, for a gain of a few per cent.
    return zip_set_file_compression(archive, index, entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                    entry.quick ? 1 : 5) == 0;
}

/// Carries a cancel, which is an exception, round libzip's C frames.
struct ProgressRelay {
    const std::function<void(double)>& callback;
    std::exception_ptr raised;

    void attach(zip_t* archive) {
        const auto report = [](zip_t*, double done, void* state) {
            auto& relay = *static_cast<ProgressRelay*>(state);
            try {
                if (!relay.raised)
                    relay.callback(done);
            } catch (...) {
                relay.raised = std::current_exception();
            }
        };
        const auto cancelled = [](zip_t*, void* state) { return static_cast<ProgressRelay*>(state)->raised ? 1 : 0; };
        zip_register_progress_callback_with_state(archive, 0.005, report, nullptr, this);
        zip_register_cancel_callback_with_state(archive, cancelled, nullptr, this);
    }
};

} // namespace

std::vector<ZipEntry> readZip(const QString& path, qint64 largest) {
    if (!FileExists(path))
        throw EgxCommonException("Не найден файл: " + path);
    const Archive archive(zip_open(QFile::encodeName(resolvePath(path)), ZIP_RDONLY, nullptr), zip_discard);
    if (!archive)
        failReading(path);
    std::vector<ZipEntry> entries;
    zip_uint64_t room = zip_uint64_t(std::clamp<qint64>(largest, 0, largestContent));
    for (zip_int64_t index = 0; index < zip_get_num_entries(archive.get(), 0); ++index) {
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), index, 0, &stat) != 0)
            failReading(path);
        if (stat.size > zip_uint64_t(largestEntry))
            throw EgxCommonException(Format("Файл %s не прочитан: его часть %s распаковывается в %d МБ, больше "
                                            "допустимых для одной части %d МБ.",
                                            path, QString::fromUtf8(stat.name), qint64(stat.size >> 20),
                                            qint64(largestEntry >> 20)));
        if (stat.size > room)
            failReading(path);
        room -= stat.size;
        ZipEntry entry{.name = QString::fromUtf8(stat.name).replace('\\', '/'),
                       .content = QByteArray(static_cast<int>(stat.size), Qt::Uninitialized),
                       .stored = stat.comp_method == ZIP_CM_STORE};
        if (entry.name.endsWith('/'))
            continue;
        const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive.get(), index, 0),
                                                                      zip_fclose);
        char beyond = 0; // the checksum is compared on reading past the end
        if (!file || zip_fread(file.get(), entry.content.data(), stat.size) != entry.content.size() ||
            zip_fread(file.get(), &beyond, 1) != 0)
            failReading(path);
        entries.push_back(std::move(entry));
    }
    return entries;
}

void writeZip(const QString& path, const std::vector<ZipEntry>& entries,
              const std::function<void(double)>& onProgress) {
    if (entries.empty()) // libzip would delete the file; an empty archive is its end record alone
        return writeFile(path, QByteArray("PK\5\6").leftJustified(22, '\0'));
    PendingFile file(path);
    ProgressRelay relay{onProgress};
    Archive archive(zip_open(QFile::encodeName(file.path()), ZIP_CREATE | ZIP_TRUNCATE, nullptr), zip_discard);
    if (!archive)
        failWriting(path, nullptr);
    for (const ZipEntry& entry : entries) {
        if (!add(archive.get(), entry))
            failWriting(path, archive.get());
    }
    if (onProgress)
        relay.attach(archive.get());
    const bool closed = zip_close(archive.get()) == 0;
    if (closed)
        std::ignore = archive.release();
    if (relay.raised)
        std::rethrow_exception(relay.raised);
    if (!closed)
        failWriting(path, archive.get());
    file.commit();
}

} // namespace kivo
