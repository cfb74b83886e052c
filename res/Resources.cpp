#include "res/Resource.h"

namespace quarnet {

const DialogResource* FindDialogResource(int id) {
    for (const DialogResource* res :
         {&kDialog102, &kDialog129, &kDialog130, &kDialog132, &kDialog133}) {
        if (res->id == id) return res;
    }
    return nullptr;
}

}  // namespace quarnet
