#include <cerrno>
#include <system_error>

#include "settings/WriteFailure.h"
#include "text/TextCodec.h"

namespace quarnet {

WriteCause SystemCause(int systemError) {
    switch (systemError) {
        case EACCES:
        case EPERM:
        case EROFS:
            return WriteCause::NoPermission;
        case ENOSPC:
        case EDQUOT:
            return WriteCause::DiskFull;
        case EISDIR:
            return WriteCause::IsFolder;
        case EBUSY:
        case ETXTBSY:
            return WriteCause::InUse;
        case ELOOP:
            return WriteCause::LinkLoop;
        case ENOTDIR:
        case ENOENT:
            return WriteCause::NoFolder;
        case ENAMETOOLONG:
            return WriteCause::PathTooLong;
        case EIO:
            return WriteCause::DiskError;
        case EMFILE:
        case ENFILE:
            return WriteCause::TooManyFiles;
        default:
            return WriteCause::Other;
    }
}

// UTF-8 or ASCII: the desktop program runs in the user's locale.
std::string SystemWords(int systemError) {
    return Utf8ToGbk(std::generic_category().message(systemError)).value_or("");
}

}  // namespace quarnet
