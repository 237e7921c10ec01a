#include "platform/ExtendedAttributes.h"

#include <cerrno>
#include <optional>
#include <string_view>
#include <sys/types.h>
#include <sys/xattr.h>
#include <vector>

namespace {

// The whole result of a list or get call that reports its size first; nullopt on failure.
// The value may grow between the size query and the read: a short buffer is retried.
template <typename Call>
std::optional<std::vector<char>> ReadAll(Call &&call)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::vector<char> buffer(static_cast<size_t>(size));
        if (size == 0)
            return buffer;
        const ssize_t got = call(buffer.data(), buffer.size());
        if (got >= 0) {
            buffer.resize(size_t(got));
            return buffer;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

void CopyExtendedAttributes(int from, int to)
{
    std::optional<std::vector<char>> names =
        ReadAll([from](char *list, size_t size) { return ::flistxattr(from, list, size); });
    if (!names)
        return;
    names->push_back('\0');
    // The list is a run of names, each ending in a zero byte.
    for (size_t at = 0; at < names->size();) {
        const char *name = names->data() + at;
        at += std::string_view(name).size() + 1;
        const std::optional<std::vector<char>> value =
            ReadAll([from, name](char *buffer, size_t size) { return ::fgetxattr(from, name, buffer, size); });
        if (value) {
            [[maybe_unused]] const int ignored = ::fsetxattr(to, name, value->data(), value->size(), 0);
        }
    }
}
