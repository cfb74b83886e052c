#include "platform/Layout.h"

namespace quarnet {

const ControlDef* FindControl(const DialogResource& res, int id) {
    // Several labels share kNoId; none of them can be addressed.
    if (id == kNoId) return nullptr;
    for (const ControlDef& control : res.controls) {
        if (control.id == id) return &control;
    }
    return nullptr;
}

}  // namespace quarnet
