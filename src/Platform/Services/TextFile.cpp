/*
 * Reads and writes whole files and reports failures as `Error` values with the path and the
 * system's reason. A write goes through fixed steps: read-only check, temporary file, contents,
 * permissions, flush, close, rename. The first failure is kept in `error`, the remaining steps
 * except the close are skipped, and the temporary file is removed.
 */
#include "Platform/Services/TextFile.h"

#include "Platform/Services/Application.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace TextFile {

namespace {

Error IoError(const std::filesystem::path& file, std::string reason) {
    return Error{ErrorCode::Io, std::move(reason), file.string()};
}

std::string SystemReason(int error) { return std::strerror(error); }

/// True when `file` lies inside `folder` (both made absolute, without "." or "..").
bool IsInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    if (folder.empty())
        return false;
    // Works on the path text alone, so the file need not exist yet. Comparing whole components
    // keeps "/a/assets2/f" out of "/a/assets", and normalising first does the same for
    // "/a/assets/../f".
    std::filesystem::path inner = std::filesystem::absolute(file).lexically_normal();
    std::filesystem::path outer = std::filesystem::absolute(folder).lexically_normal();
    auto at = inner.begin();
    for (const std::filesystem::path& part : outer) {
        if (part.empty())
            continue;  // the empty last element of a folder written with a final "/"
        if (at == inner.end() || *at != part)
            return false;
        ++at;
    }
    return true;
}

/// Writes every byte or returns the errno of the failure.
int WriteFully(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may take fewer bytes than asked, so the loop drops what was taken and goes on
        // with the rest. An interrupted call has written nothing and is simply repeated.
        ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace

// A folder gives false, and so does a path that can't be examined; nothing is thrown.
bool Exists(const std::filesystem::path& file) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(file, ignored);
}

Result<std::string> ReadAllText(const std::filesystem::path& file) {
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    if (!stream)
        return IoError(file, SystemReason(errno));
    std::string text;
    char buffer[8192];
    std::size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        text.append(buffer, read);
    const bool failed = std::ferror(stream) != 0;
    // Saved before closing, since fclose may change errno.
    const int error = errno;
    std::fclose(stream);
    if (failed)
        return IoError(file, SystemReason(error));
    if (text.starts_with(kByteOrderMark))
        text.erase(0, kByteOrderMark.size());
    return text;
}

Error WriteAllText(const std::filesystem::path& file, std::string_view text, bool byteOrderMark) {
    if (Application::isStreamingAssetsReadOnly() && IsInside(file, Application::streamingAssetsPath()))
        return IoError(file, SystemReason(EROFS));

    // The temporary file must be in the target's own folder, because rename can't move a file
    // between file systems. A bare file name has an empty parent, which stands for the current
    // folder.
    std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    std::string temporary = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    // Replaces the six X's in place, so `temporary` then holds the real name for the rename or
    // unlink below.
    int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
        return IoError(file, SystemReason(errno));

    int error = byteOrderMark ? WriteFully(descriptor, kByteOrderMark) : 0;
    if (error == 0)
        error = WriteFully(descriptor, text);
    // The file keeps the permissions it had (a new one is readable by all), not mkstemp's 0600.
    if (error == 0) {
        struct stat previous {};
        // The mask keeps the permission bits and drops the file type that st_mode also carries.
        const mode_t mode = ::stat(file.c_str(), &previous) == 0 ? (previous.st_mode & 07777) : 0644;
        if (::fchmod(descriptor, mode) != 0)
            error = errno;
    }
    // Must come before the rename; otherwise a crash could leave the final name pointing at
    // contents that never reached the disk.
    if (error == 0 && ::fsync(descriptor) != 0)
        error = errno;
    // Closes even after a failure, so the descriptor isn't leaked, but lets an earlier error
    // stand.
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(temporary.c_str(), file.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return IoError(file, SystemReason(error));
    }
    return {};
}

}  // namespace TextFile
