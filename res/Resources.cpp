#include "res/Resource.h"

namespace quarnet {

const DialogResource* FindDialogResource(int id) {
    for (const DialogResource* res :
         {&kDialog102, &kDialog129, &kDialog130, &kDialog132, &kDialog133}) {
        if (res->id == id) return res;
    }
    return nullptr;
}

const ControlDef* FindControl(const DialogResource& res, int id) {
    // Several labels share kNoId; none of them can be addressed.
    if (id == kNoId) return nullptr;
    for (const ControlDef& control : res.controls) {
        if (control.id == id) return &control;
    }
    return nullptr;
}

}  // namespace quarnet
