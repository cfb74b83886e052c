// The Qt tests' literals: written in UTF-8, wanted as the GBK bytes the
// dialogs hold or as the QString a widget shows.
#pragma once

#include <QString>
#include <string>

#include "text/TextCodec.h"

namespace quarnet {

inline std::string Gbk(const char8_t* utf8) {
    return *Utf8ToGbk(reinterpret_cast<const char*>(utf8));
}

inline QString Q(const char8_t* utf8) {
    return QString::fromUtf8(reinterpret_cast<const char*>(utf8));
}

}  // namespace quarnet
