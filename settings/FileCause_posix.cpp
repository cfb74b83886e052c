/*
 * Maps a POSIX errno value to the FileCause the operator is told, which is the same on every
 * system, and gives the system's own message for that value in GBK.
 */
#include <cerrno>
#include <system_error>

#include "settings/WriteFailure.h"
#include "text/TextCodec.h"

namespace quarnet {

// Several errno values share a cause: EROFS counts as NoPermission, and ENOENT and ENOTDIR both
// count as NoFolder. Any value not listed, 0 included, is Other.
FileCause SystemCause(int systemError) {
    switch (systemError) {
        case EACCES:
        case EPERM:
        case EROFS:
            return FileCause::NoPermission;
        case ENOSPC:
        case EDQUOT:
            return FileCause::DiskFull;
        case EISDIR:
            return FileCause::IsFolder;
        case EBUSY:
        case ETXTBSY:
            return FileCause::InUse;
        case ELOOP:
            return FileCause::LinkLoop;
        case ENOTDIR:
        case ENOENT:
            return FileCause::NoFolder;
        case ENAMETOOLONG:
            return FileCause::PathTooLong;
        case EIO:
            return FileCause::DiskError;
        case EMFILE:
        case ENFILE:
            return FileCause::TooManyFiles;
        default:
            return FileCause::Other;
    }
}

// UTF-8 or ASCII: the desktop program runs in the user's locale.
std::string SystemWords(int systemError) {
    // A message that has no GBK form becomes empty instead of failing the caller.
    return Utf8ToGbk(std::generic_category().message(systemError)).value_or("");
}

}  // namespace quarnet
