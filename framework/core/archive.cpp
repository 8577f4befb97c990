#include "framework/core/archive.h"

#include "framework/core/errors.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "framework/core/text.h"

#include <QFile>

#include <zip.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

namespace kivo {
namespace {

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

/// libzip's own default is the slowest level, for a gain of a few per cent.
constexpr int compressionLevel = 5;
/// The level of an entry that is compressed quickly.
constexpr int quickLevel = 1;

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

/// Content compressed already, which libzip copies as it stands since it says so of itself.
class DeflatedSource {
public:
    explicit DeflatedSource(std::shared_ptr<const DeflatedContent> content) : content_(std::move(content)) {
        zip_error_init(&error_);
    }
    ~DeflatedSource() { zip_error_fini(&error_); }
    DeflatedSource(const DeflatedSource&) = delete;
    DeflatedSource& operator=(const DeflatedSource&) = delete;

    static zip_int64_t call(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        auto* source = static_cast<DeflatedSource*>(state);
        const zip_int64_t result = source->serve(data, length, command);
        if (command == ZIP_SOURCE_FREE)
            delete source;
        return result;
    }

private:
    zip_int64_t serve(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        const QByteArray& bytes = content_->data;
        switch (command) {
        case ZIP_SOURCE_OPEN:
            offset_ = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const zip_uint64_t taken = std::min<zip_uint64_t>(length, zip_uint64_t(bytes.size()) - offset_);
            std::memcpy(data, bytes.constData() + offset_, taken);
            offset_ += taken;
            return zip_int64_t(taken);
        }
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error_);
            if (!stat)
                return -1;
            zip_stat_init(stat);
            stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                          ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
            stat->size = zip_uint64_t(content_->size);
            stat->comp_size = zip_uint64_t(bytes.size());
            stat->comp_method = ZIP_CM_DEFLATE;
            stat->encryption_method = ZIP_EM_NONE;
            stat->crc = content_->crc;
            stat->mtime = std::time(nullptr);
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error_, data, length);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    std::shared_ptr<const DeflatedContent> content_;
    zip_uint64_t offset_ = 0;
    zip_error_t error_;
};

zip_source_t* sourceOf(zip_t* archive, const ZipEntry& entry) {
    if (entry.deflated) {
        auto* state = new DeflatedSource(entry.deflated);
        zip_source_t* source = zip_source_function(archive, DeflatedSource::call, state);
        if (!source)
            delete state;
        return source;
    }
    return entry.sourceFile.isEmpty()
               ? zip_source_buffer(archive, entry.content.constData(), entry.content.size(), 0)
               : zip_source_file(archive, QFile::encodeName(resolvePath(entry.sourceFile)), 0, 0);
}

bool add(zip_t* archive, const ZipEntry& entry) {
    if (!entry.deflated && !entry.sourceFile.isEmpty() && !FileExists(entry.sourceFile))
        throw EgxCommonException("Не найден файл: " + entry.sourceFile);
    zip_source_t* source = sourceOf(archive, entry);
    const zip_int64_t index = source ? zip_file_add(archive, entry.name.toUtf8(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    // Compressed content keeps the compression that it says it has.
    return entry.deflated || zip_set_file_compression(archive, index, entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                                      entry.quick ? quickLevel : compressionLevel) == 0;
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

struct ZipDeflater::State {
    z_stream stream{};
    DeflatedContent content;
    uLong crc = crc32(0, nullptr, 0);

    void run(const QByteArray& piece, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.constData()));
        stream.avail_in = uInt(piece.size());
        do {
            constexpr int room = 1 << 16;
            const qsizetype before = content.data.size();
            content.data.resize(before + room);
            stream.next_out = reinterpret_cast<Bytef*>(content.data.data() + before);
            stream.avail_out = room;
            deflate(&stream, flush);
            content.data.resize(before + room - stream.avail_out);
        } while (stream.avail_out == 0);
    }
};

ZipDeflater::ZipDeflater(bool quick) : state_(std::make_unique<State>()) {
    // Raw data with the window and memory that libzip gives its own entries.
    if (deflateInit2(&state_->stream, quick ? quickLevel : compressionLevel, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw EgxCommonException("Недостаточно памяти для сжатия архива.");
}

ZipDeflater::~ZipDeflater() {
    deflateEnd(&state_->stream);
}

void ZipDeflater::add(const QByteArray& piece) {
    state_->crc = crc32(state_->crc, reinterpret_cast<const Bytef*>(piece.constData()), uInt(piece.size()));
    state_->content.size += piece.size();
    state_->run(piece, Z_NO_FLUSH);
}

DeflatedContent ZipDeflater::finish() {
    state_->run({}, Z_FINISH);
    state_->content.crc = quint32(state_->crc);
    return std::move(state_->content);
}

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
